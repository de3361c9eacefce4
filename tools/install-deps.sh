#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and run.sh need, where missing.
set -euo pipefail

packages=(
  cmake make g++ pkg-config
  libwxgtk3.2-dev libgtest-dev nlohmann-json3-dev libmnl-dev
  xvfb xauth imagemagick xdotool fonts-dejavu-core
  desktop-file-utils dpkg-dev file lintian man-db bash-completion git
  clang libclang-rt-14-dev valgrind
  aravis-tools iproute2 util-linux python3-gi gir1.2-aravis-0.8
  libnftables-dev nftables
  libbpf-dev bpftool polkitd libxml2-utils systemd prometheus prometheus-node-exporter
)

missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -q
$sudo apt-get install -y -q "${missing[@]}"
