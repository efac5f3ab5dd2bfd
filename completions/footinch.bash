# bash completion for footinch: its options, and file names after --tape.
# The options come first: -- or the first dimension ends them, and nothing
# is completed after it. Loaded by bash-completion; sourced without it, it
# works on bash's own words.

# _footinch_words: words and cword from bash's COMP_WORDS, with an "=" that
# bash splits off a long option joined to it again (--tape=cuts.txt).
_footinch_words() {
  words=()
  cword=0
  local k word
  for ((k = 0; k < ${#COMP_WORDS[@]}; k++)); do
    word=${COMP_WORDS[k]}
    if ((${#words[@]} > 1)) && [[ ${words[-1]} == --[!=]* ]] &&
      [[ $word == = || ${words[-1]} == *= ]]; then
      words[-1]+=$word
    else
      words+=("$word")
    fi
    ((k == COMP_CWORD)) && cword=$((${#words[@]} - 1))
  done
  cur=${words[cword]}
  prev=${words[cword - 1]}
  if [[ $cur == --*=* ]]; then
    prev=${cur%%=*}
    cur=${cur#*=}
    split=true
  fi
}

_footinch() {
  local cur prev words cword split=false
  if declare -F _init_completion > /dev/null; then
    _init_completion -s || return
  else
    _footinch_words
  fi

  # A FILE after --tape (or the start of it, --ta, --tap) or after -t, also
  # in a cluster of short options that ends in t (-rt).
  local i tape=false
  for ((i = 1; i < cword; i++)); do
    case ${words[i]} in
      --) return 0 ;;
      -t | -[rhV]*t | --ta | --tap | --tape)
        if ((i + 1 == cword)); then
          tape=true
        fi
        ((i++))
        ;;
      --?* | -[a-zA-Z]*) ;;
      *) return 0 ;; # the first dimension
    esac
  done
  if [[ $split == true ]]; then
    case $prev in
      --ta | --tap | --tape) tape=true ;;
      *) return 0 ;; # the other options take no value
    esac
  fi

  if [[ $tape == true ]]; then
    if declare -F _filedir > /dev/null; then
      _filedir
    else
      compopt -o filenames 2> /dev/null
      mapfile -t COMPREPLY < <(compgen -f -- "$cur")
    fi
    return 0
  fi
  # A dimension may begin with a minus too (-2'1): it matches no option.
  if [[ -z $cur || $cur == -* ]]; then
    mapfile -t COMPREPLY < <(compgen -W '-t --tape -r --resume --csv --total
      -h --help -V --version --' -- "$cur")
  fi
  return 0
}
complete -F _footinch footinch
