#!/usr/bin/env bash
# A remembered prefs.dat is loaded at the next start: the dialog shows its
# times; Cancel hands them to the show. Esc in the dialog is Cancel.
source "$(dirname "$0")/lib/show_env.bash"
source "$(dirname "$0")/lib/dialogs_env.bash"

e2e_start_xvfb
show=$(e2e_show_folder remembered)
bmp "$show/a.bmp" 200 100 C02010
bmp "$show/b.bmp" 200 100 10C020
bmp "$show/c.bmp" 200 100 2010C0
# 1.0 s per image, 0.0 s fade, fadeOn 0, downScaleLarge 1, remember 1.
python3 - "$show/prefs.dat" <<'PY'
import struct, sys
image = bytes(4) + struct.pack("<ff", 1.0, 0.0) + bytes([0, 0, 0, 1, 0, 1]) + bytes(130)
assert len(image) == 148
open(sys.argv[1], "wb").write(image)
PY
before=$(md5sum < "$show/prefs.dat")

e2e_start_show "$show/glimmerly"
wait_region_colour 412 334 200 100 C02010 0 20 || fail "first picture not shown"
keys space   # paused: only the dialog's times matter below
keys Tab
dialog=$(wait_window "Glimmerly Preferences" 10) || fail "Tab did not open the dialog"
sleep 0.3
keys Escape
wait_window_gone "Glimmerly Preferences" 5 || fail "Esc did not cancel the dialog"
[ "$(md5sum < "$show/prefs.dat")" = "$before" ] || fail "Cancel changed prefs.dat"
keys space   # resume
# The second picture comes at whichever pace (the first has been up for a
# while); from it to the third is the pace itself: 1 s remembered, where
# the default would take 5.
wait_region_colour 412 334 200 100 10C020 0 8 || fail "the second picture did not come"
second=$(date +%s%N)
wait_region_colour 412 334 200 100 2010C0 0 8 || fail "the third picture did not come"
pace_ms=$((($(date +%s%N) - second) / 1000000))
[ "$pace_ms" -lt 3000 ] || fail "the second picture stayed $pace_ms ms: the remembered pace was not taken"
e2e_wait_show 5 || fail "the show did not end at the remembered pace"
[ "$SHOW_STATUS" = "0" ] || fail "exit status $SHOW_STATUS"
echo "PASS"
