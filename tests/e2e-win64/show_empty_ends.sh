#!/usr/bin/env bash
# Under Wine: a show with nothing to show (an empty folder) waits, black, and
# ends with Esc, and with Ctrl+Q, with status 0, without a click first; on
# Wine's virtual desktop and on X windows of its own (the keyboard handed to
# it as a window manager would).
source "$(dirname "$0")/lib/wine_env.bash"

show=$(e2e_show_folder empty)
bare=$(e2e_bare_player "$show")

for player in "$show/glimmerly.exe" "$bare"; do
    for key in Escape ctrl+q; do
        what="$(basename "$player") $key"
        e2e_start_wine_show "$player"
        if [ "$player" = "$bare" ]; then
            e2e_bare_focus || fail "$what: no window to give the keyboard to"
        fi
        # Nothing ends it by itself.
        e2e_still_running 1 || fail "$what: the empty show ended by itself"
        keys "$key"
        e2e_wait_show 10 || fail "$what: did not end the program"
        [ "$SHOW_STATUS" = "0" ] || fail "$what: exit status $SHOW_STATUS"
    done
done
echo "PASS"
