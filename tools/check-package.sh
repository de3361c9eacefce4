#!/usr/bin/env bash
# tools/check-package.sh [--system] <build-folder>
#
# Builds the Debian package from a configured and built folder with cpack and checks it:
# Debian's package checker, lintian, finds no error or warning in it; its control fields
# and computed dependencies, its changelog's version, the files it installs (a manual page
# and a bash completion for each command among them), that the installed program started
# from another folder finds its transport-layer library and exits 0 after "quit", that
# kestrine-check runs and reports, that the manual is there, and that the desktop entry is
# valid.
#
# By default the package is unpacked into a scratch folder and checked there; nothing on
# the machine changes. With --system it is installed with apt, checked in place and purged
# again; that needs root and refuses to touch an already installed kestrine.
set -euo pipefail

system=0
if [ "${1:-}" = "--system" ]; then
  system=1
  shift
fi
[ $# -eq 1 ] || { echo "usage: $0 [--system] <build-folder>" >&2; exit 2; }
build=$(cd "$1" && pwd)
expected_version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")

fail() {
  echo "check-package: $*" >&2
  exit 1
}

require_tools() {
  local tool
  for tool in cpack dpkg-deb dpkg-shlibdeps dpkg-parsechangelog dpkg-source file desktop-file-validate lintian "$@"; do
    command -v "$tool" > /dev/null || fail "$tool is missing"
  done
}

build_package() {
  cpack -G DEB --config "$build/CPackConfig.cmake" -B "$scratch/package" > "$scratch/cpack.log" 2>&1 ||
    { cat "$scratch/cpack.log" >&2; fail "cpack failed"; }
  deb=$(ls "$scratch"/package/kestrine_*.deb)
}

field() {
  dpkg-deb --field "$deb" "$1"
}

check_fields() {
  [ "$(field Package)" = kestrine ] || fail "package name: $(field Package)"
  [ "$(field Version)" = "$expected_version" ] || fail "version: $(field Version)"
  [ "$(field Description | head -n 1)" = "TAVREL GigE Vision driver configuration tool" ] ||
    fail "description: $(field Description)"
  # The dependencies are computed from the binaries, the toolkit's libraries among them.
  field Depends | grep -q 'libwxgtk3\.2' || fail "dependencies: $(field Depends)"
}

# Every error and warning fails, each shown with its explanation; overrides are in
# packaging/lintian-overrides, each with its reason.
check_lintian() {
  (cd "$scratch" && lintian --fail-on error,warning --info --tag-display-limit 0 "$deb") > "$scratch/lintian.log" 2>&1 ||
    { grep -v '^running with root privileges' "$scratch/lintian.log" >&2; fail "lintian found faults"; }
}

# lintian reads a binary package's copyright file as plain text; it checks the
# machine-readable format only in a source package. So the file the package ships is put
# into the smallest source package that dpkg-source builds, and only that check is run.
check_copyright_format() {
  local source="$scratch/source/kestrine"
  mkdir -p "$source/debian/source"
  dpkg-deb --fsys-tarfile "$deb" | tar -xO ./usr/share/doc/kestrine/copyright > "$source/debian/copyright"
  dpkg-deb --fsys-tarfile "$deb" | tar -xO ./usr/share/doc/kestrine/changelog.gz | zcat > "$source/debian/changelog"
  echo "3.0 (native)" > "$source/debian/source/format"
  printf 'Source: kestrine\nMaintainer: %s\n\nPackage: kestrine\nArchitecture: any\nDescription: %s\n' \
    "$(field Maintainer)" "$(field Description)" > "$source/debian/control"
  (cd "$scratch/source" && dpkg-source -b kestrine) > "$scratch/source.log" 2>&1 ||
    { cat "$scratch/source.log" >&2; fail "no source package could be made to check the copyright file"; }
  (cd "$scratch/source" && lintian -C debian/copyright/dep5 --fail-on error,warning --info kestrine_*.dsc) \
    > "$scratch/lintian.log" 2>&1 ||
    { grep -v '^running with root privileges' "$scratch/lintian.log" >&2; fail "the copyright file is not machine-readable"; }
}

install_package() {
  if [ $system -eq 1 ]; then
    [ "$(id -u)" -eq 0 ] || fail "--system needs root"
    if dpkg-query -W -f='${Status}' kestrine 2> /dev/null | grep -q "ok installed"; then
      fail "kestrine is installed already; not replacing it"
    fi
    # apt reads the file as its own unprivileged user.
    chmod -R a+rX "$scratch/package"
    trap 'apt-get purge -y -q kestrine > /dev/null 2>&1 || true; rm -rf "$scratch"' EXIT
    DEBIAN_FRONTEND=noninteractive apt-get install -y -q "$deb" > "$scratch/apt.log" 2>&1 ||
      { cat "$scratch/apt.log" >&2; fail "apt-get install failed"; }
    root=""
    program=$(command -v kestrine) || fail "kestrine is not on the PATH after installing"
    [ "$program" = /usr/bin/kestrine ] || fail "kestrine found at $program"
  else
    root="$scratch/root"
    dpkg-deb -x "$deb" "$root"
    program="$root/usr/bin/kestrine"
  fi
}

check_files() {
  local size command
  [ -x "$root/usr/bin/kestrine" ] || fail "no program in usr/bin"
  [ -x "$root/usr/bin/kestrine-check" ] || fail "no kestrine-check in usr/bin"
  # In a folder of the package's own, outside the linker's path.
  compgen -G "$root/usr/lib/*/kestrine/qvGenTLProducer.cti" > /dev/null ||
    fail "no transport-layer library in usr/lib/<multiarch>/kestrine"
  # The newest changelog entry is this version's.
  [ "$(zcat "$root/usr/share/doc/kestrine/changelog.gz" | dpkg-parsechangelog -l - -S Version)" = "$expected_version" ] ||
    fail "packaging/changelog has no entry for version $expected_version at its top"
  for command in $(dpkg-deb --fsys-tarfile "$deb" | tar -t | sed -n 's|^\./usr/bin/\(..*\)|\1|p'); do
    [ -f "$root/usr/share/bash-completion/completions/$command" ] || fail "no bash completion for $command"
  done
  for size in 256 48 32 16; do
    file "$root/usr/share/icons/hicolor/${size}x${size}/apps/kestrine.png" | grep -q "PNG image data, $size x $size" ||
      fail "no ${size}x${size} icon"
  done
  # The manual the program opens, with its pictures, where Debian keeps documentation.
  for page in index.html network-setup.html network-checks.html camera-addresses.html images/main-window.png; do
    [ -f "$root/usr/share/doc/kestrine/manual/$page" ] || fail "no manual page $page in usr/share/doc/kestrine/manual"
  done
}

with_display() {
  if [ -n "${DISPLAY:-}" ]; then
    "$@"
  else
    xvfb-run -a -s "-screen 0 1280x1024x24" "$@"
  fi
}

check_program_runs() {
  local away="$scratch/elsewhere"
  mkdir -p "$away/home"
  # Started from an unrelated folder, with a home of its own and no library path: the
  # program finds its libraries only through its own search path.
  (cd "$away" && with_display env -u LD_LIBRARY_PATH HOME="$away/home" XDG_CONFIG_HOME="$away/home/.config" \
    XDG_STATE_HOME="$away/home/.state" QVSIM_SYSTEM= QVSIM_TRACE="$away/trace.txt" \
    timeout 60 "$program" quit) > "$scratch/run.log" 2>&1 || { cat "$scratch/run.log" >&2; fail "kestrine quit failed"; }
  grep -q '^TLIQV_' "$away/trace.txt" 2> /dev/null || fail "the transport-layer library was not loaded"
}

# Without a display and from another folder: a report of loopback, whose status is 0 or 1
# (something to fix), never 2 (could not run).
check_report_runs() {
  local status=0
  (cd "$scratch" && env -u DISPLAY -u LD_LIBRARY_PATH "$(dirname "$program")/kestrine-check" --json lo) \
    > "$scratch/report.json" 2> "$scratch/report.err" || status=$?
  [ $status -le 1 ] || { cat "$scratch/report.err" >&2; fail "kestrine-check failed ($status)"; }
  grep -q '"name": "lo"' "$scratch/report.json" || fail "kestrine-check reported no lo: $(cat "$scratch/report.json")"
}

remove_package() {
  [ $system -eq 1 ] || return 0
  apt-get purge -y -q kestrine > "$scratch/apt.log" 2>&1 || { cat "$scratch/apt.log" >&2; fail "apt-get purge failed"; }
  [ ! -e /usr/bin/kestrine ] || fail "the program is still there after removing the package"
}

check_desktop_entry() {
  local entry="$root/usr/share/applications/kestrine.desktop"
  desktop-file-validate "$entry" || fail "desktop entry not valid"
  grep -qx 'Exec=kestrine host' "$entry" || fail "desktop entry does not open this machine (host mode)"
  grep -qx 'Icon=kestrine' "$entry" || fail "desktop entry does not name the kestrine icon"
}

require_tools $([ -n "${DISPLAY:-}" ] || echo xvfb-run) $([ $system -eq 0 ] || echo apt-get)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
build_package
check_fields
check_lintian
check_copyright_format
install_package
check_files
check_program_runs
check_report_runs
check_desktop_entry
remove_package
echo "check-package: $(basename "$deb") is fine"
