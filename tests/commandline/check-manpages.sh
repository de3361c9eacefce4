#!/usr/bin/env bash
# tests/commandline/check-manpages.sh <man1-folder> <completions-folder>
#
# The manual pages as they are installed: each renders without a warning from man or groff
# and has a NAME line that whatis can read, and each documents every word its command's bash
# completion offers, and the completion offers every long option the page documents.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
pages=$(cd "$1" && pwd)
completions=$(cd "$2" && pwd)
failures=0
fail() {
  echo "check-manpages: $*" >&2
  failures=$((failures + 1))
}

# The words the completion offers for any of the command lines given, one per line.
offered() {
  local line
  for line in "$@"; do
    "$here/complete.sh" "$completions" "$line"
  done | sort -u
}

# Each command with the command lines whose completions are its words and options.
declare -A probes=(
  [kestrine]="kestrine |kestrine -"
  [kestrine-check]="kestrine-check -"
  [kestrine-filter]="kestrine-filter |kestrine-filter status -"
)

for command in "${!probes[@]}"; do
  page="$pages/$command.1.gz"
  [ -f "$page" ] || { fail "no manual page $page"; continue; }
  warnings=$(MANWIDTH=80 man --warnings -l "$page" 2>&1 > /dev/null)
  [ -z "$warnings" ] || fail "$command.1: $warnings"
  lexgrog "$page" > /dev/null 2>&1 || fail "$command.1: whatis cannot read its NAME line"

  text=$(MANWIDTH=80 man -l "$page" 2> /dev/null)
  IFS='|' read -r -a lines <<< "${probes[$command]}"
  words=$(offered "${lines[@]}")
  [ -n "$words" ] || { fail "$command: the completion offered nothing"; continue; }
  for word in $words; do
    # install= is documented as install=FOLDER.
    grep -qE -- "(^|[ ,|])${word}([ ,.;:=|]|[A-Z]|$)" <<< "$text" ||
      fail "$command.1 does not document $word, which the completion offers"
  done
  # The long options in the page's source, as it escapes them (\-\-json).
  for option in $(zcat "$page" | grep -oE '\\-\\-[a-z](\\-|[a-z])*' | sed 's/\\-/-/g' | sort -u); do
    grep -qxF -- "$option" <<< "$words" || fail "the completion of $command does not offer $option, which $command.1 documents"
  done
done
[ $failures -eq 0 ] || exit 1
echo "check-manpages: ${#probes[@]} pages fine"
