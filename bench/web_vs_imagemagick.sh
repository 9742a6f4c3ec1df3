#!/usr/bin/env bash
# A web show of 50 pictures of 3000 x 2000 through glimmerly-tool web
# (decode, box reduction into 1920 x 1080, JPEG at quality 85, plus the
# page), beside ImageMagick doing only the pictures, one process per file as
# a script would: /usr/bin/convert IN -resize 1920x1080 -quality 85 OUT.
# Both run on the same files in the same hyperfine session; the goal is at
# most half ImageMagick's time.
#
#   bash bench/web_vs_imagemagick.sh [build-dir] [runs]
set -euo pipefail
cd "$(dirname "$0")/.."
source bench/lib/fifty_photos.bash
start_beside_imagemagick web "$@"

cat >"$work/magick.sh" <<SH
for f in "$work"/pics/*.jpg; do
    "$convert" "\$f" -resize 1920x1080 -quality 85 "$work/magick/\$(basename "\$f")"
done
SH

# The same size from both: 1620 x 1080.
mkdir -p "$work/check"
"$tool" web "$work/check/Show.html" "$work/pics/p01.jpg" >/dev/null
"$convert" "$work/pics/p01.jpg" -resize 1920x1080 -quality 85 "$work/check/magick.jpg"
echo "sizes: $(identify -format '%wx%h q%Q' "$work/check/Show files/p01.jpg") (web)," \
    "$(identify -format '%wx%h q%Q' "$work/check/magick.jpg") (ImageMagick)"

hyperfine --warmup 1 --runs "$runs" --export-markdown "$work/result.md" \
    --prepare "rm -rf '$work/site' && mkdir -p '$work/site'" \
    -n "glimmerly-tool web" "$tool web '$work/site/Show.html' '$work/pics'" \
    -n "ImageMagick convert x 50" "bash '$work/magick.sh'"
cat "$work/result.md"
