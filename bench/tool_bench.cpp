// The tool's photo work on a 4000 x 3000 phone photo stored turned (EXIF
// orientation 6): the lossless turn (4:2:2, whole blocks), the decode, turn
// and re-encode where the blocks do not allow it (4:2:0), the pixel turn
// alone, and reading a photo's EXIF facts. Beside them as yardsticks:
// TurboJPEG decoding the same photo, and a plain copy of its pixels.

#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#include <turbojpeg.h>

#include "exif_facts.h"
#include "imaging/turn.h"
#include "jpeg_turn.h"
#include "support/exif_fixture.h"
#include "support/jpeg_fixture.h"

namespace {

// The photo as a phone stores it: 4000 x 3000, meant to be seen 3000 x 4000;
// chroma halved across (4:2:2) or both ways (4:2:0).
std::vector<uint8_t> MakePhoto(int lumaV) {
    testing_support::JpegOptions options;
    options.quality = 90;
    options.lumaH = 2;
    options.lumaV = lumaV;
    testing_support::ExifFixture exif;
    exif.orientation = 6;
    exif.dateTaken = "2024:06:01 09:30:00";
    return testing_support::WithExifSegment(
        testing_support::EncodeJpeg(testing_support::MakeColourfulRgb(4000, 3000, 7), 4000, 3000,
                                    testing_support::JpegKind::Rgb, options),
        testing_support::ExifBlock(exif));
}
const std::vector<uint8_t>& Photo422() {
    static const std::vector<uint8_t> photo = MakePhoto(1);
    return photo;
}
const std::vector<uint8_t>& Photo420() {
    static const std::vector<uint8_t> photo = MakePhoto(2);
    return photo;
}

void Turn(benchmark::State& state, const std::vector<uint8_t>& photo, TurnWay expected) {
    for (auto _ : state) {
        TurnedJpeg turned;
        std::string problem;
        if (!TurnJpegUpright(photo.data(), photo.size(), 6, turned, problem) || turned.way != expected) {
            state.SkipWithError("the turn failed or went the other way");
            return;
        }
        benchmark::DoNotOptimize(turned.bytes.data());
    }
}

void BM_TurnLossless422(benchmark::State& state) { Turn(state, Photo422(), TurnWay::Lossless); }
void BM_TurnReencoded420(benchmark::State& state) { Turn(state, Photo420(), TurnWay::Reencoded); }

void BM_TurboJpegDecode420(benchmark::State& state) {
    const std::vector<uint8_t>& photo = Photo420();
    std::vector<uint8_t> pixels(4000u * 3000u * 3u);
    tjhandle handle = tjInitDecompress();
    for (auto _ : state) {
        tjDecompress2(handle, photo.data(), static_cast<unsigned long>(photo.size()), pixels.data(), 4000, 0, 3000,
                      TJPF_RGB, 0);
        benchmark::DoNotOptimize(pixels.data());
    }
    tjDestroy(handle);
}

void BM_TurnPixelsRgbQuarter(benchmark::State& state) {
    std::vector<uint8_t> from(4000u * 3000u * 3u, 7);
    std::vector<uint8_t> to(from.size());
    for (auto _ : state) {
        TurnPixels(from.data(), 4000, 3000, 4000 * 3, 3, 6, to.data(), 3000 * 3);
        benchmark::DoNotOptimize(to.data());
    }
}

void BM_CopyPixelsRgb(benchmark::State& state) {
    std::vector<uint8_t> from(4000u * 3000u * 3u, 7);
    std::vector<uint8_t> to(from.size());
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), from.size());
        benchmark::DoNotOptimize(to.data());
    }
}

void BM_ExifFacts(benchmark::State& state) {
    const std::vector<uint8_t>& photo = Photo420();
    for (auto _ : state) {
        benchmark::DoNotOptimize(ExifFactsOfFileStart(photo.data(), std::min<size_t>(photo.size(), 140 * 1024)));
    }
}

BENCHMARK(BM_TurnLossless422)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TurnReencoded420)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TurboJpegDecode420)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TurnPixelsRgbQuarter)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CopyPixelsRgb)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExifFacts)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
