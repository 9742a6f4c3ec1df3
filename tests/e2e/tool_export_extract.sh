#!/usr/bin/env bash
# glimmerly-tool export and extract run the menu commands' code with the
# save dialog answered from the command line: the RealPix files byte for
# byte, pictures that djpeg decodes as baseline 4:2:0 JFIF at 72 dpi and
# quality 75, the data-folder refusal, a BMP stopping the export, and
# extracted files identical to what was packed.
source "$(dirname "$0")/lib/show_env.bash"
[ -x "$TOOL" ] || fail "no glimmerly-tool at $TOOL"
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

# A BMP third in the list: two pictures, the message, nothing more.
if "$TOOL" export "$web/Mixed" "$pics/a.jpg" "$pics/b.jpg" "$pics/d.bmp" "$pics/c.jpg" \
    2>"$E2E_WORK/err.txt"; then
    fail "an export with a BMP succeeded"
fi
grep -q 'Unable to read a source image.' "$E2E_WORK/err.txt" || fail "no read message"
[ "$(ls "$web/Mixed data" | tr '\n' ' ')" = "image0.jpg image1.jpg " ] ||
    fail "Mixed data holds: $(ls "$web/Mixed data")"
[ ! -e "$web/Mixed.htm" ] || fail "the page was written after the failure"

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
