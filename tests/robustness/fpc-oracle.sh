#!/usr/bin/env bash
# Oracle for the marks: Free Pascal (Delphi mode, -vh) reports each unused unit of a uses clause with
# 'Hint: Unit "X" not used in Y'. For the shared code bases that it compiles (every unit of DelphiAST's
# Source folder, horse's sources, HashLib4Pascal's package) this script compiles a copy of the
# sources, runs the analysis driver on the same main files (target 21, the code base's folders as
# search folders) and compares, for every uses entry whose unit and user are both units of the code
# base, the hint with the driver's mark. What Free Pascal 3.2 cannot read in DelphiAST is rewritten in
# the copy first, without changing which unit any name comes from (adapt_delphiast); HashLib4Pascal's
# copy gets its hints back (its include file turns them off). A unit that turns the unit-not-used
# hint off itself (HashLib4Pascal's package) is not compared. Every disagreement is listed with its
# cause from fpc-oracle-allowed.txt (beside this script); the script fails on a disagreement the list
# does not hold and on a list entry no comparison needs any more.
#
# Then all the advice at once: in a second copy of each code base, apply-advice.py removes every
# entry marked 0 whose unit is one of the code base and moves every interface entry marked 2 to the
# implementation uses; Free Pascal must still build that copy (a wrong 0 on a unit with an
# initialization section, which Free Pascal never hints, shows here). Entries that the list explains
# as conditional (Free Pascal compiles other code there) are held, not applied. A unit several runs analyse
# takes the most careful of their marks (1, then 2, then 0), and runs that differ are listed. When
# the build fails, the unit whose advice broke it is named with Free Pascal's errors, put back as it
# was, and the build goes on, so that every such unit is listed. The script fails when the advised
# copy does not build.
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
command -v python3 >/dev/null || { echo "No python3: the oracle needs it to apply the advice"; exit 2; }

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

# adapt_hashlib DIR: HashLib4Pascal's include file turns the hints off; the copy turns them back on.
adapt_hashlib() {
  perl -pi -e 's/\{\$HINTS OFF\}/{.\$HINTS OFF}/i' "$1/src/Include/HashLib.inc"
}

# fpc_units DIR: the -Fu/-Fi options for the sources below DIR (and the stand-ins of its code base).
fpc_units() {
  local folder
  [ -d "$(dirname "$1")/stub" ] && printf '%s\n' "-Fu$(dirname "$1")/stub"
  find "$1" -type d | sort | while IFS= read -r folder; do printf '%s\n%s\n' "-Fu$folder" "-Fi$folder"; done
}

# compare NAME SOURCE_FOLDER MAIN_FILE...: one code base, each main file compiled and analysed; appends
# its rows to $work/rows: "<code base><TAB><user><TAB><unit><TAB><disagreement>", then builds the
# advised copy (advise).
compare() {
  local name=$1 source=$2 dir=$work/$1 f search main run=0 start=$SECONDS
  shift 2
  [ -d "$corpora/$source" ] || { echo "$name: no $corpora/$source, skipped"; return; }
  mkdir -p "$dir/out"
  cp -r "$corpora/$source" "$dir/src"
  # Free Pascal reads form files as .lfm resources.
  while IFS= read -r -d '' f; do cp "$f" "${f%.*}.lfm"; done < <(find "$dir/src" -iname '*.dfm' -print0)
  [ "$name" = DelphiAST ] && adapt_delphiast "$dir"
  [ "$name" = HashLib4Pascal ] && adapt_hashlib "$dir"
  local units
  mapfile -t units < <(fpc_units "$dir/src")
  search=$(find "$dir/src" -type d | sort | paste -sd ';')
  : >"$dir/fpc.log"
  : >"$dir/runs"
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
    # One line per entry: run, user, clause, index in the clause, unit, mark.
    run=$((run + 1))
    awk -F'\t' -v run="$main" '$1 == "USES" { key = $2 "\t" $3
        print run "\t" $2 "\t" $3 "\t" (index_of[key]++) "\t" $4 "\t" $5 }' "$dir/driver-one.txt" >>"$dir/runs"
  done
  # The units of the code base, those that turn the unit-not-used hint off themselves, the hints and
  # the marks (user, unit, mark), all in lower case.
  find "$dir/src" -iname '*.pas' -printf '%f\n' | sed -E 's/\.[pP][aA][sS]$//' | lower | sort -u >"$dir/own"
  grep -rliE '\{\$warn +5023 +off' --include='*.pas' "$dir/src" | xargs -r -n1 basename | sed -E 's/\.[^.]*$//' |
    lower | sort -u >"$dir/quiet"
  sed -nE 's/.*Hint: Unit "([^"]+)" not used in (.*)$/\2\t\1/p' "$dir/fpc.log" | lower | sort -u >"$dir/hints"
  cut -f2,5,6 "$dir/runs" | lower | sort -u |
    awk -F'\t' 'NR == FNR { own[$1] = 1; next } FILENAME ~ /quiet$/ { quiet[$1] = 1; next }
      ($1 in own) && ($2 in own) && !($1 in quiet)' "$dir/own" "$dir/quiet" - >"$dir/marks"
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
  advise "$name" "$@"
  printf '%s: %s entries compared, %s, %s s\n' "$name" "$entries" "$(cat "$dir/advice-summary")" "$((SECONDS - start))" \
    >>"$work/summary"
}

