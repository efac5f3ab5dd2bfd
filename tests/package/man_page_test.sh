#!/bin/sh
# The man page passes mandoc's lint at warning level and formats at 80
# columns without a message from groff, as lintian formats it.
# usage: man_page_test.sh footinch.1
set -u
page=$1
checked=0
failed=0
if command -v mandoc > /dev/null; then
  checked=1
  messages=$(mandoc -Tlint -Wwarning "$page" 2>&1)
  [ -z "$messages" ] || { echo "mandoc:"; echo "$messages"; failed=1; }
fi
if command -v man > /dev/null && man --help 2>&1 | grep -q -- --warnings; then
  checked=1
  messages=$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 \
    man --warnings -E UTF-8 -l -Tutf8 -Z "$page" 2>&1 > /dev/null)
  [ -z "$messages" ] || { echo "groff:"; echo "$messages"; failed=1; }
fi
[ "$checked" = 1 ] || { echo "neither mandoc nor man is installed"; exit 77; }
exit $failed
