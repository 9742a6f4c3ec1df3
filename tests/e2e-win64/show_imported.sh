#!/usr/bin/env bash
# Under Wine, pictures the Windows Imaging Component reads: a PNG in the
# show's folder comes first at its own size, centred, pixel for pixel; Down
# brings the GIF and then the TIFF beside it; Esc ends with status 0.
source "$(dirname "$0")/lib/wine_env.bash"

show=$(e2e_show_folder imported)
"$CONVERT" -size 200x100 gradient:'#C02010-#2010C0' -type TrueColor png24:"$show/a.png"
"$CONVERT" -size 200x100 xc:'#10C020' "$show/b.gif"
"$CONVERT" -size 200x100 xc:'#2010C0' -compress none "$show/c.tif"

e2e_start_wine_show "$show/glimmerly.exe"

# The client area is the screen (see show_first_picture.sh).
wait_region_colour 412 334 200 1 C02010 0 30 || fail "the PNG's first row is not at 412,334"
shot "$E2E_WORK/png.png"
[ "$(region_diff "$E2E_WORK/png.png" 412 334 200 100 "$show/a.png")" = "0" ] ||
    fail "the PNG's pixels differ"
for xy in "411 334" "612 334" "412 333" "412 434"; do
    # shellcheck disable=SC2086
    [ "$(pixel_of "$E2E_WORK/png.png" $xy)" = "000000" ] || fail "not black around it at $xy"
done

keys space
keys Down
wait_region_colour 412 334 200 100 10C020 0 6 || fail "Down did not bring the GIF"
keys Down
wait_region_colour 412 334 200 100 2010C0 0 6 || fail "Down did not bring the TIFF"

keys Escape
e2e_wait_show 15 || fail "Esc did not end the program"
[ "$SHOW_STATUS" = "0" ] || fail "exit status $SHOW_STATUS after Esc"
echo "PASS"
