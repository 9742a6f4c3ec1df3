#!/usr/bin/env bash
# Community > About opens the About box centred with the program's icon;
# Esc leaves it open, Enter closes it; the keys go to the show again.
source "$(dirname "$0")/lib/show_env.bash"
source "$(dirname "$0")/lib/dialogs_env.bash"

e2e_start_xvfb
show=$(e2e_show_folder about)
bmp "$show/a.bmp" 200 100 C02010
bmp "$show/b.bmp" 200 100 10C020
bmp "$show/c.bmp" 200 100 2010C0

e2e_start_show "$show/glimmerly"
wait_region_colour 412 334 200 100 C02010 0 20 || fail "first picture not shown"
keys space

keys alt
wait_region_colour 412 374 200 100 C02010 0 5 || fail "Alt did not bring the menu bar down"
keys alt+c
sleep 0.5
keys a
dialog=$(wait_window "About Glimmerly" 10) || fail "Community > About did not open the About box"
sleep 0.5
window_shot "$dialog" "$E2E_WORK/about_dialog.png"
read -r dx dy dw dh < <(window_geometry "$dialog")
centred_on_screen "$dx" "$dy" "$dw" "$dh" || fail "About not centred: $dx,$dy ${dw}x$dh"

# The icon at 8, 4 units: the sky blue of its picture, the cream of its mount.
read -r ix iy < <(python3 -c "print(int(8 * $dw / 192.0), int(4 * $dh / 79.0))")
"$CONVERT" "$E2E_WORK/about_dialog.png" -crop "32x32+${ix}+${iy}" +repage "$E2E_WORK/icon.png"
blue=$("$CONVERT" "$E2E_WORK/icon.png" -fx "(b > 0.6 && r < 0.5) ? 1 : 0" -format "%[fx:mean]" info:)
python3 -c "import sys; sys.exit(0 if $blue > 0.05 else 1)" || fail "no icon at 8,4 (blue $blue)"

keys Escape
sleep 1
wait_window "About Glimmerly" 1 >/dev/null || fail "Esc closed the About box"
keys Return
wait_window_gone "About Glimmerly" 5 || fail "Enter did not close the About box"

keys Down
wait_region_colour 412 374 200 100 10C020 0 6 || fail "keys did not reach the show after About"
keys ctrl+q
e2e_wait_show 10 || fail "Ctrl+Q did not end the program"
[ "$SHOW_STATUS" = "0" ] || fail "exit status $SHOW_STATUS after Ctrl+Q"
echo "PASS"
