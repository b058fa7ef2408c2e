#!/usr/bin/env bash
# Ingest comparison: the same numbered syslog datagrams at stepped rates, received by
#   1. udp-sink  - a bare recvmmsg receiver, the machine's own limit;
#   2. rsyslog   - Debian's package, UDP in, a file out;
#   3. monitor   - quolmar-syslog offscreen, relay off; then with every router recording.
#   4. filtered  - the monitor with every log page filtered (not run unless asked for).
# RECEIVERS="monitor recording" runs only those.
# For each: the highest rate with no loss and the loss in a burst of 1 000 000 datagrams.
# Runs inside a private network namespace (tools/netns-run). Needs root for rsyslog's
# install and the namespace. Usage: bench/ingest.sh [seconds-per-step]
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
if [[ ${NETNS_RUN_INSIDE:-} != 1 ]]; then
    command -v rsyslogd >/dev/null || "$repo/scripts/install-deps.sh" rsyslog
    "$repo/scripts/build.sh" --target quolmar-syslog router-sim udp-sink >/dev/null
    exec "$repo/tools/netns-run" "$0" "$@"
fi

step_seconds=${1:-2}
rates=(25000 50000 100000 200000 300000 400000 600000 800000)
sizes=(80 200 500)
burst=1000000
port=5514
rcvbuf=$((32 * 1024 * 1024))
bin=$repo/build/bin
work=$(mktemp -d /tmp/quolmar-ingest.XXXXXX)
trap 'kill $(jobs -p) 2>/dev/null || true; rm -rf "$work"' EXIT

rcvbuf_errors() { awk '/^Udp:/ { if (n++) print $6 }' /proc/net/snmp; }

# ---- receivers: start_X, then stop_X prints how many datagrams it took ----------------
# stop_X must run in the shell that started the receiver (not in $(...)): only there can it
# wait for the receiver to finish writing its count.
start_sink() { "$bin/udp-sink" $port $rcvbuf >"$work/sink.out" & pid=$!; }
stop_sink() { kill -TERM $pid; wait $pid || true; awk '{ print $2 }' "$work/sink.out"; }

start_rsyslog() {
    mkdir -p "$work/rs"
    rm -f "$work/rs.out"
    cat >"$work/rs.conf" <<CONF
global(workDirectory="$work/rs")
module(load="imudp")
input(type="imudp" port="$port" rcvbufSize="$rcvbuf")
*.* action(type="omfile" file="$work/rs.out")
CONF
    rsyslogd -n -f "$work/rs.conf" -i "$work/rs.pid" 2>/dev/null & pid=$!
}
# rsyslog writes lines of its own into the file too: count only the numbered ones.
stop_rsyslog() { kill -TERM $pid; wait $pid || true; grep -c " #[0-9]*$" "$work/rs.out" || true; }

