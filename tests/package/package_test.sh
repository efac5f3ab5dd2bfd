#!/bin/sh
# The Debian package of make package.
#   package_test.sh build BUILD_DIR DEB_DIR      builds it into DEB_DIR
#   package_test.sh contents BUILD_DIR DEB_DIR SOURCE_DIR VERSION
#                                                 what it holds and declares
#   package_test.sh lintian BUILD_DIR DEB_DIR    lintian has nothing to say
# A tool this needs that is missing skips the test (status 77), with the
# reason; a package not built for want of a tool skips the tests that read it,
# giving the same reason, rather than failing them.
set -u
mode=$1
build_dir=$2
deb_dir=$3
skipped=$deb_dir.skipped
failed=0
fail() {
  echo "FAILED: $*"
  failed=1
}
need() {
  for tool; do
    command -v "$tool" > /dev/null && continue
    echo "$tool is not installed"
    [ "$mode" != build ] || echo "$tool is not installed" > "$skipped"
    exit 77
  done
}
[ "$mode" = build ] || [ ! -f "$skipped" ] || { echo "no package built: $(cat "$skipped")"; exit 77; }

case $mode in
  build)
    rm -rf "$deb_dir" "$skipped"
    need cpack dpkg-deb dpkg-shlibdeps file
    cpack --config "$build_dir/CPackConfig.cmake" -G DEB -B "$deb_dir" > "$deb_dir.log" 2>&1 ||
      { cat "$deb_dir.log"; exit 1; }
    exit 0
    ;;
  lintian)
    need lintian
    # Errors, warnings and pedantic tags; lintian's notice about running as root aside.
    output=$(lintian --pedantic --tag-display-limit 0 "$deb_dir"/*.deb 2>&1 |
      grep -v '^running with root privileges is not recommended!$')
    [ -z "$output" ] || { echo "$output"; exit 1; }
    exit 0
    ;;
  contents) need dpkg-deb ;;
  *) echo "unknown mode $mode"; exit 2 ;;
esac

source_dir=$4
version=$5
set -- "$deb_dir"/footinch_"$version"-1_*.deb
[ "$#" = 1 ] && [ -f "$1" ] || { echo "FAILED: no footinch_$version-1_*.deb in $deb_dir"; exit 1; }
deb=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

expected="./usr/bin/footinch
./usr/share/bash-completion/completions/footinch
./usr/share/doc/footinch/changelog.Debian.gz
./usr/share/doc/footinch/copyright
./usr/share/fish/vendor_completions.d/footinch.fish
./usr/share/lintian/overrides/footinch
./usr/share/man/man1/footinch.1.gz
./usr/share/zsh/vendor-completions/_footinch"
got=$(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { print $6 }' | sort)
[ "$got" = "$expected" ] || fail "the package holds [$got], not [$expected]"
dpkg-deb -c "$deb" | awk '$2 != "root/root" { exit 1 }' || fail "a file not owned by root"

field() { dpkg-deb -f "$deb" "$1"; }
field Maintainer | grep -Eqx '[^<>@]+ <[^<>@ ]+@[^<>@ ]+\.[a-z]+>' ||
  fail "Maintainer [$(field Maintainer)] is no name and address"
# Depends as dpkg-shlibdeps computes it: each library with its lowest version.
for library in libc6 libncursesw6 'libstdc\+\+6'; do
  field Depends | tr ',' '\n' | grep -Eq "^ *$library \(>= [0-9.]+\)$" ||
    fail "Depends [$(field Depends)] lacks $library with its version"
done
[ "$(field Description | wc -l)" -gt 1 ] || fail "no extended description"
field Description | tail -n +2 | awk 'length > 80 { exit 1 }' ||
  fail "a line of the description is longer than 80 columns"

dpkg-deb -x "$deb" "$work/root"
if command -v readelf > /dev/null; then
  sections=$(readelf -SW "$work/root/usr/bin/footinch")
  for section in .symtab .comment .debug_info; do
    printf '%s\n' "$sections" | grep -qF " $section " && fail "the program keeps its $section section"
  done
fi
gzip -dc "$work/root/usr/share/man/man1/footinch.1.gz" | cmp -s - "$source_dir/docs/footinch.1" ||
  fail "the man page is not docs/footinch.1"
for pair in bash-completion/completions/footinch:footinch.bash \
  fish/vendor_completions.d/footinch.fish:footinch.fish zsh/vendor-completions/_footinch:_footinch; do
  cmp -s "$work/root/usr/share/${pair%%:*}" "$source_dir/completions/${pair#*:}" ||
    fail "/usr/share/${pair%%:*} is not completions/${pair#*:}"
done
changelog=$work/root/usr/share/doc/footinch/changelog.Debian.gz
gzip -dc "$changelog" | head -n 1 | grep -qxF "footinch ($version-1) unstable; urgency=medium" ||
  fail "the changelog's entry is not for $version-1"
gzip -dc "$changelog" | grep -Eq '^ -- [^<>]+ <[^<>]+>  [A-Z][a-z]{2}, [0-9]{1,2} [A-Z][a-z]{2} [0-9]{4} ' ||
  fail "the changelog's entry has no signature line with a date"
cmp -s "$work/root/usr/share/doc/footinch/copyright" "$build_dir/packaging/copyright" ||
  fail "the copyright file is not the one made from LICENSE"

exit $failed
