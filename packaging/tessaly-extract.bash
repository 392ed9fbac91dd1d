# bash completion for tessaly-extract                                    -*- shell-script -*-

_tessaly_extract() {
    local cur prev words cword split
    _init_completion -s || return

    case $prev in
        --delimiter)
            COMPREPLY=($(compgen -W 'space comma-space comma tab' -- "$cur"))
            return
            ;;
        -o | --output)
            _filedir
            return
            ;;
        --start-number | --start-marker | --end-number | --end-marker | --other)
            # Free text: nothing to offer.
            return
            ;;
        -h | --help)
            return
            ;;
    esac
    $split && return

    # After "--" every word is a file.
    local i
    for ((i = 1; i < cword; i++)); do
        if [[ ${words[i]} == -- ]]; then
            _filedir
            return
        fi
    done

    if [[ $cur == -* ]]; then
        # The options as the program itself lists them, so new ones appear here by themselves.
        COMPREPLY=($(compgen -W '$(_parse_help "$1")' -- "$cur"))
        return
    fi
    _filedir
} &&
    complete -F _tessaly_extract tessaly-extract

# ex: filetype=sh
