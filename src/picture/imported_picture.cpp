/*
 * Has the importer draw a picture at its natural size into a 32-bit offscreen buffer, then scales
 * or centres that into the target. The bounds are checked before the buffer is allocated. Once
 * drawing has been tried, ReleaseQuickTimeDrawing runs on success and failure alike.
 */
#include "picture/imported_picture.h"

#include <new>

#include "imaging/fit.h"
#include "imaging/offscreen.h"
#include "picture/slide_composer.h"
#include "readers/importer.h"

ResultCode ComposeImported(CImage& target, const CFileSp& fileSp, bool fit, plat::Window window) {
    COffscreen offscreen;
    plat::WinRect natural;
    if (!GetQuickTimeBounds(natural, fileSp.path)) {
        return resBadImage;
    }
    // Widened before subtracting, so corners far apart cannot wrap. The upper limit is tested
    // before narrowing, which keeps an oversized side from being cut down to a small one.
    const int64_t width = static_cast<int64_t>(natural.right) - natural.left;
    const int64_t height = static_cast<int64_t>(natural.bottom) - natural.top;
    if (width > INT32_MAX || height > INT32_MAX ||
        !CSlideComposer::SizeAcceptable(static_cast<int32_t>(width), static_cast<int32_t>(height))) {
        return resNoMemory;
    }
    ResultCode result = offscreen.Create(static_cast<int32_t>(width), static_cast<int32_t>(height), 32);
    if (result != resOK) {
        return result;
    }
    plat::DrawContext context = window != nullptr ? plat::GetDrawContext(window) : nullptr;
    const bool drawn = DrawWithQuickTime(offscreen.bits, offscreen.Width(), offscreen.Height(),
                                         offscreen.RowBytes(), context, fileSp.path);
    // Comes before the test of drawn so that a failed drawing gives its context back too.
    if (context != nullptr) {
        plat::ReleaseDrawContext(window, context);
    }
    if (!drawn) {
        ReleaseQuickTimeDrawing();
        return resFailed;  // the buffer's destructor frees the bitmap
    }

    if (fit) {
        result = offscreen.FitInto(target, true, kImBlack);
    } else {
        target.Fill(kImBlack);
        result = offscreen.CopyInto(
            target, CentredPosition(target.Extent(), offscreen.Width(), offscreen.Height()));
    }
    target.SetBounds(target.Extent());

    // The importer does not take the bitmap over: detach it from the buffer
    // and free it once the drawing has ended.
    plat::Bitmap bitmap = offscreen.bitmap;
    // Cleared so that the buffer's destructor does not delete the same bitmap a second time.
    offscreen.bitmap = nullptr;
    ReleaseQuickTimeDrawing();
    if (bitmap != nullptr) {
        plat::DeleteBitmap(bitmap);
    }
    return result;
}
