#!/usr/bin/env bash
# A packed, self-running show plays the pictures embedded in its program
# file; the temporary copies sort so that the last embedded comes first.
source "$(dirname "$0")/lib/show_env.bash"
[ -x "$TOOL" ] || fail "no glimmerly-tool at $TOOL"

e2e_start_xvfb
pics="$E2E_WORK/pics"
mkdir -p "$pics"
jpg "$pics/zero.jpg" 200 100 C02010
jpg "$pics/one.jpg" 200 100 10C020
jpg "$pics/two.jpg" 200 100 2010C0
mkdir -p "$E2E_WORK/packed"
"$TOOL" pack "$E2E_WORK/packed/show" "$PLAYER" "$pics/zero.jpg" "$pics/one.jpg" "$pics/two.jpg" ||
    fail "pack failed"
# Nothing but the program in its folder: the pictures must come from inside.
[ "$(ls "$E2E_WORK/packed")" = "show" ] || fail "pack left other files"

e2e_start_show "$E2E_WORK/packed/show"
wait_region_colour 412 334 200 100 2010C0 4 20 || fail "first slide is not embedded picture 2"
keys space
keys Down
wait_region_colour 412 334 200 100 10C020 4 6 || fail "second slide is not embedded picture 1"
keys Down
wait_region_colour 412 334 200 100 C02010 4 6 || fail "third slide is not embedded picture 0"

keys Escape
e2e_wait_show 10 || fail "Esc did not end the program"
[ "$SHOW_STATUS" = "0" ] || fail "exit status $SHOW_STATUS"
echo "PASS"
