#!/usr/bin/env bash
# Forwarding soak: 255 routers send numbered lines to the monitor (recording every router)
# at 50 000 lines/s, the monitor forwards them over TCP to Debian's rsyslog, and rsyslog is
# stopped for a while in the middle of the run. Reports what was sent, taken, filed and lost,
# what the spool dropped, how long the spool only filled, lines filed twice and out of order
# within a router, and the monitor's resident memory, descriptors and threads every 10 s.
# Runs inside a private network namespace (tools/netns-run); needs root for that.
# Usage: bench/soak.sh [seconds] [outage-seconds] [lines-per-second]   (600 20 50000)
# SPOOL_MB sets ForwardSpoolMB (the monitor's default when unset); RSYSLOG_MAIN_QUEUE adds a
# line to rsyslog's configuration, e.g. 'main_queue(queue.workerThreads="1")'; KEEP=1 keeps
# the work folder in /tmp.
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
if [[ ${NETNS_RUN_INSIDE:-} != 1 ]]; then
    command -v rsyslogd >/dev/null || "$repo/scripts/install-deps.sh" rsyslog
    "$repo/scripts/build.sh" --target quolmar-syslog router-sim >/dev/null
    exec "$repo/tools/netns-run" "$0" "$@"
fi

seconds=${1:-600}
outage=${2:-20}
rate=${3:-50000}
routers=255
port=5514
central=6514
work=$(mktemp -d /tmp/quolmar-soak.XXXXXX)
trap 'kill $(jobs -p) 2>/dev/null || true; [[ -n ${KEEP:-} ]] || rm -rf "$work"' EXIT
# Copies, so that a build during the run does not change what runs.
cp "$repo/build/bin/quolmar-syslog" "$repo/build/bin/router-sim" "$work/"
now() { date +%s.%N; }

mkdir -p "$work/rs" "$work/cfg/Halvane" "$work/run" "$work/state" "$work/rec"
chmod 700 "$work/run"
cat >"$work/rs.conf" <<CONF
global(workDirectory="$work/rs")
module(load="imtcp")
${RSYSLOG_MAIN_QUEUE:-}
input(type="imtcp" address="127.0.0.1" port="$central")
# Only the router and the line's number: ten minutes of whole lines would fill gigabytes.
template(name="lines" type="string" string="%hostname% #%msg:F,35:2%\n")
*.* action(type="omfile" file="$work/rs.out" template="lines")
CONF
start_rsyslog() {
    rsyslogd -n -f "$work/rs.conf" -i "$work/rs.pid" 2>>"$work/rs.err" &
    rsyslog=$!
}
start_rsyslog

spool=""
[[ -n ${SPOOL_MB:-} ]] && spool=$(printf '"ForwardSpoolMB"=dword:%08x\r\n' "$SPOOL_MB")
printf 'REGEDIT4\r\n\r\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Halvane\\SysLog]\r\n"Port"=dword:%08x\r\n"Forward"=dword:00000001\r\n"ForwardHost"="127.0.0.1"\r\n"ForwardPort"=dword:%08x\r\n"ForwardTransport"="tcp"\r\n%s' \
    $port $central "$spool" >"$work/cfg/Halvane/SysLog.reg"
QT_QPA_PLATFORM=offscreen XDG_CONFIG_HOME="$work/cfg" XDG_RUNTIME_DIR="$work/run" \
    XDG_STATE_HOME="$work/state" QUOLMAR_STATS_FILE="$work/stats" \
    QUOLMAR_STATS_RECORD_DIR="$work/rec" "$work/quolmar-syslog" 2>>"$work/monitor.err" &
monitor=$!

hex=$(printf ':%04X ' $port)
for _ in $(seq 100); do grep -q "$hex" /proc/net/udp && break; sleep 0.1; done
sleep 1
stats_value() { awk -v k="$1" '$1 == k { print $2 }' "$work/stats" 2>/dev/null || true; }

