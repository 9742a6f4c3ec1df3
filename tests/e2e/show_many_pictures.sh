#!/usr/bin/env bash
# A self-running show of 65535 embedded pictures (one-byte ones, but the one
# played first) starts at once: it writes out only the pictures it shows,
# Esc ends it, and nothing of it stays. bench/many_pictures_show.sh times it.
source "$(dirname "$0")/lib/show_env.bash"
MAKER="${GLIMMERLY_MANY_PICTURES:?GLIMMERLY_MANY_PICTURES not set}"

e2e_start_xvfb
jpg "$E2E_WORK/first.jpg" 200 100 C02010
mkdir -p "$E2E_WORK/packed"
"$MAKER" "$PLAYER" "$E2E_WORK/packed/show" 65535 "$E2E_WORK/first.jpg" || fail "cannot make the show"
private="$TMPDIR/glimmerly-$(id -u)"

e2e_start_show "$E2E_WORK/packed/show"
# Generous: a start that wrote every picture first took close to a minute.
wait_region_colour 412 334 200 100 C02010 4 10 || fail "the first picture did not come"
wait_full_screen_window 2 || fail "no full-screen window"
written=$(find "$private" -name 'axi*.jpg' | wc -l)
[ "$written" -ge 1 ] && [ "$written" -le 3 ] ||
    fail "$written temporary pictures written for the first slide, not the one shown and the next"
keys Escape
e2e_wait_show 10 || fail "Esc did not end the show"
[ "$SHOW_STATUS" = "0" ] || fail "exit status $SHOW_STATUS"
[ -z "$(ls -A "$private")" ] || fail "left in the private folder: $(ls -A "$private" | head -n 3)"
echo "PASS"
