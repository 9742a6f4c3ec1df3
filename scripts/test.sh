#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: the normal build,
# the same suite under AddressSanitizer and UndefinedBehaviorSanitizer, the
# tests of the player's worker thread under ThreadSanitizer, each fuzz target
# for a bounded time, and the Windows program built with MinGW-w64 and tested
# under Wine (scripts/test-win64.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

bash scripts/install-deps.sh

jobs=$(nproc)
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}

echo "== build (release with debug info)"
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$jobs"
echo "== tests"
ctest --test-dir build --output-on-failure -j "$jobs"

echo "== build (address and undefined-behaviour sanitizers)"
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DGLIMMERLY_SANITIZE=ON -DGLIMMERLY_BENCH=OFF >/dev/null
cmake --build build-asan -j "$jobs"
echo "== tests under sanitizers (the end-to-end scripts drive the sanitizer build of the player)"
ASAN_OPTIONS=halt_on_error=1:abort_on_error=1:detect_leaks=1 \
UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
  ctest --test-dir build-asan --output-on-failure -j "$jobs"

echo "== thread sanitizer: the player's worker and its hand-over, the tool's checks and turning"
cmake -S . -B build-tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DGLIMMERLY_TSAN=ON -DGLIMMERLY_BENCH=OFF >/dev/null
cmake --build build-tsan -j "$jobs" --target test_player test_tools
# Without address-space randomisation: ThreadSanitizer refuses to start
# under the larger randomisation some kernels are set to.
norandom=()
if setarch "$(uname -m)" -R true 2>/dev/null; then norandom=(setarch "$(uname -m)" -R); fi
TSAN_OPTIONS=halt_on_error=1 "${norandom[@]}" build-tsan/tests/player/test_player --gtest_filter='SlidePrefetch*'
TSAN_OPTIONS=halt_on_error=1 "${norandom[@]}" build-tsan/tests/tools/test_tools \
  --gtest_filter='PlayTurner*:ParallelFor*:GatheringTest.EachPictureIsCheckedAsThePlayerWouldReadIt'

echo "== fuzz targets"
CC=clang CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DGLIMMERLY_FUZZ=ON -DGLIMMERLY_TESTS=OFF -DGLIMMERLY_BENCH=OFF >/dev/null
cmake --build build-fuzz -j "$jobs"
bash scripts/run-fuzz.sh build-fuzz "${FUZZ_SECONDS:-30}"

bash scripts/test-win64.sh

echo "== all tests passed"
