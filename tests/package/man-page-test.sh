#!/usr/bin/env bash
# Renders the manual page with man-db as a reader would, and checks that groff has nothing to
# warn about (lintian asks the same), that its sections are there, and that it names every
# option the program's --help lists. Skips (exit 77) only when man-db is not installed;
# scripts/install-deps.sh installs it.
#
#   man-page-test.sh MAN_PAGE EXECUTABLE
set -euo pipefail
page=$1
executable=$2
if ! command -v man >/dev/null; then
    echo "SKIPPED: man is not installed (Debian package man-db)"
    exit 77
fi
fail() { echo "FAIL: $*"; exit 1; }

warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l "$page" 2>&1 >/dev/null)
[[ -z $warnings ]] || fail "groff warns about $page: $warnings"
text=$(LC_ALL=C.UTF-8 MANWIDTH=80 man -l "$page" 2>/dev/null)
for section in NAME SYNOPSIS DESCRIPTION OPTIONS "PORT 514" FILES SETTINGS \
    "RELAYING AND TRUSTED RELAYS" FORWARDING ENVIRONMENT "EXIT STATUS" EXAMPLES "SEE ALSO"; do
    grep -qx "$section" <<<"$text" || fail "no section $section"
done
grep -q '^ *quolmar-syslog - desktop monitor for the syslog messages of routers$' <<<"$text" ||
    fail "the NAME line is not what apropos and whatis read"
version=$("$executable" --version | awk '{ print $2 }')
grep -q "quolmar-syslog $version" <<<"$text" || fail "the page does not carry version $version"
# Every option of --help, and every value the settings file may hold.
for option in $("$executable" --help | grep -oE -- '--?[a-z][a-z-]*' | sort -u); do
    grep -qF -- "$option" <<<"$text" || fail "the page does not name $option"
done
for value in Port Messages Relay RelayIP RelayPort TrustedRelays MemoryBudgetMB LogColumns \
    SilenceFactor Forward ForwardHost ForwardPort ForwardTransport ForwardFormat ForwardCaFile \
    ForwardCertFile ForwardKeyFile ForwardSpoolMB Language "Launch on Startup"; do
    grep -qE "(^|[ ,])$value(,|$| )" <<<"$text" || fail "the page does not name the setting $value"
done
echo "The manual page renders with all its sections."
