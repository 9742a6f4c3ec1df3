#!/usr/bin/env bash
# glimmerly-tool.exe under Wine against the Linux glimmerly-tool on the same
# inputs: the RealPix documents byte for byte and the exported pictures by
# decoded pixels, test cards by decoded pixels, composed screens byte for
# byte (JPEG and BMP through the program's readers, PNG, GIF and TIFF
# through the Windows Imaging Component and Qt), pack holding the same
# pictures, extract from a packed Windows show giving back exactly what
# was packed, phone photos stored turned packed upright the same way
# (losslessly and re-encoded), the same refusal of a file that is no
# picture, and web writing the same page and pictures.
source "$(dirname "$0")/lib/wine_env.bash"
[ -f "$WIN_TOOL" ] || fail "no glimmerly-tool.exe at $WIN_TOOL"
LINUX_TOOL="${GLIMMERLY_LINUX_TOOL:-}"
IDENTIFY=/usr/bin/identify
if [ ! -x "$LINUX_TOOL" ]; then
    echo "SKIP: no Linux glimmerly-tool to compare with (GLIMMERLY_LINUX_TOOL)"
    exit 77
fi

# Both decoded to the same pixels (ImageMagick counts the differing ones).
same_pixels() {
    [ "$("$COMPARE" -metric AE "$1" "$2" null: 2>&1 || true)" = "0" ]
}
win_tool() { "$WINE64" "$WIN_TOOL" "$@"; }

pics="$E2E_WORK/pics"
mkdir -p "$pics" "$E2E_WORK/linux" "$E2E_WORK/win"
"$CONVERT" -size 640x480 gradient:red-blue -quality 92 "$pics/a.jpg"
"$CONVERT" -size 480x640 plasma:fractal -seed 3 -quality 92 "$pics/b.jpg"
"$CONVERT" -size 1000x200 gradient:yellow-green -quality 92 "$pics/c.jpg"
"$CONVERT" -size 37x23 plasma:fractal -seed 5 -quality 80 "$pics/d.jpg"

# ---- export
"$LINUX_TOOL" export "$E2E_WORK/linux/Trip" "$pics"/?.jpg 2>"$E2E_WORK/err.txt" ||
    fail "Linux export failed: $(cat "$E2E_WORK/err.txt")"
win_tool export "$E2E_WORK/win/Trip" "$pics"/?.jpg >"$E2E_WORK/err.txt" 2>&1 ||
    fail "Windows export failed: $(cat "$E2E_WORK/err.txt")"
[ "$(cd "$E2E_WORK/linux" && find . | sort)" = "$(cd "$E2E_WORK/win" && find . | sort)" ] ||
    fail "the exports hold different files: $(cd "$E2E_WORK/win" && find . | sort | tr '\n' ' ')"
for doc in Trip.htm "Trip data/realpix.rp" "Trip data/realpix.rpm"; do
    cmp "$E2E_WORK/linux/$doc" "$E2E_WORK/win/$doc" || fail "$doc differs"
done
for i in 0 1 2 3; do
    same_pixels "$E2E_WORK/linux/Trip data/image$i.jpg" "$E2E_WORK/win/Trip data/image$i.jpg" ||
        fail "exported image$i decodes differently"
done
cmp -s "$E2E_WORK/linux/Trip data/image0.jpg" "$E2E_WORK/win/Trip data/image0.jpg" &&
    echo "exported pictures: the same bytes too" || echo "exported pictures: the same pixels"

# ---- testcard
mkdir -p "$E2E_WORK/linux/cards" "$E2E_WORK/win/cards"
"$LINUX_TOOL" testcard "$E2E_WORK/linux/cards" 2 || fail "Linux testcard failed"
win_tool testcard "$E2E_WORK/win/cards" 2 >"$E2E_WORK/err.txt" 2>&1 ||
    fail "Windows testcard failed: $(cat "$E2E_WORK/err.txt")"
