#!/usr/bin/env bash
# Under Wine: "Show file names" draws the file name through GDI in the lower
# left corner, light text on a dark band, as the Linux program does.
source "$(dirname "$0")/lib/wine_env.bash"

show=$(e2e_show_folder names)
"$CONVERT" -size 1026x768 "xc:#5080B0" -type TrueColor BMP3:"$show/Beach at dusk.bmp"
python3 - "$show/prefs.dat" <<'PY'
import struct, sys
image = bytes(4) + struct.pack("<ff", 5.0, 1.0) + bytes([0, 1, 0, 1, 0, 1]) + bytes(130)
open(sys.argv[1], "wb").write(image)
PY

e2e_start_wine_show "$show/glimmerly.exe"
# The client area is the screen (see show_first_picture.sh): the screen
# image's last row is the screen's row 767.
wait_region_colour 900 100 100 100 5080B0 0 30 || fail "the picture did not appear"
settle 1
shot "$E2E_WORK/names.png"
[ -z "${E2E_SCREENSHOTS:-}" ] || cp "$E2E_WORK/names.png" "$E2E_SCREENSHOTS/"
[ "$(pixel_of "$E2E_WORK/names.png" 1000 763)" = "5080B0" ] || fail "the lower right corner is not the picture"
corner=$(pixel_of "$E2E_WORK/names.png" 1 766)
[ "$corner" != "5080B0" ] || fail "no band in the lower left corner"
[ $((16#${corner:0:2} + 16#${corner:2:2} + 16#${corner:4:2})) -lt 200 ] || fail "the band ($corner) is not dark"
bright=$("$CONVERT" "$E2E_WORK/names.png" -crop 600x40+0+728 +repage -colorspace Gray -threshold 80% \
    -format "%[fx:mean*w*h]" info:)
[ "${bright%.*}" -ge 150 ] || fail "only $bright light pixels in the band"
bright=$("$CONVERT" "$E2E_WORK/names.png" -crop 600x40+0+680 +repage -colorspace Gray -threshold 80% \
    -format "%[fx:mean*w*h]" info:)
[ "${bright%.*}" = 0 ] || fail "light pixels above the band"

keys Escape
e2e_wait_show 15 || fail "Esc did not end the program"
[ "$SHOW_STATUS" = "0" ] || fail "exit status $SHOW_STATUS after Esc"
echo "PASS"
