#!/bin/sh
# footinch --help and the man page's OPTIONS name the same options, each
# with a value in both or in neither: a row of --help's options is one of
# the page's items, and the other way round.
# usage: options_documented_test.sh FOOTINCH footinch.1
set -u
footinch=$1
page=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
fail() {
  echo "FAILED: $*"
  failed=1
}

# Each option a line, then " VALUE" when it takes one: --tape VALUE, -t VALUE.
# --help: the rows under "Options:" up to a line that does not begin with a
# blank, each an option list ("-t, --tape FILE"), two blanks or more, then
# what it does.
"$footinch" --help > "$work/help" || fail "footinch --help ends with status $?"
awk '
  /^Options:$/ { on = 1; next }
  on && !/^ / { exit }
  on {
    sub(/^ +/, ""); sub(/  .*/, "")
    value = ($0 ~ / [A-Z]+$/) ? " VALUE" : ""
    n = split($0, names, /,? /)
    for (i = 1; i <= n; i++) if (names[i] ~ /^-/) print names[i] value
  }' "$work/help" | LC_ALL=C sort -u > "$work/from-help"
# The page: the tag line after each .TP of OPTIONS, its escapes and fonts
# taken off ("\-\-tape= \fIfile\fR" is --tape=file).
awk '
  /^\.SH / { on = ($0 == ".SH OPTIONS"); next }
  !on { next }
  /^\.TP/ { tag = 1; next }
  tag {
    tag = 0
    line = $0
    sub(/^\.[A-Z]+ /, "", line)
    gsub(/\\f[BIRP]/, "", line); gsub(/\\-/, "-", line); gsub(/"/, "", line); gsub(/,/, " ", line)
    value = (line ~ / file/) ? " VALUE" : ""
    n = split(line, words, / +/)
    for (i = 1; i <= n; i++) if (words[i] ~ /^-/) { sub(/=.*/, "", words[i]); print words[i] value }
  }' "$page" | LC_ALL=C sort -u > "$work/from-page"

[ -s "$work/from-help" ] || fail "no options found in footinch --help"
[ -s "$work/from-page" ] || fail "no options found in the man page's OPTIONS"
LC_ALL=C comm -23 "$work/from-help" "$work/from-page" > "$work/only-help"
LC_ALL=C comm -13 "$work/from-help" "$work/from-page" > "$work/only-page"
[ ! -s "$work/only-help" ] || fail "--help has, and the man page's OPTIONS has not: $(tr '\n' ';' < "$work/only-help")"
[ ! -s "$work/only-page" ] || fail "the man page's OPTIONS has, and --help has not: $(tr '\n' ';' < "$work/only-page")"
exit $failed
