#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "imaging/creation.h"
#include "picture/slide_composer.h"
#include "player/player.h"
#include "player/slide_prefetcher.h"
#include "support/jpeg_fixture.h"
#include "support/player_show.h"

namespace {

using testing_support::EncodeJpeg;
using testing_support::JpegKind;
using testing_support::MakeColourfulRgb;
using testing_support::ShowHarness;
using Mode = CSlidePrefetcher::Mode;

// Pictures larger than the 1024 x 768 screen, each different.
std::vector<uint8_t> Picture(int i) {
    const int width = 1300 + 10 * i;
    const int height = 900 + 7 * i;
    return EncodeJpeg(MakeColourfulRgb(width, height, 100 + i), width, height, JpegKind::Rgb);
}

std::vector<uint8_t> Bytes(const CImage& image) {
    return std::vector<uint8_t>(image.data, image.data + image.size);
}

class SlidePrefetchTest : public ::testing::Test {
protected:
    void AddPictures(int count) {
        for (int i = 0; i < count; ++i) {
            ASSERT_TRUE(show_->AddFile(std::to_string(i) + ".jpg", Picture(i)));
        }
    }
    void Start(Mode mode = Mode::kThread) {
        ASSERT_EQ(show_->Start(mode), resOK);
        player().prefs.fadeOn = 0;
        show_->desk().Advance(0);  // the first paint
    }
    CPlayer& player() { return show_->player(); }
    // Slide `name` composed on its own, as the tick would read it.
    std::vector<uint8_t> Expected(const std::string& name, bool fit) {
        CImage screen(CImCreation(1024, 768));
        CFileSp file;
        EXPECT_EQ(file.Set(show_->folder().PathOf(name).c_str()), resOK);
        CSlideComposer composer;
        EXPECT_EQ(composer.ComposeWhole(screen, file, fit), resOK);
        return Bytes(screen);
    }
    void WaitForTheWorker() {
        ASSERT_NE(player().prefetcher, nullptr);
        player().prefetcher->WaitIdle();
    }
    bool WaitCursorShown() const {
        for (plat::CursorKind kind : show_->desk().CursorChanges()) {
            if (kind == plat::CursorKind::Wait) return true;
        }
        return false;
    }

