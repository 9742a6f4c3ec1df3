# Shared by the Windows end-to-end tests: the Linux tests' helpers (scratch
# folder, screenshots, pixel checks, keys) with the Windows player run under
# Wine. scripts/test-win64.sh provides the X server (DISPLAY), the Wine
# prefix set to one 1024x768 virtual desktop, and WINE64.
#
# Needs: GLIMMERLY_WIN64_BIN (the Windows build folder), WINE64, DISPLAY.

WIN64_BUILD="${GLIMMERLY_WIN64_BIN:?GLIMMERLY_WIN64_BIN not set}"
WIN_PLAYER="$WIN64_BUILD/src/app/glimmerly.exe"
WIN_TOOL="$WIN64_BUILD/tools/glimmerly-tool.exe"
[ -f "$WIN_PLAYER" ] || { echo "no Windows player at $WIN_PLAYER"; exit 1; }
: "${WINE64:?WINE64 not set}" "${DISPLAY:?DISPLAY not set}"

# show_env.bash wants a player to copy; ours is the .exe.
export GLIMMERLY_BIN="$WIN64_BUILD/e2e-bin"
mkdir -p "$GLIMMERLY_BIN"
[ -x "$GLIMMERLY_BIN/glimmerly" ] || { printf '#!/bin/sh\nexit 1\n' >"$GLIMMERLY_BIN/glimmerly"; chmod +x "$GLIMMERLY_BIN/glimmerly"; }
source "$(dirname "${BASH_SOURCE[0]}")/../../e2e/lib/show_env.bash"

# The X server is the suite's: Wine's desktop lives on it.
e2e_start_xvfb() { :; }

# A folder holding a copy of the Windows player; pictures go beside it.
e2e_show_folder() {
    local dir="$E2E_WORK/$1"
    mkdir -p "$dir"
    cp "$WIN_PLAYER" "$dir/glimmerly.exe"
    echo "$dir"
}

# Gives the X keyboard to the window under the pointer, as a fresh X server
# has it: a Wine program that ends with the keyboard may leave it nowhere,
# and with no window manager nobody would give it out again.
e2e_reset_keyboard() {
    python3 - <<'PY'
import ctypes
x11 = ctypes.CDLL("libX11.so.6")
x11.XOpenDisplay.restype = ctypes.c_void_p
display = x11.XOpenDisplay(None)
if display:
    x11.XSetInputFocus(ctypes.c_void_p(display), 1, 1, 0)  # PointerRoot, RevertToPointerRoot, now
    x11.XCloseDisplay(ctypes.c_void_p(display))
PY
}

# Runs a Windows program in the background as the show.
e2e_start_wine_show() {
    e2e_reset_keyboard
    e2e_start_show "$WINE64" "$@"
}

# Waits up to SECONDS for the screen to differ from the screenshot BASE in
# more than 2000 pixels (a dialog came up); the screenshot stays in
# $E2E_WORK/changed.png.
wait_screen_change() {
    local base=$1 seconds=$2 deadline=$((SECONDS + $2)) differing
    while [ "$SECONDS" -le "$deadline" ]; do
        shot "$E2E_WORK/changed.png"
        differing=$("$COMPARE" -metric AE "$E2E_WORK/changed.png" "$base" null: 2>&1 || true)
        [ "${differing%% *}" -gt 2000 ] 2>/dev/null && return 0
        sleep 0.2
    done
    return 1
}

# Waits until the screen stops changing for a moment (a dialog has drawn).
settle() { sleep "${1:-1.5}"; }

# A copy of the Windows player named glimmerly-bare.exe in FOLDER, which
# Wine runs on X windows of its own instead of its virtual desktop (the
# prefix gives that name a desktop that has no size); prints its path.
e2e_bare_player() {
    local folder=$1
    cp "$WIN_PLAYER" "$folder/glimmerly-bare.exe"
    "$WINE64" reg add 'HKCU\Software\Wine\AppDefaults\glimmerly-bare.exe\Explorer' \
        /v Desktop /d Bare /f >/dev/null 2>&1
    echo "$folder/glimmerly-bare.exe"
}

# Hands the keyboard to the bare player's window once it is there, as a
# window manager would (Wine leaves that to one, and the bare X server has
# none).
e2e_bare_focus() {
    local id
    id=$(xdotool search --sync --onlyvisible --name '^Glimmerly$' 2>/dev/null | head -n1)
    [ -n "$id" ] && xdotool windowfocus --sync "$id"
}

# The Windows form of a Unix path, as the programs see it under Wine.
win_path() {
    local path
    path=$(realpath -m "$1")
    printf 'Z:%s\n' "${path//\//\\}"
}

# Waits until the show's process is still there SECONDS later (it did not
# end by itself): status 1 when it ended.
e2e_still_running() {
    sleep "$1"
    kill -0 "$SHOW_PID" 2>/dev/null
}
