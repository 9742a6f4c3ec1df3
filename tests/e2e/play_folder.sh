#!/usr/bin/env bash
# `glimmerly-tool play FOLDER` shows a folder of JPEG, PNG and BMP pictures
# in name order with the folder's settings, ends after one pass with status
# 0 and leaves no temporary folder behind.
source "$(dirname "$0")/lib/show_env.bash"
[ -x "$TOOL" ] || fail "no glimmerly-tool at $TOOL"

e2e_start_xvfb
show="$E2E_WORK/holiday"
mkdir -p "$show"
jpg "$show/1 beach.jpg" 200 100 C02010
"$CONVERT" -size 200x100 "xc:#10C020" "$show/2 hills.png"
bmp "$show/3 town.bmp" 200 100 2010C0
# Remembered settings with the fade off.
python3 - "$show/prefs.dat" <<'PY'
import struct, sys
image = bytes(4) + struct.pack("<ff", 1.5, 0.0) + bytes([0, 0, 0, 1, 0, 1]) + bytes(130)
open(sys.argv[1], "wb").write(image)
PY
before=$(md5sum <"$show/prefs.dat")
private="$TMPDIR/glimmerly-$(id -u)"

e2e_start_show "$TOOL" play --player "$PLAYER" "$show"
wait_region_colour 412 334 200 100 C02010 4 20 || fail "the JPEG did not come first"
# play runs the player from a folder of its own in the private one.
[ "$(find "$private" -mindepth 2 -maxdepth 2 -name glimmerly | wc -l)" = 1 ] ||
    fail "no copy of the player in a run folder: $(find "$private" 2>&1)"
# The pace stays 5 s until the Preferences dialog closes; step instead.
keys space Down
wait_region_colour 412 334 200 100 10C020 0 6 || fail "the PNG did not come second"
keys Down
wait_region_colour 412 334 200 100 2010C0 0 6 || fail "the BMP did not come third"
# Past the last picture the pass is over and the show ends.
keys Down
e2e_wait_show 10 || fail "the show did not end after one pass"
[ "$SHOW_STATUS" = "0" ] || fail "exit status $SHOW_STATUS: $(cat "$E2E_WORK/show.log")"
[ -z "$(ls -A "$private")" ] || fail "a temporary folder was left: $(ls -A "$private")"
[ "$(md5sum <"$show/prefs.dat")" = "$before" ] || fail "prefs.dat changed"
[ "$(ls -A "$show" | wc -l)" = 4 ] || fail "files were added to the folder: $(ls -A "$show")"
echo "PASS"
