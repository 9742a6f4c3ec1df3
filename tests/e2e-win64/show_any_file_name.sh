#!/usr/bin/env bash
# Under Wine, names outside any one code page: a show folder named 写真 shows
# 東京.png, zürich.jpg and Ærø.bmp in the player's order; glimmerly-tool.exe
# pack of the three writes スライド.exe, which plays them in the order given;
# File > Extract and Community > Ostravine of that show, with names typed
# into the save dialog, write their files under those names; the tool's
# messages carry the names as UTF-8.
source "$(dirname "$0")/lib/wine_env.bash"
[ -f "$WIN_TOOL" ] || fail "no glimmerly-tool.exe at $WIN_TOOL"

show=$(e2e_show_folder 写真)
"$CONVERT" -size 200x100 xc:'#C02010' "$show/東京.png"
jpg "$show/zürich.jpg" 200 100 10C020
bmp "$show/Ærø.bmp" 200 100 2010C0
keep() { [ -z "${E2E_SCREENSHOTS:-}" ] || cp "$1" "$E2E_SCREENSHOTS/$2"; }

# The player's order compares the names' bytes: Æ (C3 86) before 東 (E6 9D B1)
# before z (7A), as the bytes are taken signed.
e2e_start_wine_show "$show/glimmerly.exe"
wait_region_colour 412 334 200 100 2010C0 0 30 || fail "the first picture is not Ærø.bmp"
keep "$E2E_WORK/poll.png" "any-name-1.png"
keys space
keys Down
wait_region_colour 412 334 200 100 C02010 0 6 || fail "the second is not 東京.png"
keep "$E2E_WORK/poll.png" "any-name-2.png"
keys Down
wait_region_colour 412 334 200 100 10C020 4 6 || fail "the third is not zürich.jpg"
keep "$E2E_WORK/poll.png" "any-name-3.png"
keys Escape
e2e_wait_show 15 || fail "Esc did not end the program"
[ "$SHOW_STATUS" = "0" ] || fail "exit status $SHOW_STATUS"

# pack: the names reach the tool and come back in its messages as UTF-8.
out="$E2E_WORK/ショー"
mkdir -p "$out"
"$WINE64" "$WIN_TOOL" pack "$out/スライド.exe" "$show/東京.png" "$show/zürich.jpg" "$show/Ærø.bmp" \
    >"$E2E_WORK/pack.log" 2>&1 || { cat "$E2E_WORK/pack.log"; fail "pack failed"; }
grep -qF "東京.png re-encoded as JPEG" "$E2E_WORK/pack.log" || fail "no UTF-8 line for 東京.png: $(cat "$E2E_WORK/pack.log")"
grep -qF "Ærø.bmp re-encoded as JPEG" "$E2E_WORK/pack.log" || fail "no UTF-8 line for Ærø.bmp"
"$WINE64" "$WIN_TOOL" pack "$out/x.exe" "$show/zürich.gif" >"$E2E_WORK/refused.log" 2>&1 &&
    fail "pack took a picture that is not there"
grep -qF "zürich.gif" "$E2E_WORK/refused.log" || fail "the refusal does not name zürich.gif: $(cat "$E2E_WORK/refused.log")"

e2e_start_wine_show "$out/スライド.exe"
wait_region_colour 412 334 200 100 C02010 4 30 || fail "the packed show's first picture is not 東京.png"
keys space
keys Down
wait_region_colour 412 334 200 100 10C020 4 6 || fail "the second is not zürich.jpg"
keys Down
wait_region_colour 412 334 200 100 2010C0 4 6 || fail "the third is not Ærø.bmp"

# File > Extract, into a folder named 取り出し typed in the save dialog.
mkdir -p "$out/取り出し"
shot "$E2E_WORK/bare.png"
keys alt+f
sleep 0.5
keys e
wait_screen_change "$E2E_WORK/bare.png" 10 || fail "the save dialog of Extract did not open"
settle 1
keys ctrl+a
xdotool type --delay 40 "$(win_path "$out/取り出し")\\image0"
keys Return
for _ in $(seq 1 50); do [ -e "$out/取り出し/image2.JPG" ] && break; sleep 0.2; done
[ "$(ls "$out/取り出し")" = "$(printf 'image0.JPG\nimage1.JPG\nimage2.JPG')" ] ||
    fail "Extract wrote: $(ls "$out/取り出し")"
wait_region_colour 412 334 200 100 2010C0 4 10 || fail "the save dialog of Extract did not close"
[ "$("$CONVERT" "$out/取り出し/image2.JPG" -format '%[hex:p{100,50}]' info: | cut -c1-2)" = "C0" ] ||
    fail "image2 is not 東京.png's picture"

# Community > Ostravine, as 東京ページ in a folder named ページ.
mkdir -p "$out/ページ"
keys alt+c
sleep 0.5
keys o
wait_screen_change "$E2E_WORK/bare.png" 10 || fail "the save dialog of Ostravine did not open"
settle 1
keys ctrl+a
xdotool type --delay 40 "$(win_path "$out/ページ")\\東京ページ"
keys Return
for _ in $(seq 1 50); do [ -e "$out/ページ/東京ページ data/realpix.rp" ] && break; sleep 0.2; done
[ -f "$out/ページ/東京ページ.htm" ] || fail "no 東京ページ.htm: $(ls "$out/ページ")"
[ "$(ls "$out/ページ/東京ページ data" | grep -c '\.jpg$')" = "3" ] ||
    fail "the data folder holds: $(ls "$out/ページ/東京ページ data")"
grep -qF "東京ページ data" "$out/ページ/東京ページ.htm" || fail "the page does not name its data folder"
shot "$E2E_WORK/exported.png"
keep "$E2E_WORK/exported.png" "any-name-exported.png"

keys Escape
e2e_wait_show 15 || fail "Esc did not end the program"
[ "$SHOW_STATUS" = "0" ] || fail "exit status $SHOW_STATUS"
echo "PASS"
