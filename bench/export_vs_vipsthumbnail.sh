#!/usr/bin/env bash
# RealPix export of 50 pictures of 3000 x 2000 through glimmerly-tool export
# on 1, 2, 4 and 8 workers and on the default (one per core), beside libvips'
# vipsthumbnail making the same 50 thumbnails of at most 300 x 200 at quality
# 75 in one process, all in one hyperfine session. The goal: the default
# export in at most 0.3 x vipsthumbnail's time; the speed-up of each worker
# count over one worker is printed after the table.
# vipsthumbnail is the yardstick only (Debian's libvips-tools, installed by
# hand for this script: apt-get install libvips-tools).
#
#   bash bench/export_vs_vipsthumbnail.sh [build-dir] [runs]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
runs=${2:-5}
tool="$build/tools/glimmerly-tool"
convert=/usr/bin/convert
[ -x "$tool" ] || { echo "no glimmerly-tool at $tool (build it first)" >&2; exit 1; }
for need in "$convert" vipsthumbnail hyperfine; do
    command -v "$need" >/dev/null || { echo "$need is needed" >&2; exit 1; }
done

work=$(mktemp -d "${TMPDIR:-/tmp}/glimmerly-bench-vips.XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/pics"

# Five different photographs-to-be (smooth plasma with grain, so that the
# decoder has real work), each copied to ten files: 50 pictures.
for i in 1 2 3 4 5; do
    "$convert" -size 750x500 -seed "$i" plasma:fractal -resize 3000x2000\! \
        -attenuate 0.4 +noise Gaussian -quality 90 "$work/base$i.jpg"
done
n=0
for copy in $(seq 1 10); do
    for i in 1 2 3 4 5; do
        n=$((n + 1))
        cp "$work/base$i.jpg" "$work/pics/$(printf 'p%02d' "$n").jpg"
    done
done
echo "pictures: 50 x 3000x2000, $(du -sh "$work/pics" | cut -f1) in all; $(nproc) cores"

commands=()
for workers in 1 2 4 8; do
    commands+=(-n "export on $workers worker$([ "$workers" = 1 ] || echo s)" "$tool export --workers $workers '$work/out/Show.htm' $work/pics/*.jpg")
done
commands+=(-n "export on one worker per core" "$tool export '$work/out/Show.htm' $work/pics/*.jpg")
commands+=(-n "vipsthumbnail x 50, one process" \
    "vipsthumbnail --size 300x200 -o '$work/out/%s.jpg[Q=75]' $work/pics/*.jpg")
hyperfine --warmup 1 --runs "$runs" --export-json "$work/result.json" --export-markdown "$work/result.md" \
    --prepare "rm -rf '$work/out' && mkdir -p '$work/out'" "${commands[@]}"
cat "$work/result.md"

python3 - "$work/result.json" <<'PY'
import json, sys
results = {r["command"]: r["mean"] for r in json.load(open(sys.argv[1]))["results"]}
one = results["export on 1 worker"]
vips = results["vipsthumbnail x 50, one process"]
for name, mean in results.items():
    if name.startswith("export"):
        print(f"{name}: {mean * 1000:.0f} ms, {one / mean:.2f} x one worker, {mean / vips:.2f} x vipsthumbnail")
PY
