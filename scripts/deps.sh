#!/usr/bin/env bash
# Makes sure the Debian packages the build needs are installed. As root it
# installs what is missing with apt-get; otherwise it names what to install.
# Usage: scripts/deps.sh [build|test]
set -euo pipefail

packages=(g++ cmake make pkg-config libncurses-dev)
# The tests need clang for the sanitizer build and clang with Ninja for the
# fuzz targets (fuzz/run).
if [[ "${1:-build}" == test ]]; then
  packages+=(libgtest-dev libgmock-dev libvterm-dev clang ninja-build groff-base man-db dpkg-dev binutils lintian)
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

if [[ $(id -u) -eq 0 ]] && command -v apt-get >/dev/null; then
  echo "Installing: ${missing[*]}" >&2
  apt-get update -qq
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}" >/dev/null
else
  echo "Missing Debian packages: ${missing[*]}" >&2
  echo "Install them with: sudo apt-get install ${missing[*]}" >&2
  exit 1
fi
