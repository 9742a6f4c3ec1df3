#!/usr/bin/env bash
# A new slide is revealed row by row from the top: mid-reveal the rows above
# show the new picture and the rows below still the old one.
source "$(dirname "$0")/lib/show_env.bash"

e2e_start_xvfb
show=$(e2e_show_folder reveal)
bmp "$show/a.bmp" 1024 768 C02010
bmp "$show/b.bmp" 1024 768 10C020

e2e_start_show "$show/glimmerly"
wait_region_colour 0 0 1024 768 C02010 0 20 || fail "first picture does not cover the screen"

keys space
keys Down
# The default reveal takes 2 s; catch it on the way.
mixed=""
for i in $(seq 1 40); do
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

# One clean edge: new rows 0..k-1, old rows k..767, across the whole width.
new_rows=$("$CONVERT" "$mixed" -crop 1x768+512+0 txt:- | grep -ci '#10C020' || true)
[ "$new_rows" -gt 0 ] && [ "$new_rows" -lt 768 ] || fail "edge at $new_rows"
old_rows=$((768 - new_rows))
# Rows drawn while the screenshot ran may differ by a few; allow one row.
[ "$(region_not_colour "$mixed" 0 0 1024 $((new_rows > 1 ? new_rows - 1 : 1)) 10C020)" = "0" ] ||
    fail "rows above the edge are not all new"
[ "$(region_not_colour "$mixed" 0 $((new_rows + 1)) 1024 $((old_rows - 1)) C02010)" = "0" ] ||
    fail "rows below the edge are not all old"
echo "mid-reveal edge at row $new_rows"

wait_region_colour 0 0 1024 768 10C020 0 6 || fail "reveal did not finish"
keys Escape
e2e_wait_show 10 || fail "Esc did not end the program"
[ "$SHOW_STATUS" = "0" ] || fail "exit status $SHOW_STATUS"
echo "PASS"
