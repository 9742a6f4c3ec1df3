#!/usr/bin/env bash
# glimmerly-tool web writes the page and its folder: the pictures fitted
# into the box and never enlarged, JPEG at quality 85, under their own names
# (numbered when two would clash), in the order given or the folder's show
# order (natural by default); what cannot be shown is left out with a line;
# wrong arguments and an existing folder are refused and leave nothing
# behind.
source "$(dirname "$0")/lib/tool_env.bash"

pics="$WORK/pics"
mkdir -p "$pics" "$WORK/site"
picture "$pics/b big.jpg" 3000 2000 C02010
picture "$pics/a.png" 800 600 10C020
picture "$pics/C.bmp" 640 480 2010C0
picture "$pics/a.jpg" 64 48 808080
picture "$pics/A.JPEG" 64 48 808080
echo "not a picture" >"$pics/broken.jpg"
echo "notes" >"$pics/notes.txt"

# The order given; the box by default; names kept, numbered on a clash.
run_tool web "$WORK/site/Show" "$pics/b big.jpg" "$pics/a.png" "$pics/notes.txt" "$pics/C.bmp" \
    "$pics/broken.jpg" "$pics/a.jpg" "$pics/A.JPEG"
[ "$STATUS" = 0 ] || fail "web: status $STATUS: $ERR"
page="$WORK/site/Show.html"
files="$WORK/site/Show files"
[ -f "$page" ] || fail "no page with .html added"
grep -qx "glimmerly-tool web: $pics/notes.txt: not a picture; left out" <<<"$ERR" ||
    fail "no line for the text file: $ERR"
grep -qx "glimmerly-tool web: $pics/broken.jpg: not a picture; left out" <<<"$ERR" ||
    fail "no line for the broken picture: $ERR"
[ "$(grep -c 'left out' <<<"$ERR")" = 2 ] || fail "not one line each: $ERR"
[ "$(cd "$files" && ls | tr '\n' '|')" = "A (3).jpg|C.jpg|a (2).jpg|a.jpg|b big.jpg|" ] ||
    fail "the folder holds $(ls "$files" | tr '\n' '|')"
[ "$(identify -format '%wx%h %Q' "$files/b big.jpg")" = "1620x1080 85" ] || fail "the large picture is not fitted at 85"
[ "$(identify -format '%wx%h' "$files/a.jpg")" = "800x600" ] || fail "a picture that fits was resized"
[ "$(identify -format '%wx%h' "$files/a (2).jpg")" = "64x48" ] || fail "a small picture was enlarged"
[ "$(identify -format '%wx%h' "$files/C.jpg")" = "640x480" ] || fail "the BMP picture is not there"
order=$(grep -o '"src":"[^"]*","name":"[^"]*"' "$page" | tr '\n' '|')
want='"src":"Show%20files/b%20big.jpg","name":"b big.jpg"|"src":"Show%20files/a.jpg","name":"a.png"|'
want+='"src":"Show%20files/C.jpg","name":"C.bmp"|"src":"Show%20files/a%20%282%29.jpg","name":"a.jpg"|'
want+='"src":"Show%20files/A%20%283%29.jpg","name":"A.JPEG"|'
[ "$order" = "$want" ] || fail "the page lists $order"
grep -q '{"seconds":5,"fade":2,"names":false,' "$page" || fail "the player's pace and fade are not the defaults"
grep -q '<title>Show</title>' "$page" || fail "no title"
! grep -qE 'https?:|src="//|<link' "$page" || fail "the page names something outside"

# A folder: its pictures in natural order; the options.
run_tool web --size 100x100 --seconds 2.5 --fade=0 --names "$WORK/site/By name.htm" "$pics"
[ "$STATUS" = 0 ] || fail "web of a folder: status $STATUS: $ERR"
names=$(grep -o '"name":"[^"]*"' "$WORK/site/By name.htm" | tr '\n' ' ')
[ "$names" = '"name":"A.JPEG" "name":"a.jpg" "name":"a.png" "name":"b big.jpg" "name":"C.bmp" ' ] ||
    fail "the folder's order is $names"
