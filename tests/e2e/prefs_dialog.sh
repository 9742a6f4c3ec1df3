#!/usr/bin/env bash
# Tab opens the Preferences dialog showing the settings; typed times, a
# ticked "Remember settings" and Enter change the pace at once and write the
# 148 bytes of prefs.dat beside the program.
source "$(dirname "$0")/lib/show_env.bash"
source "$(dirname "$0")/lib/dialogs_env.bash"

e2e_start_xvfb
show=$(e2e_show_folder prefs)
bmp "$show/a.bmp" 200 100 C02010
bmp "$show/b.bmp" 200 100 10C020
bmp "$show/c.bmp" 200 100 2010C0

e2e_start_show "$show/glimmerly"
wait_region_colour 412 334 200 100 C02010 0 20 || fail "first picture not shown"

keys Tab
dialog=$(wait_window "Glimmerly Preferences" 10) || fail "Tab did not open the Preferences dialog"
sleep 0.5
window_shot "$dialog" "$E2E_WORK/prefs_dialog.png"
read -r dx dy dw dh < <(window_geometry "$dialog")
centred_on_screen "$dx" "$dy" "$dw" "$dh" || fail "dialog not centred: $dx,$dy ${dw}x$dh"
[ ! -e "$show/prefs.dat" ] || fail "prefs.dat exists before any OK"

# The focus starts on OK; the tab order is OK, Cancel, the two boxes, then
# the six check boxes.
keys Tab Tab
type_over 1
keys Tab
type_over 0.5
keys Tab Tab Tab Tab Tab Tab    # to "Remember settings"
keys space
keys Return
wait_window_gone "Glimmerly Preferences" 5 || fail "Enter did not close the dialog"

[ -f "$show/prefs.dat" ] || fail "no prefs.dat after OK with Remember settings"
size=$(stat -c %s "$show/prefs.dat")
[ "$size" = "148" ] || fail "prefs.dat has $size bytes"
[ "$(bytes_at "$show/prefs.dat" 4 4)" = "00 00 80 3f" ] || fail "seconds per image bytes: $(bytes_at "$show/prefs.dat" 4 4)"
[ "$(bytes_at "$show/prefs.dat" 8 4)" = "00 00 00 3f" ] || fail "fade bytes: $(bytes_at "$show/prefs.dat" 8 4)"
[ "$(bytes_at "$show/prefs.dat" 12 6)" = "01 00 00 01 00 01" ] || fail "flag bytes: $(bytes_at "$show/prefs.dat" 12 6)"
python3 - "$show/prefs.dat" <<'PY' || fail "reserved bytes not zero"
import sys
data = open(sys.argv[1], "rb").read()
assert data[0:4] == bytes(4) and data[18:] == bytes(130), data
PY

# One second per image now: the second and third pictures follow each other
# quickly and the show ends by itself (at 5 s per image that takes 10 s more).
wait_region_colour 412 334 200 100 10C020 0 4 || fail "second picture did not come at the new pace"
start=$SECONDS
wait_region_colour 412 334 200 100 2010C0 0 4 || fail "third picture did not come at the new pace"
[ $((SECONDS - start)) -le 3 ] || fail "third picture took $((SECONDS - start)) s"
e2e_wait_show 5 || fail "the show did not end after one pass at 1 s per image"
[ "$SHOW_STATUS" = "0" ] || fail "exit status $SHOW_STATUS at the end of the show"
echo "PASS"
