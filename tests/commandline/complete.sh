#!/usr/bin/env bash
# tests/commandline/complete.sh <completions-folder> <command line>
#
# Prints the words bash completion offers for the last word of the command line, one per
# line, as an interactive shell would: bash-completion loads the script for the command
# from the folder by the command's name, and the line is split as the shell splits it for
# completion, at blanks and with each "=" a word of its own.
set -uo pipefail
export BASH_COMPLETION_USER_DIR="$1/.."
line=$2
source /usr/share/bash-completion/bash_completion
command=${line%% *}
__load_completion "$command" || { echo "no completion loaded for $command" >&2; exit 1; }
function=$(complete -p "$command" | sed -n 's/.*-F \([^ ]*\) .*/\1/p')
[ -n "$function" ] || { echo "no completion function for $command" >&2; exit 1; }
read -r -a COMP_WORDS <<< "${line//=/ = }"
[[ $line == *" " || $line == *= ]] && COMP_WORDS+=("")
COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
COMP_LINE=$line
COMP_POINT=${#line}
"$function" "$command" "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
[ ${#COMPREPLY[@]} -eq 0 ] || printf '%s\n' "${COMPREPLY[@]}"
