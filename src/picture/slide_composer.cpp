#include "picture/slide_composer.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "foundation/deleter.h"
#include "imaging/creation.h"
#include "imaging/fit.h"
#include "imaging/navigator.h"
#include "readers/bmp_reader.h"
#include "readers/jpeg_reader.h"

namespace {

// A band buffer up to this size stays for the next slide; a larger one (a
// very wide picture) is given back once its slide is composed.
constexpr uint32_t kKeptBandBytes = 4u << 20;
// Rows read straight into the screen image per call, between checks for a
// cancel.
constexpr int32_t kRowsPerRead = 64;

// The whole picture into a new image of its size, then composed as the
// fitting and copying routines do it. Rows a damaged file never delivers
// keep the black they were cleared to.
ResultCode ComposeDecoded(CRowSource& rows, CImage& target, bool fit, const std::atomic<bool>& cancel) {
    CImage* decoded = new (std::nothrow) CImage(CImCreation(rows.Width(), rows.Height()));
    CDeleter<CImage*> release(&decoded);
    if (decoded == nullptr || !decoded->valid) {
        return resNoMemory;
    }
    decoded->Fill(kImBlack);
    CImNavigator navigator(decoded, decoded->Extent());
    if (navigator.IsUsable() && navigator.rows > 0) {
        (void)rows.Read(navigator.RowAt(0), navigator.rowBytes, navigator.rows);
    }
    if (cancel.load(std::memory_order_relaxed)) {
        return resCancelled;
    }
    ResultCode result = resOK;
    if (fit) {
        result = FitAndCopy(target, *decoded, true, kImBlack, 1);
    } else {
        target.Fill(kImBlack);
        decoded->SetOrigin(CentredPosition(target.Extent(), decoded->width, decoded->height));
        target.CopyFrom(*decoded);
    }
    target.SetBounds(target.Extent());
    return result;
}

}  // namespace

CSlideComposer::~CSlideComposer() {
    delete band;
    band = nullptr;
}

bool CSlideComposer::Handles(const CFileSp& file) {
    return CJpegReader::IsJpegFile(file) || CBmpReader::IsBmpFile(file);
}

bool CSlideComposer::SizeAcceptable(int32_t width, int32_t height) {
    if (width < 0 || height < 0) {
        return false;
    }
    return static_cast<uint64_t>(width) * static_cast<uint64_t>(height) * 4u <= kMaxDecodedBytes;
}

ResultCode CSlideComposer::Compose(CImage& target, const CFileSp& file, bool fit) {
    if (CJpegReader::IsJpegFile(file)) {
        CJpegRowSource rows(file);
        return Compose(target, rows, fit);
    }
    if (CBmpReader::IsBmpFile(file)) {
        CBmpRowSource rows(file);
        return Compose(target, rows, fit);
    }
    return resBadState;
}

ResultCode CSlideComposer::ComposeWhole(CImage& target, const CFileSp& file, bool fit) {
    if (CJpegReader::IsJpegFile(file)) {
        CJpegRowSource rows(file);
        return ComposeWhole(target, rows, fit);
    }
    if (CBmpReader::IsBmpFile(file)) {
        CBmpRowSource rows(file);
        return ComposeWhole(target, rows, fit);
    }
    return resBadState;
}

ResultCode CSlideComposer::Start(CRowSource& rows, CImage& target) {
    if (!target.valid) {
        return resBadState;
    }
    rows.control.cancel = &cancel;
    rows.control.step = step;
    rows.control.stepContext = stepContext;
    // A reader's 9 (no memory, or more than the file could fill) stays 9;
    // any other refusal is a picture that cannot be decoded.
    const ResultCode header = rows.ReadHeader();
    if (header != resOK) {
        if (header == resCancelled) {
            return resCancelled;
        }
        return header == resNoMemory ? resNoMemory : resBadImage;
    }
    if (!SizeAcceptable(rows.Width(), rows.Height())) {
        return resNoMemory;
    }
    target.SetBounds(target.Extent());
    return resOK;
}

ResultCode CSlideComposer::ComposeWhole(CImage& target, CRowSource& rows, bool fit) {
    const ResultCode result = Start(rows, target);
    return result != resOK ? result : ComposeDecoded(rows, target, fit, cancel);
}

