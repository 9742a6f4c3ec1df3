#!/usr/bin/env bash
# Cross-builds the Windows programs, their test suites and the installer
# glimmerly-setup.exe with MinGW-w64 into the build folder (default
# build-win64), their libraries compiled from Debian's source packages once
# and kept in <build>/deps. Used by scripts/test-win64.sh and
# scripts/package-win64.sh.
# Usage: build-win64.sh [target...]   (all targets when none is named)
# Exit status 3, with a line saying why, when a tool the build needs is not
# installed (scripts/install-deps.sh installs them).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
build=${WIN64_BUILD:-build-win64}
jobs=${JOBS:-$(nproc)}

for need in x86_64-w64-mingw32-g++-posix dpkg-source makensis; do
  if ! command -v "$need" >/dev/null; then
    echo "== Windows build skipped: $need is not installed (scripts/install-deps.sh installs it)"
    exit 3
  fi
done

bash scripts/build-win64-deps.sh "$build"
prefix=$(cd "$build/deps/prefix" && pwd)
cmake -S . -B "$build" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" \
  -DGLIMMERLY_WIN64_PREFIX="$prefix" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
targets=()
for target in "$@"; do targets+=(--target "$target"); done
cmake --build "$build" -j "$jobs" "${targets[@]}"
