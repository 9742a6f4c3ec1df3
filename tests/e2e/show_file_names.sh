#!/usr/bin/env bash
# "Show file names" draws the picture's file name in the lower left corner,
# light text on a dark band, as part of the slide: it is there after the
# row-by-row reveal too. Screenshots go to $GLIMMERLY_E2E_SHOTS when set.
source "$(dirname "$0")/lib/show_env.bash"
source "$(dirname "$0")/lib/dialogs_env.bash"

e2e_start_xvfb
show=$(e2e_show_folder names)
# Pictures that fill the screen, so the band darkens a known colour.
"$CONVERT" -size 1024x768 "xc:#5080B0" "$show/Beach at dusk.png"
"$CONVERT" -size 1024x768 "xc:#B08050" -type TrueColor BMP3:"$show/Town square.bmp"
# Remembered: 5 s a picture, a 1 s fade, file names shown.
python3 - "$show/prefs.dat" <<'PY'
import struct, sys
image = bytes(4) + struct.pack("<ff", 5.0, 1.0) + bytes([1, 1, 0, 1, 0, 1]) + bytes(130)
open(sys.argv[1], "wb").write(image)
PY

# Light pixels (text) and the darkest band colour in the lower left corner.
check_caption() {
    local file=$1 name=$2 picture=$3
    # Outside the band the picture is untouched.
    [ "$(pixel_of "$file" 1000 760)" = "$picture" ] || fail "$name: the lower right corner is not the picture"
    [ "$(pixel_of "$file" 512 384)" = "$picture" ] || fail "$name: the middle is not the picture"
    # The band's corner is darkened picture, much darker than it.
    local corner
    corner=$(pixel_of "$file" 1 766)
    [ "$corner" != "$picture" ] || fail "$name: no band in the lower left corner"
    [ $((16#${corner:0:2} + 16#${corner:2:2} + 16#${corner:4:2})) -lt 200 ] ||
        fail "$name: the band ($corner) is not dark"
    # Light text inside the band: bright pixels in its rows.
    local bright
    bright=$("$CONVERT" "$file" -crop 600x40+0+728 +repage -colorspace Gray -threshold 80% \
        -format "%[fx:mean*w*h]" info:)
    [ "${bright%.*}" -ge 150 ] || fail "$name: only $bright light pixels in the band"
    # ... and none above it.
    bright=$("$CONVERT" "$file" -crop 600x40+0+680 +repage -colorspace Gray -threshold 80% \
        -format "%[fx:mean*w*h]" info:)
    [ "${bright%.*}" = 0 ] || fail "$name: light pixels above the band"
}

e2e_start_show "$show/glimmerly"
# The first slide is painted whole.
wait_region_colour 900 100 100 100 5080B0 0 20 || fail "the first picture did not appear"
sleep 0.3
shot "$E2E_WORK/names-first.png"
keep_shot "$E2E_WORK/names-first.png"
check_caption "$E2E_WORK/names-first.png" "first slide" 5080B0

# The second comes with the reveal; the band is part of what is revealed.
keys Down
wait_region_colour 900 700 100 60 B08050 0 10 || fail "the second picture was not revealed"
sleep 0.3
shot "$E2E_WORK/names-second.png"
keep_shot "$E2E_WORK/names-second.png"
check_caption "$E2E_WORK/names-second.png" "second slide" B08050

keys Escape
e2e_wait_show 10 || fail "Esc did not end the program"
[ "$SHOW_STATUS" = "0" ] || fail "exit status $SHOW_STATUS"
echo "PASS"