ResultCode CSlideComposer::Compose(CImage& target, CRowSource& rows, bool fit) {
    const ResultCode result = Start(rows, target);
    if (result != resOK) {
        return result;
    }
    if (!fit) {
        return PlaceCentred(rows, target);
    }
    const int32_t width = rows.Width();
    const int32_t height = rows.Height();
    // Where FitAndCopy puts it: a picture of the screen's size, or one whose
    // fitted rectangle is its own size, is copied unscaled to the centred
    // place; a box reduction is streamed; the rest decodes whole.
    if (target.width == width && target.height == height) {
        return PlaceCentred(rows, target);
    }
    const ImRect fitted = FittedRect(target.Extent(), width, height);
    target.SetBounds(fitted);
    const ImRect bounds = target.Bounds();
    if (bounds == fitted && bounds.Width() == width && bounds.Height() == height) {
        target.SetBounds(target.Extent());
        return PlaceCentred(rows, target);
    }
    if (CBoxReducer::Averages(width, height, bounds.Width(), bounds.Height())) {
        return ReduceInto(rows, target);
    }
    target.SetBounds(target.Extent());
    return ComposeDecoded(rows, target, fit, cancel);
}

// Black, and the picture's rows that fall on the screen at the centred
// place: the rows above are passed over, those below never read, and of a
// picture wider than the screen only the columns that show are asked for.
ResultCode CSlideComposer::PlaceCentred(CRowSource& rows, CImage& target) {
    const int32_t width = rows.Width();
    const int32_t height = rows.Height();
    const ImRect extent = target.Extent();
    const ImPoint at = CentredPosition(extent, width, height);
    const ImRect placed{at.v, at.h, at.v + height, at.h + width};
    const ImRect shown = IntersectRects(placed, extent);
    const bool visible = IsNonEmpty(shown);
    int32_t left = 0;
    int32_t columns = width;
    if (visible) {
        left = shown.left - at.h;
        columns = shown.Width();
        rows.LimitColumns(left, columns);
    }
    // Rows passed over, and rows holding more than what shows, go through
    // one row of the band. Its fourth bytes are 0, as in a picture decoded
    // whole (the JPEG reader leaves them alone).
    const size_t rowBytes = static_cast<size_t>(columns) * 4u;
    if (!EnsureBand(rowBytes)) {
        return resNoMemory;
    }
    std::memset(band->data, 0, rowBytes);
    target.Fill(kImBlack);
    if (!visible) {
        return resOK;
    }
    CImNavigator navigator(&target, shown);
    if (!navigator.IsUsable()) {
        return resNoMemory;
    }
    const int32_t stride = static_cast<int32_t>(rowBytes);
    const bool straight = left == shown.left - at.h && columns == shown.Width();
    const size_t shownBytes = static_cast<size_t>(shown.Width()) * 4u;
    const intptr_t offset = static_cast<intptr_t>(shown.left - at.h - left) * 4;
    bool going = rows.Skip(shown.top - at.v, band->data);
    for (int32_t i = 0; going && i < navigator.rows;) {
        if (Cancelled()) {
            return resCancelled;
        }
        if (straight) {
            const int32_t count = std::min(kRowsPerRead, navigator.rows - i);
            going = rows.Read(navigator.RowAt(i), navigator.rowBytes, count) == count;
            i += count;
        } else {
            going = rows.Read(band->data, stride, 1) == 1;
            if (going) {
                std::memcpy(navigator.RowAt(i), band->data + offset, shownBytes);
            }
            ++i;
        }
    }
    // Rows after a stop stay black, as a decode that stopped leaves them.
    ReleaseLargeBand();
    return Cancelled() ? resCancelled : resOK;
}

// The box average into the target's bounds (the fitted rectangle), band by
// band as the reader delivers them, then the black bands around it.
ResultCode CSlideComposer::ReduceInto(CRowSource& rows, CImage& target) {
    CImNavigator navigator(&target);
    if (!navigator.IsUsable()) {
        target.SetBounds(target.Extent());
        return resNoMemory;
    }
    switch (ReduceBands(rows, navigator, false)) {
        case Reduction::kCancelled:
            return resCancelled;
        case Reduction::kNoBand:
            target.SetBounds(target.Extent());
            return ComposeDecoded(rows, target, true, cancel);
        case Reduction::kDone:
        case Reduction::kStopped:
            break;
    }
    FillBorders(target, kImBlack);
    target.SetBounds(target.Extent());
    return resOK;
}

