#!/usr/bin/env bash
# glimmerly-tool compose --fit of a 6000 x 4000 JPEG onto a 1920 x 1080
# screen, written as PPM and as PNG, beside djpeg decoding the same file to
# nothing, in one hyperfine session; then the peak memory of each beside the
# tool's own at rest (--version). Goals: PNG at most 1.1 x PPM, PPM at most
# 1.1 x djpeg, PNG's peak at most the screen image (8.3 MB) + 16 MB over
# the tool at rest.
#
#   bash bench/compose_vs_djpeg.sh [build-dir] [runs]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
runs=${2:-15}
tool="$build/tools/glimmerly-tool"
bench="$build/bench/bench_readers_bench"
for need in "$tool" "$bench"; do
    [ -x "$need" ] || { echo "no $need (build the tool and the benchmarks first)" >&2; exit 1; }
done
for need in hyperfine djpeg /usr/bin/time; do
    command -v "$need" >/dev/null || { echo "$need is needed" >&2; exit 1; }
done

work=$(mktemp -d "${TMPDIR:-/tmp}/glimmerly-bench-compose.XXXXXX")
trap 'rm -rf "$work"' EXIT
"$bench" --make-fixtures "$work"
photo="$work/photo.jpg"
echo "picture: 6000 x 4000, $(du -h "$photo" | cut -f1)"

hyperfine --warmup 2 --runs "$runs" -N --export-markdown "$work/result.md" \
    -n "djpeg" "djpeg -outfile /dev/null $photo" \
    -n "compose --fit to PPM" "$tool compose --fit --screen 1920x1080 $photo $work/out.ppm" \
    -n "compose --fit to PNG" "$tool compose --fit --screen 1920x1080 $photo $work/out.png"
cat "$work/result.md"

peak() { /usr/bin/time -f %M "$@" 2>&1 >/dev/null | tail -n1; }
rest=$(peak "$tool" --version)
ppm=$(peak "$tool" compose --fit --screen 1920x1080 "$photo" "$work/out.ppm")
png=$(peak "$tool" compose --fit --screen 1920x1080 "$photo" "$work/out.png")
dj=$(peak djpeg -outfile /dev/null "$photo")
echo "peak resident memory (kB): tool at rest $rest, compose to PPM $ppm, to PNG $png, djpeg $dj"
echo "compose to PNG over rest: $(( (png - rest) / 1024 )) MB (screen image 8.3 MB + 16 MB allowed)"
echo "output: PPM $(du -h "$work/out.ppm" | cut -f1), PNG $(du -h "$work/out.png" | cut -f1)"
