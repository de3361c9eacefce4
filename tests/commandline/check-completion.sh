#!/usr/bin/env bash
# tests/commandline/check-completion.sh <completions-folder>
#
# The bash completion as a user meets it: bash-completion loads it on demand for each of the
# three commands from the folder laid out as the package installs it, and a table of command
# lines, split as the shell splits them, gives the words each must or must not offer.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
folder=$(cd "$1" && pwd)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failures=0
fail() {
  echo "check-completion: $*" >&2
  failures=$((failures + 1))
}

# Loading it prints nothing: the loader hides errors, so source it once where they show.
errors=$(bash -c "source /usr/share/bash-completion/bash_completion && source '$folder/kestrine'" 2>&1)
[ -z "$errors" ] || fail "loading the script printed: $errors"

# A folder to complete names in: one folder and one file that start alike.
mkdir "$scratch/cameras"
touch "$scratch/calibration.txt"
interfaces=$(ls /sys/class/net | sort | tr '\n' ' ')
first_interface=$(ls /sys/class/net | sort | head -n 1)

offered() {
  "$here/complete.sh" "$folder" "$1"
}

# Each case: the command line | words that must all be offered | words that must not be.
# "IFS" stands for every interface in /sys/class/net; "-" for nothing to offer at all.
cases=(
  "kestrine-check --dis|--discover|--json"
  "kestrine-check -|--json --fix-script --discover --streams --watch --prometheus --force-ip --interface --version --help --|"
  "kestrine-check |IFS|--json"
  "kestrine-check ${first_interface:0:1}|$first_interface|"
  "kestrine-check --json -- |IFS|--discover"
  "kestrine-check -- -|-|"
  "kestrine-check --streams --watch |-|"
  "kestrine-check --force-ip |-|"
  "kestrine-check --force-ip 00:11:1c:f0:12:34 |-|"
  "kestrine-check --force-ip 00:11:1c:f0:12:34 192.0.2.50/24 --interface |IFS|--json"
  "kestrine-check --fix-script ca|cameras calibration.txt|"
  "kestrine-filter |install remove enable disable status serve --version --help|"
  "kestrine-filter en|enable|disable"
  "kestrine-filter enable |IFS|"
  "kestrine-filter disable $first_interface |-|"
  "kestrine-filter status |IFS|--json"
  "kestrine-filter status --|--json|"
  "kestrine-filter install ca|cameras|calibration.txt"
  "kestrine-filter remove |-|"
  "kestrine |install install= remove host welcome postinstallmessage quit --version --display|"
  "kestrine post|postinstallmessage|quit"
  "kestrine --display |-|"
  "kestrine install=ca|cameras|calibration.txt"
  "kestrine INSTALL=ca|cameras|calibration.txt"
)

cd "$scratch"
for case in "${cases[@]}"; do
  IFS='|' read -r line wanted unwanted <<< "$case"
  got=$(offered "$line" 2> "$scratch/error") || { fail "\"$line\": $(cat "$scratch/error")"; continue; }
  [ "$wanted" = IFS ] && wanted=$interfaces
  if [ "$wanted" = - ]; then
    [ -z "$got" ] || fail "\"$line\" offered $(echo $got), nothing expected"
    continue
  fi
  for word in $wanted; do
    grep -qxF -- "$word" <<< "$got" || fail "\"$line\" did not offer $word (offered: $(echo $got))"
  done
  for word in $unwanted; do
    ! grep -qxF -- "$word" <<< "$got" || fail "\"$line\" offered $word"
  done
done
[ $failures -eq 0 ] || exit 1
echo "check-completion: ${#cases[@]} command lines fine"
