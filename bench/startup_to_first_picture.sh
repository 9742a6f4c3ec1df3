#!/usr/bin/env bash
# Time from starting the player to its first picture on screen, for one
# 6000 x 4000 JPEG beside the program, under a private Xvfb: shown centred
# (the default) and fitted to the screen (a remembered prefs.dat with "Up
# scale small images to fit screen"), and a 64 x 48 JPEG for what is not
# decoding. Next to them, in the same rounds: feh -F and nsxiv -f showing
# the same big JPEG fitted (when installed; bench only: apt-get install feh
# nsxiv), and the time djpeg takes to decode it to nothing.
#
# What is measured: a small X client (built here from the C source below)
# forks and execs the player and then asks the X server for one pixel (the
# centre of the screen) every 0.2 ms; the figure is the time from the fork
# to the first answer that holds the picture's colour. It includes process
# start, Qt's start-up, the folder scan, the decode, the composing and the
# first paint as the X server sees it; the poll adds at most ~0.5 ms.
#
#   bash bench/startup_to_first_picture.sh [build-dir] [runs]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
runs=${2:-5}
player="$build/src/app/glimmerly"
[ -x "$player" ] || { echo "no player at $player (build the glimmerly target first)" >&2; exit 1; }

work=$(mktemp -d "${TMPDIR:-/tmp}/glimmerly-bench.XXXXXX")
xvfb=""
cleanup() {
    [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null || true
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

cat >"$work/first_pixel.c" <<'CSRC'
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

static double now_ms(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

/* first_pixel X Y TIMEOUT_MS PROGRAM [ARG...]: prints the milliseconds from
   the fork until pixel (X, Y) of the root window is no longer black. */
int main(int argc, char** argv) {
    if (argc < 5) {
        fprintf(stderr, "usage: first_pixel X Y TIMEOUT_MS PROGRAM [ARG...]\n");
        return 2;
    }
    int x = atoi(argv[1]), y = atoi(argv[2]);
    double timeout = atof(argv[3]);
    Display* d = XOpenDisplay(NULL);
    if (d == NULL) {
        fprintf(stderr, "no display\n");
        return 2;
    }
    Window root = DefaultRootWindow(d);
    double start = now_ms();
    pid_t child = fork();
    if (child == 0) {
        execv(argv[4], argv + 4);
        _exit(127);
    }
    int found = 0;
    double elapsed = 0;
    while ((elapsed = now_ms() - start) < timeout) {
        XImage* image = XGetImage(d, root, x, y, 1, 1, AllPlanes, ZPixmap);
        if (image != NULL) {
            unsigned long p = XGetPixel(image, 0, 0) & 0xFFFFFF;
            XDestroyImage(image);
            if (p != 0) {
                found = 1;
                break;
            }
        }
        usleep(200);
    }
    /* Some viewers take their time over SIGTERM (or ignore it). */
    kill(child, SIGTERM);
    for (int i = 0; i < 100 && waitpid(child, NULL, WNOHANG) == 0; ++i) usleep(10000);
    kill(child, SIGKILL);
    waitpid(child, NULL, 0);
    XCloseDisplay(d);
    if (!found) {
        fprintf(stderr, "no picture after %.0f ms\n", timeout);
        return 1;
    }
    printf("%.1f\n", elapsed);
    return 0;
}
CSRC
cc -O2 -o "$work/first_pixel" "$work/first_pixel.c" -lX11

echo "making a 6000 x 4000 JPEG..."
mkdir -p "$work/show"
# A photo-like picture: smooth regions with a little grain.
/usr/bin/convert -seed 7 -size 1500x1000 plasma:'#C02010-#2010C0' -resize '6000x4000!' \
    -attenuate 0.2 +noise Uniform -quality 90 "$work/show/big.jpg"
cp "$player" "$work/show/glimmerly"
size=$(stat -c %s "$work/show/big.jpg")
# The same picture fitted: settings remembered with the fit on (148 bytes:
# 5.0 s, a 2.0 s fade, fade on, fit on, "remember").
mkdir -p "$work/fit"
cp "$work/show/big.jpg" "$work/show/glimmerly" "$work/fit/"
{
    printf '\0\0\0\0\0\0\xa0\x40\0\0\0\x40'
    printf '\x01\x00\x01\x01\x00\x01\0\0'
    head -c 128 /dev/zero
} >"$work/fit/prefs.dat"
# The same start with a tiny picture: what is not decoding.
mkdir -p "$work/small"
/usr/bin/convert -size 64x48 xc:'#C02010' "$work/small/small.jpg"
cp "$player" "$work/small/glimmerly"

# A black root window, so that any colour at the centre is the picture.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -br -noreset 3>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfb=$!
for _ in $(seq 1 100); do
    [ -s "$work/display" ] && export DISPLAY=":$(head -n1 "$work/display")" &&
        xdotool getdisplaygeometry >/dev/null 2>&1 && break
    sleep 0.1
done
if ! xdotool getdisplaygeometry >/dev/null 2>&1; then
    echo "Xvfb did not start" >&2
    cat "$work/xvfb.log" >&2
    exit 1
fi
export QT_QPA_PLATFORM=xcb
export XDG_RUNTIME_DIR="$work/runtime"
mkdir -m 700 -p "$XDG_RUNTIME_DIR"

median() { sort -n | awk '{ a[NR] = $1 } END { print (NR % 2 ? a[(NR + 1) / 2] : (a[NR / 2] + a[NR / 2 + 1]) / 2) }'; }

# Each round runs every case once, so that a busy moment of the machine
# falls on all of them alike. The centre pixel of the screen is the middle
# of the picture, centred or fitted.
cases=(player fitted small)
command -v feh >/dev/null && cases+=(feh)
command -v nsxiv >/dev/null && cases+=(nsxiv)
declare -A times
for _ in $(seq 1 "$runs"); do
    for c in "${cases[@]}"; do
        case $c in
            player) t=$("$work/first_pixel" 512 384 30000 "$work/show/glimmerly") ;;
            fitted) t=$("$work/first_pixel" 512 384 30000 "$work/fit/glimmerly") ;;
            small) t=$("$work/first_pixel" 512 384 30000 "$work/small/glimmerly") ;;
            feh) t=$("$work/first_pixel" 512 384 30000 "$(command -v feh)" -F "$work/show/big.jpg") ;;
            nsxiv) t=$("$work/first_pixel" 512 384 30000 "$(command -v nsxiv)" -f "$work/show/big.jpg") ;;
        esac
        times[$c]="${times[$c]:-} $t"
    done
    t0=$(date +%s%N)
    djpeg -outfile /dev/null "$work/show/big.jpg"
    t1=$(date +%s%N)
    times[djpeg]="${times[djpeg]:-} $(awk -v a="$t0" -v b="$t1" 'BEGIN { printf "%.1f", (b - a) / 1e6 }')"
done

echo
echo "6000 x 4000 JPEG, $size bytes, $runs runs, Xvfb 1024 x 768 x 24"
label() {
    case $1 in
        player) echo "start to first picture, centred" ;;
        fitted) echo "start to first picture, fitted" ;;
        small) echo "same, 64 x 48 JPEG" ;;
        feh) echo "feh -F, fitted" ;;
        nsxiv) echo "nsxiv -f, fitted" ;;
        djpeg) echo "djpeg -outfile /dev/null" ;;
    esac
}
for c in "${cases[@]}" djpeg; do
    # shellcheck disable=SC2086
    printf '  %-34s %7s ms (median)   runs:%s\n' "$(label "$c"):" \
        "$(printf '%s\n' ${times[$c]} | median)" "${times[$c]}"
done
