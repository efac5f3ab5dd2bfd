#!/bin/sh
# The shells' completions complete footinch's options, and file names after
# --tape, and nothing once -- or the first dimension has ended the options.
#   completions_test.sh bash COMPLETIONS_DIR   the bash one, loaded as
#       bash-completion loads it and, apart, sourced without bash-completion
#   completions_test.sh zsh COMPLETIONS_DIR    the zsh one, in an interactive
#       zsh under a pseudo-terminal, Tab pressed
#   completions_test.sh fish COMPLETIONS_DIR   the fish one, as fish -c
#       'complete -C LINE' lists it
# A shell that is not installed skips the test (status 77), with the reason.
set -u
shell=$1
completions=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The folder completed in: two files that begin with c, one that does not.
mkdir "$work/run"
touch "$work/run/cuts.txt" "$work/run/cuts-tape.txt" "$work/run/other"
failed=0
fail() {
  echo "FAILED: $*"
  failed=1
}

# check SHELL NAME CASES: each case "line|what it completes to", the line as
# typed before Tab; run_SHELL turns the lines on its standard input into what
# it completes each to, one a line.
check() {
  printf '%s\n' "$3" | cut -d '|' -f 1 > "$work/lines"
  (cd "$work/run" && "run_$1" < "$work/lines") > "$work/got" 2> "$work/err"
  printf '%s\n' "$3" | cut -d '|' -f 2- > "$work/expected"
  paste -d '|' "$work/lines" "$work/expected" "$work/got" | while IFS='|' read -r line expected got; do
    [ "$got" = "$expected" ] || echo "$2: [$line] completes to [$got], not [$expected]"
  done > "$work/wrong"
  if [ -s "$work/wrong" ] || [ "$(wc -l < "$work/got")" != "$(wc -l < "$work/lines")" ]; then
    fail "the $2 completion:"
    cat "$work/wrong" "$work/err"
  fi
}

# The candidates bash and fish offer, sorted, blank between.
candidates="\
footinch --ta|--tape
footinch --t|--tape --total
footinch --|-- --csv --help --resume --tape --total --version
footinch --csv --to|--total
footinch -t cuts.txt --r|--resume
footinch --tape cu|cuts-tape.txt cuts.txt
footinch -t cu|cuts-tape.txt cuts.txt
footinch -rt cu|cuts-tape.txt cuts.txt
footinch --tap cu|cuts-tape.txt cuts.txt
footinch 3 --|
footinch -- --|
footinch -2 --|
footinch 6 -1/8 --|
footinch -h --v|--version"

case $shell in
  bash)
    command -v bash > /dev/null || { echo "bash is not installed"; exit 77; }
    # One line a completion: bash's words as it splits the line (at blanks,
    # and "=" a word of its own), the cursor at its end, the candidates sorted.
    cat > "$work/complete.bash" << 'END'
while IFS= read -r line; do
  COMP_LINE=$line COMP_POINT=${#line} COMP_TYPE=9 COMP_KEY=9
  read -ra COMP_WORDS <<< "${line//=/ = }"
  [[ $line == *' ' ]] && COMP_WORDS+=('')
  COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
  COMPREPLY=()
  _footinch footinch "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
  printf '%s\n' "${COMPREPLY[@]}" | LC_ALL=C sort | paste -s -d ' ' -
done
END
    bash_cases="$candidates
footinch --tape=cu|cuts-tape.txt cuts.txt
footinch --csv=|"
    run_bare() { bash --norc --noprofile -c '. "$0"; . "$1"' "$completions/footinch.bash" "$work/complete.bash"; }
    check bare "bash (without bash-completion)" "$bash_cases"
    main=$(pkg-config --variable=completionsdir bash-completion 2> /dev/null)
    main=${main%/*}/bash_completion
    [ -f "$main" ] || main=/usr/share/bash-completion/bash_completion
    if [ ! -f "$main" ]; then
      [ "$failed" = 0 ] || exit 1
      echo "bash-completion is not installed: checked without it only"
      exit 77
    fi
    run_loaded() {
      bash --norc --noprofile -c '. "$0"; . "$1"; . "$2"' "$main" "$completions/footinch.bash" \
        "$work/complete.bash"
    }
    check loaded "bash (with bash-completion)" "$bash_cases"
    ;;
  fish)
    command -v fish > /dev/null || { echo "fish is not installed"; exit 77; }
    run_fish() {
      fish --no-config -c 'source $argv[1]
        while read -l line
          set -l got (complete -C "$line" | string replace -r "\t.*" "" | sort)
          echo "$got"
        end' "$completions/footinch.fish"
    }
    check fish fish "$candidates
footinch --tape=cu|--tape=cuts-tape.txt --tape=cuts.txt"
    ;;
  zsh)
    command -v zsh > /dev/null || { echo "zsh is not installed"; exit 77; }
    # Each line typed into an interactive zsh, Tab, then a key whose widget
    # writes the line as Tab left it and empties it.
    run_zsh() {
      zsh -f -c '
        zmodload zsh/zpty || exit 1
        out=$1
        : > $out
        zpty z zsh -f -i
        zpty -w z "PS1= PS2=; unsetopt beep; bindkey -e; fpath=(${(q)2} \$fpath)
          autoload -Uz compinit; compinit -u -D; zstyle \":completion:*\" menu no
          dump() { print -r -- \"\$BUFFER\" >> ${(q)out}; BUFFER= }; zle -N dump; bindkey \"^X\" dump"
        n=0
        while IFS= read -r line; do
          zpty -w -n z "$line"$'\''\t\C-x'\''
          (( ++n ))
          for i in {1..200}; do (( $(wc -l < $out) >= n )) && break; sleep 0.05; done
        done
        zpty -d z
        cat $out' zsh "$work/zsh-out" "$completions"
    }
    # What the line is once Tab has completed it.
    check zsh zsh "\
footinch --ta|footinch --tape=
footinch --to|footinch --total 
footinch --res|footinch --resume 
footinch --csv --to|footinch --csv --total 
footinch --tape cuts-|footinch --tape cuts-tape.txt 
footinch --tape=cuts-|footinch --tape=cuts-tape.txt 
footinch -t cuts-|footinch -t cuts-tape.txt 
footinch -rt cuts-|footinch -rt cuts-tape.txt 
footinch --ta cuts-|footinch --ta cuts-tape.txt 
footinch --tap=cuts-|footinch --tap=cuts-tape.txt 
footinch --ta cuts.txt --t|footinch --ta cuts.txt --total 
footinch 3 --to|footinch 3 --to
footinch -- --to|footinch -- --to
footinch -2 --to|footinch -2 --to"
    ;;
  *) echo "unknown shell $shell"; exit 2 ;;
esac
exit $failed
