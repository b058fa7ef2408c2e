#!/usr/bin/env bash
# TCP ingest: numbered 200-byte lines (SIZE) over 16 connections (CONNECTIONS) from
# syslog-blast --tcp, as fast as the receiver takes them (TCP lets the receiver set the pace),
# into
#   1. rsyslog - Debian's package, imtcp in, omfile out, with no name looked up for its
#                senders (in the namespace every look-up waits for a server that is not there);
#   2. monitor - quolmar-syslog offscreen, its TCP listener on, history off.
# The figure is the lines over the time from the first line sent until the receiver had
# them all (rsyslog: in its file; the monitor: filed by its store), RUNS times each, pinned
# (taskset: the receiver on RECEIVER_CPUS, the sender on SENDER_CPUS).
#
# Runs inside a private network namespace (tools/netns-run); needs root for rsyslog's install
# and the namespace. Usage: bench/tcp_ingest.sh [lines-per-run]
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
if [[ ${NETNS_RUN_INSIDE:-} != 1 ]]; then
    command -v rsyslogd >/dev/null || "$repo/scripts/install-deps.sh" rsyslog
    "$repo/scripts/build.sh" --target quolmar-syslog syslog-blast >/dev/null
    exec "$repo/tools/netns-run" "$0" "$@"
fi

lines=${1:-2000000}
size=${SIZE:-200}
connections=${CONNECTIONS:-16}
threads=${THREADS:-8}
runs=${RUNS:-3}
read -r -a receivers <<<"${RECEIVERS:-rsyslog monitor}"
receiver_cpus=${RECEIVER_CPUS:-1-3}
sender_cpus=${SENDER_CPUS:-4-11}
port=5514
bin=$repo/build/bin
work=$(mktemp -d /tmp/quolmar-tcp-ingest.XXXXXX)
trap 'kill $(jobs -p) 2>/dev/null || true; rm -rf "$work"' EXIT

now_ms() { date +%s%3N; }

start_rsyslog() {
    mkdir -p "$work/rs"
    rm -f "$work/rs.out"
    cat >"$work/rs.conf" <<CONF
global(workDirectory="$work/rs" net.enableDNS="off")
module(load="imtcp")
input(type="imtcp" port="$port")
*.* action(type="omfile" file="$work/rs.out")
CONF
    taskset -c "$receiver_cpus" rsyslogd -n -f "$work/rs.conf" -i "$work/rs.pid" 2>/dev/null &
    pid=$!
}
# rsyslog writes lines of its own into the file too: count only the numbered ones.
count_rsyslog() { grep -c " #[0-9]*$" "$work/rs.out" 2>/dev/null || true; }

start_monitor() {
    mkdir -p "$work/cfg/Halvane" "$work/run"
    chmod 700 "$work/run"
    rm -rf "$work/stats" "$work/state"
    printf 'REGEDIT4\r\n\r\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Halvane\\SysLog]\r\n"Port"=dword:%08x\r\n"TcpPort"=dword:%08x\r\n"History"=dword:00000000\r\n' \
        $port $port >"$work/cfg/Halvane/SysLog.reg"
    QT_QPA_PLATFORM=offscreen XDG_CONFIG_HOME="$work/cfg" XDG_RUNTIME_DIR="$work/run" \
        XDG_STATE_HOME="$work/state" QUOLMAR_STATS_FILE="$work/stats" \
        taskset -c "$receiver_cpus" "$bin/quolmar-syslog" 2>>"$work/monitor.err" &
    pid=$!
}
count_monitor() { awk '$1 == "filed" { print $2 }' "$work/stats" 2>/dev/null || true; }

wait_listening() {
    local hex; hex=$(printf ':%04X ' $port)
    for _ in $(seq 100); do
        grep -q "$hex.* 0A " /proc/net/tcp /proc/net/tcp6 2>/dev/null && return 0
        sleep 0.1
    done
    echo "receiver did not start" >&2; return 1
}

# Prints the lines a second over the run, or "- (N of M)" when the receiver did not get
# them all.
run() {
    local receiver=$1 got=0 last=-1 last_ms since
    "start_$receiver"
    wait_listening; sleep 1
    local start; start=$(now_ms)
    taskset -c "$sender_cpus" "$bin/syslog-blast" $port --tcp 1 --routers "$connections" \
        --threads "$threads" --size "$size" --count "$lines" >/dev/null
    last_ms=$(now_ms); since=$last_ms
    # Done when all are in, or when nothing more came for three seconds.
    while ((got < lines)) && (($(now_ms) - since < 3000)); do
        got=$("count_$receiver"); got=${got:-0}
        if ((got != last)); then last=$got; last_ms=$(now_ms); since=$last_ms; fi
        sleep 0.05
    done
    kill -TERM $pid; wait $pid 2>/dev/null || true
    if ((got < lines)); then echo "- ($got of $lines)"; return; fi
    awk -v n="$lines" -v ms=$((last_ms - start)) 'BEGIN { printf "%.0f", n * 1000 / ms }'
}

declare -A rates
for receiver in "${receivers[@]}"; do
    for r in $(seq "$runs"); do
        rate=$(run "$receiver")
        echo "$receiver run $r: $rate lines/s" >&2
        rates[$receiver]+="$rate / "
    done
done
echo
echo "TCP, $connections connections, $size-byte lines, $lines lines a run (receiver on" \
     "$receiver_cpus, sender on $sender_cpus):"
echo
echo "| receiver | lines/s, run by run |"
echo "|---|---|"
for receiver in "${receivers[@]}"; do echo "| $receiver | ${rates[$receiver]% / } |"; done
