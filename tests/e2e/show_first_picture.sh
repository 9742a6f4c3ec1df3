#!/usr/bin/env bash
# The first picture appears at its own size, centred, pixel for pixel; Down
# brings the next one; Esc ends the program (its window over the whole
# screen until then) with status 0, also with nothing to show; a failed
# start ends with 1.
source "$(dirname "$0")/lib/show_env.bash"

e2e_start_xvfb
show=$(e2e_show_folder first)
bmp "$show/a.bmp" 200 100 C02010
bmp "$show/b.bmp" 200 100 10C020
bmp "$show/c.bmp" 200 100 2010C0

# The command line is ignored.
e2e_start_show "$show/glimmerly" c.bmp --seconds 1 7

# 200 x 100 on 1024 x 768 lands at 412, 334.
wait_region_colour 412 334 200 100 C02010 0 20 || fail "first picture not at 412,334"
shot "$E2E_WORK/first.png"
[ "$(region_diff "$E2E_WORK/first.png" 412 334 200 100 "$show/a.bmp")" = "0" ] ||
    fail "first picture's pixels differ"
for xy in "411 334" "612 334" "412 333" "412 434" "0 0" "1023 767"; do
    # shellcheck disable=SC2086
    [ "$(pixel_of "$E2E_WORK/first.png" $xy)" = "000000" ] || fail "not black around it at $xy"
done

# Pause, so that only the key moves the show, then step.
keys space
keys Down
wait_region_colour 412 334 200 100 10C020 0 6 || fail "Down did not bring the second picture"

wait_full_screen_window 5 || fail "no full-screen window of the show before Esc"
kill -0 "$SHOW_PID" 2>/dev/null || fail "the show ended before Esc"
keys Escape
e2e_wait_show 10 || fail "Esc did not end the program"
[ "$SHOW_STATUS" = "0" ] || fail "exit status $SHOW_STATUS after Esc"
# With nothing to show the window still covers the screen, black, and Esc
# still ends it.
empty=$(e2e_show_folder empty)
e2e_start_show "$empty/glimmerly"
wait_full_screen_window 20 || fail "the empty show has no full-screen window"
wait_region_colour 0 0 1024 768 000000 0 20 || fail "the empty show is not black"
sleep 0.5
kill -0 "$SHOW_PID" 2>/dev/null || fail "the empty show ended before Esc"
wait_full_screen_window 1 || fail "the empty show's window went before Esc"
keys Escape
e2e_wait_show 10 || fail "Esc did not end the show with nothing to show"
[ "$SHOW_STATUS" = "0" ] || fail "exit status $SHOW_STATUS after Esc with nothing to show"
# Without a display the program cannot start: status 1, at once.
status=0
DISPLAY=:65000 timeout 20 "$show/glimmerly" >"$E2E_WORK/nodisplay.log" 2>&1 || status=$?
[ "$status" = "1" ] || fail "status $status without a display"
echo "PASS"
