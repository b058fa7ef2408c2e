#!/usr/bin/env bash
# Cross-builds the core and its tests for 64-bit Windows with mingw-w64 (build-win/) and runs
# the test executable once under Wine, in a fresh Wine prefix inside the build folder, so that
# nothing from an earlier run or from the user's own prefix takes part.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
cmake -S . -B build-win -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/mingw-w64-x86_64.cmake \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUOLMAR_CORE_ONLY=ON -DQUOLMAR_TOOLS=OFF \
    -DQUOLMAR_BENCH=OFF >/dev/null
cmake --build build-win --target core_tests

prefix="$PWD/build-win/wine-prefix"
rm -rf "$prefix"
# No Mono or Gecko: the prefix would offer to download them, and the tests need neither; and
# no menu builder, which would write menu entries and file types into the user's home.
export WINEPREFIX="$prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
status=0
wine build-win/bin/core_tests.exe --gtest_brief=1 || status=$?
# The prefix's server outlives the test by a few seconds; wait for it rather than leave it.
wineserver -w || true
exit "$status"
