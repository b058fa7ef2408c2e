#!/usr/bin/env bash
# Installs what is missing, builds the monitor and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh
if [ ! -x build/bin/quolmar-syslog ]; then
    echo "The monitor's window is not built yet; the core and its tests are (scripts/test.sh)."
    exit 0
fi
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
    echo "No display found. Run the monitor under a virtual display, for example:"
    echo "  xvfb-run -a build/bin/quolmar-syslog"
    echo "or without any window: QT_QPA_PLATFORM=offscreen build/bin/quolmar-syslog"
    exit 1
fi
exec build/bin/quolmar-syslog "$@"
