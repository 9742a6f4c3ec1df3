# Shared by the end-to-end show tests: a private Xvfb with no window
# manager, a scratch folder, the player and glimmerly-tool, screenshots and
# pixel checks. Source it, then call e2e_start_xvfb.
#
# Needs: GLIMMERLY_BIN (folder of the built glimmerly), GLIMMERLY_TOOL
# (glimmerly-tool), Xvfb, xdotool, xwd and ImageMagick in /usr/bin.

set -euo pipefail

CONVERT=/usr/bin/convert
COMPARE=/usr/bin/compare

PLAYER="${GLIMMERLY_BIN:?GLIMMERLY_BIN not set}/glimmerly"
TOOL="${GLIMMERLY_TOOL:-$(dirname "$GLIMMERLY_BIN")/../tools/glimmerly-tool}"
[ -x "$PLAYER" ] || { echo "no player at $PLAYER"; exit 1; }

# The player must reach the X server, whatever the suite exported.
export QT_QPA_PLATFORM=xcb
unset WAYLAND_DISPLAY || true

E2E_WORK=$(mktemp -d "${TMPDIR:-/tmp}/glimmerly-e2e.XXXXXX")
# Embedded pictures go to a private temporary folder; keep it in the scratch.
export TMPDIR="$E2E_WORK/tmp"
mkdir -p "$TMPDIR"
export XDG_RUNTIME_DIR="$E2E_WORK/runtime"
mkdir -m 700 -p "$XDG_RUNTIME_DIR"
XVFB_PID=""
SHOW_PID=""

e2e_cleanup() {
    if [ -n "$SHOW_PID" ] && kill -0 "$SHOW_PID" 2>/dev/null; then
        kill "$SHOW_PID" 2>/dev/null || true
        wait "$SHOW_PID" 2>/dev/null || true
    fi
    if [ -n "$XVFB_PID" ] && kill -0 "$XVFB_PID" 2>/dev/null; then
        kill "$XVFB_PID" 2>/dev/null || true
        wait "$XVFB_PID" 2>/dev/null || true
    fi
    if [ -n "${E2E_KEEP:-}" ]; then
        echo "kept $E2E_WORK"
    else
        rm -rf "$E2E_WORK"
    fi
}
trap e2e_cleanup EXIT

fail() {
    echo "FAIL: $*" >&2
    # What the program wrote (a sanitizer's report, say) explains most failures.
    if [ -s "$E2E_WORK/show.log" ]; then
        echo "--- the program's output:" >&2
        tail -n 60 "$E2E_WORK/show.log" >&2
    fi
    if [ -n "${E2E_SAVE_ON_FAIL:-}" ]; then
        mkdir -p "$E2E_SAVE_ON_FAIL"
        cp -r "$E2E_WORK"/. "$E2E_SAVE_ON_FAIL"/ 2>/dev/null || true
    fi
    exit 1
}

# Starts Xvfb on a free display (the server picks it: -displayfd) and
# exports DISPLAY once it accepts clients.
e2e_start_xvfb() {
    local fdfile="$E2E_WORK/display"
    Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset \
        3>"$fdfile" >"$E2E_WORK/xvfb.log" 2>&1 &
    XVFB_PID=$!
    local i
    for i in $(seq 1 100); do
        if [ -s "$fdfile" ]; then
            export DISPLAY=":$(head -n1 "$fdfile")"
            if xdotool getdisplaygeometry >/dev/null 2>&1; then
                return 0
            fi
        fi
        kill -0 "$XVFB_PID" 2>/dev/null || break
        sleep 0.1
    done
    cat "$E2E_WORK/xvfb.log" >&2 || true
    fail "Xvfb did not start"
}

# A folder holding a copy of the player; pictures go beside it.
e2e_show_folder() {
    local dir="$E2E_WORK/$1"
    mkdir -p "$dir"
    cp "$PLAYER" "$dir/glimmerly"
    echo "$dir"
}

# Solid-colour 24-bit BMP: bmp FILE WIDTH HEIGHT RRGGBB
bmp() {
    "$CONVERT" -size "${2}x${3}" "xc:#$4" -type TrueColor BMP3:"$1"
}

