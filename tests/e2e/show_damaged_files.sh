#!/usr/bin/env bash
# Damaged and hostile pictures in the folder never stop the show: it steps
# over them (the previous picture stays, or what arrived of a cut JPEG) and
# ends normally after its pass; every Down shows its step's picture.
source "$(dirname "$0")/lib/show_env.bash"

le16() { printf '\\x%02x\\x%02x' $(($1 & 255)) $((($1 >> 8) & 255)); }
le32() { printf '\\x%02x\\x%02x\\x%02x\\x%02x' $(($1 & 255)) $((($1 >> 8) & 255)) \
    $((($1 >> 16) & 255)) $((($1 >> 24) & 255)); }

e2e_start_xvfb
show=$(e2e_show_folder damaged)
# Sorted by name, a good picture of its own colour after each damaged file
# that is refused whole, so that every step shows whether Down moved on.
bmp "$show/1.bmp" 200 100 C02010
# Not a JPEG at all.
head -c 5000 /dev/urandom >"$show/2_garbage.jpg"
bmp "$show/3.bmp" 200 100 10C020
# A JPEG cut off after its first kilobyte: what arrived is shown (a 640 x 480
# grey picture; the rest is filled in as the decoder does).
jpg "$E2E_WORK/full.jpg" 640 480 808080
head -c 1024 "$E2E_WORK/full.jpg" >"$show/4_cut.jpg"
# A BMP cut off in the middle of its rows.
bmp "$E2E_WORK/full.bmp" 200 100 FFFFFF
head -c 30000 "$E2E_WORK/full.bmp" >"$show/5_truncated.bmp"
bmp "$show/6.bmp" 200 100 C0C020
# A header that claims 60000 x 60000 pixels with no rows behind it.
printf '%b' "BM$(le32 70)$(le32 0)$(le32 54)$(le32 40)$(le32 60000)$(le32 60000)$(le16 1)$(le16 24)$(le32 0)$(le32 16)$(le32 0)$(le32 0)$(le32 0)$(le32 0)" \
    >"$show/7_hostile.bmp"
bmp "$show/8.bmp" 200 100 20C0C0
# An empty file.
: >"$show/9_empty.jpg"
bmp "$show/9z.bmp" 200 100 2010C0

e2e_start_show "$show/glimmerly"
wait_region_colour 412 334 200 100 C02010 0 20 || fail "first picture not shown"
keys space

# Down, then the centre of the screen must be COLOUR: the new picture, or
# the one before it when the file is refused.
step() {
    local name=$1 colour=$2
    keys Down
    wait_region_colour 412 334 200 100 "$colour" 0 6 || fail "after Down to $name the screen is not $colour"
    kill -0 "$SHOW_PID" 2>/dev/null || fail "the show died on $name"
}
# A refused file keeps the previous picture: the screen must not change.
refused() {
    local name=$1 colour=$2
    keys Down
    sleep 1
    shot "$E2E_WORK/after-$name.png"
    [ "$(region_not_colour "$E2E_WORK/after-$name.png" 412 334 200 100 "$colour")" = "0" ] ||
        fail "$name replaced the previous picture"
    kill -0 "$SHOW_PID" 2>/dev/null || fail "the show died on $name"
}
refused 2_garbage.jpg C02010
step 3.bmp 10C020
step 4_cut.jpg 808080
refused 5_truncated.bmp 808080
step 6.bmp C0C020
refused 7_hostile.bmp C0C020
step 8.bmp 20C0C0
refused 9_empty.jpg 20C0C0
step 9z.bmp 2010C0

# Past the last picture the show ends by itself.
keys Down
e2e_wait_show 10 || fail "the show did not end after its pass"
[ "$SHOW_STATUS" = "0" ] || fail "exit status $SHOW_STATUS"
echo "PASS"
