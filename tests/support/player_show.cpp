/*
 * Runs a slide show on the in-memory desktop. The harness prepares a program folder, a private
 * temporary folder, gAppUtils and a main window, and Start then makes a player on that window.
 * Timer and paint messages reach the player through the image window's user data, while key downs
 * are only logged. The key log and the refusal flag are static, shared with the window procedure,
 * and each new harness resets them.
 */
#include "support/player_show.h"

#include <cstdlib>
#include <cstring>

#include "platform/virtual/virtual_desktop.h"
#include "player/main_window_frame.h"
#include "support/bmp_builder.h"
#include "support/jpeg_fixture.h"
#include "support/player_access.h"
#include "support/test_system.h"

namespace testing_support {

namespace {

intptr_t TestImageWindowProc(plat::Window window, const plat::Message& message) {
    auto* player = static_cast<CPlayer*>(plat::GetUserData(window));
    switch (message.type) {
        case plat::MsgType::Create:
            if (ShowHarness::RefuseImageWindow()) {
                plat::DestroyWindow(window);
            }
            return 0;
        case plat::MsgType::Timer:
            // Set again under the id the message carried, and before Tick, so that whatever Tick
            // does to this timer has the last word.
            plat::SetTimer(window, message.wParam, kShowTimerPeriodMs);
            if (player != nullptr) {
                player->Tick();
            }
            return 0;
        case plat::MsgType::Paint: {
            plat::DrawContext context = plat::BeginPaint(window);
            if (player != nullptr && player->screenImage != nullptr) {
                player->screenImage->Draw(context);
            }
            plat::EndPaint(window, context);
            return 0;
        }
        case plat::MsgType::KeyDown: {
            // The cast holds only while the installed backend is a VirtualDesktop, as the
            // harness's program folder installs.
            auto& desk = static_cast<plat::VirtualDesktop&>(plat::Current());
            ShowHarness::HandledKeys().emplace_back(static_cast<int>(message.wParam), desk.NowMicros());
            return 0;
        }
        default:
            return plat::DefaultWindowProc(window, message);
    }
}

intptr_t TestMainWindowProc(plat::Window window, const plat::Message& message) {
    return plat::DefaultWindowProc(window, message);
}

}  // namespace

bool FakeImporter::NaturalSize(const std::string& path, int32_t* width, int32_t* height) {
    auto found = pictures_.find(path);
    if (found == pictures_.end()) {
        return false;
    }
    *width = found->second.width;
    *height = found->second.height;
    return true;
}

// Fills the size asked for, not the scripted one, and stores the colour's 32 bits unchanged, so
// the buffer needs 4 bytes a pixel. The stride is in bytes, and row padding is left untouched.
bool FakeImporter::Draw(const std::string& path, uint8_t* bits, int32_t width, int32_t height,
                        int32_t stride) {
    auto found = pictures_.find(path);
    if (found == pictures_.end() || found->second.drawFails || bits == nullptr) {
        return false;
    }
    for (int32_t y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(bits + static_cast<intptr_t>(y) * stride);
        for (int32_t x = 0; x < width; ++x) {
            row[x] = found->second.colour;
        }
    }
    return true;
}

std::vector<uint8_t> SolidJpeg(int width, int height, uint32_t rgb) {
    const std::vector<uint8_t> value{static_cast<uint8_t>(rgb >> 16), static_cast<uint8_t>(rgb >> 8),
                                     static_cast<uint8_t>(rgb)};
    JpegOptions options;
    options.quality = 100;
    options.fullChroma = true;
    return EncodeJpeg(MakeSolid(width, height, JpegKind::Rgb, value), width, height, JpegKind::Rgb,
                      options);
}

std::vector<uint8_t> SolidBmp(int width, int height, uint32_t rgb) {
    BmpBuilder builder(width, height, 24);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            builder.Pixel(x, y, rgb & 0xFFFFFFu);
        }
    }
    return builder.Build();
}

// Compares blue, green and red in turn and ignores the top byte. With slack 6, 0x102030 matches
// 0x102036 but not 0x102037.
bool NearColour(uint32_t a, uint32_t b, int slack) {
    for (int shift = 0; shift <= 16; shift += 8) {
        int x = static_cast<int>((a >> shift) & 0xFF);
        int y = static_cast<int>((b >> shift) & 0xFF);
        if (std::abs(x - y) > slack) {
            return false;
        }
    }
    return true;
}

