#!/usr/bin/env bash
# glimmerly-tool export and extract run the menu commands' code with the
# save dialog answered from the command line: the RealPix files byte for
# byte, pictures that djpeg decodes as baseline 4:2:0 JFIF at 72 dpi and
# quality 75, the data-folder refusal with its true cause, every kind of
# picture the player shows exported upright, a text file refusing the whole
# export before anything is written, and extracted files identical to what
# was packed.
source "$(dirname "$0")/lib/show_env.bash"
[ -x "$TOOL" ] || fail "no glimmerly-tool at $TOOL"
# No display: the tool's messages stay on standard error, with no box.
unset DISPLAY WAYLAND_DISPLAY
IDENTIFY=/usr/bin/identify

pics="$E2E_WORK/pics"
mkdir -p "$pics"
"$CONVERT" -size 640x480 gradient:red-blue -quality 92 "$pics/a.jpg"
"$CONVERT" -size 480x640 plasma:fractal -seed 3 -quality 92 "$pics/b.jpg"
"$CONVERT" -size 1000x200 gradient:yellow-green -quality 92 "$pics/c.jpg"
bmp "$pics/d.bmp" 64 48 2010C0

web="$E2E_WORK/web"
mkdir -p "$web"
"$TOOL" export "$web/Trip" "$pics/a.jpg" "$pics/b.jpg" "$pics/c.jpg" 2>"$E2E_WORK/err.txt" ||
    fail "export failed: $(cat "$E2E_WORK/err.txt")"
[ -s "$web/Trip.htm" ] || fail "no Trip.htm"
data="$web/Trip data"
[ "$(ls "$data" | tr '\n' ' ')" = "image0.jpg image1.jpg image2.jpg realpix.rp realpix.rpm " ] ||
    fail "data folder holds: $(ls "$data")"
[ "$(od -An -tx1 -v "$data/realpix.rpm" | tr -d ' \n')" = "$(printf 'file://realpix.rp\r' | od -An -tx1 -v | tr -d ' \n')" ] ||
    fail "realpix.rpm is $(od -An -c "$data/realpix.rpm")"
for f in "$web/Trip.htm" "$data/realpix.rp" "$data/realpix.rpm"; do
    [ "$(tr -d -c '\n' <"$f" | wc -c)" -eq 0 ] || fail "$f holds a line feed"
done
grep -q 'SRC="Trip data/realpix.rpm"  WIDTH=300 HEIGHT=200' "$web/Trip.htm" || fail "page line 10"
grep -q 'duration="12000"' "$data/realpix.rp" || fail "timeline duration"

sizes=("267 200" "150 200" "300 60")
for i in 0 1 2; do
    f="$data/image$i.jpg"
    djpeg -outfile "$E2E_WORK/decoded.ppm" "$f" 2>"$E2E_WORK/djpeg.txt" || fail "djpeg cannot decode $f"
    [ -s "$E2E_WORK/djpeg.txt" ] && fail "djpeg warned on $f: $(cat "$E2E_WORK/djpeg.txt")"
    [ "$(sed -n 2p "$E2E_WORK/decoded.ppm")" = "${sizes[$i]}" ] ||
        fail "image$i is $(sed -n 2p "$E2E_WORK/decoded.ppm"), not ${sizes[$i]}"
    facts=$("$IDENTIFY" -format '%[jpeg:sampling-factor] %x %y %[interlace] %Q %[jpeg:colorspace]' "$f")
    [ "$facts" = "2x2,1x1,1x1 72 72 None 75 2" ] || fail "image$i: $facts"
    # Baseline: the frame starts with SOF0.
    od -An -tx1 -v "$f" | tr -d '\n' | grep -q 'ff c0 00 11 08' || fail "image$i is not baseline"
done

# The data folder exists now: the dialog's check refuses the name.
if "$TOOL" export "$web/Trip.htm" "$pics/a.jpg" 2>"$E2E_WORK/err.txt"; then
    fail "a second export into Trip data succeeded"
fi
grep -q 'The folder: "Trip data" already exists.  Please choose a different name' "$E2E_WORK/err.txt" ||
    fail "no folder message: $(cat "$E2E_WORK/err.txt")"

# A JPEG stored turned, a PNG and a BMP: all three go in, upright, fitted.
"$GLIMMERLY_MAKE_PHOTO" "$pics/turned.jpg" 300 400 --orientation 6
"$CONVERT" -size 100x50 "xc:#10C020" "$pics/e.png"
"$TOOL" export "$web/Mixed" "$pics/turned.jpg" "$pics/e.png" "$pics/d.bmp" 2>"$E2E_WORK/err.txt" ||
    fail "an export of a JPEG, a PNG and a BMP failed: $(cat "$E2E_WORK/err.txt")"
