#!/usr/bin/env bash
# The toolkit's own options on the command line change nothing:
# `glimmerly -platform offscreen` still plays on the X display.
source "$(dirname "$0")/lib/show_env.bash"

e2e_start_xvfb
show=$(e2e_show_folder options)
bmp "$show/a.bmp" 200 100 C02010

e2e_start_show "$show/glimmerly" -platform offscreen -reverse -style fusion
wait_region_colour 412 334 200 100 C02010 0 20 ||
    fail "with -platform offscreen the picture did not reach the display"
keys Escape
e2e_wait_show 10 || fail "Esc did not end the program"
[ "$SHOW_STATUS" = "0" ] || fail "exit status $SHOW_STATUS after Esc"
echo "PASS"
