#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "foundation/file_sp.h"
#include "imaging/creation.h"
#include "imaging/image.h"
#include "picture/slide_composer.h"
#include "support/bmp_builder.h"
#include "support/jpeg_fixture.h"
#include "support/program_folder.h"

namespace {

using testing_support::BmpBuilder;
using testing_support::EncodeJpeg;
using testing_support::FakeProgramFolder;
using testing_support::JpegKind;
using testing_support::JpegOptions;
using testing_support::MakeColourfulRgb;
using testing_support::WriteWholeFile;

struct Size {
    int32_t width, height;
};

uint32_t Noise(uint32_t& state) {
    state = state * 1664525u + 1013904223u;
    return state ^ (state >> 15);
}

enum class Kind {
    Jpeg420, JpegProgressive444, JpegGrayRestarts, Jpeg422, Jpeg440Arithmetic, Jpeg411Progressive,
    JpegCut, JpegProgressiveCut, Bmp24, Bmp32, Bmp8, Bmp1, Bmp16, BmpCut,
};

const char* Name(Kind kind) {
    switch (kind) {
        case Kind::Jpeg420: return "JPEG 4:2:0";
        case Kind::JpegProgressive444: return "progressive JPEG 4:4:4";
        case Kind::JpegGrayRestarts: return "grayscale JPEG with restarts";
        case Kind::Jpeg422: return "JPEG 4:2:2";
        case Kind::Jpeg440Arithmetic: return "arithmetic-coded JPEG 4:4:0";
        case Kind::Jpeg411Progressive: return "progressive JPEG 4:1:1";
        case Kind::JpegCut: return "JPEG cut short";
        case Kind::JpegProgressiveCut: return "progressive JPEG cut short";
        case Kind::Bmp24: return "24-bit BMP";
        case Kind::Bmp32: return "32-bit BMP";
        case Kind::Bmp8: return "8-bit BMP";
        case Kind::Bmp1: return "1-bit BMP";
        case Kind::Bmp16: return "16-bit BMP";
        case Kind::BmpCut: return "BMP cut short";
    }
    return "?";
}

bool IsJpeg(Kind kind) {
    return kind == Kind::Jpeg420 || kind == Kind::JpegProgressive444 ||
           kind == Kind::JpegGrayRestarts || kind == Kind::Jpeg422 ||
           kind == Kind::Jpeg440Arithmetic || kind == Kind::Jpeg411Progressive ||
           kind == Kind::JpegCut || kind == Kind::JpegProgressiveCut;
}

std::vector<uint8_t> MakeFile(Kind kind, Size size, uint32_t seed) {
    const int w = size.width;
    const int h = size.height;
    if (IsJpeg(kind)) {
        std::vector<uint8_t> rgb = MakeColourfulRgb(w, h, seed);
        JpegOptions options;
        if (kind == Kind::JpegProgressive444) {
            options.progressive = true;
            options.fullChroma = true;
        }
        if (kind == Kind::Jpeg422) {
            options.lumaH = 2;
            options.lumaV = 1;
        }
        if (kind == Kind::Jpeg440Arithmetic) {
            options.lumaH = 1;
            options.lumaV = 2;
            options.arithmetic = true;
        }
        if (kind == Kind::JpegProgressiveCut) {
            options.progressive = true;
        }
        if (kind == Kind::Jpeg411Progressive) {
            options.lumaH = 4;
            options.lumaV = 1;
            options.progressive = true;
        }
        if (kind == Kind::JpegGrayRestarts) {
            std::vector<uint8_t> gray(static_cast<size_t>(w) * h);
            for (size_t i = 0; i < gray.size(); ++i) gray[i] = rgb[i * 3 + 1];
            options.restartRows = 1;
            return EncodeJpeg(gray, w, h, JpegKind::Gray, options);
        }
        std::vector<uint8_t> bytes = EncodeJpeg(rgb, w, h, JpegKind::Rgb, options);
        if (kind == Kind::JpegCut) {
            bytes.resize(bytes.size() * 3 / 5);
        }
        if (kind == Kind::JpegProgressiveCut) {
            bytes.resize(bytes.size() * 2 / 5);  // inside the scans: the rest is smoothed
        }
        return bytes;
    }
    const uint16_t bits = kind == Kind::Bmp32 ? 32 : kind == Kind::Bmp8 ? 8 : kind == Kind::Bmp1 ? 1
                          : kind == Kind::Bmp16 ? 16 : 24;
    BmpBuilder builder(w, h, bits);
    uint32_t state = seed;
    if (bits <= 8) {
        std::vector<uint32_t> palette;
        for (int i = 0; i < (1 << bits); ++i) palette.push_back(Noise(state) & 0xFFFFFFu);
        builder.Palette(palette);
    }
    for (int32_t y = 0; y < h; ++y) {
        for (int32_t x = 0; x < w; ++x) {
            uint32_t value = Noise(state);
            if (bits == 24) value &= 0xFFFFFFu;
            if (bits == 16) value &= 0xFFFFu;
            if (bits <= 8) value &= (1u << bits) - 1;
            // Smooth bands with the noise, so that averages carry detail.
            if (bits >= 24) value = (value & 0xFF0F0F0Fu) | (static_cast<uint32_t>(x * 255 / w) << 16);
            builder.Pixel(x, y, value);
        }
    }
    std::vector<uint8_t> bytes = builder.Build();
    if (kind == Kind::BmpCut) {
        bytes.resize(bytes.size() * 3 / 5 + 7);  // a row ends half-way too
    }
    return bytes;
}

class SlideComposerTest : public ::testing::Test {
protected:
    // A screen image whose every byte starts as `junk`, standing for
    // whatever the previous slide left there.
    static std::unique_ptr<CImage> Screen(Size size, uint8_t junk) {
        auto image = std::make_unique<CImage>(CImCreation(size.width, size.height));
        if (image->valid) std::memset(image->data, junk, image->size);
        return image;
    }
    static bool SamePixels(const CImage& a, const CImage& b) {
        return a.size == b.size && std::memcmp(a.data, b.data, a.size) == 0;
    }
    CFileSp Write(const std::string& name, const std::vector<uint8_t>& bytes) {
        const std::string path = folder.PathOf(name);
        EXPECT_TRUE(WriteWholeFile(path, bytes.data(), bytes.size()));
        CFileSp spec;
        EXPECT_EQ(spec.Set(path.c_str()), resOK);
        return spec;
    }

