#include "player/player.h"

#include <cmath>
#include <string>

#include "foundation/busy_cursor.h"
#include "foundation/error_alert.h"
#include "picture/imported_picture.h"
#include "player/reveal_pacer.h"
#include "readers/importer.h"

uint32_t CPlayer::RowDelayMicros(float seconds, int32_t rows) {
    if (rows <= 0) {
        return 0;
    }
    // NaN fails this test and stays NaN, which the next one turns into 0.
    const double fade = seconds > kMaxRevealSeconds ? kMaxRevealSeconds : seconds;
    const double delay = fade / rows * 1000000.0;
    if (!(delay > 0.0)) {
        return 0;
    }
    if (delay >= kMaxRowDelayMicros) {
        return kMaxRowDelayMicros;
    }
    return static_cast<uint32_t>(delay);
}

ResultCode CPlayer::ShowImage(CImage* target, const CFileSp& fileSp) {
    CBusyCursor busy;
    if (target == nullptr || !target->valid) {
        return resBadState;
    }
    // Composing always starts from the whole screen image.
    target->SetBounds(target->Extent());

    if (CSlideComposer::Handles(fileSp)) {
        return composer.Compose(*target, fileSp, prefs.upScaleSmall != 0);
    }
    if (IsQuickTimeAvailable()) {
        return ComposeImported(*target, fileSp, prefs.upScaleSmall != 0, imageWindow);
    }
    const std::string text = "Unable to load the image: " + fileSp.GetBaseName();
    ShowErrorAlert(text.c_str());
    return resOK;
}

void CPlayer::Tick() {
    if (slideTimer == nullptr) {
        return;
    }
    slideTimer->CheckElapsed();
    if (slideTimer->currentIndex != slideTimer->shownIndex) {
        slideTimer->shownIndex = slideTimer->currentIndex;
        if (slideTimer->showEnabled != 0) {
            ShowSlide();
        }
    }
}

void CPlayer::ShowSlide() {
    if (slideTimer == nullptr) {
        return;
    }
    const int32_t index = slideTimer->shownIndex;
    if (index == 0 && slideTimer->passCount > 0) {
        plat::PostQuit(0);
        return;
    }
    if (imageList == nullptr || screenImage == nullptr || index < 0 ||
        static_cast<uint32_t>(index) >= imageList->Count()) {
        return;
    }
    if (ComposeSlide(index) == resOK) {
        if (prefs.fadeOn == 0) {
            InvalidateArea(screenImage->Extent());
        } else {
            RevealRows();
        }
    }
    // A failed picture keeps the previous one; the show goes on either way.
    PrepareNextSlide();
}

void CPlayer::RevealRows() {
    const int32_t rows = screenImage->height;
    if (rows > 0 && imageWindow != nullptr) {
        const uint32_t delay = RowDelayMicros(slideTimer->fadeSeconds, rows);
        plat::DrawContext context = plat::GetDrawContext(imageWindow);
        if (context == nullptr) {
            // Nothing to draw rows into: let the next paint show it whole.
            InvalidateArea(screenImage->Extent());
        } else {
            // Row i goes up i + 1 row delays after the start, however long
            // the draws take, so the whole reveal lasts the fade. A program
            // told to end stops revealing: its loop ends next.
            CRevealPacer pacer;
            uint32_t due = 0;
            for (int32_t i = 0; i < rows && !plat::EndRequested(); ++i) {
                due += delay;
                pacer.WaitUntil(due);
                screenImage->SetBounds(ImRect{i, 0, i + 1, screenImage->width});
                screenImage->Draw(context);
            }
            screenImage->SetBounds(screenImage->Extent());
            plat::ReleaseDrawContext(imageWindow, context);
            return;
        }
    }
    screenImage->SetBounds(screenImage->Extent());
}