# Every 10 s: resident memory, open descriptors and threads of the monitor.
(
    start=$(now)
    while kill -0 $monitor 2>/dev/null; do
        rss=$(awk '/^VmRSS/ { print int($2 / 1024) }' /proc/$monitor/status)
        threads=$(awk '/^Threads/ { print $2 }' /proc/$monitor/status)
        fds=$(ls /proc/$monitor/fd | wc -l)
        echo "$(awk -v a="$(now)" -v b="$start" 'BEGIN { printf "%d", a - b }') $rss $fds $threads"
        sleep 10
    done
) >"$work/process" &
# Five times a second: whether the monitor is connected, to time the outage as the spool saw it.
(
    while kill -0 $monitor 2>/dev/null; do
        echo "$(now) $(stats_value forward_sending) $(stats_value forward_waiting)"
        sleep 0.2
    done
) >"$work/forwarding" &

"$work/router-sim" --port $port --routers $routers --status-interval 0 --rate "$rate" \
    --duration "$seconds" >"$work/sim.out" &
simulator=$!

sleep "$(awk -v s="$seconds" -v o="$outage" 'BEGIN { print (s - o) / 2 }')"
stopped=$(now)
echo "stopping rsyslog at $stopped" >&2
kill -TERM $rsyslog 2>/dev/null || true
wait $rsyslog 2>/dev/null || true
sleep "$outage"
back=$(now)
start_rsyslog
echo "rsyslog started again at $back" >&2
wait $simulator || echo "router-sim ended with $?" >&2
sent=$(awk '{ print $2 }' "$work/sim.out")

# Done once the spool is empty and rsyslog's file stops growing.
filed() { stat -c %s "$work/rs.out" 2>/dev/null || echo 0; }
before=-1
for _ in $(seq 300); do
    size=$(filed)
    [[ $(stats_value forward_waiting) == 0 && $size == "$before" ]] && break
    before=$size
    sleep 1
done
received=$(stats_value received)
accepted=$(stats_value accepted)
handover=$(stats_value handover_dropped)
dropped=$(stats_value forward_dropped)
waiting=$(stats_value forward_waiting)
alive=yes
kill -0 $monitor 2>/dev/null || alive="NO, it ended early"
kill -TERM $monitor $rsyslog 2>/dev/null || true
wait $monitor $rsyslog 2>/dev/null || true

# The outage as the spool saw it: from the stop until the monitor was connected again.
read -r reconnected < <(awk -v back="$back" '$1 > back && $2 == 1 { print $1; exit }' \
    "$work/forwarding")
spool_seconds=$(awk -v a="${reconnected:-0}" -v b="$stopped" 'BEGIN { printf "%.1f", a - b }')
after_back=$(awk -v a="${reconnected:-0}" -v b="$back" 'BEGIN { printf "%.1f", a - b }')
most_waiting=$(awk '$3 > m { m = $3 } END { print m + 0 }' "$work/forwarding")

# Per router: a copy filed again, and a line filed after a later one of its router.
{ LC_ALL=C grep -a ' #[0-9]*$' "$work/rs.out" || true; } | awk '{ print $1, substr($NF, 2) }' >"$work/seq"
copies=$(wc -l <"$work/seq")
again=$(LC_ALL=C sort -S 512M "$work/seq" | uniq -c | awk '$1 > 1 { n += $1 - 1 } END { print n + 0 }')
read -r behind behind_routers < <(awk '{
        if (($1 in last) && $2 + 0 <= last[$1]) { n++; by[$1]++ } else last[$1] = $2 + 0
    } END { print n + 0, length(by) }' "$work/seq")
distinct=$((copies - again))
swaps=$((behind - again))

echo "run: ${seconds} s, $routers routers at $rate lines/s, recording on, rsyslog away ${outage} s"
echo "sent=$sent received=$received accepted=$accepted handover_dropped=$handover"
echo "filed by rsyslog=$copies distinct=$distinct filed_twice=$again lost=$((sent - distinct))"
echo "lost: before the monitor=$((sent - received)) in forwarding=$((accepted - distinct)) of which the spool dropped=$dropped, left waiting=$waiting"
echo "spool: most waiting=$most_waiting, outage as the spool saw it=${spool_seconds} s (connected ${after_back} s after rsyslog was back)"
echo "order: lines behind a later one of their router=$behind ($behind_routers routers), of them copies filed twice=$again, out of order=$swaps"
echo "monitor still running at the end: $alive"
echo "monitor every 10 s (s, RSS MiB, descriptors, threads):"
awk '{ printf "%s%s/%s/%s/%s", (NR > 1 ? " " : ""), $1, $2, $3, $4 } END { print "" }' "$work/process"
