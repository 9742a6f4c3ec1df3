#!/usr/bin/env bash
# Started on an X server that has no other client, over and over, the
# player comes up every time: a server with reset left on (as xinit starts
# it for a kiosk) resets whenever its last client leaves, and must not do so
# while the player connects. Where Qt cannot start at all the player says
# "no display" and ends with status 1, never with an abort.
source "$(dirname "$0")/lib/show_env.bash"

STARTS=${X_START_COUNT:-30}

# A bare server of its own: no -noreset, and no other client ever stays.
fdfile="$E2E_WORK/display"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$fdfile" >"$E2E_WORK/xvfb.log" 2>&1 &
XVFB_PID=$!
for _ in $(seq 1 100); do
    [ -s "$fdfile" ] && break
    kill -0 "$XVFB_PID" 2>/dev/null || break
    sleep 0.1
done
[ -s "$fdfile" ] || fail "Xvfb did not start"
export DISPLAY=":$(head -n1 "$fdfile")"

show=$(e2e_show_folder starts)
bmp "$show/a.bmp" 64 48 C02010

for i in $(seq 1 "$STARTS"); do
    e2e_start_show "$show/glimmerly"
    # No other client may join while the player connects (one would keep
    # the server from resetting): look only once it has had the time.
    sleep 0.4
    # Up once its window is there; a failed start ends the process first.
    up=""
    for _ in $(seq 1 200); do
        if ! kill -0 "$SHOW_PID" 2>/dev/null; then
            break
        fi
        if xdotool search --name '^Glimmerly$' >/dev/null 2>&1; then
            up=1
            break
        fi
        sleep 0.05
    done
    if [ -z "$up" ]; then
        e2e_wait_show 5 || true
        cat "$E2E_WORK/show.log" >&2
        fail "start $i of $STARTS did not come up (status ${SHOW_STATUS:-still running})"
    fi
    # Ended from outside: the server's last client leaves, and it resets
    # just before the next start.
    kill -TERM "$SHOW_PID"
    e2e_wait_show 10 || fail "start $i did not end on SIGTERM"
    [ "$SHOW_STATUS" = "143" ] || fail "start $i ended with status $SHOW_STATUS"
done

# No server at all, and a server Qt cannot use (no such platform plugin).
for case in "DISPLAY=:65000" "QT_QPA_PLATFORM=nosuchplatform"; do
    status=0
    env "$case" timeout 20 "$show/glimmerly" >"$E2E_WORK/nodisplay.out" 2>"$E2E_WORK/nodisplay.err" ||
        status=$?
    [ "$status" = "1" ] || fail "$case: status $status"
    [ "$(cat "$E2E_WORK/nodisplay.err")" = "glimmerly: no display" ] ||
        fail "$case: said $(cat "$E2E_WORK/nodisplay.err")"
done
echo "PASS ($STARTS starts)"
