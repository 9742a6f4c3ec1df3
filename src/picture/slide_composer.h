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
#include "picture/rows_ready.h"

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

    // resOK composed (target's bounds back at its extent); resBadImage the
    // header is unreadable and resNoMemory the picture is too large or memory
    // ran out, target untouched in both; resBadState not a file composed here
    // or an unusable target; resCancelled stopped by `cancel` (target partly
    // written).
    ResultCode Compose(CImage& target, const CFileSp& file, bool fit);
    // The same from the whole decoded picture.
    ResultCode ComposeWhole(CImage& target, const CFileSp& file, bool fit);
    // Both from a source whose header is not read yet.
    ResultCode Compose(CImage& target, CRowSource& rows, bool fit);
    ResultCode ComposeWhole(CImage& target, CRowSource& rows, bool fit);

    // The whole of `target` from a source whose header is read, as
    // target.Resample(the picture decoded whole, 1) makes it; streamed through
    // the box average where that applies. resOK; resNoMemory when memory runs
    // out; resBadImage when the source stopped before its last row;
    // resCancelled when cancelled.
    ResultCode Scale(CImage& target, CRowSource& rows);

    // Set from another thread to stop a running Compose early
    // (resCancelled): it reaches the decoder, which stops at its next step.
    // Cleared by the owner.
    std::atomic<bool> cancel{false};
    // Told of each step of a decode (on the composing thread), when set.
    void (*step)(void* context) = nullptr;
    void* stepContext = nullptr;
    // When set, a fitted reduction publishes the target's rows as each
    // becomes final, so that another thread may write them out meanwhile;
    // the rest (every row of the other paths) is the caller's to publish
    // once Compose returns.
    CRowsReady* rowsReady = nullptr;

private:
    ResultCode Start(CRowSource& rows, CImage& target);
    ResultCode PlaceCentred(CRowSource& rows, CImage& target);
    ResultCode ReduceInto(CRowSource& rows, CImage& target);
    enum class Reduction { kDone, kStopped, kNoBand, kCancelled };
    // Rows of the target from publishFrom on are published as they are made.
    Reduction ReduceBands(CRowSource& rows, CImNavigator& navigator, bool toEnd, int32_t publishFrom);
    void Publish(int32_t publishFrom, int32_t row);
    bool EnsureBand(uint64_t bytes);
    void ReleaseLargeBand();
    bool Cancelled() const { return cancel.load(std::memory_order_relaxed); }

    CMemBlock* band = nullptr;
    CBoxReducer reducer;
};
