#!/usr/bin/env bash
# The /? key opens the Help dialog, centred, with its ten rows of key names
# and descriptions; Esc leaves it open, Enter closes it, and the keys go to
# the show again.
source "$(dirname "$0")/lib/show_env.bash"
source "$(dirname "$0")/lib/dialogs_env.bash"

e2e_start_xvfb
show=$(e2e_show_folder help)
bmp "$show/a.bmp" 200 100 C02010
bmp "$show/b.bmp" 200 100 10C020
bmp "$show/c.bmp" 200 100 2010C0

e2e_start_show "$show/glimmerly"
wait_region_colour 412 334 200 100 C02010 0 20 || fail "first picture not shown"
keys space   # paused: only keys move the show

keys slash
dialog=$(wait_window "Key Commands for Glimmerly" 10) || fail "the /? key did not open Help"
sleep 0.5
window_shot "$dialog" "$E2E_WORK/help_dialog.png"
read -r dx dy dw dh < <(window_geometry "$dialog")
centred_on_screen "$dx" "$dy" "$dw" "$dh" || fail "Help not centred: $dx,$dy ${dw}x$dh"

# Ten rows 12 units apart from 24 down: text in both columns of each, and
# none between the last row and the OK button.
read -r cx cy cw ch < <(client_area "$E2E_WORK/help_dialog.png" "$dw" "$dh")
read -r ux uy < <(python3 -c "print($cw / 213.0, $ch / 178.0)")
for i in $(seq 0 9); do
    read -r ky kx kw ex ew rh < <(python3 -c "
ux, uy = $ux, $uy
y = $cy + (24 + 12 * $i) * uy
print(int(y), $cx + int(41 * ux), int(55 * ux), $cx + int(99 * ux), int(100 * ux), int(8 * uy))")
    key=$(dark_fraction "$E2E_WORK/help_dialog.png" "$kx" "$ky" "$kw" "$rh")
    effect=$(dark_fraction "$E2E_WORK/help_dialog.png" "$ex" "$ky" "$ew" "$rh")
    python3 -c "import sys; sys.exit(0 if $key > 0.005 and $effect > 0.005 else 1)" ||
        fail "row $i has no text (key $key, description $effect)"
done
read -r gy gh < <(python3 -c "print($cy + int(142 * $uy), int(12 * $uy))")
gap=$(dark_fraction "$E2E_WORK/help_dialog.png" "$cx" "$gy" "$cw" "$gh")
[ "$gap" = "0" ] || fail "text below the tenth row ($gap)"

keys Escape
sleep 1
wait_window "Key Commands for Glimmerly" 1 >/dev/null || fail "Esc closed Help"
keys Return
wait_window_gone "Key Commands for Glimmerly" 5 || fail "Enter did not close Help"

keys Down
wait_region_colour 412 334 200 100 10C020 0 6 || fail "keys did not reach the show after Help"
keys ctrl+q
e2e_wait_show 10 || fail "Ctrl+Q did not end the program"
[ "$SHOW_STATUS" = "0" ] || fail "exit status $SHOW_STATUS after Ctrl+Q"
echo "PASS"
