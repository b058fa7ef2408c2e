#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test: the whole suite on the
# normal build, the core tests again under AddressSanitizer and UBSan, then each fuzz target
# over its corpus and for 20 s of fresh inputs.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh
(cd build && ctest --output-on-failure --timeout 300 -j"$(nproc)")
cmake -S . -B build-san -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQUOLMAR_SANITIZE=ON \
    -DQUOLMAR_CORE_ONLY=ON >/dev/null
cmake --build build-san --target core_tests
(cd build-san && ctest --output-on-failure --timeout 300 -j"$(nproc)")
scripts/fuzz.sh 20
echo "All tests passed."