# Solid-colour JPEG: jpg FILE WIDTH HEIGHT RRGGBB
jpg() {
    "$CONVERT" -size "${2}x${3}" "xc:#$4" -quality 95 "$1"
}

# Runs a program in the background as the show; SHOW_PID is its process.
e2e_start_show() {
    "$@" >"$E2E_WORK/show.log" 2>&1 &
    SHOW_PID=$!
}

# Waits up to SECONDS for the show to end and puts its exit status in
# SHOW_STATUS; returns 1 when it was still running.
SHOW_STATUS=""
e2e_wait_show() {
    local seconds=$1 i
    for i in $(seq 1 $((seconds * 10))); do
        if ! kill -0 "$SHOW_PID" 2>/dev/null; then
            SHOW_STATUS=0
            wait "$SHOW_PID" || SHOW_STATUS=$?
            SHOW_PID=""
            return 0
        fi
        sleep 0.1
    done
    return 1
}

# The whole screen as a PNG.
shot() {
    xwd -root -silent | "$CONVERT" xwd:- png:"$1"
}

# The colour of one pixel of a picture as RRGGBB.
pixel_of() {
    "$CONVERT" "$1" -format "%[hex:p{$2,$3}]" info: | cut -c1-6
}

# Pixels of the region W x H at X,Y of SHOT that differ from EXPECTED by
# more than FUZZ (0 for exact).
region_diff() {
    local shot=$1 x=$2 y=$3 w=$4 h=$5 expected=$6 fuzz=${7:-0}
    "$CONVERT" "$shot" -crop "${w}x${h}+${x}+${y}" +repage png24:"$E2E_WORK/region.png"
    local diff
    diff=$("$COMPARE" -metric AE -fuzz "${fuzz}%" "$E2E_WORK/region.png" "$expected" null: 2>&1 || true)
    echo "${diff%% *}"
}

# Pixels of the region W x H at X,Y of SHOT that are not RRGGBB (within FUZZ %).
region_not_colour() {
    local shot=$1 x=$2 y=$3 w=$4 h=$5 colour=$6 fuzz=${7:-0}
    "$CONVERT" -size "${w}x${h}" "xc:#$colour" png24:"$E2E_WORK/solid.png"
    region_diff "$shot" "$x" "$y" "$w" "$h" "$E2E_WORK/solid.png" "$fuzz"
}

# Polls screenshots until the W x H region at X,Y is all RRGGBB (within
# FUZZ %), for at most SECONDS; the last screenshot stays in $E2E_WORK/poll.png.
wait_region_colour() {
    local x=$1 y=$2 w=$3 h=$4 colour=$5 fuzz=$6 seconds=$7
    local deadline=$((SECONDS + seconds))
    while [ "$SECONDS" -le "$deadline" ]; do
        shot "$E2E_WORK/poll.png"
        if [ "$(region_not_colour "$E2E_WORK/poll.png" "$x" "$y" "$w" "$h" "$colour" "$fuzz")" = "0" ]; then
            return 0
        fi
        sleep 0.1
    done
    return 1
}

# Waits up to SECONDS for the player's window ("Glimmerly") to be mapped
# over the whole 1024 x 768 screen; status 1 when it never is. A bare X
# server's root window is black already: a black screen alone proves nothing.
wait_full_screen_window() {
    local seconds=$1 i id
    for i in $(seq 1 $((seconds * 10))); do
        for id in $(xdotool search --onlyvisible --name '^Glimmerly$' 2>/dev/null || true); do
            local X="" Y="" WIDTH="" HEIGHT=""
            eval "$(xdotool getwindowgeometry --shell "$id" 2>/dev/null | grep -E '^(X|Y|WIDTH|HEIGHT)=')"
            if [ "${X:-1}" -le 0 ] && [ "${Y:-1}" -le 0 ] && [ "$((X + ${WIDTH:-0}))" -ge 1024 ] &&
                [ "$((Y + ${HEIGHT:-0}))" -ge 768 ]; then
                return 0
            fi
        done
        sleep 0.1
    done
    return 1
}

# Sends keys to whatever has the focus (the image window holds it).
keys() {
    xdotool key --delay 50 "$@"
}
