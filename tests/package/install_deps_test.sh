#!/bin/sh
# scripts/install-deps against a made-up system: stand-in programs on an
# otherwise empty PATH say which tools, pkg-config modules, terminfo entries
# and Debian packages are there, and log every call to dpkg-query and apt-get.
# usage: install_deps_test.sh path/to/install-deps
set -u
script=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

# One case a line: name | arguments | programs on the PATH | pkg-config modules
# | terminfo entries | packages dpkg has | user id | exit status | the calls
# logged, ";" between | a line expected on standard error.
all_tools="cmake g++ make pkg-config dpkg-query id apt-get"
# What the tests of the documents, the completions and the package run.
test_tools="mandoc col dpkg-shlibdeps file"
test_modules="ncursesw gtest gtest_main vterm bash-completion"
terminals="xterm-16color xterm-direct"
cases="\
all there: build runs no dpkg|build|$all_tools|ncursesw||||0||
all there: test runs no dpkg|test|$all_tools $test_tools|$test_modules|$terminals|||0||
build asks nothing of the test libraries|build|$all_tools|ncursesw||||0||
root: an update, then only what is missing|test|$all_tools $test_tools|ncursesw gtest gtest_main bash-completion|$terminals||0|0|\
dpkg-query libvterm-dev;apt-get update -q;apt-get install -y -q --no-install-recommends libvterm-dev|
not root: the exact command, nothing installed|test|$all_tools $test_tools|ncursesw gtest gtest_main bash-completion|||1000|1|\
dpkg-query libvterm-dev;dpkg-query ncurses-term|\
  sudo apt-get update \&\& sudo apt-get install -y --no-install-recommends libvterm-dev ncurses-term
dpkg has what the probe missed: nothing installed|build|$all_tools|||libncurses-dev|0|0|\
dpkg-query libncurses-dev|
test: the tools its tests of the documents and the package run|test|$all_tools|ncursesw gtest gtest_main vterm|$terminals||0|0|\
dpkg-query mandoc;dpkg-query bsdextrautils;dpkg-query bash-completion;dpkg-query dpkg-dev;dpkg-query file;\
apt-get update -q;apt-get install -y -q --no-install-recommends mandoc bsdextrautils bash-completion dpkg-dev file|
no dpkg: the build goes on and is told what lacks|test|cmake g++ make pkg-config id $test_tools|ncursesw vterm bash-completion|$terminals|||0||\
install-deps: not found, and no dpkg here to install: libgtest-dev
a missing tool is installed too|build|g++ make pkg-config dpkg-query id apt-get|ncursesw|||0|0|\
dpkg-query cmake;apt-get update -q;apt-get install -y -q --no-install-recommends cmake|
package needs dpkg-shlibdeps and file|package|$all_tools dpkg-shlibdeps|ncursesw|||0|0|\
dpkg-query file;apt-get update -q;apt-get install -y -q --no-install-recommends file|
extra packages: a found tool is not asked about|build clang libclang-rt-14-dev|$all_tools clang++|ncursesw|||0|0|\
dpkg-query libclang-rt-14-dev;apt-get update -q;apt-get install -y -q --no-install-recommends libclang-rt-14-dev|
an unknown command is refused|tests|$all_tools|ncursesw||||2||\
usage: scripts/install-deps build|test|package|lintian [PACKAGE...]"

stub() { # name body: a program on the made-up PATH
  printf '#!/bin/sh\n%s\n' "$2" > "$bin/$1"
  chmod +x "$bin/$1"
}

printf '%s\n' "$cases" | while IFS='|' read -r name arguments programs modules terminfo dpkg uid status calls message; do
  bin=$work/bin
  rm -rf "$bin" "$work/log" "$work/stderr"
  mkdir "$bin"
  : > "$work/log"
  for program in $programs; do
    case $program in
      pkg-config) stub pkg-config 'shift; for m; do case " $MODULES " in *" $m "*) ;; *) exit 1;; esac; done' ;;
      dpkg-query) stub dpkg-query 'echo "dpkg-query $3" >> "$LOG"
        case " $DPKG " in *" $3 "*) printf installed;; *) printf not-installed;; esac' ;;
      id) stub id 'echo "$FAKE_UID"' ;;
      apt-get) stub apt-get 'echo "apt-get $*" >> "$LOG"' ;;
      *) stub "$program" 'exit 0' ;;
    esac
  done
  # infocmp knows the entries given; with none given it is not there at all.
  [ -n "$terminfo" ] && stub infocmp 'case " $TERMINALS " in *" $1 "*) exit 0;; esac; exit 1'

  # shellcheck disable=SC2086
  env -i PATH="$bin" LOG="$work/log" MODULES="$modules" TERMINALS="$terminfo" DPKG="$dpkg" \
    FAKE_UID="${uid:-0}" /bin/sh "$script" $arguments > /dev/null 2> "$work/stderr"
  got=$?

  expected_log=$(printf '%s' "$calls" | tr ';' '\n')
  wrong=""
  [ "$got" = "$status" ] || wrong="$wrong exit status $got, not $status;"
  [ "$(cat "$work/log")" = "$expected_log" ] ||
    wrong="$wrong calls were [$(tr '\n' ';' < "$work/log")], not [$calls];"
  if [ -n "$message" ]; then
    grep -qxF -- "$(printf '%s' "$message" | sed 's/\\&/\&/g')" "$work/stderr" ||
      wrong="$wrong standard error lacks [$message];"
  elif [ "$status" = 0 ] && [ -s "$work/stderr" ]; then
    wrong="$wrong standard error not empty;"
  fi
  if [ -n "$wrong" ]; then
    echo "FAILED: $name:$wrong"
    sed 's/^/  stderr: /' "$work/stderr"
    echo x >> "$work/failed"
  else
    echo "ok: $name"
  fi
done

[ ! -f "$work/failed" ]
