#!/usr/bin/env bash
# RealPix export of 50 pictures of 3000 x 2000 through glimmerly-tool export
# (decode, box reduction into 300 x 200, JPEG at quality 75, plus the three
# documents), beside ImageMagick doing only the pictures, one process per
# file as a script would: /usr/bin/convert IN -resize 300x200 -quality 75 OUT.
# Both run on the same files in the same hyperfine session; the goal is at
# most half ImageMagick's time.
#
#   bash bench/export_vs_imagemagick.sh [build-dir] [runs]
set -euo pipefail
cd "$(dirname "$0")/.."
source bench/lib/fifty_photos.bash
start_beside_imagemagick export "$@"

cat >"$work/magick.sh" <<SH
for f in "$work"/pics/*.jpg; do
    "$convert" "\$f" -resize 300x200 -quality 75 "$work/magick/\$(basename "\$f")"
done
SH

hyperfine --warmup 1 --runs "$runs" --export-markdown "$work/result.md" \
    --prepare "rm -rf '$work/web' && mkdir -p '$work/web'" \
    -n "glimmerly-tool export" "$tool export '$work/web/Show.htm' $work/pics/*.jpg" \
    -n "ImageMagick convert x 50" "bash '$work/magick.sh'"
cat "$work/result.md"
