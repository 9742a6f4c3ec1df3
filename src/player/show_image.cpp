#include "player/player.h"

#include <new>
#include <string>

#include "foundation/deleter.h"
#include "foundation/error_alert.h"
#include "imaging/creation.h"
#include "imaging/fit.h"
#include "imaging/navigator.h"
#include "imaging/offscreen.h"
#include "player/busy_cursor.h"
#include "readers/bmp_reader.h"
#include "readers/importer.h"
#include "readers/jpeg_reader.h"

namespace {

// Largest decoded picture taken: 1 GiB of pixels (16384 x 16384). A header
// may claim far more than any screen shows; beyond this the file is refused
// as out of memory instead of committing gigabytes before its data is seen.
constexpr uint64_t kMaxDecodedBytes = 1ull << 30;

bool DecodedSizeAcceptable(int32_t width, int32_t height) {
    if (width < 0 || height < 0) {
        return false;
    }
    return static_cast<uint64_t>(width) * static_cast<uint64_t>(height) * 4u <= kMaxDecodedBytes;
}

// Runs a reader's ReadRows until every row is in or it stops: an error, or a
// call that delivers nothing new. Rows a damaged file never delivers keep
// the black they were cleared to.
template <typename Reader>
void ReadAllRows(Reader& reader, const CImNavigator& navigator) {
    while (reader.rowsDone < reader.height) {
        const int32_t before = reader.rowsDone;
        if (reader.ReadRows(navigator.RowAt(before), navigator.rowBytes) != resOK) {
            return;
        }
        if (reader.rowsDone <= before) {
            return;
        }
    }
}

// Reads the header and decodes the whole picture into a new image of its
// size: 2 for a header the reader refuses, 9 when the picture's storage
// cannot be had.
template <typename Reader>
ResultCode Decode(Reader& reader, CImage** decoded) {
    if (reader.ReadHeader(false) != resOK) {
        return resBadImage;
    }
    if (!DecodedSizeAcceptable(reader.width, reader.height)) {
        return resNoMemory;
    }
    *decoded = new (std::nothrow) CImage(CImCreation(reader.width, reader.height));
    if (*decoded == nullptr || !(*decoded)->valid) {
        return resNoMemory;
    }
    (*decoded)->Fill(kImBlack);
    CImNavigator navigator(*decoded, (*decoded)->Extent());
    if (navigator.IsUsable() && navigator.rows > 0) {
        ReadAllRows(reader, navigator);
    }
    return resOK;
}

}  // namespace

ResultCode CPlayer::ComposeDecoded(CImage* target, CImage& decoded) {
    ResultCode result = resOK;
    if (prefs.upScaleSmall != 0) {
        result = FitAndCopy(*target, decoded, true, kImBlack, 1);
    } else {
        target->Fill(kImBlack);
        decoded.SetOrigin(CentredPosition(target->Extent(), decoded.width, decoded.height));
        target->CopyFrom(decoded);
    }
    target->SetBounds(target->Extent());
    return result;
}

ResultCode CPlayer::ShowJpeg(CImage* target, const CFileSp& fileSp) {
    CJpegReader reader(fileSp);
    CImage* decoded = nullptr;
    CDeleter<CImage*> release(&decoded);
    ResultCode result = Decode(reader, &decoded);
    return result != resOK ? result : ComposeDecoded(target, *decoded);
}

ResultCode CPlayer::ShowBmp(CImage* target, const CFileSp& fileSp) {
    CBmpReader reader(fileSp, 0);
    CImage* decoded = nullptr;
    CDeleter<CImage*> release(&decoded);
    ResultCode result = Decode(reader, &decoded);
    return result != resOK ? result : ComposeDecoded(target, *decoded);
}

ResultCode CPlayer::ShowImported(CImage* target, const CFileSp& fileSp) {
    COffscreen offscreen;
    plat::WinRect natural;
    if (!GetQuickTimeBounds(natural, fileSp.path)) {
        return resBadImage;
    }
    const int64_t width = static_cast<int64_t>(natural.right) - natural.left;
    const int64_t height = static_cast<int64_t>(natural.bottom) - natural.top;
    if (width > INT32_MAX || height > INT32_MAX ||
        !DecodedSizeAcceptable(static_cast<int32_t>(width), static_cast<int32_t>(height))) {
        return resNoMemory;
    }
    ResultCode result = offscreen.Create(static_cast<int32_t>(width), static_cast<int32_t>(height), 32);
    if (result != resOK) {
        return result;
    }
    plat::DrawContext context = imageWindow != nullptr ? plat::GetDrawContext(imageWindow) : nullptr;
    const bool drawn = DrawWithQuickTime(offscreen.bits, offscreen.Width(), offscreen.Height(),
                                         offscreen.RowBytes(), context, fileSp.path);
    if (context != nullptr) {
        plat::ReleaseDrawContext(imageWindow, context);
    }
    if (!drawn) {
        ReleaseQuickTimeDrawing();
        return resFailed;  // the buffer's destructor frees the bitmap
    }

    if (prefs.upScaleSmall != 0) {
        result = offscreen.FitInto(*target, true, kImBlack);
    } else {
        target->Fill(kImBlack);
        result = offscreen.CopyInto(
            *target, CentredPosition(target->Extent(), offscreen.Width(), offscreen.Height()));
    }
    target->SetBounds(target->Extent());

    // The importer does not take the bitmap over: detach it from the buffer
    // and free it once the drawing has ended.
    plat::Bitmap bitmap = offscreen.bitmap;
    offscreen.bitmap = nullptr;
    ReleaseQuickTimeDrawing();
    if (bitmap != nullptr) {
        plat::DeleteBitmap(bitmap);
    }
    return result;
}

ResultCode CPlayer::ShowImage(CImage* target, const CFileSp& fileSp) {
    CBusyCursor busy;
    if (target == nullptr || !target->valid) {
        return resBadState;
    }
    // Composing always starts from the whole screen image.
    target->SetBounds(target->Extent());

    if (CJpegReader::IsJpegFile(fileSp)) {
        return ShowJpeg(target, fileSp);
    }
    if (CBmpReader::IsBmpFile(fileSp)) {
        return ShowBmp(target, fileSp);
    }
    if (IsQuickTimeAvailable()) {
        return ShowImported(target, fileSp);
    }
    const std::string text = "Unable to load the image: " + fileSp.GetBaseName();
    ShowErrorAlert(text.c_str());
    return resOK;
}
