#!/usr/bin/env bash
# A 4000 x 3000 phone photo stored turned (EXIF orientation 6) goes into a
# show upright: losslessly when its blocks allow it (4:2:2: the embedded
# picture decodes to exactly what jpegtran's lossless turn decodes to, the
# source's pixels turned within the decoder's rounding, and keeps its
# quantisation), re-encoded at quality 95 when they
# do not (4:2:0, whose 3000 rows end in half a block row); either way its
# EXIF orientation says upright and its date taken stays.
source "$(dirname "$0")/lib/tool_env.bash"
MAKE_PHOTO="${GLIMMERLY_MAKE_PHOTO:?GLIMMERLY_MAKE_PHOTO not set}"
IDENTIFY=/usr/bin/identify
COMPARE=/usr/bin/compare

# The source decoded and turned as a viewer honouring its orientation shows it.
upright_source() {
    djpeg -outfile "$WORK/stored.ppm" "$1"
    "$CONVERT" "$WORK/stored.ppm" -rotate 90 "$WORK/upright.ppm"
}
embedded() {
    unzip -p "$WORK/show" RT_RCDATA/0 >"$WORK/embedded.jpg"
    djpeg -outfile "$WORK/embedded.ppm" "$WORK/embedded.jpg"
}
metric() {
    ("$COMPARE" -metric "$1" "$WORK/embedded.ppm" "$WORK/upright.ppm" null: 2>&1 || true) | sed 's/.*(\(.*\)).*/\1/'
}

"$MAKE_PHOTO" "$WORK/phone.jpg" 3000 4000 --orientation 6 --sampling 422 --detail --quality 92 \
    --date "2024:06:01 09:30:00" --thumbnail
[ "$("$IDENTIFY" -format '%w %h %[orientation]' "$WORK/phone.jpg")" = "4000 3000 RightTop" ] || fail "the fixture"
run_tool pack "$WORK/show" "$WORK/phone.jpg"
[ "$STATUS" = 0 ] || fail "pack: status $STATUS: $ERR"
[ "$OUT" = "glimmerly-tool pack: $WORK/phone.jpg turned upright, losslessly" ] || fail "pack said: $OUT"
embedded
[ "$("$IDENTIFY" -format '%w %h %[orientation] %Q %[EXIF:DateTimeOriginal]' "$WORK/embedded.jpg")" = \
  "3000 4000 TopLeft 92 2024:06:01 09:30:00" ] ||
    fail "embedded: $("$IDENTIFY" -format '%w %h %[orientation] %Q %[EXIF:DateTimeOriginal]' "$WORK/embedded.jpg")"
# The same blocks as jpegtran's own lossless turn: the same pixels decoded.
jpegtran -perfect -rotate 90 -outfile "$WORK/jpegtran.jpg" "$WORK/phone.jpg" || fail "jpegtran refused a perfect turn"
djpeg "$WORK/jpegtran.jpg" | cmp -s - "$WORK/embedded.ppm" || fail "the pixels differ from jpegtran's lossless turn"
upright_source "$WORK/phone.jpg"
# Against the source decoded and then turned: a decoder rounds a turned
# block's pixels a level or so differently.
peak=$(metric PAE)
python3 -c "import sys; sys.exit(0 if float('$peak') <= 6 / 255 else 1)" || fail "lossless: pixels differ by up to $peak"
error=$(metric RMSE)
python3 -c "import sys; sys.exit(0 if float('$error') < 0.002 else 1)" || fail "lossless: RMSE $error"

# 4:2:0 at the same size: no lossless turn brings its half block row to the
# left edge without cutting it, so every pixel is encoded again.
"$MAKE_PHOTO" "$WORK/phone.jpg" 3000 4000 --orientation 6 --sampling 420 --detail --quality 92
run_tool pack "$WORK/show" "$WORK/phone.jpg"
[ "$STATUS" = 0 ] || fail "pack 4:2:0: status $STATUS: $ERR"
grep -q "turned upright, re-encoded at quality 95 (its size allows no lossless turn)" <<<"$OUT" || fail "4:2:0: $OUT"
embedded
[ "$("$IDENTIFY" -format '%w %h %[orientation] %Q' "$WORK/embedded.jpg")" = "3000 4000 TopLeft 95" ] ||
    fail "4:2:0 embedded: $("$IDENTIFY" -format '%w %h %[orientation] %Q' "$WORK/embedded.jpg")"
upright_source "$WORK/phone.jpg"
error=$(metric RMSE)
python3 -c "import sys; sys.exit(0 if float('$error') < 0.02 else 1)" || fail "re-encoded: RMSE $error"
echo "PASS"
