#!/usr/bin/env bash
# The monitor under overload: a flood from 400 forged senders (127.1.x.y, bench/spoof_flood)
# beside one router it has known for a few seconds (1 000 firewall lines/s), relay on to a
# bare receiver (udp-sink) that counts the router's relayed lines in order. First the flood
# runs at a rate the monitor cannot take, to measure what it takes (the datagrams its GUI
# thread read a second); then at twice that; random bytes and valid syslog lines in turn.
# Reports for each: what the router sent, filed and had relayed in order, and what the monitor
# shed, lost and could not relay, and what the kernel dropped. Runs inside a private network
# namespace (tools/netns-run). Usage: bench/overload.sh [flood-seconds=10] [probe-rate=600000]
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
if [[ ${NETNS_RUN_INSIDE:-} != 1 ]]; then
    "$repo/scripts/build.sh" --target quolmar-syslog udp-sink spoof-flood >/dev/null
    exec "$repo/tools/netns-run" "$0" "$@"
fi

seconds=${1:-10}
probe_rate=${2:-600000}
port=5514
relay_port=5515
router=127.0.0.5
bin=$repo/build/bin
work=$(mktemp -d /tmp/quolmar-overload.XXXXXX)
trap 'kill $(jobs -p) 2>/dev/null || true; rm -rf "$work"' EXIT

rcvbuf_errors() { awk '/^Udp:/ { if (n++) print $6 }' /proc/net/snmp; }
stat_of() { awk -v key="$1" '$1 == key { print $2 }' "$work/stats"; }

# One run: prints "sent filed relayed shed handover_lost not_relayed kernel_drops
# system_dropped gui_rate": kernel_drops is the kernel's count for the namespace,
# system_dropped the monitor's own count of them at its socket.
run() {
    local rate=$1 kind=$2
    mkdir -p "$work/cfg/Halvane" "$work/run"
    chmod 700 "$work/run"
    rm -f "$work/stats"
    printf 'REGEDIT4\r\n\r\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Halvane\\SysLog]\r\n"Port"=dword:%08x\r\n"Relay"=dword:00000001\r\n"RelayPort"=dword:%08x\r\n"RelayIP"="127.0.0.1"\r\n"Messages"=dword:000f4240\r\n' \
        $port $relay_port >"$work/cfg/Halvane/SysLog.reg"
    "$bin/udp-sink" $relay_port $((32 * 1024 * 1024)) "[RIP=$router " >"$work/sink.out" &
    local sink=$!
    QT_QPA_PLATFORM=offscreen XDG_CONFIG_HOME="$work/cfg" XDG_RUNTIME_DIR="$work/run" \
        XDG_STATE_HOME="$work/state" QUOLMAR_STATS_FILE="$work/stats" "$bin/quolmar-syslog" 2>>"$work/monitor.err" &
    local monitor=$!
    sleep 1.5
    local drops_before; drops_before=$(rcvbuf_errors)
    # The router is known for longer than the monitor's tenure before the flood begins.
    "$bin/spoof-flood" $port 1000 $((seconds + 4)) --senders 1 --threads 1 --valid \
        --from $router >"$work/router.out" &
    local sim=$!
    sleep 2
    local before; before=$(stat_of received)
    local flags=(); [[ $kind == valid ]] && flags=(--valid)
    "$bin/spoof-flood" $port "$rate" "$seconds" --threads 4 "${flags[@]}" >/dev/null
    local after; after=$(stat_of received)
    wait $sim
    # Until the monitor has worked off what it holds.
    local was=-1 now=0
    while [[ $now != "$was" ]]; do was=$now; sleep 1; now=$(stat_of received); done
    local line; line="$(awk '{ print $2 }' "$work/router.out") $(stat_of first_router_filed)"
    kill -TERM $sink; wait $sink || true
    line+=" $(awk '{ print $8 }' "$work/sink.out") $(stat_of shed) $(stat_of handover_dropped)"
    line+=" $(stat_of not_relayed) $(($(rcvbuf_errors) - drops_before)) $(stat_of system_dropped)"
    kill -TERM $monitor; wait $monitor || true
    echo "$line $(((after - before) / seconds))"
}

echo
echo "| flood | took (datagrams/s) | flood at twice (datagrams/s) | router sent | filed | relayed in order | shed | lost in the hand-over | not relayed | kernel drops (the monitor's count) |"
echo "|---|---|---|---|---|---|---|---|---|---|"
for kind in random valid; do
    read -r _ _ _ _ _ _ _ _ capacity < <(run "$probe_rate" "$kind")
    flood=$((2 * capacity))
    read -r sent filed relayed shed lost unrelayed drops counted _ < <(run "$flood" "$kind")
    echo "| $kind | $capacity | $flood | $sent | $filed | $relayed | $shed | $lost | $unrelayed | $drops ($counted) |"
done