[ "$(identify -format '%wx%h' "$WORK/site/By name files/b big.jpg")" = "100x67" ] || fail "--size is not the box"
grep -q '{"seconds":2.5,"fade":0,"names":true,' "$WORK/site/By name.htm" || fail "the options are not in the page"

# The same page again: its folder exists, so nothing changes.
before=$(cksum <"$page")
run_tool web "$WORK/site/Show.html" "$pics/a.jpg"
[ "$STATUS" = 1 ] && grep -q "exists already" <<<"$ERR" || fail "an existing folder: $STATUS $ERR"
[ "$(cksum <"$page")" = "$before" ] || fail "the page was changed"

# Nothing readable: nothing written. A page of the name is replaced.
echo "old" >"$WORK/site/Old.html"
run_tool web "$WORK/site/None.html" "$pics/broken.jpg" "$pics/notes.txt"
[ "$STATUS" = 1 ] && [ ! -e "$WORK/site/None.html" ] && [ ! -e "$WORK/site/None files" ] ||
    fail "nothing readable: status $STATUS, $(ls "$WORK/site")"
run_tool web "$WORK/site/Old.html" "$pics/a.jpg"
[ "$STATUS" = 0 ] && grep -q 'Old%20files/a.jpg' "$WORK/site/Old.html" || fail "the old page was not replaced"
[ -z "$(ls "$WORK/site" | grep -v -e '\.html$' -e '\.htm$' -e ' files$')" ] || fail "a scratch file was left: $(ls "$WORK/site")"

# A full disk: what was written is taken away again, and no page is left.
if [ "$(id -u)" = 0 ] && mkdir -p "$WORK/full" &&
    mount -t tmpfs -o size=160k tmpfs "$WORK/full" 2>/dev/null; then
    trap 'umount "$WORK/full" 2>/dev/null || true; rm -rf "$WORK"' EXIT
    "$CONVERT" -size 900x700 xc: +noise Random -quality 95 "$pics/noise.jpg"
    run_tool web "$WORK/full/Full.html" "$pics/a.jpg" "$pics/noise.jpg"
    [ "$STATUS" = 1 ] && grep -q "nothing written" <<<"$ERR" || fail "a full disk: status $STATUS: $ERR"
    [ -z "$(ls -A "$WORK/full")" ] || fail "a full disk left $(ls -A "$WORK/full")"
    umount "$WORK/full"
else
    echo "SKIP: the full-disk case needs root to mount a small tmpfs"
fi

# Wrong arguments.
for args in "--size 0x5 x.html $pics/a.jpg" "--size 100 x.html $pics/a.jpg" "--seconds abc x.html $pics/a.jpg" \
            "--fade -1 x.html $pics/a.jpg" "--loud x.html $pics/a.jpg" "x.html" "x.html $pics $pics/a.jpg"; do
    # shellcheck disable=SC2086
    run_tool web $args
    [ "$STATUS" = 2 ] || fail "web $args: status $STATUS"
done
[ ! -e x.html ] && [ ! -e "x files" ] || fail "wrong arguments wrote something"
# A phone photo stored turned comes out upright.
"$GLIMMERLY_MAKE_PHOTO" "$WORK/phone.jpg" 300 400 --orientation 6
run_tool web --size 150x150 "$WORK/site/Phone" "$WORK/phone.jpg"
[ "$STATUS" = 0 ] || fail "web of a turned photo: status $STATUS: $ERR"
[ "$(identify -format '%wx%h' "$WORK/site/Phone files/phone.jpg")" = "113x150" ] ||
    fail "the turned photo is $(identify -format '%wx%h' "$WORK/site/Phone files/phone.jpg")"
[ "$(convert "$WORK/site/Phone files/phone.jpg" -format '%[hex:p{5,5}]' info: | cut -c1-2)" = E0 ] ||
    fail "the turned photo's top left is not red"
echo "PASS"