[ "$(ls "$E2E_WORK/linux/cards")" = "$(ls "$E2E_WORK/win/cards")" ] || fail "different test card names"
for card in "$E2E_WORK/linux/cards"/*; do
    same_pixels "$card" "$E2E_WORK/win/cards/$(basename "$card")" || fail "$(basename "$card") differs"
done

# ---- compose
"$CONVERT" -size 90x60 gradient:'#C02010-#2010C0' -type TrueColor png24:"$pics/e.png"
"$CONVERT" -size 90x60 plasma:fractal -seed 7 -colors 64 "$pics/f.gif"
# 8-bit samples: how a decoder narrows 16-bit ones is its own matter.
"$CONVERT" -size 90x60 gradient:'#10C020-#C02010' -depth 8 -compress none "$pics/g.tif"
"$CONVERT" -size 50x70 gradient:'#802040-#40C0F0' -type TrueColor BMP3:"$pics/h.bmp"
for picture in a.jpg d.jpg e.png f.gif g.tif h.bmp; do
    for fit in "" --fit; do
        out="${picture%.*}$fit.png"
        "$LINUX_TOOL" compose $fit --screen 320x240 "$pics/$picture" "$E2E_WORK/linux/$out" 2>"$E2E_WORK/err.txt" ||
            fail "Linux compose of $picture failed: $(cat "$E2E_WORK/err.txt")"
        win_tool compose $fit --screen 320x240 "$pics/$picture" "$E2E_WORK/win/$out" >"$E2E_WORK/err.txt" 2>&1 ||
            fail "Windows compose of $picture failed: $(cat "$E2E_WORK/err.txt")"
        cmp "$E2E_WORK/linux/$out" "$E2E_WORK/win/$out" || fail "composed $out differs"
    done
done

# ---- pack: the same pictures with the same ids (a PNG re-encoded the same
# way from the same pixels), and extract giving back what was packed
"$LINUX_TOOL" pack "$E2E_WORK/linux/show" "$pics/a.jpg" "$pics/e.png" "$pics/d.jpg" \
    >"$E2E_WORK/err.txt" 2>&1 || fail "Linux pack failed: $(cat "$E2E_WORK/err.txt")"
win_tool pack "$E2E_WORK/win/show.exe" "$pics/a.jpg" "$pics/e.png" "$pics/d.jpg" \
    >"$E2E_WORK/err.txt" 2>&1 || fail "Windows pack failed: $(cat "$E2E_WORK/err.txt")"
[ "$("$LINUX_TOOL" list "$E2E_WORK/linux/show")" = "$(win_tool list "$E2E_WORK/win/show.exe" | tr -d '\r')" ] ||
    fail "the shows hold different pictures: $(win_tool list "$E2E_WORK/win/show.exe" | tr '\r\n' '  ')"
mkdir -p "$E2E_WORK/win/extracted"
win_tool extract "$E2E_WORK/win/show.exe" "$E2E_WORK/win/extracted" >"$E2E_WORK/err.txt" 2>&1 ||
    fail "extract failed: $(cat "$E2E_WORK/err.txt")"
[ "$(ls "$E2E_WORK/win/extracted" | tr '\n' ' ')" = "image0.JPG image1.JPG image2.JPG " ] ||
    fail "extracted: $(ls "$E2E_WORK/win/extracted")"
# The first picture given has the highest id.
cmp "$pics/d.jpg" "$E2E_WORK/win/extracted/image0.JPG" || fail "image0 is not d.jpg"
cmp "$pics/a.jpg" "$E2E_WORK/win/extracted/image2.JPG" || fail "image2 is not a.jpg"
rmse=$("$COMPARE" -metric RMSE "$pics/e.png" "$E2E_WORK/win/extracted/image1.JPG" null: 2>&1 || true)
python3 -c "import sys; sys.exit(0 if float('$rmse'.split('(')[1].split(')')[0]) < 0.03 else 1)" ||
    fail "image1 is not the PNG re-encoded (RMSE $rmse)"
# ---- pack of photos stored turned: upright the same way on both systems,
# the lossless turn byte for byte; a text file refused with the same words.
make_photo="$(dirname "$LINUX_TOOL")/../tests/tools/glimmerly-make-photo"
if [ -x "$make_photo" ]; then
    "$make_photo" "$pics/lossless.jpg" 480 640 --orientation 6 --sampling 422 --detail
    "$make_photo" "$pics/reencoded.jpg" 450 600 --orientation 8 --sampling 420 --detail
    for photo in lossless reencoded; do
        "$LINUX_TOOL" pack "$E2E_WORK/linux/$photo" "$pics/$photo.jpg" >"$E2E_WORK/linux/$photo.txt" 2>&1 ||
            fail "Linux pack of $photo.jpg failed: $(cat "$E2E_WORK/linux/$photo.txt")"
        win_tool pack "$E2E_WORK/win/$photo.exe" "$pics/$photo.jpg" >"$E2E_WORK/win/$photo.txt" 2>&1 ||
            fail "Windows pack of $photo.jpg failed: $(cat "$E2E_WORK/win/$photo.txt")"
        grep -q "$photo.jpg turned upright" "$E2E_WORK/win/$photo.txt" || fail "Windows: $(cat "$E2E_WORK/win/$photo.txt")"
        mkdir -p "$E2E_WORK/win/$photo" "$E2E_WORK/linux/$photo-out"
        win_tool extract "$E2E_WORK/win/$photo.exe" "$E2E_WORK/win/$photo" >/dev/null 2>&1 || fail "extract of $photo"
        "$LINUX_TOOL" extract "$E2E_WORK/linux/$photo" "$E2E_WORK/linux/$photo-out" || fail "Linux extract of $photo"
        same_pixels "$E2E_WORK/linux/$photo-out/image0.JPG" "$E2E_WORK/win/$photo/image0.JPG" ||
            fail "$photo.jpg was turned differently on Windows"
    done
    cmp "$E2E_WORK/linux/lossless-out/image0.JPG" "$E2E_WORK/win/lossless/image0.JPG" ||
        fail "the lossless turn differs in its bytes"
    [ "$("$IDENTIFY" -format '%w %h %[orientation]' "$E2E_WORK/win/lossless/image0.JPG")" = "480 640 TopLeft" ] ||
        fail "the Windows show's photo is not upright"
else
    echo "no glimmerly-make-photo beside the Linux tool: turned photos not compared"
fi
printf 'just words\n' >"$pics/notes.jpg"
status=0
win_tool pack "$E2E_WORK/win/refused.exe" "$pics/a.jpg" "$pics/notes.jpg" >"$E2E_WORK/err.txt" 2>&1 || status=$?
[ "$status" = 1 ] || fail "Windows pack of a text file: status $status"
grep -q "notes.jpg: not a picture" "$E2E_WORK/err.txt" || fail "Windows refusal: $(cat "$E2E_WORK/err.txt")"
[ ! -e "$E2E_WORK/win/refused.exe" ] || fail "Windows wrote a show with a text file in it"

# ---- web: the same page byte for byte (it names its pictures relatively),
# the same pictures by decoded pixels
"$LINUX_TOOL" web --size 300x200 --names "$E2E_WORK/linux/Web.html" "$pics/a.jpg" "$pics/e.png" "$pics/h.bmp" \
    >"$E2E_WORK/err.txt" 2>&1 || fail "Linux web failed: $(cat "$E2E_WORK/err.txt")"
win_tool web --size 300x200 --names "$E2E_WORK/win/Web.html" "$pics/a.jpg" "$pics/e.png" "$pics/h.bmp" \
    >"$E2E_WORK/err.txt" 2>&1 || fail "Windows web failed: $(cat "$E2E_WORK/err.txt")"
cmp "$E2E_WORK/linux/Web.html" "$E2E_WORK/win/Web.html" || fail "the web pages differ"
[ "$(ls "$E2E_WORK/win/Web files" | tr '\n' ' ')" = "a.jpg e.jpg h.jpg " ] ||
    fail "the web folder holds $(ls "$E2E_WORK/win/Web files")"
for picture in a e h; do
    same_pixels "$E2E_WORK/linux/Web files/$picture.jpg" "$E2E_WORK/win/Web files/$picture.jpg" ||
        fail "the web show's $picture.jpg decodes differently"
done
echo "PASS"
