#!/usr/bin/env bash
# Under Wine: glimmerly-tool.exe play FOLDER, with FOLDER written as Windows
# writes it, runs the player from a run folder of its own (with its lock)
# holding a copy of the player, copies or hard links of the pictures named in
# show order, and the settings the show starts from; the show plays them in
# that order, the tool ends with the player's status, and the folder goes
# with it.
source "$(dirname "$0")/lib/wine_env.bash"
[ -f "$WIN_TOOL" ] || fail "no glimmerly-tool.exe at $WIN_TOOL"

pics="$E2E_WORK/Ferien 写真"
mkdir -p "$pics"
jpg "$pics/b.jpg" 200 100 10C020
bmp "$pics/a.bmp" 200 100 C02010
"$CONVERT" -size 200x100 xc:'#2010C0' "$pics/c.png"
echo "not a picture" >"$pics/notes.txt"

private_folders() {
    find "${WINEPREFIX:?}/drive_c/users" -maxdepth 6 -path '*/glimmerly/run-*' -type d 2>/dev/null
}
# Folders of runs killed earlier may be there (the tool clears them); this
# run's is the one holding its pictures.
this_run() {
    local folder
    for folder in $(private_folders); do
        [ ! -e "$folder/1 a.bmp" ] || echo "$folder"
    done
}

e2e_start_show "$WINE64" "$WIN_TOOL" play "$(win_path "$pics")"
wait_region_colour 412 334 200 100 C02010 4 30 || fail "the first picture (a.bmp) did not show"
private=$(this_run)
[ "$(wc -l <<<"$private")" = 1 ] && [ -n "$private" ] || fail "not one private folder: $private"
# The pictures under their places in the show, the settings the show starts
# from, the player and the run's lock.
[ "$(cd "$private" && ls | LC_ALL=C sort | tr '\n' '|')" = "1 a.bmp|2 b.jpg|3 c.png|glimmerly.exe|lock|prefs.dat|" ] ||
    fail "the run's folder holds: $(ls "$private")"
for name in a.bmp b.jpg c.png; do
    cmp -s "$private/"*" $name" "$pics/$name" || fail "$name in the run's folder differs from the original"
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
[ ! -e "$private" ] || fail "the run's folder is left: $private"
[ -f "$pics/a.bmp" ] && [ -f "$pics/b.jpg" ] || fail "an original went with the run's folder"
echo "PASS"
