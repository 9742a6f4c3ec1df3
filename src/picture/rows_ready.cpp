/*
 * Passes a row count between threads: state changes under the mutex, then all waiters wake to
 * recheck their own targets.
 */
#include "picture/rows_ready.h"

void CRowsReady::Publish(int32_t rows) {
    {
        std::lock_guard<std::mutex> lock(mutex);
        if (rows <= ready) {
            return;
        }
        ready = rows;
    }
    changed.notify_all();
}

void CRowsReady::Close() {
    {
        std::lock_guard<std::mutex> lock(mutex);
        closed = true;
    }
    changed.notify_all();
}

bool CRowsReady::WaitFor(int32_t rows) {
    std::unique_lock<std::mutex> lock(mutex);
    changed.wait(lock, [&] { return ready >= rows || closed; });
    // Closing doesn't discard published rows: with ready at 5, WaitFor(5) still gives true,
    // WaitFor(6) false.
    return ready >= rows;
}
