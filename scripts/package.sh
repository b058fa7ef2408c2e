#!/usr/bin/env bash
# Installs what is missing, builds the monitor and makes its Debian package (cpack) in
# build/, printing the package's path. Install it with: sudo apt-get install ./<that path>
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh --target quolmar-syslog app-icons package-changelog
(cd build && cpack -G DEB >/dev/null)
ls "$PWD"/build/quolmar-syslog_*.deb
