#pragma once

#include <atomic>
#include <cstdint>

#include "foundation/base_object.h"
#include "foundation/file_sp.h"
#include "foundation/mem_block.h"
#include "foundation/result_codes.h"
#include "imaging/box_reducer.h"
#include "imaging/image.h"
#include "imaging/navigator.h"
#include "picture/row_source.h"

// Largest decoded picture taken: 1 GiB of pixels (16384 x 16384). A header
// may claim far more than any screen shows; beyond this the file is refused
// as out of memory.
constexpr uint64_t kMaxDecodedBytes = 1ull << 30;

// Puts one JPEG or BMP file into a screen-sized image the way a slide shows
// it: centred at its own size on black, or (fit) scaled to the screen with
// its shape kept, centred between black bands.
//
// Compose reads only what shows: the rows and columns of a centred picture
// that fall on the screen, and for a fitted reduction by the box average the
// picture band by band, each band reduced as it arrives, so the whole
// picture never exists. Enlargements and reductions the box routine hands
// on decode the whole picture first (ComposeWhole). Both give the same
// pixels. The band buffer and the reducer's storage are kept for the next
// slide. Calls no platform operation, so it may run on a worker thread.
class CSlideComposer : public CBaseObject {
public:
    CSlideComposer() = default;
    ~CSlideComposer() override;

    CSlideComposer(const CSlideComposer&) = delete;
    CSlideComposer& operator=(const CSlideComposer&) = delete;

    // The files composed here: ".JPG" and ".BMP".
    static bool Handles(const CFileSp& file);
    // Whether width x height pixels may be decoded at all.
    static bool SizeAcceptable(int32_t width, int32_t height);

    // 0 composed (target's bounds back at its extent); 2 the header is
    // unreadable and 9 the picture is too large or memory ran out, target
    // untouched in both; 15 not a file composed here or an unusable target;
    // 24 stopped by `cancel` (target partly written).
    ResultCode Compose(CImage& target, const CFileSp& file, bool fit);
    // The same from the whole decoded picture.
    ResultCode ComposeWhole(CImage& target, const CFileSp& file, bool fit);
    // Both from a source whose header is not read yet.
    ResultCode Compose(CImage& target, CRowSource& rows, bool fit);
    ResultCode ComposeWhole(CImage& target, CRowSource& rows, bool fit);

    // The whole of `target` from a source whose header is read, as
    // target.Resample(the picture decoded whole, 1) makes it; streamed
    // through the box average where that applies. 0; 9 when memory runs
    // out; 2 when the source stopped before its last row; 24 cancelled.
    ResultCode Scale(CImage& target, CRowSource& rows);

    // Set from another thread to stop a running Compose early (24): it
    // reaches the decoder, which stops at its next step. Cleared by the
    // owner.
    std::atomic<bool> cancel{false};
    // Told of each step of a decode (on the composing thread), when set.
    void (*step)(void* context) = nullptr;
    void* stepContext = nullptr;

private:
    ResultCode Start(CRowSource& rows, CImage& target);
    ResultCode PlaceCentred(CRowSource& rows, CImage& target);
    ResultCode ReduceInto(CRowSource& rows, CImage& target);
    enum class Reduction { kDone, kStopped, kNoBand, kCancelled };
    Reduction ReduceBands(CRowSource& rows, CImNavigator& navigator, bool toEnd);
    bool EnsureBand(uint64_t bytes);
    void ReleaseLargeBand();
    bool Cancelled() const { return cancel.load(std::memory_order_relaxed); }

    CMemBlock* band = nullptr;
    CBoxReducer reducer;
};
