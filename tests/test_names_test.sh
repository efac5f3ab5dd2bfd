#!/bin/sh
# Every test's name as ctest lists it is printable ASCII and no other test's:
# a byte outside it garbles ctest's output and the summary make test keeps of
# it, and a name given twice runs one of the two cases only.
# usage: test_names_test.sh BUILD_DIR
set -u
names=$(ctest --test-dir "$1" -N | sed -n 's/^ *Test *#[0-9]*: //p') || exit 1
[ -n "$names" ] || { echo "ctest lists no tests"; exit 1; }
failed=0
unprintable=$(printf '%s\n' "$names" | LC_ALL=C grep -n '[^ -~]')
[ -z "$unprintable" ] || { echo "names with bytes outside printable ASCII:"; echo "$unprintable"; failed=1; }
twice=$(printf '%s\n' "$names" | LC_ALL=C sort | uniq -d)
[ -z "$twice" ] || { echo "names given twice:"; echo "$twice"; failed=1; }
exit $failed
