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
source bench/lib/fifty_photos.bash
command -v vipsthumbnail >/dev/null || { echo "vipsthumbnail is needed (apt-get install libvips-tools)" >&2; exit 1; }
start_beside_imagemagick vips "$@"
echo "$(nproc) cores"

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
