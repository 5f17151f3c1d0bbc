#!/usr/bin/env bash
# Oracle for the marks: Free Pascal (Delphi mode, -vh) reports each unused unit of a uses clause with
# 'Hint: Unit "X" not used in Y'. For the shared code bases that it compiles (every unit of DelphiAST's
# Source folder, horse's sources) this script compiles a copy of the sources, runs the analysis
# driver on the same main files (target 21, the code base's folders as search folders) and compares,
# for every uses entry whose unit and user are both units of the code base, the hint with the
# driver's mark. What Free Pascal 3.2 cannot read in DelphiAST is rewritten in the copy first, without
# changing which unit any name comes from (adapt_delphiast). Every
# disagreement is listed with its cause from fpc-oracle-allowed.txt (beside this script); the script
# fails on a disagreement the list does not hold and on a list entry no comparison needs any more.
#
# Usage: tests/robustness/fpc-oracle.sh [CORPORA_DIR] [BUILD_DIR]
#   CORPORA_DIR  folder with the code bases (default: ../shared/corpora)
#   BUILD_DIR    build folder holding tests/vordin_analyze (default: build)
# Exits 0 with a note when Free Pascal or a code base is missing.
#
# fpc-oracle-allowed.txt: one entry a line, tab separated: code base, user unit, used unit (both in
# lower case), the disagreement (fpc-unused: Free Pascal reports the unit unused, the driver marks it
# needed; marked-unused: the driver marks it unnecessary, Free Pascal gives no hint), the cause
# (rule: a known rule difference between the compilers; conditional: the code Free Pascal compiles
# differs, it defines FPC; fault: ours, to mend) and why; an entry with any other cause counts as
# unexplained.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
cd "$here/../.."
corpora=$(realpath -m "${1:-../shared/corpora}")
build=${2:-${BUILD_DIR:-build}}
driver=$(realpath -m "$build/tests/vordin_analyze")
allowed=$here/fpc-oracle-allowed.txt

