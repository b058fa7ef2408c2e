#!/usr/bin/env bash
# Forwarding benchmark: the router simulator sends numbered lines to the monitor at a steady
# rate (100 000 lines/s by default), and the monitor forwards every line over TCP to Debian's
# rsyslog writing a file. Prints what was sent, what the monitor took, what reached rsyslog's
# file, what still waited in the spool, and the longest delay of a 16 ms GUI timer meanwhile.
# Runs inside a private network namespace (tools/netns-run); needs root for that.
# Usage: bench/forward.sh [seconds] [lines-per-second] [line-bytes]
# FORWARD=0 runs the same with forwarding off, to compare the timer's delay.
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
if [[ ${NETNS_RUN_INSIDE:-} != 1 ]]; then
    command -v rsyslogd >/dev/null || "$repo/scripts/install-deps.sh" rsyslog
    "$repo/scripts/build.sh" --target quolmar-syslog router-sim >/dev/null
    exec "$repo/tools/netns-run" "$0" "$@"
fi

seconds=${1:-10}
rate=${2:-100000}
size=${3:-200}
port=5514
central=6514
bin=$repo/build/bin
work=$(mktemp -d /tmp/quolmar-forward.XXXXXX)
trap 'kill $(jobs -p) 2>/dev/null || true; rm -rf "$work"' EXIT

mkdir -p "$work/rs" "$work/cfg/Halvane" "$work/run" "$work/state"
chmod 700 "$work/run"
cat >"$work/rs.conf" <<CONF
global(workDirectory="$work/rs")
module(load="imtcp")
input(type="imtcp" address="127.0.0.1" port="$central")
template(name="lines" type="string" string="%hostname% %msg%\n")
*.* action(type="omfile" file="$work/rs.out" template="lines")
CONF
rsyslogd -n -f "$work/rs.conf" -i "$work/rs.pid" 2>/dev/null &
rsyslog=$!

printf 'REGEDIT4\r\n\r\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Halvane\\SysLog]\r\n"Port"=dword:%08x\r\n"Forward"=dword:%08x\r\n"ForwardHost"="127.0.0.1"\r\n"ForwardPort"=dword:%08x\r\n"ForwardTransport"="tcp"\r\n' \
    $port "${FORWARD:-1}" $central >"$work/cfg/Halvane/SysLog.reg"
QT_QPA_PLATFORM=offscreen XDG_CONFIG_HOME="$work/cfg" XDG_RUNTIME_DIR="$work/run" \
    XDG_STATE_HOME="$work/state" QUOLMAR_STATS_FILE="$work/stats" \
    "$bin/quolmar-syslog" 2>>"$work/monitor.err" &
monitor=$!

hex=$(printf ':%04X ' $port)
for _ in $(seq 100); do grep -q "$hex" /proc/net/udp && break; sleep 0.1; done
sleep 1

sent=$("$bin/router-sim" --port $port --routers 4 --status-interval 0 --rate "$rate" \
    --duration "$seconds" --line-size "$size" | awk '{ print $2 }')

# rsyslog's file is done once its count stops growing.
forwarded() { cat "$work/rs.out" 2>/dev/null | grep -c ' #[0-9]*$' || true; }
before=-1
now=$(forwarded)
waited=0
while [[ $now != "$before" || $waited -lt 2 ]] && ((waited < 60)); do
    before=$now; sleep 1; waited=$((waited + 1)); now=$(forwarded)
done
took=$(awk '/^received/ { print $2 }' "$work/stats")
late=$(awk '/^timer_late_max_ms/ { print $2 }' "$work/stats")
kill -TERM $monitor; wait $monitor || true
kill -TERM $rsyslog; wait $rsyslog || true
spooled=$(du -sb "$work/state" | awk '{ print $1 }')
# Each line once: the numbers per router must not repeat.
repeated=$({ grep -o '^[0-9.]* .* #[0-9]*$' "$work/rs.out" 2>/dev/null || true; } |
    awk '{ print $1, $NF }' | sort | uniq -d | wc -l)

echo "sent=$sent rate=$((sent / seconds))/s bytes=$size"
echo "monitor took=$took lost_before_monitor=$((sent - took))"
echo "rsyslog wrote=$now lost_in_forwarding=$((took - now)) repeated=$repeated"
echo "spool bytes left on disk=$spooled"
echo "longest delay of a 16 ms GUI timer: ${late} ms"
