# Dialog helpers for the end-to-end tests, on top of show_env.bash: find a
# dialog by its caption, wait for it to close, and keep screenshots of it.
# Source show_env.bash first.

# Prints the id of the visible window titled exactly NAME, waiting up to
# SECONDS for it; status 1 when it never appeared.
wait_window() {
    local name=$1 seconds=$2 i id
    for i in $(seq 1 $((seconds * 10))); do
        id=$(xdotool search --onlyvisible --name "^${name}\$" 2>/dev/null | head -n1 || true)
        if [ -n "$id" ]; then
            echo "$id"
            return 0
        fi
        sleep 0.1
    done
    return 1
}

# Status 0 once no visible window is titled NAME (within SECONDS).
wait_window_gone() {
    local name=$1 seconds=$2 i
    for i in $(seq 1 $((seconds * 10))); do
        if [ -z "$(xdotool search --onlyvisible --name "^${name}\$" 2>/dev/null || true)" ]; then
            return 0
        fi
        sleep 0.1
    done
    return 1
}

# Geometry of a window as "X Y W H" (screen pixels).
window_geometry() {
    local x y w h
    eval "$(xdotool getwindowgeometry --shell "$1")"
    x=$X y=$Y w=$WIDTH h=$HEIGHT
    echo "$x $y $w $h"
}

# Screenshot of one window's area into FILE; a copy goes to
# $GLIMMERLY_E2E_SHOTS when that is set, for people to look at.
window_shot() {
    local id=$1 file=$2 x y w h
    read -r x y w h < <(window_geometry "$id")
    shot "$E2E_WORK/screen.png"
    "$CONVERT" "$E2E_WORK/screen.png" -crop "${w}x${h}+${x}+${y}" +repage "$file"
    keep_shot "$file"
}

# The template's client area inside a dialog screenshot FILE of W x H, as
# "X Y W H": below the caption band and inside the frame that the backend
# draws itself when no window manager decorates the dialog.
client_area() {
    local file=$1 w=$2 h=$3
    "$CONVERT" "$file" -crop "1x${h}+$((w / 2))+0" +repage -depth 8 txt:- | python3 -c "
import re, sys
w, h = $w, $h
rows = {}
for line in sys.stdin:
    m = re.match(r'\d+,(\d+):.*#([0-9A-Fa-f]{6})', line)
    if m:
        rows[int(m.group(1))] = m.group(2).upper()
background = rows.get(h - 4)
if rows.get(4) == background:
    print(0, 0, w, h)
else:
    top = next(y for y in range(4, h) if rows.get(y) == background)
    print(2, top, w - 4, h - top - 2)
"
}

keep_shot() {
    if [ -n "${GLIMMERLY_E2E_SHOTS:-}" ]; then
        mkdir -p "$GLIMMERLY_E2E_SHOTS"
        cp "$1" "$GLIMMERLY_E2E_SHOTS/"
    fi
}

# Types TEXT over the contents of the focused edit box.
type_over() {
    xdotool key --delay 50 ctrl+a
    xdotool type --delay 50 "$1"
}

# Four little-endian bytes of the file from OFFSET, as hex "00 00 a0 40".
bytes_at() {
    od -An -tx1 -j "$2" -N "$3" "$1" | tr -s ' ' | sed 's/^ //; s/ $//'
}

# Fraction (0..1) of the W x H region at X,Y of FILE that is dark (text).
dark_fraction() {
    "$CONVERT" "$1" -crop "${4}x${5}+${2}+${3}" +repage -colorspace Gray -threshold 50% -negate \
        -format "%[fx:mean]" info:
}

# Status 0 when a window of width W and height H at X,Y sits in the middle
# of the 1024 x 768 screen (within a pixel of the halves).
centred_on_screen() {
    local x=$1 y=$2 w=$3 h=$4
    local dx=$(( x - (1024 - w) / 2 )) dy=$(( y - (768 - h) / 2 ))
    [ "${dx#-}" -le 1 ] && [ "${dy#-}" -le 1 ]
}
