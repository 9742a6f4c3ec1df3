#!/usr/bin/env bash
# Alt brings the menu bar onto the screen (the picture moves down with the
# window); File > Play takes it away again and moves on one picture, even
# while paused. Ctrl+Q then ends the program with status 0.
source "$(dirname "$0")/lib/show_env.bash"
source "$(dirname "$0")/lib/dialogs_env.bash"

e2e_start_xvfb
show=$(e2e_show_folder play)
bmp "$show/a.bmp" 200 100 C02010
bmp "$show/b.bmp" 200 100 10C020
bmp "$show/c.bmp" 200 100 2010C0

e2e_start_show "$show/glimmerly"
wait_region_colour 412 334 200 100 C02010 0 20 || fail "first picture not shown"
keys space

keys alt
wait_region_colour 412 374 200 100 C02010 0 5 || fail "Alt did not bring the menu bar down"
keys alt+f
sleep 0.5
shot "$E2E_WORK/file_menu.png"
keep_shot "$E2E_WORK/file_menu.png"
# "&Play" and "&Preferences" share their access key, so P only moves between
# them; Play is the item the open menu starts on.
keys Return
wait_region_colour 412 334 200 100 10C020 0 5 || fail "Play did not hide the menu bar and advance"

# And again: one picture on each time.
keys alt
wait_region_colour 412 374 200 100 10C020 0 5 || fail "Alt did not bring the menu bar down again"
keys alt+f
sleep 0.5
keys Return
wait_region_colour 412 334 200 100 2010C0 0 5 || fail "second Play did not advance"

keys ctrl+q
e2e_wait_show 10 || fail "Ctrl+Q did not end the program"
[ "$SHOW_STATUS" = "0" ] || fail "exit status $SHOW_STATUS after Ctrl+Q"
echo "PASS"
