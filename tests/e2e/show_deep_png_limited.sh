#!/usr/bin/env bash
# A 16-bit RGBA PNG of 8192 x 8192 (half a megabyte on disk) in the
# player's folder, under a 1.2 GB address-space limit: the picture comes up
# and Esc ends the show. Decoding such a picture once waited for ever on a
# thread that the limit kept from starting.
source "$(dirname "$0")/lib/show_env.bash"
if [ -n "${GLIMMERLY_SANITIZED:-}" ]; then
    # A sanitizer reserves terabytes of shadow memory: no address-space
    # limit leaves it room to start.
    echo "SKIP: an address-space limit does not apply to a sanitizer build"
    exit 77
fi

e2e_start_xvfb
show=$(e2e_show_folder show)
"$CONVERT" -size 8192x8192 "xc:rgba(100,150,200,0.8)" -depth 16 PNG64:"$show/deep.png"

# The player shows a picture at its own size, centred: the middle of the
# flat picture, over black at 80 % cover, fills the screen.
(ulimit -v $((1200 * 1024)) && exec "$show/glimmerly") >"$E2E_WORK/show.log" 2>&1 &
SHOW_PID=$!
wait_full_screen_window 10 || fail "no full-screen window"
wait_region_colour 0 0 1024 768 5078A0 1 30 || fail "the deep picture did not come up"
keys Escape
e2e_wait_show 5 || fail "Esc did not end the show"
[ "$SHOW_STATUS" = "0" ] || fail "exit status $SHOW_STATUS"
echo "PASS"
