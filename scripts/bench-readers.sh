#!/usr/bin/env bash
# Times the readers on a 6000 x 4000 picture beside their yardsticks:
# the JPEG reader against djpeg on the same file (whole commands, hyperfine),
# then the Google Benchmark cases (reader into a CImage beside libjpeg
# scanlines, and the BMP reader beside a file read plus one memcpy).
# Usage: scripts/bench-readers.sh [BUILD_DIR] [RUNS]
# BUILD_DIR defaults to build-bench (configured RelWithDebInfo when missing).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build-bench}
runs=${2:-15}

if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
cmake --build "$build" -j "$(nproc)" --target bench_readers_bench >/dev/null
bench="$build/bench/bench_readers_bench"

fixtures=$(mktemp -d "${TMPDIR:-/tmp}/glimmerly-bench-readers-XXXXXX")
trap 'rm -rf "$fixtures"' EXIT
"$bench" --make-fixtures "$fixtures"
echo "fixtures: $(du -h "$fixtures/photo.jpg" | cut -f1) JPEG, $(du -h "$fixtures/photo.bmp" | cut -f1) BMP"

if command -v hyperfine >/dev/null && command -v djpeg >/dev/null; then
  hyperfine --warmup 2 --runs "$runs" -N \
    -n djpeg "djpeg -outfile /dev/null $fixtures/photo.jpg" \
    -n CJpegReader "$bench --decode $fixtures/photo.jpg" \
    -n CBmpReader "$bench --decode $fixtures/photo.bmp"
else
  echo "hyperfine or djpeg missing: whole-command timing skipped" >&2
fi

"$bench" --benchmark_repetitions=5 --benchmark_enable_random_interleaving=true \
  --benchmark_report_aggregates_only=true --benchmark_min_time=0.5
