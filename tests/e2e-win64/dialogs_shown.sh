#!/usr/bin/env bash
# Under Wine: Help (the ? key), About (Community menu), Preferences (Tab) and
# the save dialog of Extract (File menu) open over the show and close again;
# their screenshots are kept in E2E_SCREENSHOTS when it is set. The About
# box shows the program's icon, and no close button in its caption.
source "$(dirname "$0")/lib/wine_env.bash"
[ -f "$WIN_TOOL" ] || fail "no glimmerly-tool.exe at $WIN_TOOL"

pics="$E2E_WORK/pics"
mkdir -p "$pics" "$E2E_WORK/packed"
jpg "$pics/zero.jpg" 200 100 C02010
"$WINE64" "$WIN_TOOL" pack "$E2E_WORK/packed/show.exe" "$pics/zero.jpg" \
    >"$E2E_WORK/pack.log" 2>&1 || { cat "$E2E_WORK/pack.log"; fail "pack failed"; }

# A dialog is up when a good part of the screen differs from the bare show,
# and gone when the show is back.
dialog_up() {
    local differing
    differing=$("$COMPARE" -metric AE "$1" "$E2E_WORK/bare.png" null: 2>&1 || true)
    [ "${differing%% *}" -gt 2000 ] 2>/dev/null
}
keep() { [ -z "${E2E_SCREENSHOTS:-}" ] || cp "$1" "$E2E_SCREENSHOTS/$2"; }
check_dialog() {
    local name=$1
    settle
    shot "$E2E_WORK/$name.png"
    dialog_up "$E2E_WORK/$name.png" || fail "$name did not open"
    keep "$E2E_WORK/$name.png" "$name.png"
}
check_closed() {
    local name=$1
    settle 1
    shot "$E2E_WORK/$name-closed.png"
    ! dialog_up "$E2E_WORK/$name-closed.png" || fail "$name did not close"
}

e2e_start_wine_show "$E2E_WORK/packed/show.exe"
wait_region_colour 412 334 200 100 C02010 0 30 || fail "the show did not start"
keys space   # paused, so the one picture stays
settle 1
shot "$E2E_WORK/bare.png"

keys slash
check_dialog help
keys Return
check_closed help

keys alt+c
sleep 0.5
keys a
check_dialog about
# The dialog is what differs from the bare show; below its caption, in its
# left quarter, the icon shows the sky blue of its picture.
box=$("$CONVERT" "$E2E_WORK/about.png" "$E2E_WORK/bare.png" -compose difference -composite \
    -threshold 0 -format '%@' info:)
read -r dw dh dx dy <<<"${box//[x+]/ }"
"$CONVERT" "$E2E_WORK/about.png" -crop "$((dw / 4))x40+$dx+$((dy + 24))" +repage "$E2E_WORK/icon.png"
blue=$("$CONVERT" "$E2E_WORK/icon.png" -fx "(b > 0.6 && r < 0.5) ? 1 : 0" -format "%[fx:mean]" info:)
python3 -c "import sys; sys.exit(0 if $blue > 0.02 else 1)" || fail "no icon in the About box (blue $blue)"
# No system menu, so no close button: the caption's right end is caption.
caption=$(pixel_of "$E2E_WORK/about.png" $((dx + dw - 60)) $((dy + 10)))
[ "$(region_not_colour "$E2E_WORK/about.png" $((dx + dw - 40)) $((dy + 4)) 34 12 "$caption" 10)" = "0" ] ||
    fail "the About box's caption has a button at its right end"
keys Return
check_closed about

keys Tab
check_dialog prefs
keys Escape
check_closed prefs

keys alt+f
sleep 0.5
keys e
check_dialog save
keys Escape
check_closed save

keys Escape
e2e_wait_show 15 || fail "Esc did not end the program"
[ "$SHOW_STATUS" = "0" ] || fail "exit status $SHOW_STATUS"
echo "PASS"
