#!/usr/bin/env bash
# A self-running show of 65535 embedded pictures of one byte each (the one
# played first a 200 x 100 JPEG, so that the start can be seen), under a
# private Xvfb: the time from starting it to its first picture on screen,
# the time from Esc to the end of the process, and what it left in its
# temporary folder. The yardstick is one second for each.
#
# What is measured: a small X client (built here from the C source below)
# forks and execs the show and asks the X server for the centre pixel every
# 0.2 ms until it holds the picture; then it presses Esc (xdotool) and waits
# for the process to end.
#
#   bash bench/many_pictures_show.sh [build-dir] [runs] [count]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
runs=${2:-5}
count=${3:-65535}
player="$build/src/app/glimmerly"
maker="$build/tests/e2e/glimmerly_many_pictures"
for program in "$player" "$maker"; do
    [ -x "$program" ] || { echo "no $program (build it first)" >&2; exit 1; }
done

work=$(mktemp -d "${TMPDIR:-/tmp}/glimmerly-bench.XXXXXX")
xvfb=""
cleanup() {
    [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null || true
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

cat >"$work/show_timing.c" <<'CSRC'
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

/* show_timing X Y TIMEOUT_MS PROGRAM: prints the milliseconds from the fork
   until pixel (X, Y) of the root window is not black, then those from
   pressing Esc until the program has ended, and its exit status. */
int main(int argc, char** argv) {
    if (argc != 5) {
        fprintf(stderr, "usage: show_timing X Y TIMEOUT_MS PROGRAM\n");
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
        execl(argv[4], argv[4], (char*)NULL);
        _exit(127);
    }
    int found = 0;
    double shown = 0;
    while ((shown = now_ms() - start) < timeout) {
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
    XCloseDisplay(d);
    if (!found) {
        kill(child, SIGKILL);
        waitpid(child, NULL, 0);
        fprintf(stderr, "no picture after %.0f ms\n", timeout);
        return 1;
    }
    double pressed = now_ms();
    if (system("xdotool key Escape") != 0) {
        fprintf(stderr, "xdotool failed\n");
    }
    int status = 0;
    double ended = -1;
    while (now_ms() - pressed < timeout) {
        if (waitpid(child, &status, WNOHANG) == child) {
            ended = now_ms() - pressed;
            break;
        }
        usleep(200);
    }
    if (ended < 0) {
        kill(child, SIGKILL);
        waitpid(child, &status, 0);
        fprintf(stderr, "still running %.0f ms after Esc\n", timeout);
        return 1;
    }
    printf("%.1f %.1f %d\n", shown, ended, WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status));
    return 0;
}
CSRC
cc -O2 -o "$work/show_timing" "$work/show_timing.c" -lX11

/usr/bin/convert -size 200x100 xc:'#C02010' -quality 95 "$work/first.jpg"
"$maker" "$player" "$work/show" "$count" "$work/first.jpg"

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
export TMPDIR="$work/tmp"
mkdir -p "$TMPDIR"

median() { sort -n | awk '{ a[NR] = $1 } END { print (NR % 2 ? a[(NR + 1) / 2] : (a[NR / 2] + a[NR / 2 + 1]) / 2) }'; }

shown="" ended="" left=0
for _ in $(seq 1 "$runs"); do
    read -r s e status < <("$work/show_timing" 512 384 120000 "$work/show")
    [ "$status" = 0 ] || echo "exit status $status" >&2
    shown="$shown $s"
    ended="$ended $e"
    left=$((left + $(find "$TMPDIR" -mindepth 2 | wc -l)))
done

echo
echo "$count embedded pictures, $(stat -c %s "$work/show") bytes, $runs runs, Xvfb 1024 x 768 x 24"
# shellcheck disable=SC2086
printf '  %-30s %8s ms (median; yardstick 1000)   runs:%s\n' "start to first picture:" \
    "$(printf '%s\n' $shown | median)" "$shown"
# shellcheck disable=SC2086
printf '  %-30s %8s ms (median; yardstick 1000)   runs:%s\n' "Esc to the end of the process:" \
    "$(printf '%s\n' $ended | median)" "$ended"
echo "  left in the temporary folder:  $left files and folders over all runs"
