#!/usr/bin/env bash
# A show packed from a PNG and a JPEG plays both, in the order given: the
# PNG went in re-encoded as JPEG.
source "$(dirname "$0")/lib/show_env.bash"
[ -x "$TOOL" ] || fail "no glimmerly-tool at $TOOL"

e2e_start_xvfb
pics="$E2E_WORK/pics"
mkdir -p "$pics" "$E2E_WORK/packed"
"$CONVERT" -size 200x100 "xc:#10C020" "$pics/first.png"
jpg "$pics/second.jpg" 200 100 C02010
"$TOOL" pack --player "$PLAYER" "$E2E_WORK/packed/show" "$pics/first.png" "$pics/second.jpg" \
    >"$E2E_WORK/pack.log" 2>&1 || fail "pack failed: $(cat "$E2E_WORK/pack.log")"
grep -q "first.png re-encoded as JPEG" "$E2E_WORK/pack.log" || fail "no word of the re-encoding"

e2e_start_show "$E2E_WORK/packed/show"
wait_region_colour 412 334 200 100 10C020 4 20 || fail "the PNG did not come first"
keys space Down
wait_region_colour 412 334 200 100 C02010 4 6 || fail "the JPEG did not come second"
keys Down
e2e_wait_show 10 || fail "the show did not end after one pass"
[ "$SHOW_STATUS" = "0" ] || fail "exit status $SHOW_STATUS"
echo "PASS"
