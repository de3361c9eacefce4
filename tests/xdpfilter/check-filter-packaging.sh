#!/usr/bin/env bash
# The filter's packaging pieces, checked as far as a machine without polkitd or a running
# systemd can: `policy POLICY HELPER` validates the polkit policy against polkit's own DTD
# and checks the action that pkexec will match; `unit UNIT HELPER` has systemd-analyze
# verify the service, its ExecStart pointed at the built helper. Exit 77: cannot check here.
set -euo pipefail
mode="$1" file="$2" helper="$3"

case "$mode" in
policy)
  dtd=/usr/share/polkit-1/policyconfig-1.dtd
  command -v xmllint > /dev/null || { echo "xmllint is not installed (Debian package libxml2-utils)"; exit 77; }
  [ -f "$dtd" ] || { echo "$dtd is missing (Debian package polkitd)"; exit 77; }
  xmllint --noout --dtdvalid "$dtd" "$file"
  action() { xmllint --xpath "string(/policyconfig/action[@id='com.tavrel.kestrine.filter']/$1)" "$file"; }
  [ "$(action "annotate[@key='org.freedesktop.policykit.exec.path']")" = "$helper" ] ||
    { echo "the action does not name $helper"; exit 1; }
  [ "$(action defaults/allow_active)" = auth_admin_keep ] || { echo "allow_active is not auth_admin_keep"; exit 1; }
  for who in allow_any allow_inactive; do
    [ "$(action "defaults/$who")" = auth_admin ] || { echo "$who is not auth_admin"; exit 1; }
  done
  ;;
unit)
  command -v systemd-analyze > /dev/null || { echo "systemd-analyze is not installed (Debian package systemd)"; exit 77; }
  scratch="$(mktemp -d)"
  trap 'rm -rf "$scratch"' EXIT
  sed "s|^ExecStart=[^ ]*|ExecStart=$helper|" "$file" > "$scratch/kestrine-filter.service"
  grep -q "^ExecStart=$helper serve$" "$scratch/kestrine-filter.service" || { echo "ExecStart is not '<helper> serve'"; exit 1; }
  # Any complaint is a failure, warnings included.
  complaints="$(systemd-analyze verify --man=no "$scratch/kestrine-filter.service" 2>&1)"
  [ -z "$complaints" ] || { echo "$complaints"; exit 1; }
  ;;
*)
  echo "usage: $0 policy|unit FILE HELPER"; exit 2 ;;
esac
echo "$mode: fine"
