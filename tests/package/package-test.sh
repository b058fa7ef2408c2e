#!/usr/bin/env bash
# Builds the Debian package from a built tree, checks it with lintian, installs it, starts the
# installed monitor as an unprivileged user inside a private network namespace and checks that
# it listens on UDP port 514, then removes the package and checks that nothing of it stays.
# Needs root (it installs into /usr); the build tree must be built already.
#
#   tests/package/package-test.sh [BUILD_FOLDER]     default: build
set -euo pipefail
repo=$(cd "$(dirname "$0")/../.." && pwd)
package=quolmar-syslog
executable=/usr/bin/$package

# Inside the namespace: the monitor as nobody, its own settings, until port 514 is bound.
if [[ ${NETNS_RUN_INSIDE:-} == 1 ]]; then
    home=$1
    setpriv --reuid=65534 --regid=65534 --clear-groups \
        env -i PATH=/usr/bin:/bin HOME="$home" XDG_CONFIG_HOME="$home/config" \
        XDG_STATE_HOME="$home/state" XDG_RUNTIME_DIR="$home/runtime" QT_QPA_PLATFORM=offscreen \
        "$executable" >"$home/monitor.log" 2>&1 &
    monitor=$!
    bound=1
    for _ in $(seq 100); do
        # Local address 0x0202 is port 514; /proc/net/udp shows this namespace only.
        if awk 'NR > 1 && $2 ~ /:0202$/ { found = 1 } END { exit !found }' /proc/net/udp; then
            bound=0
            break
        fi
        kill -0 "$monitor" 2>/dev/null || break
        sleep 0.2
    done
    kill "$monitor" 2>/dev/null || true
    wait "$monitor" 2>/dev/null || true
    [[ $bound -eq 0 ]] || { echo "FAIL: the installed monitor did not bind UDP port 514"; cat "$home/monitor.log"; }
    exit $bound
fi

if [[ $(id -u) -ne 0 ]]; then
    echo "Package test skipped: it installs the package and must run as root."
    exit 0
fi
if dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
    echo "Package test skipped: $package is installed on this machine already, and the test would remove it."
    exit 0
fi
build=$(cd "${1:-$repo/build}" && pwd)
work=$(mktemp -d /tmp/quolmar-package.XXXXXX)
chmod 755 "$work"
trap 'dpkg --purge "$package" >/dev/null 2>&1 || true; rm -rf "$work"' EXIT

fail() { echo "FAIL: $*"; exit 1; }

(cd "$work" && cpack -G DEB --config "$build/CPackConfig.cmake" >/dev/null)
deb=$(ls "$work"/${package}_*.deb)
echo "Built $deb"
# Warnings too: a package users install should leave lintian nothing to say.
lintian --fail-on error,warning "$deb"

DEBIAN_FRONTEND=noninteractive apt-get install -y "$deb" >/dev/null
getcap "$executable" | grep -q 'cap_net_bind_service=ep' ||
    fail "$executable lacks cap_net_bind_service: $(getcap "$executable")"
"$executable" --version | grep -qx "$package [0-9.]*" || fail "--version: $("$executable" --version)"
files=$(dpkg -L "$package")
[[ $(man -w "$package") == /usr/share/man/man1/$package.1.gz ]] || fail "man does not find the page"
# lnav, run by a user who installed nothing of their own, reads a log file with the format.
if command -v lnav >/dev/null; then
    # A home that exists: lnav keeps its configuration in the working folder without one.
    mkdir -p "$work/lnav-home"
    printf '\x1e131\x1f\x1eJan  2 03:04:05\x1f\x1egw\x1f\x1eDROP\x1f\r\n' >"$work/one.log"
    levels=$(HOME="$work/lnav-home" lnav -n -q -c ';SELECT log_level FROM quolmar_syslog' \
        -c ':write-csv-to -' "$work/one.log")
    [[ $levels == $'log_level\nerror' ]] || fail "lnav does not read the log file with the installed format: $levels"
fi

monitor_home="$work/home"
mkdir -p "$monitor_home/config" "$monitor_home/state" "$monitor_home/runtime"
chmod 700 "$monitor_home/runtime"
chown -R 65534:65534 "$monitor_home"
"$repo/tools/netns-run" "$0" "$monitor_home" || fail "the installed monitor did not listen on port 514"

DEBIAN_FRONTEND=noninteractive apt-get purge -y "$package" >/dev/null
left=()
while IFS= read -r path; do
    [[ -f $path || -L $path ]] && left+=("$path")
done <<<"$files"
[[ -d /usr/share/doc/$package ]] && left+=("/usr/share/doc/$package")
[[ ${#left[@]} -eq 0 ]] || fail "left behind after purge: ${left[*]}"
echo "Package test passed."
