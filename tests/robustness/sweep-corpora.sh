#!/usr/bin/env bash
# Real-code sweep: the analysis driver takes every .pas, .dpr and .dpk file of each code base in the
# corpora folder as its main file (target 21, every folder of that code base as search folder).
# Fails on a crash (signal or sanitizer report), a hang (timeout), an error without a message, and
# on an error that sweep-allowed.txt (beside this script) does not list. Prints clean and rejected
# counts per code base.
# A code base that ships IDE project files (.dproj) also runs each of them as the IDE opens it: its
# main source (MainSource) through the driver's project mode with the IDE option files read, the
# .dproj standing beside the main file under the main file's name, in a temporary folder of links (the
# code base is not touched). Such a run fails the sweep on an error the allowance list does not hold
# and when the driver cannot run the project.
#
# Usage: tests/robustness/sweep-corpora.sh [CORPORA_DIR] [BUILD_DIR]
#   CORPORA_DIR  folder with one code base per subfolder (default: ../shared/corpora)
#   BUILD_DIR    build folder holding tests/vordin_analyze (default: build)
#   TIMEOUT      seconds per file (default 20; 120 for a build with sanitizers); JOBS parallel runs
#                (default: number of processors); TARGET compiler (default 21)
#   MARKS_OUT    when set, the file that receives every run's USES lines, each behind its main file
#                and a tab, sorted (compare two of them with diff to see every changed mark)
#
# sweep-allowed.txt: one entry a line, tab separated: the file the error names (relative to the
# corpora folder), the message up to " at ", and why the target compiler rejects it too. An error
# names a module (or an include file); its file is the one the run reads: the main file when that is
# the module, else the first file of that name in the main folder, then in the code base's folders. An entry
# covers every main file whose run ends with that error in that file. An entry no run needs any
# more fails the sweep, so the list never outlives its reason.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
cd "$here/../.."
corpora=$(realpath -m "${1:-../shared/corpora}")
build=${2:-${BUILD_DIR:-build}}
driver=$(realpath -m "$build/tests/vordin_analyze")
allowed=$here/sweep-allowed.txt
default_timeout=20
grep -qE '^VORDIN_SANITIZE:[A-Z]*=.+' "$build/CMakeCache.txt" 2>/dev/null && default_timeout=120
timeout_s=${TIMEOUT:-$default_timeout}
jobs=${JOBS:-$(nproc)}
target=${TARGET:-21}

[ -x "$driver" ] || { echo "No driver at $driver: build first"; exit 2; }
[ -d "$corpora" ] || { echo "No corpora folder at $corpora"; exit 2; }

