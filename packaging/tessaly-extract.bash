# SPDX-License-Identifier: GPL-3.0-or-later
# bash completion for tessaly-extract                                    -*- shell-script -*-

# The options as the program lists them in --help, each once: the lines that begin with two
# spaces and a dash, each name of their heading ("-o, --output FILE" gives -o and --output).
# The prose around them is left out, however its lines happen to begin.
_tessaly_extract_options() {
    local line name
    "$1" --help 2>/dev/null | while IFS= read -r line; do
        [[ $line == "  -"* ]] || continue
        line=${line#  }
        line=${line%%  *}
        local IFS=,
        for name in $line; do
            name=${name# }
            printf '%s\n' "${name%% *}"
        done
    done | LC_ALL=C sort -u
}

_tessaly_extract() {
    local cur prev words cword split
    _init_completion -s || return

    case $prev in
        --delimiter)
            COMPREPLY=($(compgen -W 'space comma-space comma tab' -- "$cur"))
            return
            ;;
        --encoding)
            local sets
            sets=$(uconv -l 2>/dev/null | tr ' ' '\n')
            COMPREPLY=($(compgen -W "automatic $sets" -- "$cur"))
            return
            ;;
        -o | --output)
            _filedir
            return
            ;;
        --start-number | --start-marker | --end-number | --end-marker | --other | --fields | -j | --jobs | --skip-lines)
            # Free text or a number: nothing to offer.
            return
            ;;
        -h | --help | --version)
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
        COMPREPLY=($(compgen -W '$(_tessaly_extract_options "$1")' -- "$cur"))
        return
    fi
    _filedir
} &&
    complete -F _tessaly_extract tessaly-extract

# ex: filetype=sh
