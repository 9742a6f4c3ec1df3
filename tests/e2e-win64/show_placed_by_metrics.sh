#!/usr/bin/env bash
# Under Wine, with its own window metrics and with a 30-pixel caption and a
# 24-pixel menu bar set in its registry, on its virtual desktop and on X
# windows of its own: the main window's client area covers the screen
# exactly, so a 200 x 100 picture lands at 412, 334 and no pixel of frame,
# caption or menu bar shows; Alt brings down exactly the menu bar (the
# picture moves down by its height); Esc leaves the menu, and Esc ends the
# show.
source "$(dirname "$0")/lib/wine_env.bash"

metrics='HKCU\Control Panel\Desktop\WindowMetrics'
set_metrics() {   # caption and menu-bar heights, as Wine counts them (one less)
    "$WINE64" reg add "$metrics" /v CaptionHeight /d "$1" /f >/dev/null 2>&1
    "$WINE64" reg add "$metrics" /v MenuHeight /d "$2" /f >/dev/null 2>&1
}
restore_metrics() { set_metrics 18 18; }
trap 'restore_metrics; e2e_cleanup' EXIT

show=$(e2e_show_folder metrics)
bmp "$show/a.bmp" 200 100 C02010
bare=$(e2e_bare_player "$show")

# name, player, the caption's and the menu bar's heights in the registry,
# the menu bar's height on the screen (the registry's and its line)
check() {
    local name=$1 player=$2 menu=$5
    set_metrics "$3" "$4"
    e2e_start_wine_show "$player"
    wait_region_colour 412 334 200 100 C02010 0 30 || fail "$name: the picture is not at 412,334"
    [ "$player" != "$bare" ] || e2e_bare_focus || fail "$name: no window to give the keyboard to"
    keys space
    settle 1
    shot "$E2E_WORK/$name.png"
    [ "$(region_diff "$E2E_WORK/$name.png" 412 334 200 100 "$show/a.bmp")" = "0" ] ||
        fail "$name: the picture's pixels differ at 412,334"
    [ "$(region_not_colour "$E2E_WORK/$name.png" 0 0 1024 334 000000)" = "0" ] ||
        fail "$name: something but black above the picture (a caption or menu bar?)"
    [ "$(region_not_colour "$E2E_WORK/$name.png" 0 434 1024 334 000000)" = "0" ] ||
        fail "$name: something but black below the picture (a frame?)"
    [ "$(region_not_colour "$E2E_WORK/$name.png" 0 334 412 100 000000)" = "0" ] &&
        [ "$(region_not_colour "$E2E_WORK/$name.png" 612 334 412 100 000000)" = "0" ] ||
        fail "$name: something but black beside the picture"
    [ -z "${E2E_SCREENSHOTS:-}" ] || cp "$E2E_WORK/$name.png" "$E2E_SCREENSHOTS/placed-$name.png"

    keys alt
    settle 1
    shot "$E2E_WORK/$name-menu.png"
    [ -z "${E2E_SCREENSHOTS:-}" ] || cp "$E2E_WORK/$name-menu.png" "$E2E_SCREENSHOTS/placed-$name-menu.png"
    [ "$(region_diff "$E2E_WORK/$name-menu.png" 412 $((334 + menu)) 200 100 "$show/a.bmp")" = "0" ] ||
        fail "$name: Alt did not move the picture down by the menu bar's $menu pixels"
    # The menu bar fills the rows above the picture's new place.
    local lit
    lit=$(region_not_colour "$E2E_WORK/$name-menu.png" 0 0 1024 "$menu" 000000)
    [ "$lit" -gt $((1024 * menu * 3 / 4)) ] || fail "$name: no menu bar in the top $menu rows ($lit lit)"
    [ "$(region_not_colour "$E2E_WORK/$name-menu.png" 0 "$menu" 1024 334 000000)" = "0" ] ||
        fail "$name: more than the menu bar came down"

    keys Escape   # out of the menu
    sleep 0.5
    keys Escape
    e2e_wait_show 15 || fail "$name: Esc did not end the program"
    [ "$SHOW_STATUS" = "0" ] || fail "$name: exit status $SHOW_STATUS"
}

check wine-metrics "$show/glimmerly.exe" 18 18 19
check large-caption "$show/glimmerly.exe" 29 23 24
check large-caption-bare "$bare" 29 23 24
echo "PASS"