# advise NAME MAIN_FILE...: the advice of every run applied at once to a copy of the code base,
# which Free Pascal must build. Writes the summary of the advice and the build to $dir/advice-summary.
advise() {
  local name=$1 dir=$work/$1 main round log module broken=() rel
  shift
  # One mark per entry: the most careful of the runs' marks (1 keeps it in the interface, 2 keeps it,
  # 0 drops it); runs that differ are listed.
  awk -F'\t' '
    { key = $2 "\t" $3 "\t" $4 "\t" $5
      if (!(key in best)) order[++n] = key
      if (!((key SUBSEP $6) in seen)) { seen[key, $6] = $1; marks[key] = marks[key] " " $6 }
      rank = $6 == 1 ? 3 : $6 == 2 ? 2 : 1
      if (rank > best[key]) { best[key] = rank; mark[key] = $6 } }
    END {
      for (i = 1; i <= n; i++) {
        key = order[i]; split(key, f, "\t")
        print key "\t" mark[key] >"/dev/stdout"
        if (split(substr(marks[key], 2), m, " ") > 1) {
          text = ""
          for (j in m) text = text sprintf(", %s in run %s", m[j], seen[key, m[j]])
          printf "runs differ on %s %s uses %s: marks%s; applied %s\n", f[1], f[2], f[4], substr(text, 2), mark[key] >"/dev/stderr"
        }
      }
    }' "$dir/runs" >"$dir/merged" 2>"$dir/run-differences"
  sed "s/^/$name: /" "$dir/run-differences"
  cp -r "$dir/src" "$dir/advised"
  mapfile -t keep <"$dir/quiet"
  # Entries the list explains by code that Free Pascal compiles differently keep their place.
  grep -vE '^[[:space:]]*(#|$)' "$allowed" | awk -F'\t' -v base="$name" '$1 == base && $5 == "conditional" { print $2 "\t" $3 }' \
    >"$dir/hold"
  if ! python3 "$here/apply-advice.py" "$dir/advised" "$dir/merged" "$dir/hold" "${keep[@]}" >"$dir/advice.txt"; then
    echo "$name: applying the advice failed" | tee "$dir/advice-summary"
    echo "FAIL" >>"$work/failed"
    return
  fi
  grep $'^SKIP\t' "$dir/advice.txt" | sed "s/^SKIP\t/$name: advice not applied: /; s/\t/ /g"
  local units applied
  mapfile -t units < <(fpc_units "$dir/advised")
  applied=$(awk -F'\t' '$1 == "HOLD" { held++ } $1 == "APPLIED" {
    printf "%d removals and %d moves applied", $2, $3; if ($4) printf ", %d not applied", $4 }
    END { if (held) printf ", %d held (conditional)", held }' "$dir/advice.txt")
  mkdir -p "$dir/out-advised"
  log=$dir/advised.log
  build_advised() {
    for main in "$@"; do
      (cd "$dir/advised" && fpc -Mdelphi -FU"$dir/out-advised" "${units[@]}" "$main") >"$log" 2>&1 || return 1
    done
  }
  # The unit Free Pascal stopped in: the file of its first error, or the user of a unit it cannot find.
  failed_module() {
    local file
    file=$(sed -nE 's/^([^ (]+)\([0-9]+(,[0-9]+)?\) (Error|Fatal): .*/\1/p' "$log" | head -1)
    [ -n "$file" ] || file=$(sed -nE 's/.*Can.t find unit .* used by ([^ ]+).*/\1.pas/p' "$log" | head -1)
    basename "${file%.*}"
  }
  for round in $(seq 1 40); do
    build_advised "$@" && break
    module=$(failed_module)
    rel=$(cd "$dir/advised" && find . -iname "$module.pas" | head -1)
    echo "$name: the advised copy does not build in $module:"
    grep -E '(Error|Fatal):' "$log" | grep -vE 'There were [0-9]* errors|Compilation aborted|returned an error exitcode' | head -4 | sed 's/^/    /'
    broken+=("$module")
    if [ -z "$rel" ] || cmp -s "$dir/src/$rel" "$dir/advised/$rel"; then
      echo "    (not a unit the advice changed: the build stops here)"
      break
    fi
    local edits=() edit action unit
    mapfile -t edits < <(grep -iE $'^EDIT\t[^\t]*/'"$module"$'\\.pas\t' "$dir/advice.txt" | cut -f3,4)
    printf '    advice applied: %s\n' "${edits[@]//$'\t'/ }"
    # Each piece of the unit's advice alone, to name the one that breaks the build.
    if [ ${#edits[@]} -gt 1 ] && [ ${#edits[@]} -le 12 ]; then
      for edit in "${edits[@]}"; do
        action=${edit%%$'\t'*} unit=${edit#*$'\t'}
        cp "$dir/src/$rel" "$dir/advised/$rel"
        awk -F'\t' -v OFS='\t' -v m="$module" -v u="$unit" 'tolower($1) == tolower(m) {
            if (tolower($4) != tolower(u) && ($5 == 0 || $5 == 2)) $5 = 1; print }' "$dir/merged" >"$dir/merged-one"
        python3 "$here/apply-advice.py" "$dir/advised" "$dir/merged-one" "$dir/hold" >/dev/null
        build_advised "$@" || [ "$(failed_module | lower)" != "$(lower <<<"$module")" ] ||
          echo "    breaks the build alone: $action $unit"
      done
    fi
    cp "$dir/src/$rel" "$dir/advised/$rel"
    touch "$dir/advised/$rel"
  done
  # Edited units that no main file reaches under Free Pascal's conditions are not checked.
  local unchecked
  unchecked=$(awk -F'\t' '$1 == "EDIT" { n = split($2, p, "/"); sub(/\.[^.]*$/, "", p[n]); print p[n] }' "$dir/advice.txt" |
    sort -u | while IFS= read -r module; do
      [ -e "$dir/out-advised/$(lower <<<"$module").ppu" ] || [ -e "$dir/out-advised/$module.ppu" ] || printf '%s\n' "$module"
    done | paste -sd ' ')
  [ -z "$unchecked" ] || echo "$name: advice in units Free Pascal does not compile here (not checked by the build): $unchecked"
  [ -z "$unchecked" ] || applied="$applied, edited units not compiled: $(wc -w <<<"$unchecked")"
  if [ ${#broken[@]} = 0 ]; then
    echo "$applied, build ok" >"$dir/advice-summary"
  else
    echo "$applied, build FAILED (advice of ${broken[*]})" >"$dir/advice-summary"
    echo "FAIL" >>"$work/failed"
  fi
}

: >"$work/rows"
: >"$work/summary"
# Every unit of DelphiAST's Source folder, each as its own main file (some, like the writer and the
# project indexer, no other unit names).
mapfile -t delphiast_units < <(cd "$corpora/DelphiAST/Source" 2>/dev/null && find . -iname '*.pas' | sed 's|^\./||' | sort)
compare DelphiAST DelphiAST/Source "${delphiast_units[@]}"
compare horse horse/src Horse.pas
compare HashLib4Pascal HashLib4Pascal/src Packages/FPC/HashLib4PascalPackage.pas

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
cat "$work/summary"
exit $status
