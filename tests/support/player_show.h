#pragma once

// Helpers for the player's tests: a show on the in-memory desktop with a
// pretend program folder, an importer with scripted answers, the embedded
// image store, and solid-colour picture files.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "foundation/app_utils.h"
#include "platform/backend.h"
#include "player/player.h"
#include "support/program_folder.h"

namespace testing_support {

// Answers for listed paths; any other path is unreadable.
class FakeImporter : public plat::Importer {
public:
    struct Picture {
        int32_t width = 0;
        int32_t height = 0;
        uint32_t colour = 0;
        bool drawFails = false;
    };
    explicit FakeImporter(std::map<std::string, Picture> pictures = {})
        : pictures_(std::move(pictures)) {}
    bool Start() override { return true; }
    void Stop() override {}
    bool NaturalSize(const std::string& path, int32_t* width, int32_t* height) override;
    bool Draw(const std::string& path, uint8_t* bits, int32_t width, int32_t height,
              int32_t stride) override;

private:
    std::map<std::string, Picture> pictures_;
};

// A store of the pictures (id, bytes) at `path`, as the embedded store reads
// it: a zip of stored entries "RT_RCDATA/<id>" on Linux, a program file with
// RT_RCDATA resources on Windows.
bool WriteEmbeddedStore(const std::string& path,
                        const std::vector<std::pair<int, std::vector<uint8_t>>>& blobs);

// A width x height JPEG of one colour (0xRRGGBB); 4:4:4 at high quality, so
// the decoded pixels stay within a step or two of it.
std::vector<uint8_t> SolidJpeg(int width, int height, uint32_t rgb);
// A 24-bit BMP of one colour.
std::vector<uint8_t> SolidBmp(int width, int height, uint32_t rgb);

// True when every channel of the two 0x..RRGGBB values is within `slack`.
bool NearColour(uint32_t a, uint32_t b, int slack = 6);

// Points TMPDIR at a folder of the test's own for its life, so that
// temporary files of test programs running side by side never meet.
class ScopedTempDir {
public:
    explicit ScopedTempDir(const std::string& folder);
    ~ScopedTempDir();

    ScopedTempDir(const ScopedTempDir&) = delete;
    ScopedTempDir& operator=(const ScopedTempDir&) = delete;

private:
    bool hadValue_ = false;
    std::string savedValue_;
};

// Everything a show needs on the in-memory desktop: the pretend program
// folder (its desktop installed) with its own temporary folder, gAppUtils, an "ImageClass" procedure that
// drives the player as the app's does for timers and paints, and a main
// window placed as start-up places it (-4, -44, 1032 x 812: client area
// 1024 x 768 at the screen's origin).
class ShowHarness {
public:
    ShowHarness();
    ~ShowHarness();

    ShowHarness(const ShowHarness&) = delete;
    ShowHarness& operator=(const ShowHarness&) = delete;

    plat::VirtualDesktop& desk() { return folder_.desk(); }
    FakeProgramFolder& folder() { return folder_; }
    plat::Window mainWindow() const { return main_; }
    CPlayer& player() { return *player_; }

    bool AddFile(const std::string& name, const std::vector<uint8_t>& bytes);
    // prefs.dat beside the program with these times and flags.
    bool WritePrefs(float secondsPerImage, float fadeSeconds, bool remember, bool fadeOn = true);

    // Makes the player and starts it on the main window, preparing the next
    // slide as `prefetch` says.
    ResultCode Start(CSlidePrefetcher::Mode prefetch = CSlidePrefetcher::Mode::kThread);
    // Deletes the player, as the end of the program does.
    void EndPlayer() { player_.reset(); }
    // The image window's client pixel (0x..RRGGBB).
    uint32_t ScreenPixel(int32_t x, int32_t y);

    // Key downs the image window's procedure handled, with the virtual
    // time (microseconds) each was handled at.
    static std::vector<std::pair<int, uint64_t>>& HandledKeys();
    // While set, an image window destroys itself on creation, so that
    // creating it fails.
    static bool& RefuseImageWindow();

private:
    FakeProgramFolder folder_;
    std::unique_ptr<ScopedTempDir> tempDir_;
    std::unique_ptr<CAppUtils> appUtils_;
    CAppUtils* savedAppUtils_ = nullptr;
    plat::Menu menuBar_ = nullptr;
    plat::Window main_ = nullptr;
    std::unique_ptr<CPlayer> player_;
};

}  // namespace testing_support
