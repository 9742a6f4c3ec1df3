#!/usr/bin/env bash
# Photos as people keep them, through `glimmerly-tool play` and a packed
# show with the real player: phone-style JPEGs stored in each of the eight
# EXIF orientations show upright (the four corner colours where they belong),
# a folder without settings is fitted to the screen (--actual-size shows a
# large photo's middle), img1, img2, img10 play in that order, and
# --recursive finds pictures two folders down. Screenshots go to
# $GLIMMERLY_E2E_SHOTS when set.
source "$(dirname "$0")/lib/show_env.bash"
[ -x "$TOOL" ] || fail "no glimmerly-tool at $TOOL"
MAKE_PHOTO="${GLIMMERLY_MAKE_PHOTO:?GLIMMERLY_MAKE_PHOTO not set}"

e2e_start_xvfb
keep_shot() {
    if [ -n "${GLIMMERLY_E2E_SHOTS:-}" ]; then
        mkdir -p "$GLIMMERLY_E2E_SHOTS"
        cp "$E2E_WORK/poll.png" "$GLIMMERLY_E2E_SHOTS/$1.png"
    fi
}
# Remembered settings: pictures fitted to the screen, no row-by-row reveal.
fitted_prefs() {
    python3 - "$1" <<'PY'
import struct, sys
image = bytes(4) + struct.pack("<ff", 5.0, 0.0) + bytes([0, 0, 1, 1, 0, 1]) + bytes(130)
open(sys.argv[1], "wb").write(image)
PY
}
# The four corner markers of a 4:3 photo fitted to the 1024 x 768 screen.
wait_upright() {
    local what=$1
    wait_region_colour 60 60 300 200 E02020 8 15 || fail "$what: top left is not red"
    local shot="$E2E_WORK/poll.png"
    [ "$(region_not_colour "$shot" 664 60 300 200 20C020 8)" = 0 ] || fail "$what: top right is not green"
    [ "$(region_not_colour "$shot" 60 508 300 200 2020E0 8)" = 0 ] || fail "$what: bottom left is not blue"
    [ "$(region_not_colour "$shot" 664 508 300 200 E0E020 8)" = 0 ] || fail "$what: bottom right is not yellow"
    keep_shot "$what"
}

# ---- The eight orientations through play.
photos="$E2E_WORK/phone"
mkdir -p "$photos"
# Odd ones 640 x 480 in 4:2:2, whole blocks: turned losslessly. Even ones
# 600 x 450 in 4:2:0, part blocks at the edges: re-encoded.
for o in 1 2 3 4 5 6 7 8; do
    size=(640 480 --sampling 422)
    [ $((o % 2)) = 0 ] && size=(600 450 --sampling 420)
    "$MAKE_PHOTO" "$photos/IMG_000$o.jpg" "${size[@]}" --orientation "$o" --date "2023:0$o:01 12:00:00"
done
fitted_prefs "$photos/prefs.dat"
e2e_start_show "$TOOL" play --player "$PLAYER" "$photos"
wait_upright "play orientation 1"
keys space
for o in 2 3 4 5 6 7 8; do
    keys Down
    wait_upright "play orientation $o"
done
keys Escape
e2e_wait_show 10 || fail "play did not end"
[ "$SHOW_STATUS" = 0 ] || fail "play: status $SHOW_STATUS: $(cat "$E2E_WORK/show.log")"

# ---- The same eight through a packed show.
mkdir -p "$E2E_WORK/packed"
"$TOOL" pack --player "$PLAYER" --order date "$E2E_WORK/packed/holiday" "$photos" >"$E2E_WORK/pack.log" 2>&1 ||
    fail "pack failed: $(cat "$E2E_WORK/pack.log")"
grep -q "IMG_0007.jpg turned upright, losslessly" "$E2E_WORK/pack.log" || fail "no lossless line: $(cat "$E2E_WORK/pack.log")"
grep -q "IMG_0008.jpg turned upright, re-encoded at quality 95" "$E2E_WORK/pack.log" ||
    fail "no re-encoded line: $(cat "$E2E_WORK/pack.log")"
fitted_prefs "$E2E_WORK/packed/prefs.dat"
e2e_start_show "$E2E_WORK/packed/holiday"
wait_upright "packed orientation 1"
keys space
for o in 2 3 4 5 6 7 8; do
    keys Down
    wait_upright "packed orientation $o"
done
keys Escape
e2e_wait_show 10 || fail "the packed show did not end"

# ---- A 2560 x 1600 photo in a folder without settings: fitted, 1024 x 640
# in the middle of the screen; with --actual-size, its middle.
big="$E2E_WORK/big"
mkdir -p "$big"
"$MAKE_PHOTO" "$big/wide.jpg" 2560 1600
e2e_start_show "$TOOL" play --player "$PLAYER" "$big"
wait_region_colour 20 80 400 260 E02020 8 15 || fail "fitted: the top left quarter is not red"
shot="$E2E_WORK/poll.png"
[ "$(region_not_colour "$shot" 0 0 1024 60 000000 0)" = 0 ] || fail "fitted: no black band above the photo"
[ "$(region_not_colour "$shot" 604 430 400 260 E0E020 8)" = 0 ] || fail "fitted: the bottom right quarter"
[ "$(region_not_colour "$shot" 0 708 1024 60 000000 0)" = 0 ] || fail "fitted: no black band below the photo"
keep_shot "fitted"
keys Escape
e2e_wait_show 10 || fail "fitted: play did not end"
e2e_start_show "$TOOL" play --player "$PLAYER" --actual-size "$big"
wait_region_colour 20 20 460 340 E02020 8 15 || fail "actual size: the screen's top left is not red"
shot="$E2E_WORK/poll.png"
[ "$(region_not_colour "$shot" 544 408 460 340 E0E020 8)" = 0 ] || fail "actual size: the bottom right"
keep_shot "actual-size"
keys Escape
e2e_wait_show 10 || fail "actual size: play did not end"

# ---- Natural order, and pictures two folders down.
order="$E2E_WORK/order"
mkdir -p "$order/2021/summer"
jpg "$order/img10.jpg" 200 100 2010C0
jpg "$order/img2.jpg" 200 100 10C020
jpg "$order/img1.jpg" 200 100 C02010
jpg "$order/2021/summer/deep.jpg" 200 100 C0C0C0
python3 - "$order/prefs.dat" <<'PY'
import struct, sys
image = bytes(4) + struct.pack("<ff", 5.0, 0.0) + bytes([0, 0, 0, 1, 0, 1]) + bytes(130)
open(sys.argv[1], "wb").write(image)
PY
e2e_start_show "$TOOL" play --player "$PLAYER" "$order"
wait_region_colour 412 334 200 100 C02010 4 15 || fail "img1 did not come first"
keys space Down
wait_region_colour 412 334 200 100 10C020 4 6 || fail "img2 did not come second"
keys Down
wait_region_colour 412 334 200 100 2010C0 4 6 || fail "img10 did not come third"
keys Down
e2e_wait_show 10 || fail "the order show did not end after one pass"
e2e_start_show "$TOOL" play --player "$PLAYER" --recursive "$order"
# In path order the folder 2021 comes before img1.
wait_region_colour 412 334 200 100 C0C0C0 4 15 || fail "--recursive did not find 2021/summer/deep.jpg"
keys Escape
e2e_wait_show 10 || fail "the recursive show did not end"
echo "PASS"
