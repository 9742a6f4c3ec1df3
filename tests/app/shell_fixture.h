#pragma once

// A show folder on the in-memory desktop for the shell's tests: a scratch
// folder that holds the pretend program and its pictures, a desktop that can
// be told to refuse one window class, and teardown of whatever start-up
// left behind.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/virtual/virtual_desktop.h"
#include "support/player_show.h"

class CPlayer;
class CSlideTimer;

// Refuses to create windows of one class, or accelerator tables, as a
// desktop out of resources would.
class RefusingDesktop : public plat::VirtualDesktop {
public:
    using plat::VirtualDesktop::VirtualDesktop;
    plat::Window CreateWindow(const plat::WindowSpec& spec) override;
    plat::AccelTable CreateAcceleratorTable(const std::vector<plat::Accelerator>& entries) override;
    std::string refusedClass;
    bool refuseAccelerators = false;
};

class ShellTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    RefusingDesktop& desk() { return *desk_; }
    const std::string& folder() const { return folder_; }

    // A 24-bit BMP of one colour (0xRRGGBB) in the show folder.
    void AddPicture(const std::string& name, int32_t width, int32_t height, uint32_t rgb);
    // Three 64 x 48 pictures a.bmp, b.bmp, c.bmp in kColours order.
    void AddThreePictures();

    // Start-up without the loop; TearDown deletes what it made.
    bool StartWithoutLoop();
    // A fresh folder and desktop, for the rows of a table.
    void Reset() {
        TearDown();
        SetUp();
    }
    // The pictures the show's temporary folder holds (files, any depth).
    size_t TempFileCount() const;
    // An embedded show of three 64 x 48 JPEGs in kColours order.
    void EmbedThreePictures();

    // The player's image window, slide timer, and the client pixel at the
    // centre of the image window (0xRRGGBB).
    plat::Window ImageWindow() const;
    CSlideTimer& Timer() const;
    uint32_t CentrePixel();
    // Sends a message to a window's procedure now.
    intptr_t Send(plat::Window window, plat::MsgType type, uint32_t wParam = 0,
                  plat::WinPoint point = {});

    static constexpr uint32_t kColours[3] = {0xC02010, 0x10C020, 0x2010C0};

private:
    std::unique_ptr<RefusingDesktop> desk_;
    std::unique_ptr<testing_support::ScopedTempDir> tempDir_;
    std::string folder_;
    std::string savedCwd_;
};
