#!/usr/bin/env bash
# SIGTERM, SIGHUP and SIGINT (and SIGTERM with SIGHUP right after it, as at
# a logout) end a self-running show through its own clean-up, even in the
# middle of a long reveal: no file of the run stays in the private
# temporary folder, and the show ends as killed by that signal.
# So does the loss of its X server (a logout), with status 1.
source "$(dirname "$0")/lib/show_env.bash"
source "$(dirname "$0")/lib/dialogs_env.bash"
[ -x "$TOOL" ] || fail "no glimmerly-tool at $TOOL"

e2e_start_xvfb
pics="$E2E_WORK/pics"
mkdir -p "$pics" "$E2E_WORK/packed"
jpg "$pics/zero.jpg" 200 100 C02010
jpg "$pics/one.jpg" 200 100 10C020
"$TOOL" pack --player "$PLAYER" "$E2E_WORK/packed/show" "$pics/zero.jpg" "$pics/one.jpg" >/dev/null ||
    fail "pack failed"
private="$TMPDIR/glimmerly-$(id -u)"

run_files() { find "$private" -mindepth 1 2>/dev/null | wc -l; }

# Starts the show with every ending signal at its default (a job a script
# starts in the background ignores SIGINT otherwise) and waits for the
# first picture and its files.
start_show() {
    e2e_start_show env --default-signal=INT "$E2E_WORK/packed/show"
    wait_region_colour 412 334 200 100 C02010 4 20 || fail "first picture not shown"
    [ "$(find "$private" -name 'axi*.jpg' | wc -l)" -ge 1 ] || fail "no temporary pictures while the show runs"
}

# Waits at most SECONDS for the show to end with one of STATUSES (a
# space-separated list) and for its files to be gone.
ended_clean() {
    local what=$1 statuses=$2 seconds=$3
    e2e_wait_show "$seconds" || fail "the show did not end within $seconds s after $what"
    case " $statuses " in
        *" $SHOW_STATUS "*) ;;
        *) fail "status $SHOW_STATUS after $what, not ${statuses// / or }" ;;
    esac
    [ "$(run_files)" = "0" ] || fail "left after $what: $(find "$private" -mindepth 1)"
}

# A logout may send SIGTERM and SIGHUP together: the first one the show
# takes counts. Both may be pending before it takes either, and the system
# then hands over SIGHUP first, so the show may end by either.
for signals in TERM HUP INT "TERM HUP"; do
    start_show
    for signal in $signals; do kill -"$signal" "$SHOW_PID"; done
    statuses=""
    for signal in $signals; do statuses+="$((128 + $(kill -l "$signal"))) "; done
    ended_clean "SIG${signals// /+SIG}" "${statuses% }" 5
done

# In a reveal of 60 s (remembered, and taken when the Preferences dialog
# closes with OK) a signal still ends the show at once.
{
    printf '\0\0\0\0\0\0\xa0\x40\0\0\x70\x42'   # 5.0 s per picture, a 60.0 s fade
    printf '\x01\x00\x00\x01\x00\x01\0\0'       # fade on, remember
    head -c 128 /dev/zero
} >"$E2E_WORK/packed/prefs.dat"
start_show
keys Tab
wait_window "Glimmerly Preferences" 10 >/dev/null || fail "Tab did not open the dialog"
sleep 0.3
keys Return
wait_window_gone "Glimmerly Preferences" 5 || fail "Return did not close the dialog"
keys space Down
# A second in, the reveal is far from the picture's rows.
sleep 1
shot "$E2E_WORK/revealing.png"
[ "$(region_not_colour "$E2E_WORK/revealing.png" 412 334 200 100 C02010 4)" = "0" ] ||
    fail "no slow reveal under way"
kill -TERM "$SHOW_PID"
ended_clean "SIGTERM during a reveal" 143 2
rm "$E2E_WORK/packed/prefs.dat"

# The X server goes away.
start_show
kill "$XVFB_PID"
wait "$XVFB_PID" 2>/dev/null || true
XVFB_PID=""
ended_clean "the loss of the X server" 1 10
echo "PASS"