start_monitor() {
    local record=${1:-}
    mkdir -p "$work/cfg/Halvane" "$work/run" "$work/rec"
    chmod 700 "$work/run"
    rm -f "$work/rec"/*.log "$work/stats"
    printf 'REGEDIT4\r\n\r\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Halvane\\SysLog]\r\n"Port"=dword:%08x\r\n' \
        $port >"$work/cfg/Halvane/SysLog.reg"
    QT_QPA_PLATFORM=offscreen XDG_CONFIG_HOME="$work/cfg" XDG_RUNTIME_DIR="$work/run" \
        QUOLMAR_STATS_FILE="$work/stats" QUOLMAR_STATS_RECORD_DIR=$record \
        QUOLMAR_STATS_FILTER=${QUOLMAR_STATS_FILTER:-} \
        "$bin/quolmar-syslog" 2>>"$work/monitor.err" & pid=$!
}
# In the rate steps the monitor gets the grace rsyslog gets to empty its queue when told to
# stop (1.5 s): what it has not filed by then counts as lost, so a backlog it would only
# work off later is not taken for keeping up. After a burst it may finish.
stop_monitor() {
    local before=-1 now=0 waited=0
    while [[ $now != "$before" ]] && { [[ $mode == burst ]] || ((waited < 3)); }; do
        before=$now; sleep 0.5; waited=$((waited + 1))
        now=$(awk '/^received/ { print $2 }' "$work/stats" 2>/dev/null || echo 0)
    done
    awk '/^timer_late_max_ms/ { print $2 }' "$work/stats" >"$work/late"
    kill -TERM $pid; wait $pid || true
    echo "$now"
}
start_recording() { start_monitor "$work/rec"; }
stop_recording() { stop_monitor; }
# A filter that keeps about one line in nine: the numbers starting with 1.
start_filtered() { QUOLMAR_STATS_FILTER="#1" start_monitor; }
stop_filtered() { stop_monitor; }

wait_listening() {
    local hex; hex=$(printf ':%04X ' $port)
    for _ in $(seq 100); do
        grep -q "$hex" /proc/net/udp && return 0
        sleep 0.1
    done
    echo "receiver did not start" >&2; return 1
}

# Sends and returns "sent lost kernel_drops"; the mode is "rate" or "burst".
run() {
    local receiver=$1 mode=$2; shift 2
    "start_$receiver"
    wait_listening; sleep 0.5
    local errors_before; errors_before=$(rcvbuf_errors)
    local sent
    sent=$("$bin/router-sim" --port $port --routers 4 --status-interval 0 "$@" |
        awk '{ print $2 }')
    sleep 0.5
    "stop_$receiver" >"$work/got"
    local got; got=$(cat "$work/got")
    if [[ ! $got =~ ^[0-9]+$ ]]; then
        echo "$receiver gave no count" >&2; exit 1
    fi
    echo "$sent $((sent - got)) $(($(rcvbuf_errors) - errors_before))"
}

receivers=(${RECEIVERS:-sink rsyslog monitor recording})
declare -A best limited lost_burst late_worst
for receiver in "${receivers[@]}"; do
    late_worst[$receiver]=0
    for size in "${sizes[@]}"; do
        best[$receiver,$size]=0
        # "≥": nothing was lost at any step, so the sender, not the receiver, set the figure.
        limited[$receiver,$size]="≥ "
        for rate in "${rates[@]}"; do
            read -r sent lost drops < <(run "$receiver" rate --rate "$rate" \
                --duration "$step_seconds" --line-size "$size")
            echo "$receiver size=$size rate=$rate sent=$sent lost=$lost kernel_drops=$drops" >&2
            [[ $receiver == monitor || $receiver == recording || $receiver == filtered ]] &&
                late_worst[$receiver]=$(( $(cat "$work/late") > ${late_worst[$receiver]} ?
                                          $(cat "$work/late") : ${late_worst[$receiver]} ))
            if ((lost != 0 || drops != 0)); then
                limited[$receiver,$size]=""
                break
            fi
            # The sender may not reach the step's rate: keep what it actually sent.
            achieved=$((sent / step_seconds))
            if ((achieved > best[$receiver,$size])); then best[$receiver,$size]=$achieved; fi
        done
        read -r sent lost drops < <(run "$receiver" burst --burst --count $burst --duration 0 \
            --line-size "$size")
        echo "$receiver size=$size burst sent=$sent lost=$lost kernel_drops=$drops" >&2
        lost_burst[$receiver,$size]=$lost
    done
done

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b == 0) print "-"; else printf "%.2f", a / b }'; }
# A figure the sender limited is only a lower bound, and so is a ratio over it.
ratio_of() {
    local receiver=$1 base=$2 size=$3
    local top=${limited[$receiver,$size]:-} bottom=${limited[$base,$size]:-}
    if [[ -n $top && -n $bottom ]]; then echo "both ≥ (no loss)"; return; fi
    local bound=""
    [[ -n $top ]] && bound="≥ "
    [[ -n $bottom ]] && bound="≤ "
    echo "$bound$(ratio "${best[$receiver,$size]:-0}" "${best[$base,$size]:-0}")"
}
echo
echo "| receiver | bytes | highest rate sent without loss (lines/s) | lost of a 1 000 000 burst |"
echo "|---|---|---|---|"
for receiver in "${receivers[@]}"; do
    for size in "${sizes[@]}"; do
        echo "| $receiver | $size | ${limited[$receiver,$size]}${best[$receiver,$size]} |" \
             "${lost_burst[$receiver,$size]} |"
    done
done
echo
echo "| monitor vs | bytes | rate ratio (relay off) | rate ratio (recording) |"
echo "|---|---|---|---|"
for base in sink rsyslog; do
    for size in "${sizes[@]}"; do
        echo "| $base | $size | $(ratio_of monitor "$base" "$size") |" \
             "$(ratio_of recording "$base" "$size") |"
    done
done
echo
echo "Longest delay of a 16 ms GUI timer while taking the traffic:" \
     "relay off ${late_worst[monitor]:--} ms, recording ${late_worst[recording]:--} ms," \
     "filtered ${late_worst[filtered]:--} ms"
