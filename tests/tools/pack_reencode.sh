#!/usr/bin/env bash
# BMP, PNG, GIF and TIFF pictures are decoded by the program's own readers
# and importer and re-encoded as JPEG at quality 95, one line each; JPEG
# pictures are carried as they are; damaged ones are refused by name, all of
# them before anything is re-encoded, and no show is written.
source "$(dirname "$0")/lib/tool_env.bash"

pics="$WORK/pics"
mkdir -p "$pics"
# A picture with detail, so the re-encoding has something to keep.
"$CONVERT" -size 96x64 gradient:#C02010-#1040E0 "$pics/source.ppm"
"$CONVERT" "$pics/source.ppm" -type TrueColor BMP3:"$pics/one.bmp"
"$CONVERT" "$pics/source.ppm" "$pics/two.png"
"$CONVERT" "$pics/source.ppm" "$pics/three.gif"
"$CONVERT" "$pics/source.ppm" -compress none "$pics/four.tiff"
"$CONVERT" "$pics/source.ppm" -quality 90 "$pics/five.jpg"

run_tool pack "$WORK/show" "$pics/one.bmp" "$pics/two.png" "$pics/three.gif" "$pics/four.tiff" "$pics/five.jpg"
[ "$STATUS" = 0 ] || fail "pack: status $STATUS: $ERR"
for name in one.bmp two.png three.gif four.tiff; do
    grep -qx "glimmerly-tool pack: $pics/$name re-encoded as JPEG (quality 95)" <<<"$OUT" ||
        fail "no line for $name: $OUT"
done
[ "$(wc -l <<<"$OUT")" = 4 ] || fail "more lines than the re-encoded pictures: $OUT"

# Played first to last: id 4 is one.bmp, id 0 five.jpg (carried unchanged).
unzip -p "$WORK/show" RT_RCDATA/0 | cmp -s - "$pics/five.jpg" || fail "the JPEG was not carried as it is"
for id in 1 2 3 4; do
    unzip -p "$WORK/show" "RT_RCDATA/$id" >"$WORK/entry$id.jpg"
    [ "$(head -c 3 "$WORK/entry$id.jpg" | od -An -tx1 | tr -d ' ')" = ffd8ff ] || fail "entry $id is not a JPEG"
    [ "$(/usr/bin/identify -format '%m %w %h %Q' "$WORK/entry$id.jpg")" = "JPEG 96 64 95" ] ||
        fail "entry $id: $(/usr/bin/identify -format '%m %w %h %Q' "$WORK/entry$id.jpg")"
    # Close to the source: JPEG at 95 loses little.
    error=$( (/usr/bin/compare -metric RMSE "$WORK/entry$id.jpg" "$pics/source.ppm" null: 2>&1 || true) |
        sed 's/.*(\(.*\)).*/\1/')
    python3 -c "import sys; sys.exit(0 if float('$error') < 0.03 else 1)" || fail "entry $id differs by $error"
done

# A TIFF whose orientation says it is stored turned a quarter: re-encoded
# upright (the corner markers where they belong).
"$GLIMMERLY_MAKE_PHOTO" "$pics/turned.jpg" 120 80 --orientation 6 --sampling 444 --quality 100
"$CONVERT" "$pics/turned.jpg" -compress none -orient RightTop "$pics/turned.tif"
run_tool pack "$WORK/tiff-show" "$pics/turned.tif"
[ "$STATUS" = 0 ] || fail "turned TIFF: status $STATUS: $ERR"
grep -qx "glimmerly-tool pack: $pics/turned.tif re-encoded as JPEG (quality 95), turned upright" <<<"$OUT" ||
    fail "turned TIFF: $OUT"
unzip -p "$WORK/tiff-show" RT_RCDATA/0 >"$WORK/tiff.jpg"
[ "$(/usr/bin/identify -format '%w %h' "$WORK/tiff.jpg")" = "120 80" ] || fail "the TIFF is not upright in size"
corners=""
for point in "5 5" "114 5" "5 74" "114 74"; do
    corners+="$(/usr/bin/convert "$WORK/tiff.jpg" -format "%[hex:p{${point% *},${point#* }}]" info: | cut -c1-6) "
done
python3 - "$corners" <<'PY2' || fail "the TIFF's corners: $corners"
import sys
want = ["E02020", "20C020", "2020E0", "E0E020"]
got = sys.argv[1].split()
ok = all(all(abs(int(g[i:i + 2], 16) - int(w[i:i + 2], 16)) <= 24 for i in (0, 2, 4)) for g, w in zip(got, want))
sys.exit(0 if ok and len(got) == 4 else 1)
PY2

# A file that claims to be a PNG and is not, and a PNG cut short: refused
# by name with why, nothing written.
printf 'not a png' >"$pics/fake.png"
head -c 60 "$pics/two.png" >"$pics/cut.png"
run_tool pack "$WORK/bad" "$pics/two.png" "$pics/fake.png" "$pics/cut.png"
[ "$STATUS" = 1 ] || fail "fake PNG: status $STATUS"
grep -qx "glimmerly-tool pack: $pics/fake.png: not a picture" <<<"$ERR" || fail "fake PNG: $ERR"
grep -qx "glimmerly-tool pack: $pics/cut.png: damaged, or a format the importer does not read" <<<"$ERR" ||
    fail "cut PNG: $ERR"
tail -n1 <<<"$ERR" | grep -qx "glimmerly-tool pack: no show written: 2 pictures cannot go in" || fail "last line: $ERR"
[ -z "$OUT" ] || fail "pictures were re-encoded before the refusal: $OUT"
[ ! -e "$WORK/bad" ] || fail "a show was written with a damaged picture"
[ -z "$(ls "$WORK" | grep '^bad')" ] || fail "left files: $(ls "$WORK")"
echo "PASS"
