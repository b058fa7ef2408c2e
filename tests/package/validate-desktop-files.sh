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
desktop-file-validate "$1"
appstreamcli validate --no-net "$2"
