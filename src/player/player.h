#pragma once

#include <cstdint>

#include "foundation/base_object.h"
#include "foundation/file_sp.h"
#include "foundation/file_sp_array.h"
#include "foundation/result_codes.h"
#include "imaging/im_rect.h"
#include "imaging/image.h"
#include "picture/slide_composer.h"
#include "platform/platform.h"
#include "player/embedded_pictures.h"
#include "player/slide_prefetcher.h"
#include "player/slide_timer.h"
#include "prefs/prefs.h"

// Class name of the image window. The app registers it with its procedure;
// the player creates the window by that name.
constexpr const char* kImageWindowClass = "ImageClass";
// Id and period of the image window's timer, which drives the show.
constexpr uint32_t kShowTimerId = 0;
constexpr uint32_t kShowTimerPeriodMs = 200;
// Longest wait between two rows of a reveal. The reveal handles no input, and
// a wait near the clock's 2^32 us period could never see its end: a fade
// from a damaged settings file must not freeze the show.
constexpr uint32_t kMaxRowDelayMicros = 1000000;
// Longest whole reveal, seconds: the Preferences dialog's own maximum fade.
// A larger fade from a hand-edited settings file is taken as this.
constexpr double kMaxRevealSeconds = 100.0;

// The one object that runs a show: the image window over the main window's
// client area, the screen-sized image every slide is composed into, the
// image list, the slide timer and the settings record. It owns all but the
// window (which belongs to the main window).
class CPlayer : public CBaseObject {
public:
    // Cannot fail beyond its own allocation; test ok.
    CPlayer();
    ~CPlayer() override;

    CPlayer(const CPlayer&) = delete;
    CPlayer& operator=(const CPlayer&) = delete;

    // Builds the list, the slide timer and the settings, creates the image
    // window with its 200 ms timer and composes the first image. 0 on
    // success (also when the image window cannot be created: that is
    // reported in a message box), 9 when an object or its storage cannot be
    // made or the first image cannot be shown, 24 when there is nothing to
    // show, or the list builders' own codes (6, 9, and unpackFailure's);
    // 15 when called again.
    ResultCode Start(plat::Window mainWindow);

    // Writes every embedded picture not yet written to its file, for
    // whatever reads the whole list (the export): 0, or the first failure.
    ResultCode WriteOutPictures();

    // The Play command: menu bar away, showing on, one image on.
    void Play();
    // Moves the main window (and the image window with it) back up so that
    // its menu bar is off the screen; nothing when it already is.
    void HideMenuBar();
    // Repaint of that part of the image window, without erasing.
    void InvalidateArea(const ImRect& area);

    // Every timer message of the image window: the automatic advance, and a
    // changed index put on screen.
    void Tick();
    // Puts the image at the slide timer's shownIndex on screen, or ends the
    // show when it has come back to image 0 after a pass.
    void ShowSlide();
    // Decodes the file and composes it into `target` (fitted or centred on
    // black). 0 composed (also after the "Unable to load the image" box),
    // 1 the importer could not draw it, 2 unreadable header or bounds,
    // 9 no memory for the decoded picture, or the importer buffer's code.
    ResultCode ShowImage(CImage* target, const CFileSp& fileSp);
    // Puts slide `index` of the list into the screen image: the prepared
    // picture when it is the one (the screen image is then the spare it was
    // composed in), else ShowImage. The one step every slide goes through,
    // the first included; whatever is drawn over a composed slide belongs
    // right after it. 0, or ShowImage's codes (the screen image keeps the
    // previous picture on any other).
    ResultCode ComposeSlide(int32_t index);
    // Has the slide after shownIndex composed ahead, when it is one the
    // timer can show next and a JPEG or BMP; otherwise drops what was.
    void PrepareNextSlide();
    // With "Show file names", draws the file's name onto the composed screen
    // image (not for embedded pictures, whose files are temporary copies with
    // names of no meaning). On the message-loop thread: it uses the platform
    // layer's text operation.
    void DrawFileName(const CFileSp& fileSp);

    // Microseconds between rows of a reveal of `rows` rows over `seconds`:
    // seconds / rows x 1,000,000 truncated (2.0 s over 768 rows: 2604). A
    // negative or NaN fade gives 0; a fade over kMaxRevealSeconds counts as
    // that, and no row waits more than kMaxRowDelayMicros.
    static uint32_t RowDelayMicros(float seconds, int32_t rows);

    bool ok = false;
    plat::Window imageWindow = nullptr;
    CImage* screenImage = nullptr;
    int32_t screenWidth = 0;
    int32_t screenHeight = 0;
    CFileSpArray* imageList = nullptr;
    CSlideTimer* slideTimer = nullptr;
    CPrefs prefs;
    // The window Start was given; HideMenuBar moves it.
    plat::Window mainWindow = nullptr;
    // The list names temporary files the player wrote (embedded pictures);
    // they go when the player does.
    bool tempFilesListed = false;
    // The program file's pictures, written out as the show reaches them.
    CEmbeddedPictures* embedded = nullptr;
    // Why the program file's pictures could not be written out for the show
    // (the private temporary folder refused, or not one of them fits), 0
    // when they can be or there are none.
    ResultCode unpackFailure = resOK;
    // Composes JPEG and BMP slides on this thread; keeps its buffers.
    CSlideComposer composer;
    // The next slide, composed ahead on a worker thread (null when off or
    // when there was no memory for it). prefetchMode is read by Start.
    CSlidePrefetcher* prefetcher = nullptr;
    CSlidePrefetcher::Mode prefetchMode = CSlidePrefetcher::Mode::kThread;

private:
    void RevealRows();
    void PlaceImageWindow();
    // Deletes the temporary files of the list and this run's temporary folder.
    void DeleteTempFiles();
};
