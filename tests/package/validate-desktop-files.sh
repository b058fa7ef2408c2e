#!/usr/bin/env bash
# Validates the desktop entry and the AppStream metainfo with the tools desktops use.
# Skips (exit 77) only when a validator is not installed; scripts/install-deps.sh installs both.
#
#   validate-desktop-files.sh DESKTOP_FILE METAINFO_FILE
set -euo pipefail
for tool in desktop-file-validate appstreamcli; do
    if ! command -v "$tool" >/dev/null; then
        echo "SKIPPED: $tool is not installed (Debian packages desktop-file-utils, appstream)"
        exit 77
    fi
done
# Debian 12's validator knows the desktop entry format up to version 1.4. SingleMainWindow came
# with 1.5 and the desktops that know it read it (lintian knows it too), so that one complaint
# is set aside; anything else the validator says, a hint included, fails.
report=$(desktop-file-validate "$1" 2>&1) || true
left=$(grep -v 'key "SingleMainWindow" in group "Desktop Entry", but keys extending the format' \
    <<<"$report" || true)
if [[ -n $left ]]; then
    echo "$left"
    exit 1
fi
# One window, so launchers offer no "new window"; and the desktop shows it is starting.
for line in SingleMainWindow=true StartupNotify=true; do
    grep -qx "$line" "$1" || { echo "$1 lacks $line"; exit 1; }
done
appstreamcli validate --no-net "$2"
