#include "player/player.h"

#include <new>

#include "foundation/error_alert.h"
#include "foundation/file.h"
#include "foundation/run_temp_folder.h"
#include "imaging/creation.h"
#include "player/compare_file_sps.h"
#include "player/embedded_pictures.h"
#include "player/image_list.h"
#include "player/main_window_frame.h"

namespace {

ImRect FromWinRect(const plat::WinRect& r) { return ImRect{r.top, r.left, r.bottom, r.right}; }

}  // namespace

CPlayer::CPlayer() { ok = true; }

CPlayer::~CPlayer() {
    ok = false;
    // First: the worker may be reading one of the listed files.
    delete prefetcher;
    prefetcher = nullptr;
    delete slideTimer;
    slideTimer = nullptr;
    delete screenImage;
    screenImage = nullptr;
    DeleteTempFiles();
    delete embedded;
    embedded = nullptr;
    delete imageList;
    imageList = nullptr;
}

void CPlayer::DeleteTempFiles() {
    // Every temporary file is in this run's folder, which goes with them.
    tempFilesListed = false;
    ReleaseRunTempFolder();
}

ResultCode CPlayer::Start(plat::Window main) {
    // A show starts once; a second start would orphan the first's objects.
    if (screenImage != nullptr || imageList != nullptr || slideTimer != nullptr) {
        return resBadState;
    }
    mainWindow = main;
    const ImRect client = FromWinRect(plat::GetClientRect(main));
    screenWidth = client.Width();
    screenHeight = client.Height();

    screenImage = new (std::nothrow) CImage(CImCreation(screenWidth, screenHeight));
    if (screenImage == nullptr || !screenImage->valid) {
        delete screenImage;
        screenImage = nullptr;
        return resNoMemory;
    }
    // Black until the first picture is composed, so a failed first image
    // never paints whatever the allocator left there.
    screenImage->Fill(kImBlack);

    imageList = new (std::nothrow) CFileSpArray(8, 8, 1.0f);
    if (imageList == nullptr || !imageList->valid) {
        delete imageList;
        imageList = nullptr;
        return resNoMemory;
    }

    // Pictures of earlier shows that ended without tidying up (killed, or
    // their machine went down) go before this show writes its own.
    ClearStaleTempFolders();
    embedded = new (std::nothrow) CEmbeddedPictures();
    if (embedded == nullptr) {
        return resNoMemory;
    }
    ResultCode result = embedded->List(*imageList);
    tempFilesListed = imageList->Count() > 0;
    if (result != resOK) {
        unpackFailure = result;
        return result;
    }
    if (imageList->Count() == 0) {
        result = ScanProgramFolder(imageList);
        if (result != resOK) {
            return result;
        }
    }
    if (imageList->Count() == 0) {
        return resCancelled;
    }
    SortFileSps(*imageList);
    if (tempFilesListed) {
        // The pictures are written as the show reaches them; one must fit.
        embedded->Arrange(*imageList);
        result = embedded->UnpackFirst(*imageList);
        if (result != resOK) {
            unpackFailure = result;
            return result;
        }
    }

    slideTimer = new (std::nothrow) CSlideTimer();
    if (slideTimer == nullptr || !slideTimer->ok) {
        delete slideTimer;
        slideTimer = nullptr;
        return resNoMemory;
    }
    slideTimer->imageCount = imageList->Count() > INT32_MAX ? INT32_MAX
                                                            : static_cast<int32_t>(imageList->Count());
    slideTimer->showEnabled = 1;
    prefs.secondsPerImage = slideTimer->secondsPerImage;

    // Remembered settings replace the whole record; the slide timer keeps
    // its own times until the Preferences dialog next closes.
    uint8_t scratch[kPrefsFileSize];
    const ResultCode read = prefs.ReadFromFile(scratch);
    // What a save cut off by a kill or a crash left beside the file goes.
    CPrefs::ClearStaleSaves();
    if (read == resOK && CPrefs::ImageRemembers(scratch)) {
        prefs.LoadImage(scratch);
    } else {
        prefs.ApplyDefaults();
        prefs.secondsPerImage = slideTimer->secondsPerImage;
        prefs.fadeSeconds = slideTimer->fadeSeconds;
    }

    plat::WindowSpec spec;
    spec.className = kImageWindowClass;
    spec.proc = nullptr;  // the procedure registered for the class
    spec.parent = main;
    spec.child = true;
    spec.visible = true;
    const ImPoint place = CentredPosition(client, screenWidth, screenHeight);
    spec.x = place.h;
    spec.y = place.v;
    spec.width = screenWidth;
    spec.height = screenHeight;
    imageWindow = plat::CreateWindow(spec);
    if (imageWindow == nullptr) {
        ShowErrorMessage(main, "Failed in Creating Child Window");
        return resOK;
    }

    plat::SetUserData(imageWindow, this);
    plat::SetFocus(imageWindow);
    plat::SetTimer(imageWindow, kShowTimerId, kShowTimerPeriodMs);

    if (prefetchMode != CSlidePrefetcher::Mode::kOff) {
        prefetcher = new (std::nothrow) CSlidePrefetcher(screenWidth, screenHeight, prefetchMode);
        if (prefetcher != nullptr && !prefetcher->ok) {
            // No spare image: every slide is read at its tick.
            delete prefetcher;
            prefetcher = nullptr;
        }
    }

    if (ComposeSlide(0) != resOK) {
        return resNoMemory;
    }
    InvalidateArea(client);
    PrepareNextSlide();
    return resOK;
}

