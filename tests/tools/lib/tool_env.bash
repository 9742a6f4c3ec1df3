# Shared by the glimmerly-tool tests: the tool, the player, a scratch folder
# and a few checks. Source it.
set -euo pipefail

TOOL="${GLIMMERLY_TOOL:?GLIMMERLY_TOOL not set}"
PLAYER="${GLIMMERLY_PLAYER:?GLIMMERLY_PLAYER not set}"
CONVERT=/usr/bin/convert
# No display: the tool's report stays on standard error, with no message box.
unset DISPLAY WAYLAND_DISPLAY
WORK=$(mktemp -d "${TMPDIR:-/tmp}/glimmerly-tool-test.XXXXXX")
trap 'rm -rf "$WORK"' EXIT
# Qt makes a runtime folder in the temporary folder when none is set.
export XDG_RUNTIME_DIR="$WORK/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# Runs the tool, keeping stdout, stderr and the status in OUT, ERR, STATUS;
# one that hangs is stopped after a minute (status 124).
run_tool() {
    STATUS=0
    timeout 60 "$TOOL" "$@" >"$WORK/out" 2>"$WORK/err" || STATUS=$?
    OUT=$(cat "$WORK/out")
    ERR=$(cat "$WORK/err")
}

# Solid-colour pictures: picture FILE WIDTH HEIGHT RRGGBB (type by extension).
picture() {
    case "$1" in
        *.bmp) "$CONVERT" -size "${2}x${3}" "xc:#$4" -type TrueColor BMP3:"$1" ;;
        *) "$CONVERT" -size "${2}x${3}" "xc:#$4" -quality 95 "$1" ;;
    esac
}
