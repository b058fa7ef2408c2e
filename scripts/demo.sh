#!/usr/bin/env bash
# A demo: the monitor and eight simulated routers together inside a private network
# namespace, so the window fills within seconds and nothing reaches the real network.
# Uses its own settings (port 514) and leaves the user's alone. Needs root (or unprivileged
# user namespaces) and a display; without one it runs under xvfb-run when that is installed.
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
if [[ ${NETNS_RUN_INSIDE:-} != 1 ]]; then
    "$repo/scripts/install-deps.sh"
    "$repo/scripts/build.sh" --target quolmar-syslog router-sim
    if [[ -z ${DISPLAY:-}${WAYLAND_DISPLAY:-} ]]; then
        command -v xvfb-run >/dev/null || { echo "No display, and xvfb-run is not installed."; exit 1; }
        exec xvfb-run -a "$repo/tools/netns-run" "$0" "$@"
    fi
    exec "$repo/tools/netns-run" "$0" "$@"
fi
home=$(mktemp -d /tmp/quolmar-demo.XXXXXX)
trap 'kill $(jobs -p) 2>/dev/null || true; rm -rf "$home"' EXIT
mkdir -p "$home/config" "$home/runtime"
chmod 700 "$home/runtime"
"$repo/build/bin/router-sim" --routers 8 --rate 40 --duration 0 --status-interval 2 \
    --answer --quiet &
XDG_CONFIG_HOME="$home/config" XDG_RUNTIME_DIR="$home/runtime" "$repo/build/bin/quolmar-syslog"
