#!/usr/bin/env bash
# How the slide changes keep time under a private Xvfb, with the default
# settings (5 s a picture, a 2.0 s reveal of 768 rows). A small preloaded
# library (built here from the C source below) notes the monotonic time and
# the process's CPU time at every image put the Qt backend sends to the X
# server, and every wake-up of the main thread's event loop. A reveal is a
# run of 768 one-row puts.
#
# The reveal, of the second of two 1024 x 768 BMPs:
#   first to last   time from the first row's put to the last row's;
#   late            how far each row came after its time, taking the
#                   schedule from the least late row (row i is due i row
#                   delays after row 0), for the first row and over all;
#   CPU             process CPU time from the first row to the last, as a
#                   share of that time.
# The slide changes, four 6000 x 4000 JPEGs shown centred: for each change,
# the time from the event loop's wake-up for the timer message to the
# reveal's first row (which itself waits one row delay, 2.6 ms).
#
#   bash bench/reveal_timing.sh [build-dir] [runs]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
runs=${2:-3}
player="$build/src/app/glimmerly"
tool="$build/tools/glimmerly-tool"
[ -x "$player" ] || { echo "no player at $player (build the glimmerly target first)" >&2; exit 1; }

work=$(mktemp -d "${TMPDIR:-/tmp}/glimmerly-bench.XXXXXX")
xvfb=""
cleanup() {
    [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null || true
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

cat >"$work/put_trace.c" <<'CSRC'
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <poll.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

/* Notes every image put (monotonic ns, process CPU ns, y and height) and
   every return from poll on the main thread (y its timeout, height minus
   the number of descriptors). The event loop waits for its timers in a
   poll of one descriptor with a timeout; the last such return before a
   slide's first row is the wake-up for the timer message that changed the
   slide (xcb's own polls of its socket wait without a timeout). */
typedef struct { long long t, cpu; int y, h; } Put;
static Put puts_[100000];
static int count_;

static long long ns(clockid_t clock) {
    struct timespec t;
    clock_gettime(clock, &t);
    return t.tv_sec * 1000000000LL + t.tv_nsec;
}

/* The xcb libraries come in with Qt's platform plugin, outside the global
   scope that RTLD_NEXT searches. */
static void* real_symbol(const char* library, const char* name) {
    void* found = dlsym(RTLD_NEXT, name);
    if (!found) {
        void* handle = dlopen(library, RTLD_NOW | RTLD_NOLOAD);
        if (handle) found = dlsym(handle, name);
    }
    if (!found) abort();
    return found;
}

static void note(int y, int h) {
    if (count_ < (int)(sizeof puts_ / sizeof puts_[0])) {
        Put* p = &puts_[count_++];
        p->t = ns(CLOCK_MONOTONIC);
        p->cpu = ns(CLOCK_PROCESS_CPUTIME_ID);
        p->y = y;
        p->h = h;
    }
}

typedef int (*poll_fn)(struct pollfd*, nfds_t, int);
int poll(struct pollfd* fds, nfds_t n, int timeout) {
    static poll_fn real;
    if (!real) real = (poll_fn)dlsym(RTLD_NEXT, "poll");
    int result = real(fds, n, timeout);
    if (syscall(SYS_gettid) == getpid()) note(timeout, -(int)n);
    return result;
}

typedef struct { unsigned int sequence; } cookie;
typedef cookie (*shm_put_fn)(void*, uint32_t, uint32_t, uint16_t, uint16_t, uint16_t, uint16_t,
                             uint16_t, uint16_t, int16_t, int16_t, uint8_t, uint8_t, uint8_t,
                             uint32_t, uint32_t);
cookie xcb_shm_put_image(void* c, uint32_t drawable, uint32_t gc, uint16_t total_width,
                         uint16_t total_height, uint16_t src_x, uint16_t src_y, uint16_t src_width,
                         uint16_t src_height, int16_t dst_x, int16_t dst_y, uint8_t depth,
                         uint8_t format, uint8_t send_event, uint32_t shmseg, uint32_t offset) {
    static shm_put_fn real;
    if (!real) real = (shm_put_fn)real_symbol("libxcb-shm.so.0", "xcb_shm_put_image");
    note(dst_y, src_height);
    return real(c, drawable, gc, total_width, total_height, src_x, src_y, src_width, src_height,
                dst_x, dst_y, depth, format, send_event, shmseg, offset);
}

typedef struct { uint16_t width, height; } image_head;
typedef cookie (*image_put_fn)(void*, uint32_t, uint32_t, void*, int16_t, int16_t, uint8_t);
cookie xcb_image_put(void* c, uint32_t draw, uint32_t gc, void* image, int16_t x, int16_t y,
                    uint8_t left_pad) {
    static image_put_fn real;
    if (!real) real = (image_put_fn)real_symbol("libxcb-image.so.0", "xcb_image_put");
    note(y, ((image_head*)image)->height);
    return real(c, draw, gc, image, x, y, left_pad);
}

__attribute__((destructor)) static void dump(void) {
    const char* path = getenv("PUT_TRACE");
    FILE* f = path ? fopen(path, "w") : NULL;
    if (!f) return;
    for (int i = 0; i < count_; ++i)
        fprintf(f, "%lld %lld %d %d\n", puts_[i].t, puts_[i].cpu, puts_[i].y, puts_[i].h);
    fclose(f);
}
CSRC
cc -O2 -shared -fPIC -o "$work/put_trace.so" "$work/put_trace.c" -ldl

Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfb=$!
for _ in $(seq 1 100); do
    [ -s "$work/display" ] && export DISPLAY=":$(head -n1 "$work/display")" &&
        xdotool getdisplaygeometry >/dev/null 2>&1 && break
    sleep 0.1
done
xdotool getdisplaygeometry >/dev/null 2>&1 || { cat "$work/xvfb.log" >&2; echo "Xvfb did not start" >&2; exit 1; }
export QT_QPA_PLATFORM=xcb
export XDG_RUNTIME_DIR="$work/runtime"
mkdir -m 700 -p "$XDG_RUNTIME_DIR"

mkdir -p "$work/show"
cp "$player" "$work/show/glimmerly"
/usr/bin/convert -size 1024x768 xc:'#C02010' -type truecolor "BMP3:$work/show/a.bmp"
/usr/bin/convert -size 1024x768 xc:'#10C020' -type truecolor "BMP3:$work/show/b.bmp"

echo "Reveal: 2.0 s of 768 rows (row delay 2604 us), $runs runs, Xvfb 1024 x 768 x 24"
for run in $(seq 1 "$runs"); do
    trace="$work/trace-$run.txt"
    PUT_TRACE="$trace" LD_PRELOAD="$work/put_trace.so" "$work/show/glimmerly" &
    pid=$!
    # Picture b comes at 5 s and is revealed by 7 s.
    sleep 8
    xdotool key Escape
    wait "$pid" || true
    awk -v delay=2604 -v run="$run" '
        BEGIN { n = 0 }
        $4 == 1 { t[n] = $1; c[n] = $2; y[n] = $3; n++ }
        END {
            if (n < 768) { printf "run %d: only %d one-row puts\n", run, n; exit 1 }
            # the last 768 one-row puts are the reveal, rows 0..767
            base = n - 768
            for (i = 0; i < 768; i++) if (y[base + i] != i) { printf "run %d: rows out of order\n", run; exit 1 }
            min = 1e18
            for (i = 0; i < 768; i++) { d = t[base + i] - t[base] - i * delay * 1000; if (d < min) min = d }
            worst = 0; over = 0
            for (i = 0; i < 768; i++) {
                late = (t[base + i] - t[base] - i * delay * 1000 - min) / 1000
                lates[i] = late
                if (late > worst) worst = late
                if (late > 200) over++
            }
            first = lates[0]
            # median lateness
            for (i = 0; i < 768; i++) for (j = i + 1; j < 768; j++) if (lates[j] < lates[i]) { s = lates[i]; lates[i] = lates[j]; lates[j] = s }
            span = (t[base + 767] - t[base]) / 1e6
            cpu = (c[base + 767] - c[base]) / 1e6
            printf "run %d: first to last %.2f ms; first row late %.0f us; late median %.0f us, p99 %.0f us, worst %.0f us, %d rows over 200 us; CPU %.1f ms (%.1f %%)\n",
                run, span, first, lates[384], lates[760], worst, over, cpu, 100 * cpu / span
        }' "$trace"
done

echo "making four 6000 x 4000 JPEGs..."
mkdir -p "$work/big"
cp "$player" "$work/big/glimmerly"
/usr/bin/convert -seed 7 -size 1500x1000 plasma:'#C02010-#2010C0' -resize '6000x4000!' \
    -attenuate 0.2 +noise Uniform -quality 90 "$work/big/1.jpg"
for i in 2 3 4; do cp "$work/big/1.jpg" "$work/big/$i.jpg"; done
echo "Slide changes: tick to first revealed row, 6000 x 4000 JPEGs at 5 s a slide, $runs runs"
for run in $(seq 1 "$runs"); do
    trace="$work/big-trace-$run.txt"
    # Three slide changes, at 5, 10 and 15 s; the show ends by itself at 20.
    PUT_TRACE="$trace" LD_PRELOAD="$work/put_trace.so" "$work/big/glimmerly" &
    pid=$!
    for _ in $(seq 1 300); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    kill "$pid" 2>/dev/null || true
    wait "$pid" || true
    awk -v run="$run" '
        BEGIN { wake = 0; n = 0; out = "" }
        $4 == -1 && $3 > 0 { wake = $1; next }
        $4 < 0 { next }
        $4 == 1 && $3 == 0 { out = out sprintf(" %.2f", ($1 - wake) / 1e6); n++ }
        END { printf "run %d: %d slide changes, ms from wake-up to first row:%s\n", run, n, out }' "$trace"
done
