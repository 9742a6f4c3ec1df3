#!/usr/bin/env bash
# Under Wine: glimmerly-tool.exe pack makes a self-running show of the
# pictures in the order given, carried as RT_RCDATA resources that play as
# ids 2, 1, 0, as on Linux; a PNG among them is re-encoded as JPEG. The
# pictures are written to the temporary folder as the show reaches them and
# go when it ends.
source "$(dirname "$0")/lib/wine_env.bash"
[ -f "$WIN_TOOL" ] || fail "no glimmerly-tool.exe at $WIN_TOOL"

pics="$E2E_WORK/pics"
mkdir -p "$pics" "$E2E_WORK/packed"
jpg "$pics/zero.jpg" 200 100 C02010
"$CONVERT" -size 200x100 xc:'#10C020' "$pics/one.png"
jpg "$pics/two.jpg" 200 100 2010C0
# The player is the glimmerly.exe beside the tool.
"$WINE64" "$WIN_TOOL" pack "$E2E_WORK/packed/show.exe" \
    "$pics/two.jpg" "$pics/one.png" "$pics/zero.jpg" >"$E2E_WORK/pack.log" 2>&1 ||
    { cat "$E2E_WORK/pack.log"; fail "pack failed"; }
grep -q 'one.png re-encoded as JPEG' "$E2E_WORK/pack.log" || fail "no line for the re-encoded PNG"
[ "$(ls "$E2E_WORK/packed")" = "show.exe" ] || fail "pack left other files"
[ "$("$WINE64" "$WIN_TOOL" list "$E2E_WORK/packed/show.exe" | cut -d' ' -f1 | tr -d '\r' | tr '\n' ' ')" = "0 1 2 " ] ||
    fail "the show does not hold ids 0, 1, 2"

# The pictures of running shows, in Wine's per-user temporary folders.
temp_pictures() {
    find "${WINEPREFIX:?}/drive_c/users" -path '*/glimmerly/run-*' -name '*.jpg' 2>/dev/null | wc -l
}
[ "$(temp_pictures)" = "0" ] || fail "temporary pictures of an earlier show are left"

e2e_start_wine_show "$E2E_WORK/packed/show.exe"
wait_region_colour 412 334 200 100 2010C0 4 30 || fail "first slide is not embedded picture 2"
# Written out as the show reaches them: the first and the one prepared next.
[ "$(temp_pictures)" = "2" ] || fail "not 2 of the show's pictures in its run folder: $(temp_pictures)"
keys space
keys Down
wait_region_colour 412 334 200 100 10C020 4 6 || fail "second slide is not embedded picture 1"
keys Down
wait_region_colour 412 334 200 100 C02010 4 6 || fail "third slide is not embedded picture 0"
keys Escape
e2e_wait_show 15 || fail "Esc did not end the program"
[ "$SHOW_STATUS" = "0" ] || fail "exit status $SHOW_STATUS"
[ "$(temp_pictures)" = "0" ] || fail "the show's temporary pictures are left after it ended"
echo "PASS"
