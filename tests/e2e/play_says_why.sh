#!/usr/bin/env bash
# `glimmerly-tool play` says why nothing plays, where the user looks: on a
# terminal one line naming the file, status 1 and no window; started with
# no terminal (standard error in a file, as from a file manager) and a
# display, the same lines in one message box. Files a folder holds that
# cannot be shown are named when the show ends. Screenshots go to
# $GLIMMERLY_E2E_SHOTS when set.
source "$(dirname "$0")/lib/show_env.bash"
[ -x "$TOOL" ] || fail "no glimmerly-tool at $TOOL"

e2e_start_xvfb
keep() {
    if [ -n "${GLIMMERLY_E2E_SHOTS:-}" ]; then
        mkdir -p "$GLIMMERLY_E2E_SHOTS"
        cp "$1" "$GLIMMERLY_E2E_SHOTS/$2.png"
    fi
}
# Waits for a window of the tool's own named "Glimmerly" (the message box).
wait_box() {
    local i
    for i in $(seq 1 100); do
        xdotool search --name '^Glimmerly$' >/dev/null 2>&1 && return 0
        sleep 0.1
    done
    return 1
}

printf 'this is a note, not a picture\n' >"$E2E_WORK/fake.jpg"

# ---- On a terminal: one line, status 1, and no window (a box would wait
# for its OK and the run would time out).
status=0
timeout 20 script -qefc "'$TOOL' play --player '$PLAYER' '$E2E_WORK/fake.jpg'" /dev/null >"$E2E_WORK/tty.txt" ||
    status=$?
[ "$status" = 1 ] || fail "on a terminal: status $status: $(cat "$E2E_WORK/tty.txt")"
tr -d '\r' <"$E2E_WORK/tty.txt" >"$E2E_WORK/tty-lines.txt"
[ "$(cat "$E2E_WORK/tty-lines.txt")" = "glimmerly-tool play: $E2E_WORK/fake.jpg: not a picture; nothing to show" ] ||
    fail "on a terminal it said: $(cat "$E2E_WORK/tty-lines.txt")"

# ---- No terminal: the line in a message box; OK ends the tool, status 1.
"$TOOL" play --player "$PLAYER" "$E2E_WORK/fake.jpg" 2>"$E2E_WORK/err.txt" &
tool_pid=$!
wait_box || fail "no message box came up"
sleep 0.5
shot "$E2E_WORK/box.png"
keep "$E2E_WORK/box.png" "box-nothing-to-show"
# A light box on the black screen, the player never started.
[ "$(region_not_colour "$E2E_WORK/box.png" 0 0 200 200 000000 0)" = 0 ] || fail "something besides the box is shown"
light=$("$CONVERT" "$E2E_WORK/box.png" -crop 300x60+362+330 +repage -format '%[fx:mean]' info:)
python3 -c "import sys; sys.exit(0 if float('$light') > 0.5 else 1)" || fail "no box in the middle of the screen ($light)"
kill -0 "$tool_pid" 2>/dev/null || fail "the tool did not wait for the box"
xdotool key Return
status=0
wait "$tool_pid" || status=$?
[ "$status" = 1 ] || fail "after the box: status $status"
grep -qx "glimmerly-tool play: $E2E_WORK/fake.jpg: not a picture; nothing to show" "$E2E_WORK/err.txt" ||
    fail "standard error: $(cat "$E2E_WORK/err.txt")"

# ---- A folder with one good picture, a damaged one and a WebP: the good
# one plays, and when the show ends the box names the two left out.
mixed="$E2E_WORK/mixed"
mkdir -p "$mixed"
jpg "$mixed/good.jpg" 200 100 C02010
jpg "$mixed/whole.jpg" 400 300 10C020
head -c 100 "$mixed/whole.jpg" >"$mixed/cut.jpg"  # cut inside its header
rm "$mixed/whole.jpg"
printf 'RIFF\x24\x00\x00\x00WEBPVP8 ' >"$mixed/phone.webp"
python3 - "$mixed/prefs.dat" <<'PY'
import struct, sys
image = bytes(4) + struct.pack("<ff", 5.0, 0.0) + bytes([0, 0, 0, 1, 0, 1]) + bytes(130)
open(sys.argv[1], "wb").write(image)
PY
"$TOOL" play --player "$PLAYER" "$mixed" 2>"$E2E_WORK/err.txt" &
tool_pid=$!
wait_region_colour 412 334 200 100 C02010 4 15 || fail "the good picture did not play"
keys Escape
wait_box || fail "no message box after the show"
sleep 0.5
shot "$E2E_WORK/box2.png"
keep "$E2E_WORK/box2.png" "box-left-out"
xdotool key Return
status=0
wait "$tool_pid" || status=$?
[ "$status" = 0 ] || fail "the mixed folder: status $status"
grep -qx "glimmerly-tool play: $mixed/cut.jpg: damaged; left out" "$E2E_WORK/err.txt" || fail "cut.jpg: $(cat "$E2E_WORK/err.txt")"
grep -qx "glimmerly-tool play: $mixed/phone.webp: a WEBP picture, a format the player does not show; left out" \
    "$E2E_WORK/err.txt" || fail "phone.webp: $(cat "$E2E_WORK/err.txt")"
echo "PASS"
