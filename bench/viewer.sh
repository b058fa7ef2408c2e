#!/usr/bin/env bash
# The log viewer's load of a file of one million lines (about 100 MB) and of one of ten
# million (about 1 GB, the same lines ten times over) beside `grep -c ''` and `wc -l` on the
# same file, run in turns so that all meet the same machine: each viewer run is a fresh
# process (viewer_window_bench). Prints the machine and, for each file, one table of medians
# and ranges, then how the load grows with the lines.
#
# grep's count is read, never sent to /dev/null: GNU grep notices output that goes nowhere
# and stops at the first match, which would time the reading of one buffer, not the file.
# The files live in a temporary folder, removed at the end.
# Usage: bench/viewer.sh [runs] [runs of the large file]   (defaults 9 and 3; built first with
# scripts/build.sh; BIN= another bin folder)
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
bin=${BIN:-$repo/build/bin}
runs=${1:-9}
large_runs=${2:-3}
work=$(mktemp -d /tmp/quolmar-viewer.XXXXXX)
trap 'rm -rf "$work"' EXIT

# Times a command with the shell's own clock, no process started around it; its output goes
# to a file. Appends "key=milliseconds" to $work/<size>/key.
timed() {
    local out=$1 key=$2
    shift 2
    local start=$EPOCHREALTIME
    "$@" >"$work/out"
    local end=$EPOCHREALTIME
    awk -v k="$key" -v s="$start" -v e="$end" 'BEGIN { printf "%s=%.1f\n", k, (e - s) * 1000 }' \
        >>"$out/$key"
}

# The values of `key` over all runs in one file, sorted; a key is matched whole, so that
# peak_MiB is not read out of tabs_peak_MiB.
values() { grep -oE "(^| )$2=[0-9.]*" "$1" | cut -d= -f2 | sort -n; }
median() { values "$1" "$2" | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
row() {
    values "$1" "$2" | awk -v label="$3" '{ v[NR] = $1 }
        END { printf "| %-50s | %8.1f | %8.1f | %8.1f |\n", label, v[int((NR + 1) / 2)], v[1], v[NR] }'
}

# Writes a file of `millions` million lines and measures it `runs` times; figures go to
# $work/<millions>/.
measure() {
    local millions=$1 runs=$2
    local out=$work/$millions file=$work/$millions.log
    mkdir -p "$out"
    "$bin/viewer_window_bench" write "$file" "$millions"
    # All read the file from the page cache.
    wc -l "$file" >/dev/null
    local lines
    lines=$(grep -c '' "$file")
    for ((i = 0; i < runs; i++)); do
        timed "$out" grep_ms grep -c '' "$file"
        [[ $(cat "$work/out") == "$lines" ]] || { echo "grep miscounted" >&2; exit 1; }
        timed "$out" wc_ms wc -l "$file"
        "$bin/viewer_window_bench" load "$file" 2>/dev/null >>"$out/viewer"
    done
    rm -f "$file"
}

# The table of one file's figures.
report() {
    local millions=$1 out=$work/$1
    local v=$out/viewer
    echo "$millions million lines: $(values "$v" file_MiB | head -1) MiB," \
        "$(values "$v" rows | head -1) rows shown, $(values "$v" load_ms | wc -l) runs"
    echo
    echo "| Figure                                             |   median |      min |      max |"
    echo "|----------------------------------------------------|----------|----------|----------|"
    row "$out/grep_ms" grep_ms "\`grep -c ''\` (ms)"
    row "$out/wc_ms" wc_ms "\`wc -l\` (ms)"
    row "$v" load_ms "viewer: load until rows in the models (ms)"
    row "$v" load_cpu_ms "viewer: processor time of that load (ms)"
    row "$v" shown_ms "viewer: until the visible tab is drawn (ms)"
    row "$v" longest_pause_ms "viewer: longest event-loop pause until then (ms)"
    row "$v" idle_pause_ms "viewer: longest pause in the 1.5 s after (ms)"
    row "$v" resident_before_MiB "viewer: resident before the load (MiB)"
    row "$v" peak_MiB "viewer: peak resident by then (MiB)"
    row "$v" tabs_pause_ms "viewer: longest pause showing each other tab (ms)"
    row "$v" tabs_peak_MiB "viewer: peak resident after that (MiB)"
    awk -v s="$(median "$v" shown_ms)" -v g="$(median "$out/grep_ms" grep_ms)" \
        -v p="$(median "$v" peak_MiB)" -v f="$(values "$v" file_MiB | head -1)" \
        'BEGIN { printf "\nmedian drawn / median grep: %.2f; median peak / file: %.2f\n\n", s / g, p / f }'
}

echo "$(date -u '+%Y-%m-%d %H:%M UTC'), $(lscpu | sed -n 's/^Model name: *//p'), nproc $(nproc)," \
    "load average $(cut -d' ' -f1-3 /proc/loadavg), $runs and $large_runs runs"
measure 1 "$runs"
measure 10 "$large_runs"
echo "load average after: $(cut -d' ' -f1-3 /proc/loadavg)"
echo
report 1
report 10
awk -v one="$(median "$work/1/viewer" load_ms)" -v ten="$(median "$work/10/viewer" load_ms)" \
    -v g1="$(median "$work/1/grep_ms" grep_ms)" -v g10="$(median "$work/10/grep_ms" grep_ms)" \
    'BEGIN { printf "load of 10 M lines / 10 x load of 1 M: %.2f (grep: %.2f)\n", ten / (10 * one), g10 / (10 * g1) }'
