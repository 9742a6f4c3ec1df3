// The importer front: start counting, availability and argument checks, on
// an importer double behind the in-memory desktop.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/importer_limits.h"
#include "readers/importer.h"
#include "support/virtual_fixture.h"

namespace {

// Shared between a test and its fake: the test sets the answers and reads the counts here, because
// the fake itself is handed over to the desktop and is then out of reach.
struct ImporterLog {
    bool startAnswer = true;
    int starts = 0;
    int stops = 0;
    std::vector<std::string> asked;
    int32_t width = 640;
    int32_t height = 480;
    bool drawAnswer = true;
};

class FakeImporter : public plat::Importer {
public:
    explicit FakeImporter(ImporterLog& log) : log_(log) {}
    bool Start() override {
        ++log_.starts;
        return log_.startAnswer;
    }
    void Stop() override { ++log_.stops; }
    bool NaturalSize(const std::string& path, int32_t* width, int32_t* height) override {
        // Logged before the answer is worked out, so an entry means the path got past the front's
        // own checks, even when the size is then refused.
        log_.asked.push_back(path);
        *width = log_.width;
        *height = log_.height;
        return log_.width > 0;
    }
    bool Draw(const std::string& path, uint8_t* bits, int32_t width, int32_t, int32_t) override {
        log_.asked.push_back(path);
        if (log_.drawAnswer) bits[0] = 0x5A;
        // A width other than the logged one fails the draw, so success also shows that the width
        // was handed on unchanged.
        return log_.drawAnswer && width == log_.width;
    }

private:
    ImporterLog& log_;
};

class ImporterFront : public VirtualDesktopTest {
protected:
    void SetUp() override {
        VirtualDesktopTest::SetUp();
        desk().SetImporter(std::make_unique<FakeImporter>(log_));
    }
    // Several tests end with a start still outstanding. Stopping until nothing is available brings
    // the count back to zero for the next test, and has to come before the desktop is torn down.
    void TearDown() override {
        while (IsQuickTimeAvailable()) StopQuickTime();
        VirtualDesktopTest::TearDown();
    }
    ImporterLog log_;
};

TEST_F(ImporterFront, StartsAreCountedAndTheLastStopShutsDown) {
    EXPECT_FALSE(IsQuickTimeAvailable());
    EXPECT_TRUE(StartQuickTime());
    EXPECT_TRUE(StartQuickTime());   // already running: counted only
    EXPECT_EQ(log_.starts, 1);
    EXPECT_TRUE(IsQuickTimeAvailable());
    StopQuickTime();
    EXPECT_EQ(log_.stops, 0);
    EXPECT_TRUE(IsQuickTimeAvailable());
    StopQuickTime();
    EXPECT_EQ(log_.stops, 1);
    EXPECT_FALSE(IsQuickTimeAvailable());
    StopQuickTime();                 // one too many: nothing
    EXPECT_EQ(log_.stops, 1);
}

TEST_F(ImporterFront, AFailedStartLeavesItUnavailableAndTheStopHarmless) {
    log_.startAnswer = false;
    EXPECT_FALSE(StartQuickTime());
    EXPECT_FALSE(IsQuickTimeAvailable());
    StopQuickTime();
    EXPECT_EQ(log_.stops, 0);
    plat::WinRect bounds;
    EXPECT_FALSE(GetQuickTimeBounds(bounds, "/pics/a.tif"));
    // The bounds call failed at the availability check, without asking the importer.
    EXPECT_TRUE(log_.asked.empty());
    ReleaseQuickTimeDrawing();       // nothing drawn: nothing to do
}

TEST_F(ImporterFront, BoundsAreTheNaturalSizeAtTheOrigin) {
    ASSERT_TRUE(StartQuickTime());
    plat::WinRect bounds;
    ASSERT_TRUE(GetQuickTimeBounds(bounds, "/pics/a.tif"));
    EXPECT_EQ(bounds, (plat::WinRect{0, 0, 640, 480}));
    log_.width = 0;   // the importer cannot read it
    EXPECT_FALSE(GetQuickTimeBounds(bounds, "/pics/b.tif"));
}

TEST_F(ImporterFront, PathsTooLongOrEmptyNeverReachTheImporter) {
    ASSERT_TRUE(StartQuickTime());
    const size_t limit = plat::kImporterMaxPathLength;
    // Slash, letters and extension add up to 1 + (limit - 5) + 4 = limit characters, the longest
    // path accepted; tooLong below has exactly one more.
    const std::string longest = "/" + std::string(limit - 5, 'a') + ".tif";
    const std::string tooLong = "/" + std::string(limit - 4, 'a') + ".tif";
    plat::WinRect bounds;
    EXPECT_TRUE(GetQuickTimeBounds(bounds, longest.c_str()));
    EXPECT_FALSE(GetQuickTimeBounds(bounds, tooLong.c_str()));
    EXPECT_FALSE(GetQuickTimeBounds(bounds, ""));
    EXPECT_FALSE(GetQuickTimeBounds(bounds, nullptr));
    std::vector<uint8_t> bits(640 * 480 * 4);
    EXPECT_FALSE(DrawWithQuickTime(bits.data(), 640, 480, 640 * 4, nullptr, tooLong.c_str()));
    // Five calls were made and one path arrived: the refused four, a draw among them, stopped in
    // the front.
    EXPECT_EQ(log_.asked, (std::vector<std::string>{longest}));
}

TEST_F(ImporterFront, DrawHandsTheBufferOnAndReportsFailure) {
    ASSERT_TRUE(StartQuickTime());
    std::vector<uint8_t> bits(640 * 480 * 4);
    EXPECT_TRUE(DrawWithQuickTime(bits.data(), 640, 480, 640 * 4, nullptr, "/pics/a.png"));
    EXPECT_EQ(bits[0], 0x5A);
    ReleaseQuickTimeDrawing();
    ReleaseQuickTimeDrawing();       // twice is fine
    // 639 * 4 = 2556 bytes are one pixel short of a 640-pixel row. The fake ignores the stride, so
    // this refusal has to come from the front, as must the one for the null buffer, which the fake
    // would write to.
    EXPECT_FALSE(DrawWithQuickTime(bits.data(), 640, 480, 639 * 4, nullptr, "/pics/a.png"));
    EXPECT_FALSE(DrawWithQuickTime(nullptr, 640, 480, 640 * 4, nullptr, "/pics/a.png"));
    EXPECT_FALSE(DrawWithQuickTime(bits.data(), 0, 480, 640 * 4, nullptr, "/pics/a.png"));
    // The arguments are good again, so the false below is the importer's own answer passed back.
    log_.drawAnswer = false;
    EXPECT_FALSE(DrawWithQuickTime(bits.data(), 640, 480, 640 * 4, nullptr, "/pics/a.png"));
}

TEST_F(ImporterFront, WithoutAnImporterNothingIsAvailable) {
    // Takes away the fake that SetUp installed; the stop at the end then has neither a running
    // importer nor a count to work on.
    desk().SetImporter(nullptr);
    EXPECT_FALSE(StartQuickTime());
    EXPECT_FALSE(IsQuickTimeAvailable());
    StopQuickTime();
}

}  // namespace