[ "$(ls "$web/Mixed data" | tr '\n' ' ')" = "image0.jpg image1.jpg image2.jpg realpix.rp realpix.rpm " ] ||
    fail "Mixed data holds: $(ls "$web/Mixed data")"
[ -s "$web/Mixed.htm" ] || fail "no Mixed.htm"
sizes=("150 200" "300 150" "267 200")
for i in 0 1 2; do
    djpeg -outfile "$E2E_WORK/decoded.ppm" "$web/Mixed data/image$i.jpg" || fail "djpeg cannot decode image$i"
    [ "$(sed -n 2p "$E2E_WORK/decoded.ppm")" = "${sizes[$i]}" ] ||
        fail "Mixed image$i is $(sed -n 2p "$E2E_WORK/decoded.ppm"), not ${sizes[$i]}"
done
# The turned photo upright: red top left, yellow bottom right.
for corner in "2 2 E02020" "128 2 20C020" "2 178 2020E0" "128 178 E0E020"; do
    read -r x y colour <<<"$corner"
    [ "$(region_not_colour "$web/Mixed data/image0.jpg" "$x" "$y" 20 20 "$colour" 8)" = 0 ] ||
        fail "the turned photo is not upright at $x,$y: $(pixel_of "$web/Mixed data/image0.jpg" "$x" "$y")"
done
[ "$(region_not_colour "$web/Mixed data/image1.jpg" 10 10 280 130 10C020 5)" = 0 ] || fail "the PNG's colour"

# A text file among them: named, and nothing at all is written.
printf 'just words\n' >"$pics/notes.jpg"
if "$TOOL" export "$web/Refused" "$pics/a.jpg" "$pics/notes.jpg" "$pics/e.png" 2>"$E2E_WORK/err.txt"; then
    fail "an export with a text file succeeded"
fi
grep -qx "glimmerly-tool export: $pics/notes.jpg: not a picture" "$E2E_WORK/err.txt" ||
    fail "the text file is not named: $(cat "$E2E_WORK/err.txt")"
[ ! -e "$web/Refused.htm" ] && [ ! -e "$web/Refused data" ] || fail "a refused export wrote: $(ls "$web")"

# A folder the user may not write into: the cause, not "already exists".
locked="$E2E_WORK/locked"
mkdir -p "$locked"
as_user=()
if [ "$(id -u)" = 0 ]; then
    # Root writes anywhere: run it as nobody, who may read all it needs.
    chmod 755 "$E2E_WORK" "$pics" && chmod 644 "$pics"/*
    as_user=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
else
    chmod 555 "$locked"
fi
if "${as_user[@]}" "$TOOL" export "$locked/Trip" "$pics/a.jpg" 2>"$E2E_WORK/err.txt"; then
    fail "an export into a folder without permission succeeded"
fi
grep -q 'The folder: "Trip data" cannot be created: Permission denied, or the disk is read-only.' "$E2E_WORK/err.txt" ||
    fail "the cause is not named: $(cat "$E2E_WORK/err.txt")"
grep -q 'already exists' "$E2E_WORK/err.txt" && fail "said to exist: $(cat "$E2E_WORK/err.txt")"
[ -z "$(ls -A "$locked")" ] || fail "something was written: $(ls -A "$locked")"
chmod 755 "$locked"

# Extract from a packed show gives back the packed bytes, by id: the show
# plays the highest id first, so pack gives the last picture id 0.
"$TOOL" pack --player "$PLAYER" "$E2E_WORK/show" "$pics/a.jpg" "$pics/b.jpg" "$pics/c.jpg" || fail "pack failed"
out="$E2E_WORK/out"
mkdir -p "$out"
"$TOOL" extract "$E2E_WORK/show" "$out" jpeg || fail "extract failed"
cmp "$out/image0.jpeg" "$pics/c.jpg" || fail "image0.jpeg differs from c.jpg"
cmp "$out/image1.jpeg" "$pics/b.jpg" || fail "image1.jpeg differs from b.jpg"
cmp "$out/image2.jpeg" "$pics/a.jpg" || fail "image2.jpeg differs from a.jpg"
"$TOOL" extract "$E2E_WORK/show" "$out" || fail "extract with the default extension failed"
[ -e "$out/image2.JPG" ] || fail "no image2.JPG"
if "$TOOL" extract "$E2E_WORK/show" "$E2E_WORK/nowhere" 2>/dev/null; then
    fail "extract into a missing folder succeeded"
fi
echo "PASS"
