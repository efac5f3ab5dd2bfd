#!/bin/sh
# make install into a DESTDIR under another PREFIX installs the stripped,
# hardened program, the compressed man page, the copyright and the shells'
# completions, and nothing else; make uninstall then removes exactly those files and the directories
# the install made for them, after one install or two, and leaves what it did
# not put there.
# usage: install_test.sh SOURCE_DIR BUILD_DIR
set -u
source_dir=$1
build_dir=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
stage=$work/stage
failed=0
fail() {
  echo "FAILED: $*"
  failed=1
}

make_() { env -u MAKEFLAGS -u MFLAGS -u MAKELEVEL make -s --no-print-directory -C "$source_dir" \
  BUILD="$build_dir" INSTALLED="$work/installed" "$@"; }

make_ install-files DESTDIR="$stage" PREFIX=/opt/fi > "$work/out" 2>&1 || {
  cat "$work/out"
  fail "make install-files"
  exit 1
}

expected="/opt/fi/bin/footinch
/opt/fi/share/bash-completion/completions/footinch
/opt/fi/share/doc/footinch/copyright
/opt/fi/share/fish/vendor_completions.d/footinch.fish
/opt/fi/share/man/man1/footinch.1.gz
/opt/fi/share/zsh/site-functions/_footinch"
got=$(cd "$stage" && find . -type f | sed 's/^\.//' | sort)
[ "$got" = "$expected" ] || fail "installed files: [$got], not [$expected]"
# The list make uninstall reads names the files where they are, DESTDIR and
# all, and the directories the install made below DESTDIR, each with a slash
# at the end.
made="/opt/ /opt/fi/ /opt/fi/bin/ /opt/fi/share/ /opt/fi/share/bash-completion/
/opt/fi/share/bash-completion/completions/ /opt/fi/share/doc/ /opt/fi/share/doc/footinch/
/opt/fi/share/fish/ /opt/fi/share/fish/vendor_completions.d/ /opt/fi/share/man/ /opt/fi/share/man/man1/
/opt/fi/share/zsh/ /opt/fi/share/zsh/site-functions/"
listed=$(printf '%s\n' $made "$expected" | sed "s|^|$stage|" | LC_ALL=C sort)
[ "$(cat "$work/installed")" = "$listed" ] || fail "the install list: [$(cat "$work/installed")]"

binary=$stage/opt/fi/bin/footinch
if command -v readelf > /dev/null; then
  sections=$(readelf -SW "$binary")
  for section in .symtab .comment .debug_info; do
    printf '%s\n' "$sections" | grep -qF " $section " && fail "the program keeps its $section section"
  done
  readelf -hW "$binary" | grep -q 'Type: *DYN' || fail "the program is not position-independent"
  readelf -lW "$binary" | grep -q GNU_RELRO || fail "the program has no read-only relocations"
  readelf -dW "$binary" | grep -q 'FLAGS.*NOW' || fail "the program's symbols are not bound at start"
  readelf -dW "$binary" | grep -q 'NEEDED.*libstdc++' || fail "the C++ runtime is not a shared library"
  symbols=$(readelf --dyn-syms -W "$binary")
  printf '%s\n' "$symbols" | grep -q ' __stack_chk_fail' || fail "no stack protector"
  printf '%s\n' "$symbols" | grep -q ' __[a-z]*_chk' || fail "no fortified C library call"
fi

# The page compressed as Debian wants it: the most compression, no time stamp.
page=$stage/opt/fi/share/man/man1/footinch.1.gz
gzip -dc "$page" | cmp -s - "$source_dir/docs/footinch.1" || fail "the man page is not docs/footinch.1"
header=$(od -An -tu1 -N9 "$page" | tr -s ' ' | sed 's/^ //')
[ "${header#31 139 8 * 0 0 0 0 2}" != "$header" ] ||
  fail "the man page's gzip header [$header] has a time stamp or less than the most compression"

# The completions as written, each under the name its shell loads it by.
for pair in bash-completion/completions/footinch:footinch.bash \
  fish/vendor_completions.d/footinch.fish:footinch.fish zsh/site-functions/_footinch:_footinch; do
  cmp -s "$stage/opt/fi/share/${pair%%:*}" "$source_dir/completions/${pair#*:}" ||
    fail "share/${pair%%:*} is not completions/${pair#*:}"
done

copyright=$stage/opt/fi/share/doc/footinch/copyright
head -n 1 "$copyright" |
  grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' ||
  fail "the copyright file is not in the machine-readable format"
grep -qx "Copyright: $(sed -n 's/^Copyright (c) //p' "$source_dir/LICENSE")" "$copyright" ||
  fail "the copyright file names another holder than LICENSE"
# Its licence text is LICENSE's, indented one blank, blank lines as " .".
sed -n '/^License: Expat$/,$p' "$copyright" | tail -n +2 | sed 's/^ //; s/^\.$//' > "$work/text"
sed '1,/^Copyright (c)/d' "$source_dir/LICENSE" | sed '1{/^$/d}' | cmp -s - "$work/text" ||
  fail "the copyright file's licence text is not LICENSE's"

# uninstall_leaves WHAT: make uninstall succeeds, the install list is gone and
# what is left in the stage (find's names, one a line) is WHAT.
uninstall_leaves() {
  make_ uninstall > "$work/out" 2>&1 || fail "make uninstall: $(cat "$work/out")"
  [ ! -e "$work/installed" ] || fail "the install list outlives the uninstall"
  got=$(cd "$stage" && find . | LC_ALL=C sort)
  [ "$got" = "$1" ] || fail "after uninstall, the stage holds [$got], not [$1]"
}

# A file of another program keeps its directory and those above it.
touch "$stage/opt/fi/bin/other-program"
uninstall_leaves ".
./opt
./opt/fi
./opt/fi/bin
./opt/fi/bin/other-program"

# Installed twice over, then uninstalled: nothing is left but DESTDIR.
rm -rf "$stage"
for run in 1 2; do
  make_ install-files DESTDIR="$stage" PREFIX=/opt/fi > "$work/out" 2>&1 ||
    fail "make install-files, run $run: $(cat "$work/out")"
done
uninstall_leaves "."

# Directories that were there before the install stay, even when empty.
mkdir -p "$stage/opt/fi/share/man/man1"
make_ install-files DESTDIR="$stage" PREFIX=/opt/fi > "$work/out" 2>&1 ||
  fail "make install-files into existing directories: $(cat "$work/out")"
uninstall_leaves ".
./opt
./opt/fi
./opt/fi/share
./opt/fi/share/man
./opt/fi/share/man/man1"

# Under /usr, zsh's completion goes where Debian's zsh looks for those of
# packages; under any other prefix, to site-functions, as above.
rm -rf "$stage"
make_ install-files DESTDIR="$stage" PREFIX=/usr > "$work/out" 2>&1 ||
  fail "make install-files PREFIX=/usr: $(cat "$work/out")"
got=$(cd "$stage" && find . -path '*zsh*' -type f)
[ "$got" = ./usr/share/zsh/vendor-completions/_footinch ] ||
  fail "under /usr, the zsh completion is installed as [$got]"
uninstall_leaves "."

# With nothing installed, uninstall says so and succeeds.
make_ uninstall > "$work/out" 2>&1 || fail "make uninstall with nothing installed fails"
grep -q '^Nothing to uninstall' "$work/out" || fail "make uninstall with nothing installed: $(cat "$work/out")"

exit $failed
