#!/usr/bin/env bash
# Robustness run: the analysis driver takes every unit of Free Pascal's sources (Debian package
# fpc-source-3.2.2, installed when missing) as its main file. Code the analyzer rejects is fine as
# long as the run ends with its own message; the script fails on any crash (exit >= 128 or a
# sanitizer report), hang (timeout) or error without a message. Not part of ./test.sh.
#
# Usage: tests/robustness/run-fpc-source.sh [BUILD_DIR]
#   BUILD_DIR  build folder holding tests/vordin_analyze (default: build; e.g. build-asan)
#   TIMEOUT    seconds per file (default 10; 60 for a build with sanitizers, which runs its Debug
#              code 15 to 20 times slower); JOBS parallel runs (default: number of processors)
#   LOG        where failures are listed (default: BUILD_DIR/fpc-source-failures.txt)
set -uo pipefail
cd "$(dirname "$0")/../.."
build=${1:-${BUILD_DIR:-build}}
driver=$(realpath -m "$build/tests/vordin_analyze")
default_timeout=10
grep -qE '^VORDIN_SANITIZE:[A-Z]*=.+' "$build/CMakeCache.txt" 2>/dev/null && default_timeout=60
timeout_s=${TIMEOUT:-$default_timeout}
jobs=${JOBS:-$(nproc)}
log=${LOG:-$build/fpc-source-failures.txt}
src=/usr/share/fpcsrc/3.2.2

[ -x "$driver" ] || { echo "No driver at $driver: build first"; exit 2; }
if [ ! -d "$src" ]; then
  export DEBIAN_FRONTEND=noninteractive
  apt-get install -y -q fpc-source-3.2.2 || { apt-get update -q && apt-get install -y -q fpc-source-3.2.2; } ||
    { echo "Cannot install fpc-source-3.2.2"; exit 2; }
fi

# One file: prints "<kind><TAB><file><TAB><detail>", kind ok, rejected or FAIL-<what>.
check_one() {
  local file=$1 out err rc
  out=$(mktemp) err=$(mktemp)
  timeout -k 5 "$timeout_s" "$driver" "$file" >"$out" 2>"$err"
  rc=$?
  local error
  error=$(grep -m1 $'^ERROR\t' "$out" | cut -f2-)
  if grep -qE 'AddressSanitizer|LeakSanitizer|UndefinedBehaviorSanitizer|runtime error:' "$err"; then
    printf 'FAIL-sanitizer\t%s\t%s\n' "$file" "$(grep -m1 -E 'ERROR: |runtime error:' "$err")"
  elif [ "$rc" = 124 ] || [ "$rc" = 137 ]; then
    printf 'FAIL-hang\t%s\t%ss\n' "$file" "$timeout_s"
  elif [ "$rc" -ge 128 ]; then
    printf 'FAIL-crash\t%s\texit %s %s\n' "$file" "$rc" "$(tail -c 300 "$err" | tr '\n' ' ')"
  elif [ "$rc" = 0 ]; then
    if [ -n "$error" ] || ! grep -q $'^LINES\t' "$out"; then
      printf 'FAIL-output\t%s\texit 0 with %s\n' "$file" "${error:-no summary}"
    else
      printf 'ok\t%s\t\n' "$file"
    fi
  elif [ "$rc" = 1 ]; then
    if [ -z "$error" ]; then
      printf 'FAIL-nomessage\t%s\texit 1 without an error text\n' "$file"
    else
      printf 'rejected\t%s\t%s\n' "$file" "$error"
    fi
  else
    printf 'FAIL-exit\t%s\texit %s %s\n' "$file" "$rc" "$(tail -c 300 "$err" | tr '\n' ' ')"
  fi
  rm -f "$out" "$err"
}
export -f check_one
export driver timeout_s

results=$(mktemp)
trap 'rm -f "$results"' EXIT
find "$src" -type f \( -iname '*.pas' -o -iname '*.pp' \) -print0 | sort -z |
  xargs -0 -n 1 -P "$jobs" bash -c 'check_one "$0"' >"$results"

total=$(wc -l <"$results")
ok=$(grep -c '^ok' "$results")
rejected=$(grep -c '^rejected' "$results")
failed=$(grep -c '^FAIL' "$results")
grep '^FAIL' "$results" | sort >"$log"
echo "Files: $total, clean runs: $ok, rejected with a message: $rejected, failures: $failed"
if [ "$failed" -gt 0 ]; then
  cut -f1 "$log" | sort | uniq -c
  head -20 "$log"
  echo "All failures: $log"
  exit 1
fi
# The most frequent messages of rejected files, for a look at what the analyzer does not accept yet.
grep '^rejected' "$results" | cut -f3 | sed -E 's/ at .*//; s/[0-9]+/N/g' | sort | uniq -c | sort -rn | head -10
exit 0
