/*
 * Starts the program's windows and player on a desktop held in memory, inside a scratch folder
 * made for one test. SetUp prepares the folders and the desktop, then installs the desktop as the
 * backend; a test adds pictures and calls StartWithoutLoop, after which Send and the accessors
 * work on the globals that startup filled. TearDown deletes the player and utilities while the
 * desktop is still installed and removes the folder last. RefusingDesktop can refuse one window
 * class or the accelerator table, to make those creation calls fail.
 */
#include "app/shell_fixture.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "app/globals.h"
#include "app/startup.h"
#include "support/test_system.h"
#include "foundation/app_utils.h"
#include "player/player.h"
#include "player/slide_timer.h"
#include "support/bmp_builder.h"
#include "support/player_show.h"
#include "support/program_folder.h"

plat::Window RefusingDesktop::CreateWindow(const plat::WindowSpec& spec) {
    if (!refusedClass.empty() && spec.className == refusedClass) {
        return nullptr;
    }
    return plat::VirtualDesktop::CreateWindow(spec);
}

plat::AccelTable RefusingDesktop::CreateAcceleratorTable(
    const std::vector<plat::Accelerator>& entries) {
    return refuseAccelerators ? nullptr : plat::VirtualDesktop::CreateAcceleratorTable(entries);
}

// Before C++17 a constexpr static member needs this definition once something binds a reference to
// it, as EXPECT_EQ does with its arguments.
constexpr uint32_t ShellTest::kColours[3];

void ShellTest::SetUp() {
    savedCwd_ = testing_support::WorkingFolder();
    ASSERT_TRUE(testing_support::MakeScratchFolder(folder_));
    // Temporary pictures of shows side by side never meet.
    tempDir_ = std::make_unique<testing_support::ScopedTempDir>(folder_ + "/tmp");
    desk_ = std::make_unique<RefusingDesktop>();
    desk_->SetProgramPath(folder_ + "/glimmerly");
    plat::InstallBackend(desk_.get());
}

void ShellTest::TearDown() {
    delete gAppUtils;
    gAppUtils = nullptr;
    delete gPlayer;
    gPlayer = nullptr;
    gMainWindow = nullptr;
    gMainMenu = nullptr;
    gPopupMenu = nullptr;
    // The backend was installed as a plain pointer to the desktop, so it is cleared before the
    // desktop is destroyed.
    plat::InstallBackend(nullptr);
    desk_.reset();
    tempDir_.reset();
    // The old working folder is restored before the scratch folder, which may be the current one,
    // is removed.
    if (!savedCwd_.empty() && !testing_support::ChangeFolder(savedCwd_)) {
        std::perror("restoring the working directory");
    }
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
}

void ShellTest::AddPicture(const std::string& name, int32_t width, int32_t height, uint32_t rgb) {
    testing_support::BmpBuilder bmp(width, height, 24);
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x) {
            bmp.Pixel(x, y, rgb);
        }
    }
    const std::vector<uint8_t> bytes = bmp.Build();
    ASSERT_TRUE(testing_support::WriteWholeFile(folder_ + "/" + name, bytes.data(), bytes.size()));
}

void ShellTest::AddThreePictures() {
    AddPicture("a.bmp", 64, 48, kColours[0]);
    AddPicture("b.bmp", 64, 48, kColours[1]);
    AddPicture("c.bmp", 64, 48, kColours[2]);
}

bool ShellTest::StartWithoutLoop() { return InitializeApp(); }

plat::Window ShellTest::ImageWindow() const {
    return gPlayer != nullptr ? gPlayer->imageWindow : nullptr;
}

// Valid after a successful start: neither pointer is checked.
CSlideTimer& ShellTest::Timer() const { return *gPlayer->slideTimer; }

uint32_t ShellTest::CentrePixel() {
    // (512, 384) is the middle of a 1024 x 768 screen; the mask drops the top byte so that the
    // result compares with kColours.
    return desk_->Pixel(ImageWindow(), 512, 384) & 0xFFFFFFu;
}

intptr_t ShellTest::Send(plat::Window window, plat::MsgType type, uint32_t wParam,
                         plat::WinPoint point) {
    plat::Message message;
    message.window = window;
    message.type = type;
    message.wParam = wParam;
    message.point = point;
    return plat::SendMessage(message);
}

size_t ShellTest::TempFileCount() const {
    size_t count = 0;
    std::error_code error;
    for (auto it = std::filesystem::recursive_directory_iterator(folder_ + "/tmp", error);
         !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
        // Folders and run locks are not counted.
        count += it->is_regular_file() && !testing_support::IsRunLock(it->path().filename().string()) ? 1 : 0;
    }
    return count;
}

void ShellTest::EmbedThreePictures() {
    std::vector<std::pair<int, std::vector<uint8_t>>> blobs;
    for (int id = 0; id < 3; ++id) {
        blobs.emplace_back(id, testing_support::SolidJpeg(64, 48, kColours[id]));
    }
    const std::string store = folder_ + "/show.zip";
    ASSERT_TRUE(testing_support::WriteEmbeddedStore(store, blobs));
    desk_->SetEmbeddedStorePath(store);
}
