#!/usr/bin/env bash
# `play` runs the player from a private folder (mode 0700) holding a copy of
# it, links to the pictures named with their place in the show in front and
# the extension the player lists, and the played folder's prefs.dat; a
# changed prefs.dat goes back, the folder is removed without following links
# planted in it, and the exit status is the player's. A stand-in player
# script reports what it found.
source "$(dirname "$0")/lib/tool_env.bash"
export LC_ALL=C  # the stand-in's report lists names in byte order

export TMPDIR="$WORK/tmp"
mkdir -p "$TMPDIR"
fake="$WORK/fake-player"
cat >"$fake" <<'SCRIPT'
#!/usr/bin/env bash
here=$(dirname "$0")
{
    stat -c 'mode %a' "$here"
    cmp -s "$0" "$FAKE_SOURCE" && echo "copy ok"
    for f in "$here"/* "$here"/.[!.]*; do
        [ -e "$f" ] || [ -L "$f" ] || continue
        if [ -L "$f" ]; then echo "link $(basename "$f") -> $(readlink "$f")"; else echo "file $(basename "$f")"; fi
    done
} >"$FAKE_REPORT"
[ -f "$here/prefs.dat" ] && cp "$here/prefs.dat" "$FAKE_REPORT.prefs"
# What the clean-up must remove without going through.
ln -s "$FAKE_OUTSIDE" "$here/outside-link"
mkdir "$here/sub" && touch "$here/sub/file" && ln -s "$FAKE_OUTSIDE" "$here/sub/outside-link"
[ -n "${FAKE_SETTINGS:-}" ] && printf '%s' "$FAKE_SETTINGS" >"$here/prefs.dat"
if [ -n "${FAKE_WAIT:-}" ]; then
    trap 'kill "$sleeper" 2>/dev/null; exit 42' TERM
    sleep 30 &
    sleeper=$!
    echo $$ >"$FAKE_REPORT.waiting"
    wait
fi
exit "${FAKE_STATUS:-0}"
SCRIPT
chmod 755 "$fake"
export FAKE_SOURCE="$fake" FAKE_REPORT="$WORK/report" FAKE_OUTSIDE="$WORK/outside"
mkdir -p "$FAKE_OUTSIDE"
touch "$FAKE_OUTSIDE/keep"

# The tool runs the player from a folder of its own inside the private
# temporary folder, as the player keeps its own.
private="$TMPDIR/glimmerly-$(id -u)"
no_private_folder_left() {
    [ "$(ls -A "$TMPDIR")" = "$(basename "$private")" ] || fail "left in the temporary folder: $(ls -A "$TMPDIR")"
    [ -z "$(ls -A "$private")" ] || fail "left in the private folder: $(ls -A "$private")"
    [ -e "$FAKE_OUTSIDE/keep" ] || fail "the clean-up went through a link"
}

# ---- A folder: pictures in natural order, what the player does not list
# passed over, a link to nothing named.
show="$WORK/show"
mkdir -p "$show/pics.jpg"
picture "$show/a.jpg" 8 8 C02010
picture "$show/b.PNG" 8 8 10C020
picture "$show/c.bmp" 8 8 2010C0
picture "$show/d e.jpeg" 8 8 C02010
picture "$show/d e.jpg" 8 8 10C020
printf 'x' >"$show/notes.txt"
ln -s "$show/nowhere.jpg" "$show/gone.jpg"
# Remembered settings of the folder's own: 148 bytes, "Remember settings" on.
python3 -c "import sys; sys.stdout.buffer.write(b'OLD' + bytes(14) + b'\x01' + bytes(130))" >"$show/prefs.dat"
cp "$show/prefs.dat" "$WORK/old-prefs"
FAKE_STATUS=7 FAKE_SETTINGS=NEW run_tool play --player "$fake" "$show"
[ "$STATUS" = 7 ] || fail "status $STATUS, not the player's 7: $ERR"
[ "$ERR" = "glimmerly-tool play: $show/gone.jpg: cannot be read: a link to nothing; left out" ] ||
    fail "the link to nothing: $ERR"
report=$(cat "$FAKE_REPORT")
expected="mode 700
copy ok
link 1 a.jpg -> $show/a.jpg
link 2 b.PNG -> $show/b.PNG
link 3 c.bmp -> $show/c.bmp
link 4 d e.jpg -> $show/d e.jpeg
link 5 d e.jpg -> $show/d e.jpg
file glimmerly
file prefs.dat"
[ "$report" = "$expected" ] || fail "the private folder held:
$report
expected:
$expected"
cmp -s "$FAKE_REPORT.prefs" "$WORK/old-prefs" || fail "the player did not get the folder's prefs.dat"
[ "$(cat "$show/prefs.dat")" = NEW ] || fail "the changed prefs.dat did not come back"
[ -z "$(find "$show" -name '.prefs.dat.*')" ] || fail "a temporary settings file was left"
no_private_folder_left

# Unchanged settings are not written again.
before=$(stat -c %i "$show/prefs.dat")
run_tool play --player "$fake" "$show"
[ "$STATUS" = 0 ] || fail "status $STATUS: $ERR"
[ "$(stat -c %i "$show/prefs.dat")" = "$before" ] || fail "unchanged prefs.dat was rewritten"
no_private_folder_left

# ---- Pictures: in the order given, the same name from two folders, a
# .jpeg, and ones left out with why.
mkdir -p "$WORK/x" "$WORK/y"
picture "$WORK/x/p.jpg" 8 8 C02010
picture "$WORK/y/p.jpg" 8 8 10C020
picture "$WORK/y/Q.JPEG" 8 8 2010C0
cd "$WORK"
FAKE_SETTINGS=FIRST run_tool play --player "$fake" y/Q.JPEG x/p.jpg y/p.jpg show/notes.txt missing.jpg
cd - >/dev/null
[ "$STATUS" = 0 ] || fail "pictures: status $STATUS: $ERR"
grep -qx "glimmerly-tool play: show/notes.txt: not a picture; left out" <<<"$ERR" || fail "no word on notes.txt: $ERR"
grep -qx "glimmerly-tool play: missing.jpg: cannot be read: No such file or directory; left out" <<<"$ERR" ||
    fail "no word on missing.jpg: $ERR"
links=$(grep '^link' "$FAKE_REPORT")
[ "$links" = "link 1 Q.JPG -> $WORK/y/Q.JPEG
link 2 p.jpg -> $WORK/x/p.jpg
link 3 p.jpg -> $WORK/y/p.jpg" ] || fail "picture links: $links"
[ "$(cat "$WORK/y/prefs.dat")" = FIRST ] || fail "settings did not go to the first picture's folder"
no_private_folder_left

# ---- A folder without settings of its own plays fitted: the player gets
# "Up scale small images to fit screen" remembered, and unless the show
# changes them nothing is written back. --actual-size gives it nothing.
run_tool play --player "$fake" "$WORK/x"
[ "$STATUS" = 0 ] || fail "fitted: status $STATUS: $ERR"
fitted=$(od -An -tu1 -j12 -N6 "$FAKE_REPORT.prefs" | tr -s ' ')
[ "$fitted" = " 1 0 1 1 0 1" ] || fail "the settings for a folder without its own: $fitted"
[ "$(stat -c %s "$FAKE_REPORT.prefs")" = 148 ] || fail "the fitted settings are not 148 bytes"
[ ! -e "$WORK/x/prefs.dat" ] || fail "unchanged fitted settings were written into the folder"
rm -f "$FAKE_REPORT.prefs"
run_tool play --player "$fake" --actual-size "$WORK/x"
[ ! -e "$FAKE_REPORT.prefs" ] || fail "--actual-size gave the player settings"
no_private_folder_left

# Asked for an order, the pictures take it.
run_tool play --player "$fake" --order name "$WORK/y/p.jpg" "$WORK/x/p.jpg" "$WORK/y/Q.JPEG"
[ "$(grep '^link' "$FAKE_REPORT" | cut -d' ' -f2-5)" = "1 p.jpg -> $WORK/x/p.jpg
2 p.jpg -> $WORK/y/p.jpg
3 Q.JPG -> $WORK/y/Q.JPEG" ] || fail "--order name: $(grep '^link' "$FAKE_REPORT")"
no_private_folder_left

# ---- Nothing to show, or a folder among pictures: the player never runs.
rm -f "$FAKE_REPORT"
run_tool play --player "$fake" "$show/notes.txt"
[ "$STATUS" = 1 ] || fail "nothing to show: status $STATUS"
[ "$ERR" = "glimmerly-tool play: $show/notes.txt: not a picture; nothing to show" ] || fail "nothing to show: $ERR"
run_tool play --player "$fake" "$show" "$show/a.jpg"
[ "$STATUS" = 2 ] && grep -q "is a folder" <<<"$ERR" || fail "folder among pictures: $STATUS $ERR"
mkdir -p "$WORK/empty"
run_tool play --player "$fake" "$WORK/empty"
[ "$STATUS" = 1 ] && [ "$ERR" = "glimmerly-tool play: no pictures to show" ] || fail "empty folder: $STATUS $ERR"
[ ! -e "$FAKE_REPORT" ] || fail "the player ran"
no_private_folder_left

# ---- Given nothing: the current folder, or when it has no pictures the
# user's pictures folder (as the desktop's menu starts it in the home folder).
home="$WORK/home"
mkdir -p "$home/Pictures" "$home/Photos" "$home/.config"
picture "$home/Pictures/p.jpg" 8 8 C02010
picture "$home/Photos/q.bmp" 8 8 10C020
cd "$show"
HOME="$home" run_tool play --player "$fake"
cd - >/dev/null
[ "$STATUS" = 0 ] && [ "$(grep -c '^link' "$FAKE_REPORT")" = 5 ] || fail "the current folder: $STATUS $ERR"
cd "$home"
HOME="$home" XDG_CONFIG_HOME= run_tool play --player "$fake"
[ "$STATUS" = 0 ] || fail "no pictures here: status $STATUS: $ERR"
grep -q "showing $home/Pictures" <<<"$ERR" || fail "no word of the pictures folder: $ERR"
[ "$(grep '^link' "$FAKE_REPORT")" = "link 1 p.jpg -> $home/Pictures/p.jpg" ] || fail "not the pictures folder"
printf '# written by xdg-user-dirs-update\nXDG_PICTURES_DIR="$HOME/Photos"\n' >"$home/.config/user-dirs.dirs"
HOME="$home" XDG_CONFIG_HOME= run_tool play --player "$fake"
[ "$(grep '^link' "$FAKE_REPORT")" = "link 1 q.bmp -> $home/Photos/q.bmp" ] || fail "XDG_PICTURES_DIR not followed: $ERR"
cd - >/dev/null
no_private_folder_left

# ---- A terminated tool passes the signal on and still cleans up.
FAKE_WAIT=1 "$TOOL" play --player "$fake" "$show" >/dev/null 2>&1 &
tool_pid=$!
for _ in $(seq 1 100); do [ -e "$FAKE_REPORT.waiting" ] && break; sleep 0.05; done
[ -e "$FAKE_REPORT.waiting" ] || fail "the stand-in player did not start"
kill -TERM "$tool_pid"
status=0
wait "$tool_pid" || status=$?
[ "$status" = 42 ] || fail "after SIGTERM the status is $status, not the player's 42"
no_private_folder_left

# ---- A killed tool leaves its folder, with the copy of the player; the
# next play clears it, but only once that player has ended too.
rm -f "$FAKE_REPORT.waiting"
FAKE_WAIT=1 "$TOOL" play --player "$fake" "$show" >/dev/null 2>&1 &
tool_pid=$!
for _ in $(seq 1 100); do [ -s "$FAKE_REPORT.waiting" ] && break; sleep 0.05; done
[ -s "$FAKE_REPORT.waiting" ] || fail "the stand-in player did not start"
kill -KILL "$tool_pid"
wait "$tool_pid" 2>/dev/null || true
left=$(ls -A "$private")
[ -n "$left" ] && [ -e "$private/$left/glimmerly" ] || fail "the killed tool left no folder: '$left'"
run_tool play --player "$fake" "$show"
[ "$STATUS" = 0 ] || fail "play after a killed one: status $STATUS: $ERR"
[ -e "$private/$left/glimmerly" ] || fail "the folder of a player still running was cleared"
orphan=$(cat "$FAKE_REPORT.waiting")
kill -TERM "$orphan"
for _ in $(seq 1 100); do kill -0 "$orphan" 2>/dev/null || break; sleep 0.05; done
run_tool play --player "$fake" "$show"
[ "$STATUS" = 0 ] || fail "play after the orphan ended: status $STATUS: $ERR"
no_private_folder_left

# ---- A pipe for prefs.dat (or for the user's folder settings) is no file
# to read: the show starts at once, with the settings of a folder that has
# none (fitted).
piped="$WORK/piped"
mkdir -p "$piped" "$WORK/pipehome/.config"
picture "$piped/a.jpg" 8 8 C02010
mkfifo "$piped/prefs.dat" "$WORK/pipehome/.config/user-dirs.dirs"
rm -f "$FAKE_REPORT.prefs"
run_tool play --player "$fake" "$piped"
[ "$STATUS" = 0 ] || fail "a folder with a pipe for prefs.dat: status $STATUS: $ERR"
[ "$(od -An -tu1 -j14 -N1 "$FAKE_REPORT.prefs" | tr -d ' ')" = 1 ] || fail "the pipe was taken for the settings"
cd "$WORK/pipehome"
HOME="$WORK/pipehome" XDG_CONFIG_HOME= run_tool play --player "$fake"
cd - >/dev/null
[ "$STATUS" = 1 ] && grep -q "no pictures to show" <<<"$ERR" || fail "a pipe for user-dirs.dirs: $STATUS $ERR"
no_private_folder_left

# ---- The real player with no display fails to start: its status 1 comes back.
status=0
DISPLAY=:65000 QT_QPA_PLATFORM=xcb timeout 30 "$TOOL" play --player "$PLAYER" "$show" >/dev/null 2>&1 || status=$?
[ "$status" = 1 ] || fail "the player without a display: status $status"
no_private_folder_left
echo "PASS"