    std::unique_ptr<ShowHarness> show_ = std::make_unique<ShowHarness>();
};

TEST_F(SlidePrefetchTest, TheNextSlideIsComposedAheadAndTakenAtItsTick) {
    // Done before the tick, or still under way when it comes (the tick then
    // waits for it): the same either way.
    for (bool waitFirst : {true, false}) {
        SCOPED_TRACE(waitFirst ? "finished before the tick" : "the tick comes at once");
        show_.reset();
        show_ = std::make_unique<ShowHarness>();
        AddPictures(3);
        Start();
        if (waitFirst) WaitForTheWorker();
        const CImage* shown = player().screenImage;
        show_->desk().ClearLogs();
        show_->desk().Advance(5100);
        ASSERT_EQ(player().slideTimer->shownIndex, 1);
        // The spare image it was composed in is the screen image now, and no
        // reading was left for the tick: no wait cursor.
        EXPECT_NE(player().screenImage, shown);
        EXPECT_FALSE(WaitCursorShown());
        EXPECT_EQ(Bytes(*player().screenImage), Expected("1.jpg", false));
        const uint8_t* centre = player().screenImage->data + 384 * player().screenImage->rowBytes + 512 * 4;
        EXPECT_EQ(show_->ScreenPixel(512, 384), centre[2] * 65536u + centre[1] * 256u + centre[0]);
    }
}

TEST_F(SlidePrefetchTest, AnythingElseAtTheTickIsReadThenAsBefore) {
    struct Case {
        const char* name;
        char change;  // 'U' Up (to the last picture), 'F' fit turned on, 'H' Home then Down
        int index;
        const char* file;
        bool fit;
    } cases[] = {
        {"Up goes elsewhere", 'U', 2, "2.jpg", false},
        {"the fit setting changed", 'F', 1, "1.jpg", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        show_.reset();
        show_ = std::make_unique<ShowHarness>();
        AddPictures(3);
        Start();
        WaitForTheWorker();
        const CImage* shown = player().screenImage;
        if (c.change == 'U') player().slideTimer->StepBack();
        if (c.change == 'F') player().prefs.upScaleSmall = 1;
        show_->desk().ClearLogs();
        show_->desk().Advance(c.change == 'U' ? 300 : 5100);
        ASSERT_EQ(player().slideTimer->shownIndex, c.index);
        EXPECT_EQ(player().screenImage, shown);  // composed in place, at the tick
        EXPECT_TRUE(WaitCursorShown());
        EXPECT_EQ(Bytes(*player().screenImage), Expected(c.file, c.fit));
    }
}

TEST_F(SlidePrefetchTest, APreparedPictureThatFailsKeepsThePreviousOneSilently) {
    AddPictures(3);
    ASSERT_TRUE(show_->AddFile("1.jpg", {'n', 'o', 't', ' ', 'a', ' ', 'J', 'P', 'E', 'G'}));
    Start();
    WaitForTheWorker();
    const std::vector<uint8_t> first = Bytes(*player().screenImage);
    show_->desk().ClearLogs();
    show_->desk().Advance(5100);
    EXPECT_EQ(player().slideTimer->shownIndex, 1);
    EXPECT_EQ(Bytes(*player().screenImage), first);
    EXPECT_TRUE(show_->desk().MessageBoxes().empty());
    // The show goes on with the picture after it, prepared as well.
    WaitForTheWorker();
    show_->desk().Advance(5000);
    EXPECT_EQ(player().slideTimer->shownIndex, 2);
    EXPECT_EQ(Bytes(*player().screenImage), Expected("2.jpg", false));
}

TEST_F(SlidePrefetchTest, EveryModeShowsTheSameSlides) {
    std::vector<std::vector<uint8_t>> seen[3];
    const Mode modes[] = {Mode::kThread, Mode::kInline, Mode::kOff};
    for (int m = 0; m < 3; ++m) {
        SCOPED_TRACE(static_cast<int>(modes[m]));
        show_.reset();
        show_ = std::make_unique<ShowHarness>();
        AddPictures(4);
        Start(modes[m]);
        EXPECT_EQ(player().prefetcher == nullptr, modes[m] == Mode::kOff);
        player().prefs.upScaleSmall = 1;  // prepared after this, from the next slide on
        for (int slide = 1; slide < 4; ++slide) {
            show_->desk().Advance(5000);
            ASSERT_EQ(player().slideTimer->shownIndex, slide);
            seen[m].push_back(Bytes(*player().screenImage));
        }
    }
    EXPECT_EQ(seen[0], seen[1]);
    EXPECT_EQ(seen[0], seen[2]);
    EXPECT_EQ(seen[0][2], Expected("3.jpg", true));
}

// Holds the worker's decode at its first step until the prefetcher has
// been told to stop it, then counts the steps that still come.
struct HeldDecode {
    const CSlidePrefetcher* prefetcher = nullptr;
    std::mutex mutex;
    std::condition_variable changed;
    bool running = false;
    std::atomic<bool> released{false};
    std::atomic<int> stepsAfterRelease{0};
    static void Step(void* context) {
        auto* held = static_cast<HeldDecode*>(context);
        if (held->released.load()) {
            ++held->stepsAfterRelease;
            return;
        }
        {
            std::lock_guard<std::mutex> lock(held->mutex);
            held->running = true;
        }
        held->changed.notify_all();
        for (int i = 0; i < 20000 && !held->prefetcher->CancelRequested(); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        held->released.store(true);
    }
};

TEST_F(SlidePrefetchTest, APlayerEndsWhileItsWorkerIsComposing) {
    AddPictures(3);
    Start();
    WaitForTheWorker();
    HeldDecode held;
    held.prefetcher = player().prefetcher;
    player().prefetcher->WatchSteps(HeldDecode::Step, &held);
    CFileSp file;
    ASSERT_EQ(file.Set(show_->folder().PathOf("1.jpg").c_str()), resOK);
    player().prefetcher->Prepare(1, file, false);
    {
        std::unique_lock<std::mutex> lock(held.mutex);
        ASSERT_TRUE(held.changed.wait_for(lock, std::chrono::seconds(20), [&] { return held.running; }));
    }
    // The player ends while the decode is held at its first step.
    show_.reset();
    EXPECT_TRUE(held.released.load());
    // The decode took no further step: the cancel stopped it there.
    EXPECT_EQ(held.stepsAfterRelease.load(), 0);
}

// The hand-over itself, many times over, for the thread sanitizer: the
// worker composes while this thread prepares, takes, drops and prepares
// again; every picture taken is the one asked for.
TEST(SlidePrefetcherHandOver, TakesDropsAndPreparesAgainstARunningWorker) {
    testing_support::FakeProgramFolder folder;
    std::vector<CFileSp> files(3);
    std::vector<std::vector<uint8_t>> expected;
    for (int i = 0; i < 3; ++i) {
        const int width = 300 + 50 * i;
        const int height = 200 + 30 * i;
        const std::string path = folder.PathOf(std::to_string(i) + ".jpg");
        ASSERT_TRUE(testing_support::WriteJpegFile(path, MakeColourfulRgb(width, height, i + 1), width,
                                                   height, JpegKind::Rgb));
        ASSERT_EQ(files[i].Set(path.c_str()), resOK);
        CImage screen(CImCreation(160, 120));
        CSlideComposer composer;
        ASSERT_EQ(composer.ComposeWhole(screen, files[i], true), resOK);
        expected.push_back(Bytes(screen));
    }
    CSlidePrefetcher prefetcher(160, 120, Mode::kThread);
    ASSERT_TRUE(prefetcher.ok);
    CImage* screen = new CImage(CImCreation(160, 120));
    int taken = 0;
    for (int round = 0; round < 60; ++round) {
        const int i = round % 3;
        prefetcher.Prepare(i, files[i], true);
        if (round % 5 == 1) {
            prefetcher.Drop();
            continue;
        }
        if (round % 5 == 2) {
            prefetcher.Prepare((i + 1) % 3, files[(i + 1) % 3], true);  // replaces the first
            ResultCode result = resBadState;
            ASSERT_FALSE(prefetcher.Take(i, files[i], true, screen, &result));
            continue;
        }
        ResultCode result = resBadState;
        CImage* before = screen;
        ASSERT_TRUE(prefetcher.Take(i, files[i], true, screen, &result));
        ASSERT_EQ(result, resOK);
        ASSERT_NE(screen, before);
        ASSERT_EQ(Bytes(*screen), expected[i]);
        ++taken;
    }
    EXPECT_EQ(taken, 36);
    // A take for something else declines and drops what was prepared.
    prefetcher.Prepare(0, files[0], true);
    ResultCode result = resOK;
    EXPECT_FALSE(prefetcher.Take(0, files[0], false, screen, &result));
    EXPECT_FALSE(prefetcher.Take(0, files[0], true, screen, &result));
    delete screen;
}

}  // namespace
