#!/usr/bin/env bash
# Builds the player, makes a self-running demo show of generated test cards
# and plays it once through (N slides x 5 s).
#
# With a reachable display it plays full screen there. Without one it plays
# on a private Xvfb (1024 x 768 x 24) and saves one screenshot per slide
# (slide-01.png, ...) in a folder it names. Everything else it makes (the
# cards, the show, the show's own temporary pictures) is removed when it
# ends. Exits with the show's status.
#
#   bash scripts/play-demo.sh [number-of-slides]
set -euo pipefail
cd "$(dirname "$0")/.."

slides=${1:-4}
case "$slides" in
    '' | *[!0-9]*) echo "usage: bash scripts/play-demo.sh [number-of-slides]" >&2; exit 2 ;;
esac

bash scripts/install-deps.sh

echo "== building the player and glimmerly-tool"
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$(nproc)" --target glimmerly glimmerly-tool >/dev/null
tool=build/tools/glimmerly-tool

outer_tmp=${TMPDIR:-/tmp}
work=$(mktemp -d "$outer_tmp/glimmerly-demo.XXXXXX")
xvfb=""
show=""
cleanup() {
    if [ -n "$show" ] && kill -0 "$show" 2>/dev/null; then kill "$show" 2>/dev/null || true; fi
    if [ -n "$xvfb" ]; then kill "$xvfb" 2>/dev/null || true; fi
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
echo "== making $slides test cards and packing the show"
mkdir -p "$work/cards"
"$tool" testcard "$work/cards" "$slides"
mkdir -p "$work/show"
# The player is found beside the tool; the show plays the cards in the
# order given.
"$tool" pack "$work/show/glimmerly-demo" "$work"/cards/card*.jpg

# The player must reach the X server, whatever the caller exported; the
# pictures it takes out of the show go into the demo's own folder.
export QT_QPA_PLATFORM=xcb
export TMPDIR="$work/tmp"
mkdir -p "$TMPDIR"

display_reachable() {
    [ -n "${DISPLAY:-}" ] && xdotool getdisplaygeometry >/dev/null 2>&1
}

if display_reachable; then
    echo "== playing on $DISPLAY (Esc ends it early)"
    status=0
    "$work/show/glimmerly-demo" || status=$?
    echo "== the show ended with status $status"
    exit "$status"
fi

# No display: a private one, and screenshots to show what was played, kept
# in a folder of their own.
shots=$(mktemp -d "$outer_tmp/glimmerly-demo-screenshots.XXXXXX")
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfb=$!
for _ in $(seq 1 100); do
    if [ -s "$work/display" ]; then
        export DISPLAY=":$(head -n1 "$work/display")"
        xdotool getdisplaygeometry >/dev/null 2>&1 && break
    fi
    sleep 0.1
done
display_reachable || { echo "Xvfb did not start" >&2; cat "$work/xvfb.log" >&2; exit 1; }

# A session-less shell has no runtime folder; give Qt a private one.
if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
    export XDG_RUNTIME_DIR="$work/runtime"
    mkdir -p -m 0700 "$XDG_RUNTIME_DIR"
fi

echo "== no display: playing on a private Xvfb at $DISPLAY"
echo "== one screenshot per slide goes to $shots"
"$work/show/glimmerly-demo" &
show=$!

# A slide is saved once the screen has held still for two looks in a row
# (so not during a reveal) and differs from the slide saved before.
count=0
last_saved=""
previous=""
while kill -0 "$show" 2>/dev/null; do
    xwd -root -silent 2>/dev/null >"$work/frame.xwd" || break
    sum=$(/usr/bin/convert xwd:"$work/frame.xwd" rgb:- 2>/dev/null | md5sum | cut -d' ' -f1)
    if [ -n "$sum" ] && [ "$sum" = "$previous" ] && [ "$sum" != "$last_saved" ]; then
        # A black screen is the start-up, not a slide.
        mean=$(/usr/bin/convert xwd:"$work/frame.xwd" -format '%[fx:mean]' info: 2>/dev/null || echo 0)
        if [ "$mean" != "0" ]; then
            count=$((count + 1))
            name=$(printf 'slide-%02d.png' "$count")
            /usr/bin/convert xwd:"$work/frame.xwd" "$shots/$name"
            echo "   $name"
            last_saved=$sum
        fi
    fi
    previous=$sum
    sleep 0.5
done
status=0
wait "$show" || status=$?
show=""
echo "== the show ended with status $status; $count screenshots in $shots"
exit "$status"
