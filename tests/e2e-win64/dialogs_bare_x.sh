#!/usr/bin/env bash
# Under Wine on X windows of its own, without its virtual desktop: Help,
# About, Preferences and the save dialog of Extract each paint within two
# seconds of being asked for (not a black box), and close again.
source "$(dirname "$0")/lib/wine_env.bash"
[ -f "$WIN_TOOL" ] || fail "no glimmerly-tool.exe at $WIN_TOOL"

pics="$E2E_WORK/pics"
mkdir -p "$pics" "$E2E_WORK/packed"
jpg "$pics/zero.jpg" 200 100 C02010
# A packed show, so that Extract has pictures to offer.
"$WINE64" "$WIN_TOOL" pack "$E2E_WORK/packed/show.exe" "$pics/zero.jpg" \
    >"$E2E_WORK/pack.log" 2>&1 || { cat "$E2E_WORK/pack.log"; fail "pack failed"; }
# The show itself under the name Wine gives no virtual desktop.
bare=$(e2e_bare_player "$E2E_WORK/packed")
cp "$E2E_WORK/packed/show.exe" "$bare"

# Light pixels where the bare show is black: a painted dialog.
painted() {
    local lit
    lit=$("$CONVERT" "$1" -colorspace Gray -threshold 60% -format "%[fx:mean*w*h]" info:)
    [ "${lit%.*}" -gt 20000 ]
}
# Polls for a painted dialog for at most two seconds.
check_painted() {
    local name=$1 i
    for i in $(seq 1 10); do
        shot "$E2E_WORK/$name.png"
        painted "$E2E_WORK/$name.png" && break
        sleep 0.1
    done
    painted "$E2E_WORK/$name.png" || fail "$name did not paint within two seconds"
    if [ -n "${E2E_SCREENSHOTS:-}" ]; then
        settle 0.5
        shot "$E2E_SCREENSHOTS/bare-$name.png"
    fi
}
# Closing waits for a window manager that is not there (about two seconds).
check_closed() {
    local name=$1 i
    for i in $(seq 1 25); do
        shot "$E2E_WORK/$name-closed.png"
        painted "$E2E_WORK/$name-closed.png" || return 0
        sleep 0.2
    done
    fail "$name did not close"
}

e2e_start_wine_show "$bare"
wait_region_colour 412 334 200 100 C02010 0 30 || fail "the show did not start"
e2e_bare_focus || fail "no window to give the keyboard to"
keys space
! painted "$E2E_WORK/poll.png" || fail "the bare show is not dark enough to tell a dialog"

keys slash
check_painted help
keys Return
check_closed help

keys Tab
check_painted prefs
keys Escape
check_closed prefs

keys alt+c
sleep 0.5
keys a
check_painted about
keys Return
check_closed about

keys alt+f
sleep 0.5
keys e
check_painted save
keys Escape
check_closed save

keys Escape
e2e_wait_show 15 || fail "Esc did not end the program"
[ "$SHOW_STATUS" = "0" ] || fail "exit status $SHOW_STATUS"
echo "PASS"
