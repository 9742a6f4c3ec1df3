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

# Runs a Windows program in the background as the show.
e2e_start_wine_show() {
    e2e_start_show "$WINE64" "$@"
}

# Waits until the screen stops changing for a moment (a dialog has drawn).
settle() { sleep "${1:-1.5}"; }