    FakeProgramFolder folder;
};

// The streaming path against the whole-picture path: every byte of the
// screen image and the result, for every reader, setting and shape. One
// composer does all the cases, so its kept buffers go from slide to slide
// (a 32-bit BMP's fourth bytes before a JPEG's, wide bands before narrow).
TEST_F(SlideComposerTest, ComposesExactlyAsTheWholePictureForEverySizeSettingAndReader) {
    const Size screens[] = {{64, 48}, {37, 23}, {1, 40}, {40, 1}, {2, 2}};
    const Size pictures[] = {
        {1, 1},    {1, 100},  {100, 1},  {3, 200},  {200, 3},   {20, 10},   {64, 48},
        {63, 47},  {65, 49},  {150, 20}, {20, 150}, {128, 96},  {192, 144}, {331, 217},
        {257, 129}, {97, 480}, {1100, 900},
    };
    const Kind kinds[] = {Kind::Bmp32,   Kind::Jpeg420,          Kind::JpegProgressive444,
                          Kind::Bmp24,   Kind::JpegGrayRestarts, Kind::Jpeg422,
                          Kind::Bmp8,    Kind::Jpeg440Arithmetic, Kind::JpegCut,
                          Kind::Bmp1,    Kind::Jpeg411Progressive, Kind::Bmp16, Kind::BmpCut,
                          Kind::JpegProgressiveCut};
    CSlideComposer streaming;
    CSlideComposer reference;
    int compared = 0;
    uint32_t seed = 1;
    for (const Size& picture : pictures) {
        for (Kind kind : kinds) {
            const std::vector<uint8_t> bytes = MakeFile(kind, picture, seed++);
            ASSERT_FALSE(bytes.empty());
            const CFileSp file = Write(IsJpeg(kind) ? "p.jpg" : "p.bmp", bytes);
            for (const Size& screen : screens) {
                for (bool fit : {false, true}) {
                    SCOPED_TRACE(::testing::Message()
                                 << Name(kind) << " " << picture.width << "x" << picture.height
                                 << " on " << screen.width << "x" << screen.height
                                 << (fit ? " fitted" : " centred"));
                    auto expected = Screen(screen, 0x5A);
                    auto actual = Screen(screen, 0xA5);
                    ASSERT_TRUE(expected->valid && actual->valid);
                    const ResultCode want = reference.ComposeWhole(*expected, file, fit);
                    ASSERT_EQ(streaming.Compose(*actual, file, fit), want);
                    if (want != resOK) {
                        // Only a cut file of a few pixels loses its header.
                        ASSERT_TRUE(kind == Kind::JpegCut || kind == Kind::BmpCut ||
                                    kind == Kind::JpegProgressiveCut);
                        ASSERT_EQ(want, resBadImage);
                        ASSERT_TRUE(SamePixels(*actual, *Screen(screen, 0xA5)));
                        continue;
                    }
                    ASSERT_TRUE(SamePixels(*actual, *expected));
                    ASSERT_EQ(actual->Bounds(), actual->Extent());
                    ++compared;
                }
            }
        }
    }
    EXPECT_GT(compared, 17 * 12 * 5 * 2);
}

// Rows of a made-up picture that stop coming at row `failAt`, as a reader
// does after a fatal decoder error.
class FailingRows : public CRowSource {
public:
    FailingRows(Size size, int32_t failAt) : size_(size), failAt_(failAt) {}
    ResultCode ReadHeader() override { return resOK; }
    int32_t Width() const override { return size_.width; }
    int32_t Height() const override { return size_.height; }
    int32_t Read(uint8_t* destination, int32_t stride, int32_t count) override {
        for (int32_t i = 0; i < count; ++i, ++next_) {
            if (next_ >= failAt_) {
                return i;
            }
            auto* row = reinterpret_cast<uint32_t*>(destination + static_cast<intptr_t>(i) * stride);
            for (int32_t x = 0; x < size_.width; ++x) {
                row[x] = (static_cast<uint32_t>(next_) * 2654435761u) ^ (static_cast<uint32_t>(x) * 40503u);
            }
        }
        return count;
    }
    bool Skip(int32_t count, uint8_t*) override {
        next_ += count;
        return next_ <= failAt_;
    }

private:
    Size size_;
    int32_t failAt_;
    int32_t next_ = 0;
};

TEST_F(SlideComposerTest, RowsAfterASourceStopsAreBlackAsInTheWholePicture) {
    const Size screen{64, 48};
    const Size pictures[] = {{331, 217}, {200, 30}, {40, 300}, {1100, 900}};
    CSlideComposer streaming;
    CSlideComposer reference;
    for (const Size& picture : pictures) {
        for (int32_t failAt : {0, 1, 2, 7, picture.height / 2, picture.height / 2 + 1,
                               picture.height - 1, picture.height}) {
            for (bool fit : {false, true}) {
                SCOPED_TRACE(::testing::Message() << picture.width << "x" << picture.height
                                                  << " stopping at row " << failAt
                                                  << (fit ? " fitted" : " centred"));
                auto expected = Screen(screen, 0x5A);
                auto actual = Screen(screen, 0xA5);
                FailingRows forReference(picture, failAt);
                FailingRows forStreaming(picture, failAt);
                ASSERT_EQ(reference.ComposeWhole(*expected, forReference, fit), resOK);
                ASSERT_EQ(streaming.Compose(*actual, forStreaming, fit), resOK);
                ASSERT_TRUE(SamePixels(*actual, *expected));
            }
        }
    }
}

// Scale, the export's way in: the whole target from the picture, as
// Resample of the whole decoded picture makes it, and refused when the
// source stops part-way.
TEST_F(SlideComposerTest, ScalesAsResampleOfTheWholePictureAndRefusesOneCutShort) {
    const Size targets[] = {{300, 200}, {37, 23}, {2, 2}};
    const Size pictures[] = {{1100, 900}, {331, 217}, {200, 30}, {300, 200}, {50, 40}};
    CSlideComposer composer;
    for (const Size& picture : pictures) {
        for (const Size& size : targets) {
            for (int32_t failAt : {picture.height, picture.height - 1, 3}) {
                SCOPED_TRACE(::testing::Message() << picture.width << "x" << picture.height << " onto "
                                                  << size.width << "x" << size.height << ", rows up to "
                                                  << failAt);
                FailingRows whole(picture, failAt);
                CImage decoded(CImCreation(picture.width, picture.height));
                ASSERT_TRUE(decoded.valid);
                decoded.Fill(kImBlack);
                const bool complete = whole.Read(decoded.data, decoded.rowBytes, picture.height) == picture.height;
                auto expected = Screen(size, 0x5A);
                ASSERT_TRUE(expected->Resample(decoded, 1));

                auto actual = Screen(size, 0xA5);
                FailingRows rows(picture, failAt);
                const ResultCode result = composer.Scale(*actual, rows);
                if (!complete) {
                    EXPECT_EQ(result, resBadImage);
                    continue;
                }
                ASSERT_EQ(result, resOK);
                ASSERT_TRUE(SamePixels(*actual, *expected));
            }
        }
    }
}

TEST_F(SlideComposerTest, RefusalsLeaveTheScreenImageAsItWas) {
    struct Case {
        const char* name;
        const char* file;
        std::vector<uint8_t> bytes;
        ResultCode result;
    } cases[] = {
        {"not a JPEG", "t.jpg", {'h', 'e', 'l', 'l', 'o'}, resBadImage},
        {"not a BMP", "t.bmp", {'B', 'X', 0, 0}, resBadImage},
        {"empty JPEG", "e.jpg", {}, resBadImage},
        // 20000 x 20000 claims more than the 1 GiB a picture may take.
        {"huge BMP", "h.bmp", BmpBuilder(20000, 20000, 1).Build(), resNoMemory},
    };
    CSlideComposer composer;
    for (const Case& c : cases) {
        for (bool fit : {false, true}) {
            SCOPED_TRACE(::testing::Message() << c.name << (fit ? " fitted" : " centred"));
            const CFileSp file = Write(c.file, c.bytes);
            auto screen = Screen({64, 48}, 0x33);
            auto before = Screen({64, 48}, 0x33);
            EXPECT_EQ(composer.Compose(*screen, file, fit), c.result);
            EXPECT_TRUE(SamePixels(*screen, *before));
        }
    }
    CFileSp other = Write("a.png", {1, 2, 3});
    auto screen = Screen({64, 48}, 0);
    EXPECT_EQ(composer.Compose(*screen, other, true), resBadState);
    EXPECT_FALSE(CSlideComposer::Handles(other));
}

// Counts the steps of a decode and cancels it from inside the decoder at
// one of them, so the cancel certainly comes while the decode is under way.
struct StepCounter {
    CSlideComposer* composer = nullptr;
    int cancelAt = 0;  // 0: never
    int steps = 0;
    int stepsAfterCancel = 0;
    static void Step(void* context) {
        auto* counter = static_cast<StepCounter*>(context);
        if (counter->composer->cancel.load()) ++counter->stepsAfterCancel;
        if (++counter->steps == counter->cancelAt) counter->composer->cancel.store(true);
    }
};

TEST_F(SlideComposerTest, ACancelledComposeStopsAtTheDecodersNextStep) {
    JpegOptions progressive;
    progressive.progressive = true;
    progressive.fullChroma = true;
    const JpegOptions baseline;
    struct Case {
        const char* name;
        JpegOptions options;
        Size picture, screen;
        bool fit;
    } cases[] = {
        {"progressive, centred", progressive, {1600, 1200}, {640, 480}, false},
        {"progressive, fitted", progressive, {1600, 1200}, {640, 480}, true},
        // Most of the picture above the screen: the cancel comes in the skip.
        {"baseline, centred far down", baseline, {800, 3000}, {320, 240}, false},
        {"baseline, fitted", baseline, {1600, 1200}, {400, 300}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CFileSp file = Write("big.jpg", EncodeJpeg(MakeColourfulRgb(c.picture.width, c.picture.height, 4),
                                                         c.picture.width, c.picture.height, JpegKind::Rgb,
                                                         c.options));
        CSlideComposer composer;
        StepCounter whole;
        whole.composer = &composer;
        composer.step = StepCounter::Step;
        composer.stepContext = &whole;
        auto screen = Screen(c.screen, 0);
        ASSERT_EQ(composer.Compose(*screen, file, c.fit), resOK);
        ASSERT_GT(whole.steps, 8);
        for (int at : {1, whole.steps / 3, whole.steps - 1}) {
            SCOPED_TRACE(at);
            StepCounter cut;
            cut.composer = &composer;
            cut.cancelAt = at;
            composer.stepContext = &cut;
            EXPECT_EQ(composer.Compose(*screen, file, c.fit), resCancelled);
            EXPECT_EQ(cut.steps, at);
            EXPECT_EQ(cut.stepsAfterCancel, 0);
            composer.cancel.store(false);
        }
        // And the composer is as good as new.
        StepCounter again;
        again.composer = &composer;
        composer.stepContext = &again;
        auto fresh = Screen(c.screen, 0);
        EXPECT_EQ(composer.Compose(*fresh, file, c.fit), resOK);
        EXPECT_EQ(again.steps, whole.steps);
    }
    // A cancel before the start stops a picture read without steps too.
    const CFileSp bmp = Write("big.bmp", MakeFile(Kind::Bmp24, {400, 300}, 9));
    CSlideComposer composer;
    composer.cancel.store(true);
    auto screen = Screen({64, 48}, 0);
    EXPECT_EQ(composer.Compose(*screen, bmp, true), resCancelled);
    EXPECT_EQ(composer.Compose(*screen, bmp, false), resCancelled);
    composer.cancel.store(false);
    EXPECT_EQ(composer.Compose(*screen, bmp, true), resOK);
}

}  // namespace
