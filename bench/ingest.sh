#!/usr/bin/env bash
# Ingest comparison: numbered syslog lines from 255 routers, sent by syslog-blast (several
# threads of sendmmsg, each router a socket bound to an address of its own) at a ladder of
# rates, then in a burst of 1 000 000 at the sender's full speed, to
#   1. sink      - udp-sink, a bare recvmmsg loop with a 32 MB buffer: the machine's own limit;
#   2. rsyslog   - Debian's package, imudp in, omfile out;
#   3. monitor   - quolmar-syslog offscreen, relay off;
#   4. recording - the monitor recording every router from its first line;
#   5. filtered  - the monitor with every log page filtered (only when asked for);
#   6. ruled     - the monitor checking every line against 100 rules, 70 pieces of text and
#                  30 regular expressions, a few of which match (only when asked for);
#   7. history   - the monitor as it starts by default, keeping every line on disk too (only
#                  when asked for); the others have history off, the receive path alone.
# each once pinned (taskset: the receiver on RECEIVER_CPUS, the sender on SENDER_CPUS) and
# once unpinned. Loss is counted end to end, as what the receiver kept of what was sent (the
# sink's datagrams, rsyslog's lines in its file, the monitor's log lines filed and, recording,
# also the lines in its files), and in the kernel (UdpRcvbufErrors); a step is lossless only
# when both say none was lost.
#
# Runs inside a private network namespace (tools/netns-run); needs root for rsyslog's install
# and the namespace. Usage: bench/ingest.sh [seconds-per-step]
# Environment: RECEIVERS ("sink rsyslog monitor recording"), SIZES (200), PINNING ("pinned
# unpinned"), RATES (lines/s), BURST (1000000), ROUTERS (255), THREADS (8), RECEIVER_CPUS (1-3),
# SENDER_CPUS (4-11).
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
if [[ ${NETNS_RUN_INSIDE:-} != 1 ]]; then
    command -v rsyslogd >/dev/null || "$repo/scripts/install-deps.sh" rsyslog
    "$repo/scripts/build.sh" --target quolmar-syslog udp-sink syslog-blast >/dev/null
    exec "$repo/tools/netns-run" "$0" "$@"
fi

step_seconds=${1:-2}
read -r -a rates <<<"${RATES:-250000 500000 750000 1000000 1250000 1500000 2000000}"
read -r -a sizes <<<"${SIZES:-200}"
read -r -a pinnings <<<"${PINNING:-pinned unpinned}"
read -r -a receivers <<<"${RECEIVERS:-sink rsyslog monitor recording}"
burst=${BURST:-1000000}
routers=${ROUTERS:-255}
threads=${THREADS:-8}
receiver_cpus=${RECEIVER_CPUS:-1-3}
sender_cpus=${SENDER_CPUS:-4-11}
port=5514
rcvbuf=$((32 * 1024 * 1024))
bin=$repo/build/bin
work=$(mktemp -d /tmp/quolmar-ingest.XXXXXX)
trap 'kill $(jobs -p) 2>/dev/null || true; rm -rf "$work"' EXIT

rcvbuf_errors() { awk '/^Udp:/ { if (n++) print $6 }' /proc/net/snmp; }
# Run a command in place of the (sub)shell that calls them, so that $! is the command's own
# pid, on the receiver's or the sender's cores when pinned.
on_receiver_cpus() { if [[ $pinning == pinned ]]; then exec taskset -c "$receiver_cpus" "$@"; else exec "$@"; fi; }
on_sender_cpus() { if [[ $pinning == pinned ]]; then exec taskset -c "$sender_cpus" "$@"; else exec "$@"; fi; }

# ---- receivers: start_X, then stop_X prints what it kept of the numbered lines -----------
# stop_X must run in the shell that started the receiver (not in $(...)): only there can it
# wait for the receiver to finish writing its count.
start_sink() { on_receiver_cpus "$bin/udp-sink" $port $rcvbuf >"$work/sink.out" & pid=$!; }
stop_sink() { kill -TERM $pid; wait $pid || true; awk '{ print $6 }' "$work/sink.out"; }

start_rsyslog() {
    mkdir -p "$work/rs"
    rm -f "$work/rs.out"
    cat >"$work/rs.conf" <<CONF
global(workDirectory="$work/rs")
module(load="imudp")
input(type="imudp" port="$port" rcvbufSize="$rcvbuf")
*.* action(type="omfile" file="$work/rs.out")
CONF
    on_receiver_cpus rsyslogd -n -f "$work/rs.conf" -i "$work/rs.pid" 2>/dev/null & pid=$!
}
# rsyslog writes lines of its own into the file too: count only the numbered ones.
stop_rsyslog() { kill -TERM $pid; wait $pid || true; grep -c " #[0-9]*$" "$work/rs.out" || true; }