ScopedTempDir::ScopedTempDir(const std::string& folder) {
    const char* value = std::getenv(kTempRootVariable);
    // Unset and empty are told apart so that the destructor can put back exactly what was there.
    // The value is copied because changing the environment may invalidate the pointer.
    hadValue_ = value != nullptr;
    if (hadValue_) {
        savedValue_ = value;
    }
    MakeFolder(folder);
    SetEnvironment(kTempRootVariable, folder);
}

ScopedTempDir::~ScopedTempDir() {
    if (hadValue_) {
        SetEnvironment(kTempRootVariable, savedValue_);
    } else {
        UnsetEnvironment(kTempRootVariable);
    }
}

std::vector<std::pair<int, uint64_t>>& ShowHarness::HandledKeys() {
    static std::vector<std::pair<int, uint64_t>> keys;
    return keys;
}

bool& ShowHarness::RefuseImageWindow() {
    static bool refuse = false;
    return refuse;
}

// The folder_ member is built before this body: it installs the desktop that the plat calls here
// work on, and picks its scratch folder before the temporary root is redirected into it.
ShowHarness::ShowHarness() {
    HandledKeys().clear();
    RefuseImageWindow() = false;
    tempDir_ = std::make_unique<ScopedTempDir>(folder_.PathOf("tmp"));
    savedAppUtils_ = gAppUtils;
    appUtils_ = std::make_unique<CAppUtils>("Glimmerly", nullptr);
    gAppUtils = appUtils_.get();
    plat::RegisterWindowClass(kImageWindowClass, TestImageWindowProc);

    menuBar_ = plat::CreateMenuBar({{"&File", {{40002, "E&xit"}}}});
    plat::WindowSpec spec;
    spec.className = "GlimmerlyClass";
    spec.title = "Glimmerly";
    spec.proc = TestMainWindowProc;
    spec.caption = true;
    spec.menuBar = menuBar_;
    const plat::WinRect screen = plat::DesktopWindow() != nullptr
                                     ? plat::GetWindowRect(plat::DesktopWindow())
                                     : plat::WinRect{0, 0, 1024, 768};
    const plat::WinRect place = CoveringWindowRect(screen, plat::CaptionFrameMetrics());
    spec.x = place.left;
    spec.y = place.top;
    spec.width = place.Width();
    spec.height = place.Height();
    main_ = plat::CreateWindow(spec);
}

// The player goes first, while gAppUtils and the desktop still exist. gAppUtils is put back before
// the object it pointed to is freed, and the temporary root is restored before folder_, the last
// member destroyed, removes the tree.
ShowHarness::~ShowHarness() {
    player_.reset();
    gAppUtils = savedAppUtils_;
    appUtils_.reset();
    tempDir_.reset();
}

bool ShowHarness::AddFile(const std::string& name, const std::vector<uint8_t>& bytes) {
    return WriteWholeFile(folder_.PathOf(name), bytes.data(), bytes.size());
}

bool ShowHarness::WritePrefs(float secondsPerImage, float fadeSeconds, bool remember, bool fadeOn) {
    PrefsFileImage image;
    // Clears padding and the fields not set below, so that equal arguments write equal bytes.
    std::memset(&image, 0, sizeof(image));
    image.secondsPerImage = secondsPerImage;
    image.fadeSeconds = fadeSeconds;
    image.fadeOn = fadeOn ? 1 : 0;
    image.downScaleLarge = 1;
    image.rememberSettings = remember ? 1 : 0;
    return WriteWholeFile(folder_.PathOf("prefs.dat"), &image, sizeof(image));
}

// The mode has to be set between construction and the player's Start, which reads it. On a second
// call the new player is constructed before the old one is deleted; EndPlayer beforehand keeps
// them apart.
ResultCode ShowHarness::Start(CSlidePrefetcher::Mode prefetch) {
    player_ = std::make_unique<CPlayer>();
    CPlayerTestAccess::SetPrefetchMode(*player_, prefetch);
    return player_->Start(main_);
}

// Gives 0 when there is no player or image window, which looks the same as a black pixel.
uint32_t ShowHarness::ScreenPixel(int32_t x, int32_t y) {
    if (player_ == nullptr || player_->imageWindow == nullptr) {
        return 0;
    }
    return desk().Pixel(player_->imageWindow, x, y) & 0xFFFFFFu;
}

}  // namespace testing_support
