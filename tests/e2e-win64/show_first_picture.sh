#!/usr/bin/env bash
# The Windows player under Wine: the first picture appears at its own size,
# centred in the main window's client area, pixel for pixel; Down brings the
# next one; Esc ends the program with status 0.
source "$(dirname "$0")/lib/wine_env.bash"

show=$(e2e_show_folder first)
bmp "$show/a.bmp" 200 100 C02010
bmp "$show/b.bmp" 200 100 10C020
bmp "$show/c.bmp" 200 100 2010C0

e2e_start_wine_show "$show/glimmerly.exe" c.bmp --seconds 1 7

# The main window's client area covers the screen exactly, whatever Wine's
# frame sizes: a 200 x 100 picture centred in it lands at 412, 334, and no
# frame shows at the screen's edges.
wait_region_colour 412 334 200 100 C02010 0 30 || fail "first picture not at 412,334"
shot "$E2E_WORK/first.png"
[ "$(region_diff "$E2E_WORK/first.png" 412 334 200 100 "$show/a.bmp")" = "0" ] ||
    fail "first picture's pixels differ"
for xy in "411 334" "612 334" "412 333" "412 434" "0 0" "1023 767" "0 767"; do
    # shellcheck disable=SC2086
    [ "$(pixel_of "$E2E_WORK/first.png" $xy)" = "000000" ] || fail "not black around it at $xy"
done

keys space
keys Down
wait_region_colour 412 334 200 100 10C020 0 6 || fail "Down did not bring the second picture"

keys Escape
e2e_wait_show 15 || fail "Esc did not end the program"
[ "$SHOW_STATUS" = "0" ] || fail "exit status $SHOW_STATUS after Esc"
echo "PASS"
