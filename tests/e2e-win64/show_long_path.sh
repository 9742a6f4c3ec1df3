#!/usr/bin/env bash
# Under Wine: a show folder whose path is 255 characters long, as Windows
# writes it, shows its JPEG, BMP and PNG (whose paths, at 261 characters,
# pass the classic limit of 259), and Esc ends it with status 0.
source "$(dirname "$0")/lib/wine_env.bash"

# Folders of 100 characters, then one that makes the path 255 long.
path_length() { printf '%s' "$(win_path "$1")" | wc -m; }
letters() { printf "%${1}s" "" | tr ' ' l; }
folder="$E2E_WORK/long"
while [ $((255 - $(path_length "$folder") - 1)) -gt 200 ]; do
    folder="$folder/$(letters 100)"
done
folder="$folder/$(letters $((255 - $(path_length "$folder") - 1)))"
mkdir -p "$folder"
length=$(path_length "$folder")
[ "$length" = 255 ] || fail "the folder's path is $length characters long, not 255"

cp "$WIN_PLAYER" "$folder/glimmerly.exe"
jpg "$folder/a.jpg" 200 100 C02010
bmp "$folder/b.bmp" 200 100 10C020
"$CONVERT" -size 200x100 xc:'#2010C0' "$folder/c.png"

e2e_start_wine_show "$folder/glimmerly.exe"
wait_region_colour 412 334 200 100 C02010 4 30 || fail "the JPEG did not show"
keys space
keys Down
wait_region_colour 412 334 200 100 10C020 0 6 || fail "the BMP did not show"
keys Down
wait_region_colour 412 334 200 100 2010C0 0 6 || fail "the PNG did not show"
[ -z "${E2E_SCREENSHOTS:-}" ] || cp "$E2E_WORK/poll.png" "$E2E_SCREENSHOTS/long-path.png"
keys Escape
e2e_wait_show 15 || fail "Esc did not end the program"
[ "$SHOW_STATUS" = "0" ] || fail "exit status $SHOW_STATUS"
echo "PASS ($length characters)"
