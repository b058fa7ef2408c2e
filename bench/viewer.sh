#!/usr/bin/env bash
# The log viewer's load of a file of one million lines (about 100 MB) beside `grep -c ''` and
# `wc -l` on the same file, run in turns so that all meet the same machine: each viewer run
# is a fresh process (viewer_window_bench). Prints the machine and one table of medians and
# ranges.
#
# grep's count is read, never sent to /dev/null: GNU grep notices output that goes nowhere
# and stops at the first match, which would time the reading of one buffer, not the file.
# Usage: bench/viewer.sh [runs]   (built first with scripts/build.sh; BIN= another bin folder)
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
bin=${BIN:-$repo/build/bin}
runs=${1:-9}
work=$(mktemp -d /tmp/quolmar-viewer.XXXXXX)
trap 'rm -rf "$work"' EXIT
file=$work/million.log

"$bin/viewer_window_bench" write "$file"
# All read the file from the page cache.
wc -l "$file" >/dev/null

# Times a command with the shell's own clock, no process started around it; its output goes
# to a file. Appends "key=milliseconds" to $work/key.
timed() {
    local key=$1
    shift
    local start=$EPOCHREALTIME
    "$@" >"$work/out"
    local end=$EPOCHREALTIME
    awk -v k="$key" -v s="$start" -v e="$end" 'BEGIN { printf "%s=%.1f\n", k, (e - s) * 1000 }' \
        >>"$work/$key"
}

lines=$(grep -c '' "$file")
for ((i = 0; i < runs; i++)); do
    timed grep_ms grep -c '' "$file"
    [[ $(cat "$work/out") == "$lines" ]] || { echo "grep miscounted" >&2; exit 1; }
    timed wc_ms wc -l "$file"
    "$bin/viewer_window_bench" load "$file" 2>/dev/null >>"$work/viewer"
done

# The values of `key` over all runs in one file, sorted.
values() { grep -o "$2=[0-9.]*" "$work/$1" | cut -d= -f2 | sort -n; }
row() {
    values "$1" "$2" | awk -v label="$3" '{ v[NR] = $1 }
        END { printf "| %-44s | %8.1f | %8.1f | %8.1f |\n", label, v[int((NR + 1) / 2)], v[1], v[NR] }'
}

echo "$(date -u '+%Y-%m-%d %H:%M UTC'), $(lscpu | sed -n 's/^Model name: *//p'), nproc $(nproc)," \
    "load average $(cut -d' ' -f1-3 /proc/loadavg), $runs runs"
echo "file: $(values viewer file_MiB | head -1) MiB, $(values viewer rows | head -1) rows shown"
echo
echo "| Figure                                       |   median |      min |      max |"
echo "|----------------------------------------------|----------|----------|----------|"
row grep_ms grep_ms "\`grep -c ''\` (ms)"
row wc_ms wc_ms "\`wc -l\` (ms)"
row viewer load_ms "viewer: load until rows in the models (ms)"
row viewer load_cpu_ms "viewer: processor time of that load (ms)"
row viewer shown_ms "viewer: until the visible tab is drawn (ms)"
row viewer longest_pause_ms "viewer: longest pause of its event loop (ms)"
row viewer resident_before_MiB "viewer: resident before the load (MiB)"
row viewer peak_MiB "viewer: peak resident (MiB)"
paste -d' ' <(values grep_ms grep_ms) <(values wc_ms wc_ms) <(values viewer load_ms) |
    awk '{ g[NR] = $1; w[NR] = $2; l[NR] = $3 } END { m = int((NR + 1) / 2);
        printf "\nmedian load / median grep: %.2f, / median wc: %.2f\n", l[m] / g[m], l[m] / w[m] }'