start_monitor() {
    local record=${1:-}
    mkdir -p "$work/cfg/Halvane" "$work/run" "$work/rec"
    chmod 700 "$work/run"
    rm -f "$work/rec"/*.log "$work/stats"
    rm -rf "$work/state"
    printf 'REGEDIT4\r\n\r\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Halvane\\SysLog]\r\n"Port"=dword:%08x\r\n"History"=dword:%08x\r\n' \
        $port "${HISTORY:-0}" >"$work/cfg/Halvane/SysLog.reg"
    [[ -n ${RULED:-} ]] && hundred_rules >>"$work/cfg/Halvane/SysLog.reg"
    QT_QPA_PLATFORM=offscreen XDG_CONFIG_HOME="$work/cfg" XDG_RUNTIME_DIR="$work/run" \
        XDG_STATE_HOME="$work/state" QUOLMAR_STATS_FILE="$work/stats" QUOLMAR_STATS_RECORD_DIR=$record \
        QUOLMAR_STATS_FILTER=${QUOLMAR_STATS_FILTER:-} \
        on_receiver_cpus "$bin/quolmar-syslog" 2>>"$work/monitor.err" & pid=$!
}
stat_of() { awk -v key="$1" '$1 == key { print $2 }' "$work/stats" 2>/dev/null || true; }
# In the rate steps the monitor gets the grace rsyslog gets to empty its queue when told to
# stop (1.5 s): what it has not filed by then counts as lost, so a backlog it would only
# work off later is not taken for keeping up. After a burst it may finish.
stop_monitor() {
    local before=-1 now=0 waited=0
    while [[ $now != "$before" ]] && { [[ $mode == burst ]] || ((waited < 3)); }; do
        before=$now; sleep 0.5; waited=$((waited + 1))
        now=$(stat_of filed); now=${now:-0}
    done
    stat_of timer_late_max_ms >"$work/late"
    kill -TERM $pid; wait $pid || true
    echo "$now"
}
start_recording() { start_monitor "$work/rec"; }
# A line counts only when it was filed and is in its router's file.
stop_recording() {
    local filed; filed=$(stop_monitor)
    local recorded; recorded=$(cat "$work/rec"/*.log 2>/dev/null | tr -cd '\n' | wc -c)
    echo $((filed < recorded ? filed : recorded))
}
# 100 rules in the settings file's form: pieces of text and expressions of the kinds users
# write, each highlighting what it finds; those ending in "0099" match one line in 10 000.
hundred_rules() {
    printf '\r\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Halvane\\SysLog\\Rules]\r\n'
    for i in $(seq 1 70); do
        printf '"Rule%d"="piece%d when message has %d0099 do highlight #ffe0a0"\r\n' "$i" "$i" "$i"
    done
    for i in $(seq 71 100); do
        printf '"Rule%d"="expression%d when message matches \\"x%d[0-9]+y$\\" do highlight #ffd0d0"\r\n' \
            "$i" "$i" "$i"
    done
}
start_ruled() { RULED=1 start_monitor; }
stop_ruled() { stop_monitor; }
start_history() { HISTORY=1 start_monitor; }
stop_history() { stop_monitor; }

# A filter that keeps about one line in twelve: the numbers with "99" in them.
start_filtered() { QUOLMAR_STATS_FILTER="99" start_monitor; }
stop_filtered() { stop_monitor; }

wait_listening() {
    local hex; hex=$(printf ':%04X ' $port)
    for _ in $(seq 100); do
        grep -q "$hex" /proc/net/udp && return 0
        sleep 0.1
    done
    echo "receiver did not start" >&2; return 1
}

# Before the measured lines, 64 from each router at a gentle rate, so that every receiver
# knows every router: the monitor has them in its store and, recording, each has its file
# started (with a snapshot written and flushed to disk, 255 of them). Counted apart.
warm_up() {
    local receiver=$1 size=$2 lines=$((routers * 64)) filed=0
    (on_sender_cpus "$bin/syslog-blast" $port --routers "$routers" --threads 1 --rate 50000 \
        --count $lines --size "$size" >/dev/null)
    if is_monitor "$receiver"; then
        for _ in $(seq 300); do
            filed=$(stat_of filed); filed=${filed:-0}
            ((filed >= lines)) && break
            sleep 0.1
        done
        ((filed == lines)) || echo "$receiver filed $filed of $lines warm-up lines" >&2
    fi
    sleep 1
    echo $lines
}

# Sends and returns "sent lost kernel_drops rate"; the mode is "rate" or "burst".
run() {
    local receiver=$1 mode=$2 size=$3; shift 3
    "start_$receiver"
    wait_listening; sleep 0.5
    local warm; warm=$(warm_up "$receiver" "$size")
    local errors_before; errors_before=$(rcvbuf_errors)
    local sent rate
    read -r _ sent _ _ _ rate < <(on_sender_cpus "$bin/syslog-blast" $port --routers "$routers" \
        --threads "$threads" --size "$size" "$@")
    sleep 0.5
    "stop_$receiver" >"$work/got"
    local got; got=$(cat "$work/got")
    if [[ ! $got =~ ^[0-9]+$ ]]; then
        echo "$receiver gave no count" >&2; exit 1
    fi
    echo "$sent $((sent + warm - got)) $(($(rcvbuf_errors) - errors_before)) $rate"
}

is_monitor() { [[ $1 == monitor || $1 == recording || $1 == filtered || $1 == ruled || $1 == history ]]; }

declare -A best limited lost_burst drops_burst rate_burst late_worst
for pinning in "${pinnings[@]}"; do
    for receiver in "${receivers[@]}"; do
        key=$pinning,$receiver
        late_worst[$key]=0
        for size in "${sizes[@]}"; do
            best[$key,$size]=0
            # "≥": nothing was lost at any step, so the sender, not the receiver, set the figure.
            limited[$key,$size]="≥ "
            for rate in "${rates[@]}"; do
                read -r sent lost drops achieved < <(run "$receiver" rate "$size" \
                    --rate "$rate" --seconds "$step_seconds")
                echo "$pinning $receiver size=$size rate=$rate achieved=$achieved sent=$sent" \
                     "lost=$lost kernel_drops=$drops" >&2
                if is_monitor "$receiver"; then
                    late=$(cat "$work/late"); late=${late:-0}
                    ((late > late_worst[$key])) && late_worst[$key]=$late
                fi
                if ((lost != 0 || drops != 0)); then
                    limited[$key,$size]=""
                    break
                fi
                # The sender may not reach the step's rate: keep what it actually sent.
                ((achieved > best[$key,$size])) && best[$key,$size]=$achieved
            done
            read -r sent lost drops achieved < <(run "$receiver" burst "$size" --count "$burst")
            echo "$pinning $receiver size=$size burst achieved=$achieved sent=$sent lost=$lost" \
                 "kernel_drops=$drops" >&2
            lost_burst[$key,$size]=$lost
            drops_burst[$key,$size]=$drops
            rate_burst[$key,$size]=$achieved
        done
    done
done

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b == 0) print "-"; else printf "%.2f", a / b }'; }
# A figure the sender limited is only a lower bound, and so is a ratio over it.
ratio_of() {
    local receiver=$1 base=$2 size=$3
    local top=${limited[$pinning,$receiver,$size]-x} bottom=${limited[$pinning,$base,$size]-x}
    [[ $top == x || $bottom == x ]] && { echo "-"; return; }
    if [[ -n $top && -n $bottom ]]; then echo "both ≥ (no loss)"; return; fi
    local bound=""
    [[ -n $top ]] && bound="≥ "
    [[ -n $bottom ]] && bound="≤ "
    echo "$bound$(ratio "${best[$pinning,$receiver,$size]:-0}" "${best[$pinning,$base,$size]:-0}")"
}
for pinning in "${pinnings[@]}"; do
    echo
    echo "$pinning (receiver on ${receiver_cpus}, sender on ${sender_cpus} when pinned):"
    echo
    echo "| receiver | bytes | highest rate without loss (lines/s) |" \
         "burst of $burst: lost end to end (in the kernel) | burst sent at (lines/s) |"
    echo "|---|---|---|---|---|"
    for receiver in "${receivers[@]}"; do
        for size in "${sizes[@]}"; do
            key=$pinning,$receiver,$size
            echo "| $receiver | $size | ${limited[$key]}${best[$key]} |" \
                 "${lost_burst[$key]} (${drops_burst[$key]}) | ${rate_burst[$key]} |"
        done
    done
    echo
    echo "| vs | bytes | monitor | recording | ruled | history |"
    echo "|---|---|---|---|---|---|"
    for base in sink rsyslog monitor; do
        for size in "${sizes[@]}"; do
            echo "| $base | $size | $(ratio_of monitor "$base" "$size") |" \
                 "$(ratio_of recording "$base" "$size") | $(ratio_of ruled "$base" "$size") |" \
                 "$(ratio_of history "$base" "$size") |"
        done
    done
    echo
    echo "Longest delay of a 16 ms GUI timer while taking the traffic:" \
         "relay off ${late_worst[$pinning,monitor]:--} ms," \
         "recording ${late_worst[$pinning,recording]:--} ms," \
         "filtered ${late_worst[$pinning,filtered]:--} ms," \
         "ruled ${late_worst[$pinning,ruled]:--} ms," \
         "history ${late_worst[$pinning,history]:--} ms"
done
