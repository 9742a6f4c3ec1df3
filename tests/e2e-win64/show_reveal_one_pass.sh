#!/usr/bin/env bash
# Under Wine: a new slide is revealed row by row from the top, and the show
# ends by itself after one pass with status 0.
source "$(dirname "$0")/lib/wine_env.bash"

show=$(e2e_show_folder reveal)
bmp "$show/a.bmp" 1026 768 C02010
bmp "$show/b.bmp" 1026 768 10C020
# Settings with the fade on. Their times reach the slide timer only when the
# Preferences dialog closes: the player keeps its own 5 s a picture.
python3 - "$show/prefs.dat" <<'PY'
import struct, sys
image = bytes(4) + struct.pack("<ff", 1.0, 2.0) + bytes([1, 0, 0, 1, 0, 1]) + bytes(130)
open(sys.argv[1], "wb").write(image)
PY

e2e_start_wine_show "$show/glimmerly.exe"
wait_region_colour 0 0 1024 768 C02010 0 30 || fail "first picture does not cover the screen"

# Watch for up to 20 s, however fast the screenshots come.
mixed=""
deadline=$((SECONDS + 20))
i=0
while [ $SECONDS -lt $deadline ]; do
    i=$((i + 1))
    shot "$E2E_WORK/reveal-$i.png"
    top=$(pixel_of "$E2E_WORK/reveal-$i.png" 512 0)
    bottom=$(pixel_of "$E2E_WORK/reveal-$i.png" 512 767)
    if [ "$top" = "10C020" ] && [ "$bottom" = "C02010" ]; then
        mixed="$E2E_WORK/reveal-$i.png"
        break
    fi
    [ "$bottom" = "10C020" ] && break
done
[ -n "$mixed" ] || fail "no screenshot caught the reveal half-way"
new_rows=$("$CONVERT" "$mixed" -crop 1x768+512+0 txt:- | grep -ci '#10C020' || true)
[ "$new_rows" -gt 1 ] && [ "$new_rows" -lt 767 ] || fail "edge at $new_rows"
[ "$(region_not_colour "$mixed" 0 0 1024 $((new_rows - 1)) 10C020)" = "0" ] ||
    fail "rows above the edge are not all new"
[ "$(region_not_colour "$mixed" 0 $((new_rows + 1)) 1024 $((767 - new_rows)) C02010)" = "0" ] ||
    fail "rows below the edge are not all old"
echo "mid-reveal edge at row $new_rows"

# The second picture's time runs out and the pass ends by itself.
e2e_wait_show 20 || fail "the show did not end after one pass"
[ "$SHOW_STATUS" = "0" ] || fail "exit status $SHOW_STATUS at the end of the pass"
echo "PASS"
