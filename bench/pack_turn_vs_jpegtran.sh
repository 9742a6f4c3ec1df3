#!/usr/bin/env bash
# Packing a 4000 x 3000 phone photo stored turned (EXIF orientation 6) beside
# the bare rotation: jpegtran -rotate 90 (libjpeg-turbo-progs) turning the
# same file, in the same hyperfine run. Two photos: 4:2:2, whose whole
# blocks turn losslessly (jpegtran -perfect too), and 4:2:0, whose last half
# block row allows no lossless turn: pack re-encodes it, jpegtran -rotate 90
# leaves its edge blocks where they were. Also pack of the same photo
# stored upright: what a show costs to write without any turning.
#
#   bash bench/pack_turn_vs_jpegtran.sh [build-dir] [runs]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
runs=${2:-15}
tool="$build/tools/glimmerly-tool"
make_photo="$build/tests/tools/glimmerly-make-photo"
for need in "$tool" "$make_photo"; do
    [ -x "$need" ] || { echo "no $need (build the tool and the tests first)" >&2; exit 1; }
done
command -v hyperfine >/dev/null || { echo "hyperfine is needed (scripts/install-deps.sh)" >&2; exit 1; }
work=$(mktemp -d "${TMPDIR:-/tmp}/glimmerly-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT
unset DISPLAY WAYLAND_DISPLAY

"$make_photo" "$work/p422.jpg" 3000 4000 --orientation 6 --sampling 422 --detail --quality 90 --thumbnail
"$make_photo" "$work/p420.jpg" 3000 4000 --orientation 6 --sampling 420 --detail --quality 90 --thumbnail
"$make_photo" "$work/upright.jpg" 4000 3000 --sampling 420 --detail --quality 90 --thumbnail
echo "4:2:2 $(stat -c %s "$work/p422.jpg") bytes, 4:2:0 $(stat -c %s "$work/p420.jpg") bytes, $(nproc) cores"
hyperfine -N -w 2 -r "$runs" \
    -n "pack 4:2:2 (lossless)" "$tool pack $work/show422 $work/p422.jpg" \
    -n "jpegtran -perfect -rotate 90, 4:2:2" "jpegtran -perfect -rotate 90 -outfile $work/j422.jpg $work/p422.jpg" \
    -n "pack 4:2:0 (re-encoded)" "$tool pack $work/show420 $work/p420.jpg" \
    -n "jpegtran -rotate 90, 4:2:0" "jpegtran -rotate 90 -outfile $work/j420.jpg $work/p420.jpg" \
    -n "pack, stored upright" "$tool pack $work/showup $work/upright.jpg"
