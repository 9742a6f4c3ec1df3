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

# Wine's metrics: a 3-pixel frame and 19-pixel caption and menu bar, so the
# client area of the window at -4,-44 is 1026 x 768 at -1,-3, and a
# 200 x 100 picture centred in it lands at 412, 331.
wait_region_colour 412 331 200 100 C02010 0 30 || fail "first picture not at 412,331"
shot "$E2E_WORK/first.png"
[ "$(region_diff "$E2E_WORK/first.png" 412 331 200 100 "$show/a.bmp")" = "0" ] ||
    fail "first picture's pixels differ"
for xy in "411 331" "612 331" "412 330" "412 431" "0 0" "1023 760"; do
    # shellcheck disable=SC2086
    [ "$(pixel_of "$E2E_WORK/first.png" $xy)" = "000000" ] || fail "not black around it at $xy"
done

keys space
keys Down
wait_region_colour 412 331 200 100 10C020 0 6 || fail "Down did not bring the second picture"

keys Escape
e2e_wait_show 15 || fail "Esc did not end the program"
[ "$SHOW_STATUS" = "0" ] || fail "exit status $SHOW_STATUS after Esc"
echo "PASS"
