#!/usr/bin/env bash
# Builds the fuzz targets into build-fuzz/ (clang, libFuzzer, ASan and UBSan) and runs each:
# first once over every input of its corpus (fuzz/corpus/<target>/), then for SECONDS
# (default 60) of fresh inputs.
#
#   scripts/fuzz.sh [SECONDS] [TARGET...]
#
# New inputs a run finds go to build-fuzz/found/<target>/, which later runs start from as
# well; an input that breaks a property is kept in build-fuzz/crashes/<target>/ and the
# script fails. Once the fault is fixed, add that input to the target's corpus.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
shift || true
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
    for source in fuzz/*.cpp; do targets+=("$(basename "$source" .cpp)"); done
fi

cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_COMPILER=clang++-14 \
    -DQUOLMAR_FUZZ=ON -DQUOLMAR_CORE_ONLY=ON -DQUOLMAR_BENCH=OFF >/dev/null
cmake --build build-fuzz --target fuzz_targets

# Runs the target with libFuzzer's arguments; its output goes to build-fuzz/logs/.
run() {
    local target=$1 log=build-fuzz/logs/$1-$2.log
    shift 2
    if "build-fuzz/bin/fuzz_$target" -max_len=4096 -timeout=10 -print_final_stats=1 \
        -artifact_prefix="build-fuzz/crashes/$target/" "$@" >"$log" 2>&1; then
        grep -E '^(stat::number_of_executed_units|stat::new_units_added|Done)' "$log" || true
    else
        grep -E 'Property broken|ERROR|SUMMARY|Test unit written' "$log" || tail -n 20 "$log"
        failed+=("$target")
    fi
}

failed=()
mkdir -p build-fuzz/logs
for target in "${targets[@]}"; do
    mkdir -p "build-fuzz/found/$target" "build-fuzz/crashes/$target" "fuzz/corpus/$target"
    echo "== $target: its corpus"
    run "$target" corpus -runs=0 "fuzz/corpus/$target"
    echo "== $target: ${seconds} s"
    run "$target" fresh -max_total_time="$seconds" "build-fuzz/found/$target" "fuzz/corpus/$target"
done
if [ ${#failed[@]} -gt 0 ]; then
    echo "Properties broken in: ${failed[*]} (inputs in build-fuzz/crashes/)"
    exit 1
fi
