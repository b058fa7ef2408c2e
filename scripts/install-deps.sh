#!/usr/bin/env bash
# Installs the Debian packages the monitor and its tests need, only those that are missing.
# Safe to run again: with everything present it does nothing.
set -euo pipefail
packages=(g++ cmake ninja-build qt6-base-dev qt6-qpa-plugins libgtest-dev libgmock-dev
          libbenchmark-dev iproute2 util-linux clang-format clang-14 libclang-rt-14-dev
          qt6-charts-dev libqt6opengl6-dev openssl rsyslog rsyslog-gnutls dbus dunst xvfb
          qt6-svg-dev libpcre2-dev libvectorscan-dev pkgconf desktop-file-utils appstream lintian
          libcap2-bin g++-mingw-w64-x86-64-posix mingw-w64-x86-64-dev wine64 wine
          weston qt6-wayland qt6-translations-l10n lnav man-db libsqlite3-dev sqlite3 "$@")
missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
echo "Installing: ${missing[*]}"
sudo_cmd=()
[ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update
"${sudo_cmd[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
