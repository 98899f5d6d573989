#!/usr/bin/env bash
# scripts/opens_window.sh PROGRAM [WORDS...]: succeeds when PROGRAM, started with these words,
# would open its window; fails for --help, --version, --headless and --record in every form the
# program accepts (-hV, --option=value, unique abbreviations) and for words it would refuse.
# The options, and which of them take a value, are read from the program's own --help.
set -euo pipefail
program=$1
shift

declare -A takes_value=() short_long=()
long_names=()
help_line='^  (-([[:alnum:]]), )?--([[:alnum:]-]+)( [^ ]+)?  '
while IFS= read -r line; do
    [[ $line =~ $help_line ]] || continue
    long_names+=("${BASH_REMATCH[3]}")
    takes_value[${BASH_REMATCH[3]}]=$([ -n "${BASH_REMATCH[4]}" ] && echo 1 || echo 0)
    [ -n "${BASH_REMATCH[2]}" ] && short_long[${BASH_REMATCH[2]}]=${BASH_REMATCH[3]}
done < <("$program" --help)

# The long option that NAME stands for: itself, or the only one it begins.
resolve() {
    local found=() name
    for name in "${long_names[@]}"; do
        [ "$name" = "$1" ] && { echo "$name"; return 0; }
        [[ $name == "$1"* ]] && found+=("$name")
    done
    [ ${#found[@]} -eq 1 ] && echo "${found[0]}"
}

# Fails when the option means no window.
no_window_option() {
    case $1 in help | version | headless | record) return 0 ;; esac
    return 1
}

while [ $# -gt 0 ]; do
    word=$1
    shift
    case $word in
        --) [ $# -eq 0 ] && exit 0 || exit 1 ;;  # anything after it is refused
        --*)
            name=${word#--}
            with_value=0
            [[ $name == *=* ]] && { name=${name%%=*}; with_value=1; }
            long=$(resolve "$name")
            [ -n "$long" ] || exit 1
            no_window_option "$long" && exit 1
            [ "${takes_value[$long]}" = 0 ] && [ $with_value = 1 ] && exit 1
            if [ "${takes_value[$long]}" = 1 ] && [ $with_value = 0 ]; then
                [ $# -gt 0 ] || exit 1
                shift
            fi
            ;;
        -?*)
            letters=${word#-}
            while [ -n "$letters" ]; do
                long=${short_long[${letters:0:1}]:-}
                [ -n "$long" ] || exit 1
                no_window_option "$long" && exit 1
                letters=${letters:1}
                if [ "${takes_value[$long]}" = 1 ]; then
                    [ -n "$letters" ] || { [ $# -gt 0 ] || exit 1; shift; }
                    break
                fi
            done
            ;;
        *) exit 1 ;;
    esac
done
exit 0