# The file (relative to the corpora folder) of the module or include file that an error names, for the
# main file (relative) and the ";" list of search folders.
error_file() {
  local where=$1 main=$2 search=$3 folder hit base stem
  where=${where#"$corpora/"}
  case $where in "" | */*) printf '%s' "$where"; return ;; esac
  base=$(basename "$main")
  stem=${base%.*}
  if [ "${stem,,}" = "${where,,}" ] || [ "${base,,}" = "${where,,}" ]; then
    printf '%s' "$main"
    return
  fi
  while IFS= read -r folder; do
    [ -n "$folder" ] || continue
    hit=$(find "$folder" -maxdepth 1 -type f \( -iname "$where" -o -iname "$where.pas" \) -print 2>/dev/null | sort | head -1)
    if [ -n "$hit" ]; then
      printf '%s' "${hit#"$corpora/"}"
      return
    fi
  done < <(printf '%s\n' "$corpora/$(dirname "$main")" "${search//;/$'\n'}")
  printf '%s' "$where"
}
export -f error_file

# One file: prints "<kind><TAB><main file><TAB><file of the error><TAB><message>", kind ok,
# rejected or FAIL-<what>. Paths are relative to the corpora folder.
check_one() {
  local file=$1 search=$2 out err rc error where message
  out=$(mktemp) err=$(mktemp)
  timeout -k 5 "$timeout_s" "$driver" --target "$target" --search "$search" "$corpora/$file" >"$out" 2>"$err"
  rc=$?
  [ -z "${marks_dir:-}" ] || grep -a $'^USES\t' "$out" | sed "s|^|$file\t|" >"$marks_dir/$(printf '%s' "$file" | tr '/' '%')"
  error=$(grep -a -m1 $'^ERROR\t' "$out" | cut -f2-)
  message=${error%% at *}
  where=$(printf '%s' "$error" | sed -nE 's/^.* at (.*) row [0-9]+.*$/\1/p' | head -1)
  where=$(error_file "$where" "$file" "$search")
  if grep -aqE 'AddressSanitizer|LeakSanitizer|UndefinedBehaviorSanitizer|runtime error:' "$err"; then
    printf 'FAIL-sanitizer\t%s\t\t%s\n' "$file" "$(grep -a -m1 -E 'ERROR: |runtime error:' "$err")"
  elif [ "$rc" = 124 ] || [ "$rc" = 137 ]; then
    printf 'FAIL-hang\t%s\t\t%ss\n' "$file" "$timeout_s"
  elif [ "$rc" -ge 128 ]; then
    printf 'FAIL-crash\t%s\t\texit %s %s\n' "$file" "$rc" "$(tail -c 300 "$err" | tr '\n\t' '  ')"
  elif [ "$rc" = 0 ]; then
    if [ -n "$error" ] || ! grep -aq $'^LINES\t' "$out"; then
      printf 'FAIL-output\t%s\t\texit 0 with %s\n' "$file" "${error:-no summary}"
    else
      printf 'ok\t%s\t\t\n' "$file"
    fi
  elif [ "$rc" = 1 ]; then
    if [ -z "$error" ]; then
      printf 'FAIL-nomessage\t%s\t\texit 1 without an error text\n' "$file"
    else
      printf 'rejected\t%s\t%s\t%s\n' "$file" "$where" "$message"
    fi
  else
    printf 'FAIL-exit\t%s\t\texit %s %s\n' "$file" "$rc" "$(tail -c 300 "$err" | tr '\n\t' '  ')"
  fi
  rm -f "$out" "$err"
}
export -f check_one
marks_dir=""
[ -z "${MARKS_OUT:-}" ] || marks_dir=$(mktemp -d)
export driver timeout_s target corpora marks_dir

# Links every entry of folder $1 into folder $2 (made), but the entry named $3.
mirror_folder() {
  local entry
  mkdir -p "$2"
  for entry in "$1"/* "$1"/.[!.]*; do
    [ -e "$entry" ] || continue
    [ "$(basename "$entry")" = "$3" ] || ln -s "$entry" "$2/$(basename "$entry")"
  done
}

# One IDE project file (relative to the corpora folder): its main source through the project mode, the
# .dproj beside it under the main source's name, in a folder of links; prints a row as check_one does.
check_project() {
  local dproj=$1 search=$2 tmp main folder part out rc error where message
  main=$(sed -nE 's|.*<MainSource>([^<]+)</MainSource>.*|\1|p' "$corpora/$dproj" | head -1 | tr '\\' '/')
  if [ -z "$main" ]; then
    printf 'FAIL-project\t%s\t\tno MainSource\n' "$dproj"
    return
  fi
  tmp=$(mktemp -d)
  folder=$tmp
  local source=$corpora
  local parts
  IFS=/ read -ra parts <<<"$(dirname "$dproj")"
  for part in "${parts[@]}"; do
    mirror_folder "$source" "$folder" "$part"
    source=$source/$part
    folder=$folder/$part
  done
  mirror_folder "$source" "$folder" ""
  ln -sfn "$corpora/$dproj" "$folder/${main%.*}.dproj"
  printf '[General]\r\nReportDir=%s\r\nMultipleReportFiles=1\r\nReportFormat=0\r\nProjSettingsMode=1\r\n\r\n[Project]\r\nPath=%s\r\nAppendDelphiBrowsingPath=0\r\nAppendDelphiLibPath=0\r\n\r\n[Parser]\r\nCompiler=%s\r\n' \
    "$tmp/reports" "$folder/$main" "$target" >"$tmp/project.vdp"
  out=$(VORDIN_REGISTRY="$tmp/none.reg" timeout -k 5 "$timeout_s" "$driver" --project "$tmp/project.vdp" 2>&1)
  rc=$?
  error=$(printf '%s\n' "$out" | grep -a -m1 $'^ERROR\t' | cut -f2-)
  message=${error%% at *}
  where=$(printf '%s' "$error" | sed -nE 's/^.* at (.*) row [0-9]+.*$/\1/p' | head -1)
  where=${where#"$tmp/"}
  where=$(error_file "$where" "$(dirname "$dproj")/$main" "$search")
  # A here-string: grep -q may stop reading early, and under pipefail a writer cut short fails the test.
  if [ "$rc" = 0 ] && [ -z "$error" ] && grep -aq $'^USES\t' <<<"$out"; then
    printf 'ok\t%s\t\t\n' "$dproj"
  elif [ "$rc" = 1 ] && [ -n "$error" ]; then
    printf 'rejected\t%s\t%s\t%s\n' "$dproj" "$where" "$message"
  else
    printf 'FAIL-project\t%s\t\texit %s %s\n' "$dproj" "$rc" "$(printf '%s' "$out" | tail -c 300 | tr '\n\t' '  ')"
  fi
  rm -rf "$tmp"
}

results=$(mktemp)
trap 'rm -f "$results"' EXIT
start=$(date +%s)
for base in "$corpora"/*/; do
  base=${base%/}
  name=$(basename "$base")
  # Every folder of the code base, joined with ";".
  search=$(find "$base" -type d | sort | paste -sd ';')
  (cd "$corpora" && find "$name" -type f \( -iname '*.pas' -o -iname '*.dpr' -o -iname '*.dpk' \) -print0) |
    sort -z | xargs -0 -n 1 -P "$jobs" bash -c 'check_one "$2" "$1"' _ "$search" >>"$results"
  while IFS= read -r -d '' dproj; do
    check_project "$dproj" "$search" >>"$results"
  done < <(cd "$corpora" && find "$name" -type f -iname '*.dproj' -print0 | sort -z)
done

# Allowance entries without comments and blank lines: file<TAB>message.
entries=$(grep -vE '^[[:space:]]*(#|$)' "$allowed" 2>/dev/null | cut -f1,2)
status=0
printf '%-20s %6s %6s %8s %8s %8s\n' "code base" files clean rejected allowed projects
for base in "$corpora"/*/; do
  name=$(basename "${base%/}")
  rows=$(grep -aP "^[^\t]+\t\Q$name\E/" "$results")
  total=$(printf "%s" "$rows" | grep -ac .)
  ok=$(printf '%s' "$rows" | grep -ac '^ok')
  rejected=$(printf '%s' "$rows" | grep -ac '^rejected')
  allowed_count=$(printf '%s\n' "$rows" | grep -a '^rejected' | cut -f3,4 | grep -cxFf <(printf '%s\n' "$entries"))
  projects=$(printf '%s\n' "$rows" | cut -f2 | grep -aci '\.dproj$')
  printf '%-20s %6s %6s %8s %8s %8s\n' "$name" "$total" "$ok" "$rejected" "$allowed_count" "$projects"
done
echo "Time: $(( $(date +%s) - start ))s"
if [ -n "$marks_dir" ]; then
  find "$marks_dir" -type f -exec cat {} + | LC_ALL=C sort >"$MARKS_OUT"
  rm -rf "$marks_dir"
  echo "Marks: $(wc -l <"$MARKS_OUT") uses entries in $MARKS_OUT"
fi

failures=$(grep -a '^FAIL' "$results" | sort)
if [ -n "$failures" ]; then
  echo "Crashes, hangs or errors without a message:"
  printf '%s\n' "$failures" | head -20
  status=1
fi
unlisted=$(grep -a '^rejected' "$results" | while IFS=$'\t' read -r _ main where message; do
  printf '%s\t%s\n' "$where" "$message" | grep -qxFf <(printf '%s\n' "$entries") ||
    printf '%s\t%s\t%s\n' "$main" "$where" "$message"
done | sort)
if [ -n "$unlisted" ]; then
  echo "Rejected files whose error is not on the allowance list (main file, file of the error, message):"
  printf '%s\n' "$unlisted" | head -40
  [ "$(printf '%s\n' "$unlisted" | wc -l)" -gt 40 ] && echo "..."
  printf '%s\n' "$unlisted" | cut -f3 | sed -E 's/[0-9]+/N/g' | sort | uniq -c | sort -rn | head -10
  status=1
fi
stale=$(printf '%s\n' "$entries" | grep . | while IFS= read -r entry; do
  grep '^rejected' "$results" | cut -f3,4 | grep -qxF "$entry" || printf '%s\n' "$entry"
done)
if [ -n "$stale" ]; then
  echo "Allowance entries no run needs any more (remove them):"
  printf '%s\n' "$stale"
  status=1
fi
exit $status
