#!/bin/sh
# Every test's name as ctest lists it is printable ASCII and no other test's:
# a byte outside it garbles ctest's output and the summary make test keeps of
# it, and of two cases of one name neither can be picked out (ctest -R) nor
# told apart in a report.
# usage: test_names_test.sh BUILD_DIR
set -u
# Listed from a folder of its own, so that the logs of the ctest run going on
# in the build folder are left alone.
scratch=$(mktemp -d) || exit 1
trap 'rm -rf "$scratch"' EXIT
echo "subdirs(\"$1\")" > "$scratch/CTestTestfile.cmake"
names=$(ctest --test-dir "$scratch" -N | sed -n 's/^ *Test *#[0-9]*: //p') || exit 1
[ -n "$names" ] || { echo "ctest lists no tests"; exit 1; }
failed=0
unprintable=$(printf '%s\n' "$names" | LC_ALL=C grep -n '[^ -~]')
[ -z "$unprintable" ] || { echo "names with bytes outside printable ASCII:"; echo "$unprintable"; failed=1; }
twice=$(printf '%s\n' "$names" | LC_ALL=C sort | uniq -d)
[ -z "$twice" ] || { echo "names given twice:"; echo "$twice"; failed=1; }
exit $failed
