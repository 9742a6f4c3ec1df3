#!/usr/bin/env bash
# Under Wine: Tab opens the Preferences dialog; new times and "Remember
# settings", then OK, write the same 148 bytes of prefs.dat beside the
# program as the Linux program does.
source "$(dirname "$0")/lib/wine_env.bash"
source "$(dirname "$0")/../e2e/lib/dialogs_env.bash"

show=$(e2e_show_folder prefs)
bmp "$show/a.bmp" 200 100 C02010
bmp "$show/b.bmp" 200 100 10C020
bmp "$show/c.bmp" 200 100 2010C0

e2e_start_wine_show "$show/glimmerly.exe"
wait_region_colour 412 334 200 100 C02010 0 30 || fail "first picture not shown"
keys Tab
settle
shot "$E2E_WORK/prefs_dialog.png"
[ -z "${E2E_SCREENSHOTS:-}" ] || cp "$E2E_WORK/prefs_dialog.png" "$E2E_SCREENSHOTS/"
[ ! -e "$show/prefs.dat" ] || fail "prefs.dat exists before any OK"
# The dialog's title bar shows where the picture was.
[ "$(region_not_colour "$E2E_WORK/prefs_dialog.png" 412 334 200 100 C02010)" != "0" ] ||
    fail "no dialog over the picture"

# Focus starts on OK; the tab order is OK, Cancel, the two boxes, then the
# six check boxes. Tabbing into a box selects its text.
keys Tab Tab
xdotool type --delay 50 1
keys Tab
xdotool type --delay 50 0.5
keys Tab Tab Tab Tab Tab Tab    # to "Remember settings"
keys space
keys Return
settle 1

[ -f "$show/prefs.dat" ] || fail "no prefs.dat after OK with Remember settings"
size=$(stat -c %s "$show/prefs.dat")
[ "$size" = "148" ] || fail "prefs.dat has $size bytes"
python3 - "$show/prefs.dat" <<'PY' || fail "prefs.dat differs from the Linux program's"
import struct, sys
data = open(sys.argv[1], "rb").read()
# What the Linux program writes for 1 s, 0.5 s, fade on, down-scale, remember.
expected = bytes(4) + struct.pack("<ff", 1.0, 0.5) + bytes([1, 0, 0, 1, 0, 1]) + bytes(130)
assert data == expected, data
PY

wait_region_colour 412 334 200 100 10C020 0 6 || fail "second picture did not come at the new pace"
e2e_wait_show 15 || fail "the show did not end at the new pace"
[ "$SHOW_STATUS" = "0" ] || fail "exit status $SHOW_STATUS"
echo "PASS"