ResultCode CPlayer::ComposeSlide(int32_t index) {
    if (embedded != nullptr) {
        embedded->Unpack(*imageList, static_cast<uint32_t>(index));
    }
    const CFileSp& file = imageList->At(static_cast<uint32_t>(index));
    ResultCode result = resOK;
    if (prefetcher == nullptr ||
        !prefetcher->Take(index, file, prefs.upScaleSmall != 0, screenImage, &result)) {
        result = ShowImage(screenImage, file);
    }
    if (result == resOK) {
        DrawFileName(file);
    }
    return result;
}

void CPlayer::PrepareNextSlide() {
    if (prefetcher == nullptr) {
        return;
    }
    // After the last picture the show wraps to the first, which ends it.
    const int64_t next = static_cast<int64_t>(slideTimer->shownIndex) + 1;
    if (next >= static_cast<int64_t>(imageList->Count()) || next > INT32_MAX) {
        prefetcher->Drop();
        return;
    }
    if (embedded != nullptr) {
        embedded->Unpack(*imageList, static_cast<uint32_t>(next));
    }
    const CFileSp& file = imageList->At(static_cast<uint32_t>(next));
    // Other types go through the importer, on this thread, at their tick.
    if (!CSlideComposer::Handles(file)) {
        prefetcher->Drop();
        return;
    }
    prefetcher->Prepare(static_cast<int32_t>(next), file, prefs.upScaleSmall != 0);
}

ResultCode CPlayer::WriteOutPictures() {
    if (embedded == nullptr || imageList == nullptr) {
        return resOK;
    }
    return embedded->UnpackAll(*imageList);
}

void CPlayer::PlaceImageWindow() {
    if (imageWindow == nullptr || mainWindow == nullptr) {
        return;
    }
    const ImRect client = FromWinRect(plat::GetClientRect(mainWindow));
    const ImPoint place = CentredPosition(client, screenWidth, screenHeight);
    plat::MoveWindow(imageWindow, place.h, place.v, screenWidth, screenHeight, false);
}

void CPlayer::HideMenuBar() {
    if (mainWindow == nullptr) {
        return;
    }
    // The menu bar is moved back up by the height the desktop's reveal
    // moved it down (40 on the classic desktop).
    const plat::WinRect frame = plat::GetWindowRect(mainWindow);
    const plat::FrameMetrics metrics = plat::CaptionFrameMetrics();
    if (!MenuBarShown(frame, plat::GetWindowRect(plat::DesktopWindow()), metrics)) {
        return;
    }
    const int32_t reveal = metrics.menuReveal;
    plat::MoveWindow(mainWindow, frame.left, frame.top - reveal, frame.Width(), frame.Height(), false);
    PlaceImageWindow();
    const plat::WinRect band{0, 0, 20000, reveal};
    plat::InvalidateRect(plat::DesktopWindow(), &band, true);
    plat::InvalidateRect(mainWindow, &band, true);
}

void CPlayer::Play() {
    HideMenuBar();
    if (slideTimer == nullptr) {
        return;
    }
    slideTimer->showEnabled = 1;
    slideTimer->Advance();
}

void CPlayer::InvalidateArea(const ImRect& area) {
    if (imageWindow == nullptr) {
        return;
    }
    const plat::WinRect rect{area.left, area.top, area.right, area.bottom};
    plat::InvalidateRect(imageWindow, &rect, false);
}
