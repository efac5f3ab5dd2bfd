# fish completion for footinch: its options, and file names after --tape.
# The options come first: -- or the first dimension ends them, and nothing
# is completed after it. A dimension may begin with a minus (-2'1), so only
# "--" or "-" and a letter is an option.

# Whether the word being completed may still be an option.
function __footinch_options_go_on
    set -l words (commandline -opc)
    set -e words[1]
    set -l value false
    for word in $words
        if test $value = true
            set value false
            continue
        end
        if test "$word" = --
            return 1
        else if string match -qr -- '^(-t|-[rhV]+t|--ta|--tap|--tape)$' $word
            set value true
        else if not string match -qr -- '^(-[a-zA-Z]|--.)' $word
            return 1
        end
    end
    return 0
end

# Whether the word being completed is the FILE of --tape, given also by the
# start of its name (--ta, --tap), or of -t, alone or last of a cluster (-rt).
function __footinch_tape_file
    set -l words (commandline -opc)
    __footinch_options_go_on
    and string match -qr -- '^(-t|-[rhV]+t|--ta|--tap|--tape)$' $words[-1]
end

# Dimensions are no file names; only --tape takes one.
complete -c footinch -f
complete -c footinch -n __footinch_tape_file -F
complete -c footinch -n __footinch_options_go_on -s t -l tape -r -F \
    -d 'append every confirmed entry to FILE as well'
complete -c footinch -n __footinch_options_go_on -s r -l resume \
    -d 'with --tape: carry on the last tape kept in FILE'
complete -c footinch -n __footinch_options_go_on -l csv -d 'print the tape as CSV instead of text'
complete -c footinch -n __footinch_options_go_on -l total -d "print only each tape's total"
complete -c footinch -n __footinch_options_go_on -s h -l help -d 'show the help and exit'
complete -c footinch -n __footinch_options_go_on -s V -l version -d 'show the version and exit'
complete -c footinch -n __footinch_options_go_on -a -- -d 'end the options'
