#!/usr/bin/env bash
# Runs the declaration-table tool on the files of predefgen/: each broken file must fail with the
# file, line and message that its first line names ("# expect: LINE: MESSAGE"); Delta.decl must
# expand to Delta.expanded.txt.
# Usage: predefgen-checks.sh PATH/TO/vordin_predefgen
set -u
tool=$1
dir=$(cd "$(dirname "$0")/predefgen" && pwd)
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
failed=0

for f in "$dir"/*.decl; do
  name=$(basename "$f")
  case $name in Base.decl|Delta.decl) continue ;; esac
  expected=$(head -n 1 "$f" | sed -n 's/^# expect: //p')
  actual=$("$tool" "$f" "$dir/Base.decl" 2>&1 >/dev/null)
  if [ "$actual" != "$f:${expected%%: *}: error: ${expected#*: }" ]; then
    echo "FAIL $name: expected '$expected', got '$actual'"
    failed=1
  fi
done

if ! "$tool" --listings "$out" "$dir/Base.decl" "$dir/Delta.decl"; then
  echo "FAIL Delta.decl: the tool rejected it"
  failed=1
elif ! diff -u "$dir/Delta.expanded.txt" "$out/Delta.expanded.txt"; then
  echo "FAIL Delta.decl: the expanded listing differs"
  failed=1
fi
exit $failed
