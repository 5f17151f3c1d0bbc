#!/usr/bin/env bash
# The analysis driver under address-space limits (ulimit -v), from the lowest limit it starts under up
# to one its run fits in, in the default and the project mode: memory that runs out anywhere (at
# start-up, while a file is read, scanned or parsed, while the reports are built) ends the run with
# "ERROR<TAB>Out of memory" (at the file and row where a module's text was read or parsed) and exit code
# 1, never with an abort.
# Usage: analyze-memory.sh PATH_OF_vordin_analyze
# Exits 77 (skipped) where no limit can be set or the driver cannot start under one (a sanitizer build
# reserves far more address space than any limit here).
set -uo pipefail
analyze=$1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
skip() { echo "SKIP: $*"; exit 77; }
crlf() { printf '%s\r\n' "$@"; }

(ulimit -v 8388608) 2>/dev/null || skip "no address-space limit can be set"

# Many include directives (the scan), a large include file of constants (its reading and the parse).
crlf 'program Main;' 'uses Many, Big;' 'begin' '  X := C1;' 'end.' >"$dir/Main.dpr"
crlf 'unit Many;' 'interface' 'var X: Integer;' >"$dir/Many.pas"
for _ in $(seq 3000); do crlf '{$I e.inc}{$I e.inc}{$I e.inc}{$I e.inc}{$I e.inc}'; done >>"$dir/Many.pas"
crlf 'implementation' 'end.' >>"$dir/Many.pas"
: >"$dir/e.inc"
crlf 'unit Big;' 'interface' 'const' '{$I consts.inc}' 'implementation' 'end.' >"$dir/Big.pas"
awk 'BEGIN { for (i = 0; i < 8000; i++) printf "  C%d = %d;\r\n", i, i }' >"$dir/consts.inc"
crlf '[General]' "ReportDir=$dir/out" 'UseSubFolders=0' 'MultipleReportFiles=1' 'ReportFormat=0' '' \
  '[Project]' 'Path=Main.dpr' 'AppendDelphiBrowsingPath=0' 'AppendDelphiLibPath=0' '' '[Parser]' \
  'Compiler=21' >"$dir/Demo.vdp"

# One run under a limit (KB); sets out and rc.
run() {
  local limit=$1
  shift
  out=$( (ulimit -v "$limit" && exec "$analyze" "$@") 2>&1)
  rc=$?
}

# The lowest limit, to 2 MB, under which the driver starts (bad arguments: exit code 2).
low=2048 high=524288
run $high --bogus
[ "$rc" = 2 ] || skip "the driver does not start under a limit of $high KB"
while [ $((high - low)) -gt 2048 ]; do
  mid=$(((low + high) / 2))
  run $mid --bogus
  if [ "$rc" = 2 ]; then high=$mid; else low=$mid; fi
done

# From there up, every run ends clean or with the message; the limits go up until a run is clean.
places=0
for mode in main project; do
  args=("$dir/Main.dpr")
  [ $mode = project ] && args=(--project "$dir/Demo.vdp")
  clean=
  step=2048
  [ $mode = project ] && step=4096
  for ((limit = high; limit < high + 262144; limit += step)); do
    run $limit "${args[@]}"
    if [ "$rc" = 0 ]; then
      clean=$limit
      break
    fi
    [ "$rc" = 1 ] || fail "$mode under $limit KB: exit code $rc: $out"
    grep -q $'^ERROR\tOut of memory' <<<"$out" || fail "$mode under $limit KB: $out"
    grep -qE $'^ERROR\tOut of memory at .+ row [0-9]+' <<<"$out" && places=$((places + 1))
    echo "$mode under $limit KB: $(grep '^ERROR' <<<"$out" | cut -f2)"
  done
  [ -n "$clean" ] || fail "$mode: no clean run up to $limit KB"
  echo "$mode: clean from $clean KB, the driver starts under $high KB"
done
# The reading and the parse of the large files are among the places memory ran out.
[ $places -gt 0 ] || fail "memory never ran out at a file and row"
echo "ok"
