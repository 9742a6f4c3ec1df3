/*
 * Shares one platform importer among counted starts and stops: the first successful start turns it
 * on, the last stop turns it off. Size and draw requests go through to the backend only while the
 * availability flag is set, so a start must have succeeded before them.
 */
#include "readers/importer.h"

#include <cstring>
#include <string>

#include "platform/backend.h"
#include "platform/importer_limits.h"

namespace {

bool gAvailable = false;
int32_t gStartCount = 0;
bool gDrawing = false;

// A longer path does not fit the importer's name field: refuse it whole
// rather than pass it on cut short.
bool PathUsable(const char* path) {
    return path != nullptr && path[0] != '\0' && std::strlen(path) <= plat::kImporterMaxPathLength;
}

}  // namespace

bool StartQuickTime() {
    if (gStartCount > 0) {
        ++gStartCount;
        return gAvailable;
    }
    // A failed start leaves the count at 0, so the next call tries again.
    if (!plat::HasBackend() || !plat::ImporterStart()) {
        gAvailable = false;
        return false;
    }
    ++gStartCount;
    gAvailable = true;
    return true;
}

void StopQuickTime() {
    if (gStartCount <= 0) {
        return;   // never started, or started and failed: nothing to undo
    }
    // After two starts, the first stop takes the count from 2 to 1 and the importer keeps running.
    if (--gStartCount > 0) {
        return;
    }
    ReleaseQuickTimeDrawing();
    if (plat::HasBackend()) {
        plat::ImporterStop();
    }
    gAvailable = false;
}

bool IsQuickTimeAvailable() { return gAvailable; }

bool GetQuickTimeBounds(plat::WinRect& out, const char* path) {
    if (!gAvailable || !PathUsable(path) || !plat::HasBackend()) {
        return false;
    }
    int32_t width = 0;
    int32_t height = 0;
    // Checked before `out` is touched, so a failed call leaves the caller's rectangle unchanged.
    if (!plat::ImporterNaturalSize(path, &width, &height) || width <= 0 || height <= 0) {
        return false;
    }
    out.left = 0;
    out.top = 0;
    out.right = width;
    out.bottom = height;
    return true;
}

bool DrawWithQuickTime(uint8_t* bits, int32_t width, int32_t height, int32_t stride,
                       plat::DrawContext, const char* path) {
    // Widened to 64 bits so width * 4 cannot overflow; width 100 needs a stride of at least 400,
    // and negative strides fail.
    if (!gAvailable || bits == nullptr || width <= 0 || height <= 0 ||
        static_cast<int64_t>(stride) < static_cast<int64_t>(width) * 4 || !PathUsable(path) ||
        !plat::HasBackend()) {
        return false;
    }
    ReleaseQuickTimeDrawing();
    if (!plat::ImporterDraw(path, bits, width, height, stride)) {
        return false;
    }
    gDrawing = true;
    return true;
}

void ReleaseQuickTimeDrawing() { gDrawing = false; }