[ -x "$driver" ] || { echo "No driver at $driver: build first"; exit 2; }
command -v fpc >/dev/null || { echo "Free Pascal oracle skipped: fpc is not installed"; exit 0; }
[ -d "$corpora" ] || { echo "Free Pascal oracle skipped: no corpora folder at $corpora"; exit 0; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
lower() { tr '[:upper:]' '[:lower:]'; }

# adapt_delphiast DIR: DelphiAST's copy in DIR/src made readable for Free Pascal 3.2, each rewrite
# keeping the unit that every name comes from: DelphiAST.Writer's FPC branch names StringBuilderUnit
# (an empty stand-in in DIR/stub; SysUtils has TStringBuilder); [weak] field attributes go; the two
# anonymous comparers of the project indexer become TComparer<T>.Default (Generics.Defaults either
# way, and the indexer names TIStringComparer elsewhere); IsRelativePath and UTF8ToUnicodeString,
# which its SysUtils and System lack, become ExtractFileDrive and UTF8Decode (the same units).
adapt_delphiast() {
  local dir=$1
  mkdir -p "$dir/stub"
  printf 'unit StringBuilderUnit;\ninterface\nimplementation\nend.\n' >"$dir/stub/StringBuilderUnit.pas"
  perl -0pi -e 's/\[weak\]//g;
    s/(TComparer<\w+>)\.Construct\(\s*function\(const Left, Right: \w+\): integer\s*begin\s*Result := [^;]*;\s*end\)/$1.Default/g;
    s/IsRelativePath\(([^()]*)\)/(ExtractFileDrive($1) = '"''"')/g' "$dir/src/DelphiAST.ProjectIndexer.pas"
  perl -pi -e 's/UTF8ToUnicodeString\(/UTF8Decode(/g' "$dir/src/DelphiAST.Serialize.Binary.pas"
}

# compare NAME SOURCE_FOLDER MAIN_FILE...: one code base, each main file compiled and analysed; appends
# its rows to $work/rows: "<code base><TAB><user><TAB><unit><TAB><disagreement>".
compare() {
  local name=$1 source=$2 dir=$work/$1 f search main
  shift 2
  [ -d "$corpora/$source" ] || { echo "$name: no $corpora/$source, skipped"; return; }
  mkdir -p "$dir/out"
  cp -r "$corpora/$source" "$dir/src"
  # Free Pascal reads form files as .lfm resources.
  while IFS= read -r -d '' f; do cp "$f" "${f%.*}.lfm"; done < <(find "$dir/src" -iname '*.dfm' -print0)
  [ "$name" = DelphiAST ] && adapt_delphiast "$dir"
  local units=() folder
  [ -d "$dir/stub" ] && units+=("-Fu$dir/stub")
  while IFS= read -r folder; do units+=("-Fu$folder" "-Fi$folder"); done < <(find "$dir/src" -type d | sort)
  search=$(find "$dir/src" -type d | sort | paste -sd ';')
  : >"$dir/fpc.log"
  : >"$dir/driver.txt"
  for main in "$@"; do
    if ! (cd "$dir/src" && fpc -Mdelphi -vh -B -FU"$dir/out" "${units[@]}" "$main") >"$dir/fpc-one.log" 2>&1; then
      echo "$name: Free Pascal does not compile $source/$main:"
      grep -E 'Error|Fatal' "$dir/fpc-one.log" | head -5
      echo "FAIL" >>"$work/failed"
      return
    fi
    cat "$dir/fpc-one.log" >>"$dir/fpc.log"
    "$driver" --target 21 --search "$search" "$dir/src/$main" >"$dir/driver-one.txt"
    if grep -q $'^ERROR\t' "$dir/driver-one.txt"; then
      echo "$name: the driver ends $main with $(grep -m1 $'^ERROR\t' "$dir/driver-one.txt" | cut -c1-200)"
      echo "FAIL" >>"$work/failed"
      return
    fi
    cat "$dir/driver-one.txt" >>"$dir/driver.txt"
  done
  # The units of the code base, the hints and the marks (user, unit, mark), all in lower case.
  find "$dir/src" -iname '*.pas' -printf '%f\n' | sed -E 's/\.[pP][aA][sS]$//' | lower | sort -u >"$dir/own"
  sed -nE 's/.*Hint: Unit "([^"]+)" not used in (.*)$/\2\t\1/p' "$dir/fpc.log" | lower | sort -u >"$dir/hints"
  awk -F'\t' '$1 == "USES" { print $2 "\t" $4 "\t" $5 }' "$dir/driver.txt" | lower | sort -u |
    awk -F'\t' 'NR == FNR { own[$1] = 1; next } ($1 in own) && ($2 in own)' "$dir/own" - >"$dir/marks"
  awk -F'\t' -v base="$name" '
    NR == FNR { hint[$1 "\t" $2] = 1; next }
    { key = $1 "\t" $2; compared[key] = 1
      if ((key in hint) && $3 != 0) print base "\t" key "\tfpc-unused"
      if (!(key in hint) && $3 == 0) print base "\t" key "\tmarked-unused" }
  ' "$dir/hints" "$dir/marks" | sort -u >>"$work/rows"
  local entries hinted
  entries=$(cut -f1,2 "$dir/marks" | sort -u | wc -l)
  hinted=$(cut -f1,2 "$dir/marks" | sort -u | grep -cxFf "$dir/hints")
  printf '%s: %s main files, %s uses entries of its own units compared, %s of them reported unused by Free Pascal\n' \
    "$name" "$#" "$entries" "$hinted"
}

: >"$work/rows"
# Every unit of DelphiAST's Source folder, each as its own main file (some, like the writer and the
# project indexer, no other unit names).
mapfile -t delphiast_units < <(cd "$corpora/DelphiAST/Source" 2>/dev/null && find . -iname '*.pas' | sed 's|^\./||' | sort)
compare DelphiAST DelphiAST/Source "${delphiast_units[@]}"
compare horse horse/src Horse.pas

status=0
[ -s "$work/failed" ] && status=1
entries=$(grep -vE '^[[:space:]]*(#|$)' "$allowed" 2>/dev/null)
agreed=$(printf '%s\n' "$entries" | cut -f1-4)
echo "Disagreements (code base, user, unit, disagreement, cause, why):"
while IFS= read -r row; do
  [ -n "$row" ] || continue
  entry=$(printf '%s\n' "$entries" | grep -m1 -F "$row"$'\t')
  cause=$(printf '%s\n' "$entry" | cut -f5)
  if [ -n "$entry" ] && [[ $cause =~ ^(rule|conditional|fault)$ ]]; then
    printf '  %s\n' "$entry"
  elif [ -n "$entry" ]; then
    printf '  %s\tUNEXPLAINED (cause "%s")\n' "$row" "$cause"
    status=1
  else
    printf '  %s\tUNEXPLAINED\n' "$row"
    status=1
  fi
done <"$work/rows"
# Entries of code bases that ran and that no comparison needs any more.
while IFS= read -r entry; do
  [ -n "$entry" ] || continue
  base=${entry%%$'\t'*}
  [ -d "$work/$base/src" ] || continue
  if ! grep -qxF "$entry" "$work/rows"; then
    echo "Allowance entry no comparison needs any more (remove it): $entry"
    status=1
  fi
done <<<"$agreed"
exit $status
