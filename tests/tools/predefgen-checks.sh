#!/usr/bin/env bash
# Runs the declaration-table tool on the files of predefgen/: each broken file must fail with the
# file, line and message that its first line names ("# expect: LINE: MESSAGE"); Delta.decl must
# expand to Delta.expanded.txt. The files of predefgen/numbered/ do the same for the numbered notation,
# those of predefgen/registrations/ for changes against a registration table.
# Usage: predefgen-checks.sh PATH/TO/vordin_predefgen
set -u
tool=$1
dir=$(cd "$(dirname "$0")/predefgen" && pwd)
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
failed=0

# Each broken file of a folder, run with that folder's base file, fails as its first line says.
check_broken() {
  local folder=$1 base=$2 prefix=$3 skip=$4
  for f in "$folder"/*.decl; do
    name=$(basename "$f")
    case " $skip " in *" $name "*) continue ;; esac
    expected=$(head -n 1 "$f" | sed -n 's/^# expect: //p')
    actual=$("$tool" "$f" "$folder/$base" 2>&1 >/dev/null)
    if [ "$actual" != "$f:${expected%%: *}: error: ${expected#*: }" ]; then
      echo "FAIL $prefix$name: expected '$expected', got '$actual'"
      failed=1
    fi
  done
}

check_broken "$dir" Base.decl "" "Base.decl Delta.decl"

# A delta file of a folder expands to its kept listing.
check_listing() {
  local folder=$1 base=$2 delta=$3 prefix=$4
  if ! "$tool" --listings "$out" "$folder/$base" "$folder/$delta"; then
    echo "FAIL $prefix$delta: the tool rejected it"
    failed=1
  elif ! diff -u "$folder/${delta%.decl}.expanded.txt" "$out/${delta%.decl}.expanded.txt"; then
    echo "FAIL $prefix$delta: the expanded listing differs"
    failed=1
  fi
}

check_listing "$dir" Base.decl Delta.decl ""

# The numbered notation: broken files of numbered/ against NumBase.decl, and NumDelta.decl's listing.
num="$dir/numbered"
check_broken "$num" NumBase.decl numbered/ "NumBase.decl NumDelta.decl"

check_listing "$num" NumBase.decl NumDelta.decl numbered/

# Changes against a registration table: registrations/ against RegBase.decl, and RegDelta.decl's listing.
reg="$dir/registrations"
check_broken "$reg" RegBase.decl registrations/ "RegBase.decl RegDelta.decl"
check_listing "$reg" RegBase.decl RegDelta.decl registrations/
exit $failed
