#!/bin/sh
# What the documents show is what footinch does when the lines are pasted
# into sh: each command of the man page's EXAMPLES runs with status 0 and
# nothing on standard error, and prints exactly the lines shown under it (or
# writes them to a file); so does each README block that begins with
# "$ footinch ...", and the README's cut list gives the tape the README shows.
# usage: docs_examples_test.sh footinch.1 README.md FOOTINCH
set -u
page=$1
readme=$2
footinch=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
fail() {
  echo "FAILED: $*"
  failed=1
}
mkdir "$work/bin" "$work/run"
ln -s "$footinch" "$work/bin/footinch"

# The page as a reader sees it, as plain text.
command -v col > /dev/null || { echo "col (bsdextrautils) is not installed"; exit 77; }
if command -v mandoc > /dev/null; then
  mandoc -Tascii "$page" | col -bx > "$work/page"
elif command -v man > /dev/null; then
  LC_ALL=C MANWIDTH=80 man -l "$page" 2> /dev/null | col -bx > "$work/page"
else
  echo "neither mandoc nor man is installed"
  exit 77
fi

# The examples' lines: a command begins with "footinch", the lines under it
# up to a blank line are what it prints. Each becomes a file cmdN with the
# command and outN with its output.
awk -v dir="$work" '
  /^EXAMPLES$/ { on = 1; next }
  on && /^[A-Z]/ { exit }
  !on { next }
  /^        *footinch / { n++; sub(/^ +/, ""); print > (dir "/cmd" n); printf "" > (dir "/out" n); shown = 1; next }
  /^ *$/ { shown = 0; next }
  shown && /^        / { sub(/^              /, ""); print > (dir "/out" n) }
' "$work/page"
[ -f "$work/cmd1" ] || fail "no example commands found in the man page's EXAMPLES"
# The README's: a block whose first line is "$ footinch ...", the command,
# and the block's other lines, what it prints. They become cmdrN and outrN.
awk -v dir="$work" '
  /^```/ { inside = !inside; first = inside; shown = 0; next }
  first && /^\$ footinch / {
    n++; sub(/^\$ /, ""); print > (dir "/cmdr" n); printf "" > (dir "/outr" n); shown = 1; first = 0; next
  }
  { first = 0 }
  shown { print > (dir "/outr" n) }
' "$readme"
[ -f "$work/cmdr1" ] || fail "no example command (a block beginning \"\$ footinch\") found in the README"

# The files the examples read: a tape record such as --tape leaves.
printf "# footinch 1.0.0, tape of 2026-12-24 09:30\n6'3-1/2\n-1/8\n" > "$work/run/cuts.txt"
for cmd in "$work"/cmd*; do
  command=$(cat "$cmd")
  out=$work/out${cmd##*/cmd}
  where="the man page"
  case $cmd in */cmdr*) where="the README" ;; esac
  case $command in
    # The full-screen machine needs a terminal; the end-to-end tests run it.
    *--tape*) continue ;;
  esac
  (cd "$work/run" && PATH="$work/bin:$PATH" sh -c "$command") > "$work/got" 2> "$work/err"
  status=$?
  [ "$status" = 0 ] || fail "[$command] ends with status $status"
  [ ! -s "$work/err" ] || fail "[$command] says on standard error: $(cat "$work/err")"
  if [ ! -s "$out" ]; then
    # Only a command whose output goes to a file may leave its output unshown.
    case $command in *\>*) ;; *) fail "[$command] shows nothing of what it prints" ;; esac
  elif ! cmp -s "$out" "$work/got"; then
    fail "[$command] prints
$(cat "$work/got")
and $where shows
$(cat "$out")"
  fi
done

# The README: the block after "A cut list, `cuts.txt`:" is the list, the next
# block what footinch < cuts.txt prints.
awk -v dir="$work" '
  /A cut list, `cuts.txt`:$/ { want = 1; next }
  want && /^```/ { if (inside) { inside = 0; if (++blocks == 2) exit } else inside = 1; next }
  inside { print > (dir "/" (blocks == 0 ? "run/cuts.txt" : "readme-tape")) }
' "$readme"
if [ -s "$work/readme-tape" ]; then
  (cd "$work/run" && PATH="$work/bin:$PATH" sh -c 'footinch < cuts.txt') > "$work/got" 2>&1 ||
    fail "the README's footinch < cuts.txt ends with status $?"
  cmp -s "$work/readme-tape" "$work/got" ||
    fail "the README's cut list gives
$(cat "$work/got")
and the README shows
$(cat "$work/readme-tape")"
else
  fail "no cut list and tape found in the README"
fi

exit $failed
