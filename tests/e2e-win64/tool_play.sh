#!/usr/bin/env bash
# Under Wine: glimmerly-tool.exe play FOLDER, with FOLDER written as Windows
# writes it, runs the player from a run folder of its own (with its lock)
# holding a copy of the player and copies or hard links of each picture and
# of the folder's prefs.dat; the show plays the pictures in the player's
# order, the tool ends with the player's status, and the folder goes with
# it.
source "$(dirname "$0")/lib/wine_env.bash"
[ -f "$WIN_TOOL" ] || fail "no glimmerly-tool.exe at $WIN_TOOL"

pics="$E2E_WORK/Ferien 写真"
mkdir -p "$pics"
jpg "$pics/b.jpg" 200 100 10C020
bmp "$pics/a.bmp" 200 100 C02010
"$CONVERT" -size 200x100 xc:'#2010C0' "$pics/c.png"
echo "not a picture" >"$pics/notes.txt"
printf 'settings' >"$pics/prefs.dat"

private_folders() {
    find "${WINEPREFIX:?}/drive_c/users" -maxdepth 6 -path '*/glimmerly/run-*' -type d 2>/dev/null
}
[ -z "$(private_folders)" ] || fail "a private folder of an earlier play is left: $(private_folders)"

e2e_start_show "$WINE64" "$WIN_TOOL" play "$(win_path "$pics")"
wait_region_colour 412 334 200 100 C02010 4 30 || fail "the first picture (a.bmp) did not show"
private=$(private_folders)
[ "$(wc -l <<<"$private")" = 1 ] && [ -n "$private" ] || fail "not one private folder: $private"
[ "$(cd "$private" && ls | LC_ALL=C sort | tr '\n' ' ')" = "a.bmp b.jpg c.png glimmerly.exe lock prefs.dat " ] ||
    fail "the private folder holds: $(ls "$private")"
for name in a.bmp b.jpg c.png prefs.dat; do
    cmp -s "$private/$name" "$pics/$name" || fail "$name in the private folder differs from the original"
done
cmp -s "$private/glimmerly.exe" "$WIN_PLAYER" || fail "the private folder's player is not glimmerly.exe"
keys space
keys Down
wait_region_colour 412 334 200 100 10C020 4 6 || fail "the second picture (b.jpg) did not show"
keys Down
wait_region_colour 412 334 200 100 2010C0 4 6 || fail "the third picture (c.png) did not show"
keys Escape
e2e_wait_show 15 || fail "the show did not end on Esc"
[ "$SHOW_STATUS" = "0" ] || fail "exit status $SHOW_STATUS: $(cat "$E2E_WORK/show.log")"
[ -z "$(private_folders)" ] || fail "the private folder is left: $(private_folders)"
[ -f "$pics/b.jpg" ] && [ -f "$pics/prefs.dat" ] || fail "an original went with the private folder"
echo "PASS"
