#!/usr/bin/env bash
# Time from starting `glimmerly-tool play FOLDER` to the first picture on
# screen, for a folder of 200 phone photos (4000 x 3000 JPEGs, 4:2:0, with
# EXIF dates), under a private Xvfb: two builds side by side in the same
# rounds (today's main as the yardstick, and this tree), each with its own
# player. Cases:
#   upright  all 200 stored upright, no settings in the folder: the yardstick
#            shows the first photo's middle at its own size, this tree fits
#            it to the screen (its default)
#   fitted   the same with a prefs.dat that fits pictures to the screen, which
#            both take: the same picture on screen, what the header checks of
#            200 photos cost
#   turned   as upright, every fourth stored turned (EXIF orientation 6), the
#            first among them: this tree turns it upright before the player
#            starts (the yardstick shows it on its side)
# The photos are hard links to two files, so the disk holds two photos; the
# tool reads each as a separate file (the page cache is warm, as for a folder
# just looked at in a file manager).
#
# What is measured: a small X client (bench/startup_to_first_picture.sh's)
# forks and execs the tool, then asks the X server for the centre pixel
# every 0.2 ms; the figure is the time to the first answer that is not black.
#
#   bash bench/play_first_picture.sh YARDSTICK_BUILD [BUILD] [RUNS]
set -euo pipefail
cd "$(dirname "$0")/.."
yardstick=${1:?usage: play_first_picture.sh YARDSTICK_BUILD [BUILD] [RUNS]}
build=${2:-build}
runs=${3:-7}
for b in "$yardstick" "$build"; do
    [ -x "$b/tools/glimmerly-tool" ] || { echo "no glimmerly-tool in $b/tools" >&2; exit 1; }
done
make_photo="$build/tests/tools/glimmerly-make-photo"
[ -x "$make_photo" ] || { echo "no $make_photo (build with the tests)" >&2; exit 1; }

work=$(mktemp -d "${TMPDIR:-/tmp}/glimmerly-bench.XXXXXX")
xvfb=""
cleanup() {
    [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null || true
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

# The first-pixel client of the start-up benchmark.
sed -n "/^cat >\"\$work\/first_pixel.c\" <<'CSRC'$/,/^CSRC$/p" bench/startup_to_first_picture.sh | sed '1d;$d' \
    >"$work/first_pixel.c"
cc -O2 -o "$work/first_pixel" "$work/first_pixel.c" -lX11

echo "making the photos..."
"$make_photo" "$work/upright.jpg" 4000 3000 --detail --quality 90 --date "2024:05:01 10:00:00"
"$make_photo" "$work/turned.jpg" 3000 4000 --orientation 6 --detail --quality 90 --date "2024:05:01 10:00:00"
mkdir -p "$work/upright" "$work/fitted" "$work/turned"
for i in $(seq 1 200); do
    name=$(printf 'IMG_%04d.jpg' "$i")
    ln "$work/upright.jpg" "$work/upright/$name"
    ln "$work/upright.jpg" "$work/fitted/$name"
    if [ $((i % 4)) = 1 ]; then ln "$work/turned.jpg" "$work/turned/$name"; else ln "$work/upright.jpg" "$work/turned/$name"; fi
done
size=$(stat -c %s "$work/upright.jpg")
# Remembered settings: 5.0 s, a 2.0 s fade, fade on, fit on.
{
    printf '\0\0\0\0\0\0\xa0\x40\0\0\0\x40'
    printf '\x01\x00\x01\x01\x00\x01\0\0'
    head -c 128 /dev/zero
} >"$work/fitted/prefs.dat"

Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -br -noreset 3>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfb=$!
for _ in $(seq 1 100); do
    [ -s "$work/display" ] && export DISPLAY=":$(head -n1 "$work/display")" &&
        xdotool getdisplaygeometry >/dev/null 2>&1 && break
    sleep 0.1
done
xdotool getdisplaygeometry >/dev/null 2>&1 || { echo "Xvfb did not start" >&2; cat "$work/xvfb.log" >&2; exit 1; }
export QT_QPA_PLATFORM=xcb
export XDG_RUNTIME_DIR="$work/runtime"
mkdir -m 700 -p "$XDG_RUNTIME_DIR"
export TMPDIR="$work/tmp"
mkdir -p "$TMPDIR"

median() { sort -n | awk '{ a[NR] = $1 } END { print (NR % 2 ? a[(NR + 1) / 2] : (a[NR / 2] + a[NR / 2 + 1]) / 2) }'; }

declare -A times
cases=(upright fitted turned)
# PLAY_OPTIONS: options for this tree's play only (say --actual-size).
read -r -a extra <<<"${PLAY_OPTIONS:-}"
for _ in $(seq 1 "$runs"); do
    for c in "${cases[@]}"; do
        for b in yardstick build; do
            dir=$yardstick
            options=()
            [ "$b" = build ] && dir=$build && options=("${extra[@]}")
            t=$("$work/first_pixel" 512 384 60000 "$dir/tools/glimmerly-tool" play "${options[@]}" \
                --player "$dir/src/app/glimmerly" "$work/$c" 2>/dev/null)
            times[$c-$b]="${times[$c-$b]:-} $t"
        done
    done
done

echo
echo "200 photos of 4000 x 3000 ($size bytes each), $runs runs, Xvfb 1024 x 768 x 24, $(nproc) cores"
for c in "${cases[@]}"; do
    for b in yardstick build; do
        # shellcheck disable=SC2086
        printf '  %-8s %-10s %7s ms (median)   runs:%s\n' "$c" "$b" "$(printf '%s\n' ${times[$c-$b]} | median)" \
            "${times[$c-$b]}"
    done
done
