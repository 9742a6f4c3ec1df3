/*
 * Keeps the screen depth in one process-wide variable, where 0 means the backend has yet to be
 * asked.
 */
#include "foundation/system_info.h"

#include "platform/backend.h"

namespace {

constexpr int kUnknownDepth = 24;
int gScreenDepth = 0;  // 0: not taken yet

}  // namespace

int GetScreenDepth() {
    if (gScreenDepth == 0) {
        // Returned without being stored, so a backend installed later is still asked.
        if (!plat::HasBackend()) return kUnknownDepth;
        int depth = plat::ScreenDepth();
        gScreenDepth = depth > 0 ? depth : kUnknownDepth;
    }
    return gScreenDepth;
}

DrawDibHandle GetDrawDib() { return nullptr; }

void ResetSystemInfo() { gScreenDepth = 0; }
