#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test: the whole suite on the
# normal build; the core's tests cross-built for Windows and run under Wine (build-win); the
# whole suite again under AddressSanitizer and UBSan (build-san: core, Qt layer, GUI tests and
# the end-to-end test with the real binary); the tests that run threads under ThreadSanitizer
# (build-tsan); then each fuzz target over its corpus and for 20 s of fresh inputs.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs="$(nproc)"

scripts/install-deps.sh
scripts/build.sh
(cd build && ctest --output-on-failure --timeout 300 -j"$jobs")
scripts/test-windows.sh

cmake -S . -B build-san -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQUOLMAR_SANITIZE=ON \
    -DQUOLMAR_CORE_ONLY=OFF -DQUOLMAR_BENCH=OFF >/dev/null
cmake --build build-san
(cd build-san && ctest --output-on-failure --timeout 600 -j"$jobs")

# ThreadSanitizer slows every memory access; it runs only where threads meet: the receive
# thread and its hand-over (the stream listener's too), the viewer's loader, its
# scanning, matching and following
# threads, the matchers cloned for threads, settings, the forwarding thread with its
# hand-over, the table of known senders, the copy and export worker, the history writer and
# its hand-over; and a race of ours that must be reported, so that no suppression hides our
# code. The flood beside a router (OverloadTest) runs in the other builds only: under
# ThreadSanitizer on two shared cores the flood starts so slowly that its senders are filed,
# and known, for a second before the monitor falls behind, so they are kept and the router
# loses lines in the hand-over (counted) like them.
tsan_gui_tests=(SyslogSocketTest SyslogStreamListenerTest ReceiveStressTest ManyRoutersTest
                FilingBehindDialogTest ViewerTest SetupDialogTest TextMatcherTest
                SyslogForwarderTest RowsExportTest BackgroundJobTest HistoryPageTest HistoryFeedTest
                DeliberateRaceTest)
tsan_core_suites='HistoryWriter|HistoryRetention|DatagramHandover|KnownSenders|DatagramBatch|ViewerFile|Scanning|BulkMatching|Following|Settings[A-Za-z]*|RegFile[A-Za-z]*|ForwardHandover|ForwardBatch|Spool'
gui_names="$(IFS='|'; echo "${tsan_gui_tests[*]}")"
cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQUOLMAR_TSAN=ON \
    -DQUOLMAR_BENCH=OFF >/dev/null
cmake --build build-tsan --target core_tests history_tests "${tsan_gui_tests[@]}"
(cd build-tsan && ctest --output-on-failure --timeout 600 -j"$jobs" \
    -R "^(([A-Za-z]+/)?($tsan_core_suites)\.|($gui_names)$)")

scripts/fuzz.sh 20
tests/package/package-test.sh build
echo "All tests passed."
