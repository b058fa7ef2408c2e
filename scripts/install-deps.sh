#!/usr/bin/env bash
# Installs the Debian packages the monitor and its tests need, only those that are missing.
# Safe to run again: with everything present it does nothing.
set -euo pipefail
packages=(g++ cmake ninja-build qt6-base-dev qt6-qpa-plugins libgtest-dev libgmock-dev
          libbenchmark-dev iproute2 util-linux clang-format clang-14 libclang-rt-14-dev
          qt6-charts-dev libqt6opengl6-dev openssl rsyslog rsyslog-gnutls dbus dunst xvfb
          qt6-svg-dev libpcre2-dev libvectorscan-dev pkgconf desktop-file-utils appstream lintian
          libcap2-bin g++-mingw-w64-x86-64-posix mingw-w64-x86-64-dev wine64 wine
          weston qt6-wayland qt6-translations-l10n lnav man-db libsqlite3-dev sqlite3
          libivykis0 libnet1 libwrap0 "$@")
# The peer tests run Debian's syslog-ng from an unpacked copy: as a package it would replace
# rsyslog, which other tests run. The libraries it needs are in the list above.
syslog_ng_root=/opt/quolmar-peers/syslog-ng
syslog_ng_package=syslog-ng-core
missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
want_syslog_ng=0
[ -x "$syslog_ng_root/usr/sbin/syslog-ng" ] || want_syslog_ng=1
[ ${#missing[@]} -eq 0 ] && [ $want_syslog_ng -eq 0 ] && exit 0
sudo_cmd=()
[ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update
if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    "${sudo_cmd[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
fi
if [ $want_syslog_ng -eq 1 ]; then
    echo "Unpacking $syslog_ng_package into $syslog_ng_root"
    download=$(mktemp -d)
    chmod 777 "$download"  # apt's download user writes there
    (cd "$download" && "${sudo_cmd[@]}" apt-get download "$syslog_ng_package")
    "${sudo_cmd[@]}" mkdir -p "$syslog_ng_root"
    "${sudo_cmd[@]}" dpkg-deb -x "$download"/"$syslog_ng_package"_*.deb "$syslog_ng_root"
    rm -rf "$download"
fi
