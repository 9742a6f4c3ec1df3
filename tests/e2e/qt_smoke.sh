#!/usr/bin/env bash
# The desktop backend against a real X server with no window manager: the
# main window's client area covers the screen with the picture drawn into its
# image window, Alt brings the menu bar down over the top 40 rows and moving
# the window back hides it, keys arrive as their virtual-key codes, Ctrl+Q is
# an accelerator; a dialog from a template comes up centred and Enter ends it.
set -euo pipefail

SMOKE="${GLIMMERLY_QT_SMOKE:?GLIMMERLY_QT_SMOKE not set}"
CONVERT=/usr/bin/convert
export QT_QPA_PLATFORM=xcb
unset WAYLAND_DISPLAY || true

WORK=$(mktemp -d "${TMPDIR:-/tmp}/glimmerly-qt-smoke.XXXXXX")
XVFB_PID=""
APP_PID=""
cleanup() {
    [ -n "$APP_PID" ] && kill "$APP_PID" 2>/dev/null && wait "$APP_PID" 2>/dev/null || true
    [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null && wait "$XVFB_PID" 2>/dev/null || true
    if [ -n "${QT_SMOKE_KEEP:-}" ]; then echo "kept $WORK"; else rm -rf "$WORK"; fi
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; cat "$WORK/app.log" >&2 2>/dev/null || true; exit 1; }

# A free display: the server picks it and tells us.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3>"$WORK/display" >"$WORK/xvfb.log" 2>&1 &
XVFB_PID=$!
for _ in $(seq 1 100); do
    if [ -s "$WORK/display" ]; then
        export DISPLAY=":$(head -n1 "$WORK/display")"
        xdotool getdisplaygeometry >/dev/null 2>&1 && break
    fi
    sleep 0.1
done
xdotool getdisplaygeometry >/dev/null 2>&1 || fail "Xvfb did not start"

# Waits up to 10 s for a line matching PATTERN in the program's output.
wait_line() {
    for _ in $(seq 1 100); do
        grep -q -- "$1" "$WORK/app.log" 2>/dev/null && return 0
        sleep 0.1
    done
    return 1
}

shot() { xwd -root -silent | "$CONVERT" xwd:- "$WORK/$1.ppm"; }

# pixels SHOT X,Y=RRGGBB ...: every listed pixel of the screenshot has its colour.
pixels() {
    python3 - "$WORK/$1.ppm" "${@:2}" <<'PY'
import sys
data = open(sys.argv[1], 'rb').read()
# Binary PPM: magic, width, height, maxval, one whitespace, then RGB bytes.
fields, at = [], 0
while len(fields) < 4:
    while data[at:at + 1].isspace(): at += 1
    if data[at:at + 1] == b'#':
        while data[at:at + 1] != b'\n': at += 1
        continue
    start = at
    while not data[at:at + 1].isspace(): at += 1
    fields.append(data[start:at])
width = int(fields[1]); at += 1
bad = []
for spec in sys.argv[2:]:
    point, want = spec.split('=')
    x, y = map(int, point.split(','))
    o = at + 3 * (y * width + x)
    got = '%02X%02X%02X' % tuple(data[o:o + 3])
    if got != want.upper(): bad.append('%s is %s' % (spec, got))
if bad: print('; '.join(bad))
sys.exit(1 if bad else 0)
PY
}

# ---- The main window --------------------------------------------------------
# Shift held from before the start: polling asks the server, not the events.
xdotool keydown shift
"$SMOKE" window >"$WORK/app.log" 2>&1 &
APP_PID=$!
wait_line "^ready" || fail "the program did not come up"
xdotool keyup shift
grep -q "^ready -4 -44 1032 812 client 1024 768" "$WORK/app.log" ||
    fail "main window placed wrong: $(grep ready "$WORK/app.log")"
grep -q "^ready .* shift 1" "$WORK/app.log" || fail "Shift held at the start not seen"
sleep 0.3
shot up
# Quadrants red, green, blue, yellow from the screen's corners in: no
# caption or menu bar on the screen.
pixels up 0,0=FF0000 511,383=FF0000 512,0=00FF00 1023,383=00FF00 \
    0,384=0000FF 511,767=0000FF 512,384=FFFF00 1023,767=FFFF00 ||
    fail "picture not at the screen's corners"

# Keys: Tab, Esc, Space, Home, arrows, digit 5, keypad 7, F2, the /? key, a letter.
for k in Tab Escape space Home Left Up Right Down 5 KP_7 F2 slash question a; do
    xdotool key "$k"
done
# (xdotool adds Num Lock for the keypad and Shift for "?": left out below.)
got=$(grep '^key' "$WORK/app.log" | awk '$2 != 16 && $2 != 144 {print $2}' | tr '\n' ' ')
[ "$got" = "9 27 32 36 37 38 39 40 53 103 113 191 191 65 " ] || fail "keys arrived as: $got"

xdotool key Caps_Lock c
wait_line "^caps 1" || fail "Caps Lock on not seen"
xdotool key Caps_Lock c
wait_line "^caps 0" || fail "Caps Lock off not seen"

xdotool key alt
sleep 0.5
shot down
# The picture moved down 40 rows; the menu bar fills the rows above it.
pixels down 100,40=FF0000 100,423=FF0000 100,424=0000FF 600,40=00FF00 ||
    fail "picture not shifted by 40 under the menu bar"
if pixels down 100,39=FF0000 >/dev/null || pixels down 100,0=FF0000 >/dev/null; then
    fail "no menu bar above the picture"
fi
# ...painted in the window colours, not left black.
if pixels down 600,30=000000 >/dev/null || pixels down 600,5=000000 >/dev/null; then
    fail "the menu bar or the caption is black"
fi
if grep -q "^key 18" "$WORK/app.log"; then fail "Alt arrived as a key down"; fi

# Alt leaves the menu bar in keyboard mode, as the window system's does;
# Esc leaves it and the keys go to the window again.
xdotool key Escape
xdotool key p
wait_line "^moved -44" || fail "moving the window back did not report top -44"
sleep 0.3
shot back
pixels back 0,0=FF0000 1023,767=FFFF00 || fail "picture not back at the top after moving up"
xdotool key ctrl+q
wait_line "^command 40002" || fail "Ctrl+Q was not translated into command 40002"
for _ in $(seq 1 50); do kill -0 "$APP_PID" 2>/dev/null || break; sleep 0.1; done
kill -0 "$APP_PID" 2>/dev/null && fail "the program did not end on Ctrl+Q"
status=0
wait "$APP_PID" || status=$?
APP_PID=""
[ "$status" = "0" ] || fail "exit status $status"
# The key as held shows up in the accelerator's Ctrl only, not as Q down.
if grep -q "^key 81" "$WORK/app.log"; then fail "Ctrl+Q also reached the window as Q"; fi

# ---- A dialog from a template -----------------------------------------------
"$SMOKE" dialog >"$WORK/app.log" 2>&1 &
APP_PID=$!
win=""
for _ in $(seq 1 100); do
    win=$(xdotool search --onlyvisible --name "Glimmerly Preferences" 2>/dev/null | head -n1 || true)
    [ -n "$win" ] && break
    sleep 0.1
done
[ -n "$win" ] || fail "the dialog did not show"
sleep 0.5
eval "$(xdotool getwindowgeometry --shell "$win")"
[ $((X * 2 + WIDTH)) -ge 1023 ] && [ $((X * 2 + WIDTH)) -le 1025 ] || fail "not centred: x $X width $WIDTH"
[ $((Y * 2 + HEIGHT)) -ge 767 ] && [ $((Y * 2 + HEIGHT)) -le 769 ] || fail "not centred: y $Y height $HEIGHT"
if [ -n "${QT_SMOKE_SHOTS:-}" ]; then
    mkdir -p "$QT_SMOKE_SHOTS"
    xwd -root -silent | "$CONVERT" xwd:- -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "$QT_SMOKE_SHOTS/prefs_dialog.png"
fi
xdotool key Escape
wait_line "^result 2" || fail "Esc did not cancel the dialog"
wait "$APP_PID" || true
APP_PID=""
echo "PASS"