ResultCode CSlideComposer::Scale(CImage& target, CRowSource& rows) {
    if (!target.valid) {
        return resBadState;
    }
    target.SetBounds(target.Extent());
    const int32_t width = rows.Width();
    const int32_t height = rows.Height();
    if (CBoxReducer::Averages(width, height, target.width, target.height)) {
        CImNavigator navigator(&target);
        if (!navigator.IsUsable()) {
            return resNoMemory;
        }
        // Every row is read, those below the last band passed over, so that
        // a source that fails anywhere is refused as it would be whole.
        switch (ReduceBands(rows, navigator, true)) {
            case Reduction::kDone:
                return resOK;
            case Reduction::kStopped:
                return resBadImage;
            case Reduction::kCancelled:
                return resCancelled;
            case Reduction::kNoBand:
                break;
        }
    }
    CImage* decoded = new (std::nothrow) CImage(CImCreation(width, height));
    CDeleter<CImage*> release(&decoded);
    if (decoded == nullptr || !decoded->valid) {
        return resNoMemory;
    }
    decoded->Fill(kImBlack);
    CImNavigator navigator(decoded, decoded->Extent());
    if (!navigator.IsUsable() || rows.Read(navigator.RowAt(0), navigator.rowBytes, height) != height) {
        return resBadImage;
    }
    return target.Resample(*decoded, 1) ? resOK : resNoMemory;
}

// The box average of the whole source onto the navigator's rectangle: each
// destination row from its band, read as it is needed; the rows between
// bands are passed over, and those after the last band too with toEnd
// (otherwise they are never read).
CSlideComposer::Reduction CSlideComposer::ReduceBands(CRowSource& rows, CImNavigator& navigator,
                                                      bool toEnd) {
    const int32_t width = rows.Width();
    reducer.Begin(width, rows.Height(), navigator.columns, navigator.rows);
    const int32_t bandRows = reducer.BandRows();
    const intptr_t stride = static_cast<intptr_t>(width) * 4;
    const uint64_t bandBytes = static_cast<uint64_t>(stride) * static_cast<uint64_t>(bandRows);
    if (!EnsureBand(bandBytes)) {
        return Reduction::kNoBand;
    }
    // Fourth bytes the JPEG reader never writes count as 0, as in a picture
    // decoded whole.
    std::memset(band->data, 0, static_cast<size_t>(bandBytes));
    int32_t next = 0;  // the next source row the reader gives
    bool stopped = false;
    for (int32_t i = 0; i < navigator.rows; ++i) {
        if (Cancelled()) {
            return Reduction::kCancelled;
        }
        const int32_t top = reducer.BandTop(i);
        int32_t got = 0;
        if (!stopped) {
            stopped = !rows.Skip(top - next, band->data);
        }
        if (!stopped) {
            got = rows.Read(band->data, static_cast<int32_t>(stride), bandRows);
            stopped = got < bandRows;
        }
        if (got < bandRows) {
            // Rows after a failure are black, as in a picture decoded whole.
            std::memset(band->data + got * stride, 0, static_cast<size_t>(bandRows - got) * stride);
        }
        reducer.ReduceRow(band->data, stride, navigator.PixelRow(i));
        next = top + bandRows;
    }
    if (toEnd && !stopped) {
        stopped = !rows.Skip(rows.Height() - next, band->data);
    }
    ReleaseLargeBand();
    if (Cancelled()) {
        return Reduction::kCancelled;
    }
    return stopped ? Reduction::kStopped : Reduction::kDone;
}

bool CSlideComposer::EnsureBand(uint64_t bytes) {
    if (bytes > 0xFFFFFFFFu) {
        return false;
    }
    if (band != nullptr && band->size >= bytes) {
        return true;
    }
    delete band;
    band = new (std::nothrow) CMemBlock(static_cast<uint32_t>(bytes == 0 ? 1 : bytes));
    if (band != nullptr && !band->valid) {
        delete band;
        band = nullptr;
    }
    return band != nullptr;
}

void CSlideComposer::ReleaseLargeBand() {
    if (band != nullptr && band->size > kKeptBandBytes) {
        delete band;
        band = nullptr;
    }
}
