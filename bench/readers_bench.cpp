// Decoding speed of the readers on a 6000 x 4000 picture, each beside its
// yardstick in the same run:
// - CJpegReader into a CImage beside libjpeg decoding the same file the way
//   djpeg does (one scanline buffer, no conversion); scripts/bench-readers.sh
//   also times djpeg itself against `--decode`.
// - CBmpReader (24-bit) beside reading the file's bytes plus one memcpy of
//   the image.
// - A slide composed from each file (CSlideComposer, its buffers and the
//   screen image kept from slide to slide as the player keeps them): fitted
//   onto 1920 x 1080 (streamed through the box average) and centred onto
//   1024 x 768 (only the middle decoded), beside the whole-picture path.
//
// Extra modes for whole-command timing:
//   bench_readers_bench --make-fixtures DIR   writes DIR/photo.jpg, DIR/photo.bmp
//   bench_readers_bench --decode FILE [N]     decodes FILE N times (default 1)

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// clang-format off
#include <cstdio>
#include <jpeglib.h>
// clang-format on

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "foundation/file_sp.h"
#include "imaging/image.h"
#include "imaging/navigator.h"
#include "picture/slide_composer.h"
#include "readers/bmp_reader.h"
#include "readers/jpeg_reader.h"
#include "support/bmp_builder.h"
#include "support/jpeg_fixture.h"

namespace {

constexpr int kWidth = 6000;
constexpr int kHeight = 4000;

bool MakeFixtures(const std::string& folder) {
    mkdir(folder.c_str(), 0700);
    std::vector<uint8_t> rgb = testing_support::MakeColourfulRgb(kWidth, kHeight, 7);
    testing_support::JpegOptions options;
    options.quality = 90;
    if (!testing_support::WriteJpegFile(folder + "/photo.jpg", rgb, kWidth, kHeight,
                                        testing_support::JpegKind::Rgb, options)) {
        return false;
    }
    testing_support::BmpBuilder bmp(kWidth, kHeight, 24);
    for (int y = 0; y < kHeight; ++y) {
        const uint8_t* row = rgb.data() + static_cast<size_t>(y) * kWidth * 3;
        for (int x = 0; x < kWidth; ++x) {
            bmp.Pixel(x, y, static_cast<uint32_t>(row[3 * x] << 16 | row[3 * x + 1] << 8 | row[3 * x + 2]));
        }
    }
    return testing_support::WriteBytes(folder + "/photo.bmp", bmp.Build());
}

// The fixtures of one benchmark run, made on first use, removed at exit.
std::string& FixtureFolder() {
    static std::string folder;
    return folder;
}

void RemoveFixtures() {
    if (FixtureFolder().empty()) return;
    unlink((FixtureFolder() + "/photo.jpg").c_str());
    unlink((FixtureFolder() + "/photo.bmp").c_str());
    rmdir(FixtureFolder().c_str());
}

const std::string& Fixtures() {
    if (!FixtureFolder().empty()) return FixtureFolder();
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp != nullptr && tmp[0] == '/' ? tmp : "/tmp") + "/glimmerly-bench-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr || !MakeFixtures(pattern)) {
        std::fprintf(stderr, "readers_bench: cannot make the fixtures\n");
        std::exit(1);
    }
    FixtureFolder() = pattern;
    std::atexit(RemoveFixtures);
    return FixtureFolder();
}

CFileSp SpecOf(const std::string& path) {
    CFileSp spec;
    spec.Set(path.c_str());
    return spec;
}

// The player's way: header, image of that size, all rows in one call.
template <typename Reader>
ResultCode DecodeInto(Reader& reader, std::unique_ptr<CImage>& image) {
    ResultCode result = reader.ReadHeader(false);
    if (result != resOK) return result;
    if (!image || image->width != reader.width || image->height != reader.height) {
        image = std::make_unique<CImage>(CImCreation(reader.width, reader.height));
    }
    if (!image->valid) return resNoMemory;
    CImNavigator navigator(image.get());
    if (!navigator.IsUsable()) return resNoMemory;
    return reader.ReadRows(navigator.firstPixel, navigator.rowBytes);
}

ResultCode DecodeFile(const std::string& path, std::unique_ptr<CImage>& image) {
    CFileSp spec = SpecOf(path);
    if (CJpegReader::IsJpegFile(spec)) {
        CJpegReader reader(spec);
        return DecodeInto(reader, image);
    }
    CBmpReader reader(spec, 0);
    return DecodeInto(reader, image);
}

void BM_JpegReader(benchmark::State& state) {
    std::string path = Fixtures() + "/photo.jpg";
    std::unique_ptr<CImage> image;
    bool fresh = state.range(0) != 0;
    for (auto _ : state) {
        if (fresh) image.reset();
        if (DecodeFile(path, image) != resOK) state.SkipWithError("decode failed");
        benchmark::DoNotOptimize(image->data);
    }
    state.SetLabel(fresh ? "new image each time" : "image reused");
}
BENCHMARK(BM_JpegReader)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// What djpeg does with the file: stdio source, scanlines into one buffer.
void BM_LibjpegScanlines(benchmark::State& state) {
    std::string path = Fixtures() + "/photo.jpg";
    std::vector<uint8_t> line(kWidth * 3);
    for (auto _ : state) {
        FILE* file = std::fopen(path.c_str(), "rb");
        jpeg_decompress_struct info;
        jpeg_error_mgr errors;
        info.err = jpeg_std_error(&errors);
        jpeg_create_decompress(&info);
        jpeg_stdio_src(&info, file);
        jpeg_read_header(&info, TRUE);
        jpeg_start_decompress(&info);
        while (info.output_scanline < info.output_height) {
            JSAMPROW row = line.data();
            jpeg_read_scanlines(&info, &row, 1);
        }
        jpeg_finish_decompress(&info);
        jpeg_destroy_decompress(&info);
        std::fclose(file);
        benchmark::DoNotOptimize(line.data());
    }
}
BENCHMARK(BM_LibjpegScanlines)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_BmpReader(benchmark::State& state) {
    std::string path = Fixtures() + "/photo.bmp";
    std::unique_ptr<CImage> image;
    bool fresh = state.range(0) != 0;
    for (auto _ : state) {
        if (fresh) image.reset();
        if (DecodeFile(path, image) != resOK) state.SkipWithError("decode failed");
        benchmark::DoNotOptimize(image->data);
    }
    state.SetLabel(fresh ? "new image each time" : "image reused");
}
BENCHMARK(BM_BmpReader)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// The yardstick: the file's bytes into memory, then one copy of the image.
void BM_BmpFileReadPlusMemcpy(benchmark::State& state) {
    std::string path = Fixtures() + "/photo.bmp";
    struct stat info;
    stat(path.c_str(), &info);
    std::vector<uint8_t> bytes(static_cast<size_t>(info.st_size));
    CImage image(CImCreation(kWidth, kHeight));
    std::vector<uint8_t> source(image.size, 1);
    for (auto _ : state) {
        int fd = open(path.c_str(), O_RDONLY);
        size_t got = 0;
        while (got < bytes.size()) {
            ssize_t n = read(fd, bytes.data() + got, bytes.size() - got);
            if (n <= 0) break;
            got += static_cast<size_t>(n);
        }
        close(fd);
        std::memcpy(image.data, source.data(), image.size);
        benchmark::DoNotOptimize(bytes.data());
        benchmark::DoNotOptimize(image.data);
    }
}
BENCHMARK(BM_BmpFileReadPlusMemcpy)->Unit(benchmark::kMillisecond)->UseRealTime();

// A slide from photo.jpg (range 0) or photo.bmp (range 1): fitted onto
// 1920 x 1080 (range 1 of the second argument) or centred onto 1024 x 768;
// the third argument 1 takes the whole-picture path.
void BM_ComposeSlide(benchmark::State& state) {
    const bool bmp = state.range(0) != 0;
    const bool fit = state.range(1) != 0;
    const bool whole = state.range(2) != 0;
    const CFileSp spec = SpecOf(Fixtures() + (bmp ? "/photo.bmp" : "/photo.jpg"));
    CImage screen(fit ? CImCreation(1920, 1080) : CImCreation(1024, 768));
    CSlideComposer composer;
    for (auto _ : state) {
        const ResultCode result =
            whole ? composer.ComposeWhole(screen, spec, fit) : composer.Compose(screen, spec, fit);
        if (result != resOK) state.SkipWithError("compose failed");
        benchmark::DoNotOptimize(screen.data);
    }
    state.SetLabel(std::string(bmp ? "BMP" : "JPEG") + (fit ? " fitted onto 1920x1080" : " centred onto 1024x768") +
                   (whole ? ", whole picture" : ", streamed"));
}
BENCHMARK(BM_ComposeSlide)
    ->Args({0, 1, 0})->Args({0, 1, 1})->Args({0, 0, 0})->Args({0, 0, 1})
    ->Args({1, 1, 0})->Args({1, 1, 1})->Args({1, 0, 0})
    ->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 3 && std::strcmp(argv[1], "--make-fixtures") == 0) {
        return MakeFixtures(argv[2]) ? 0 : 1;
    }
    if (argc >= 3 && std::strcmp(argv[1], "--decode") == 0) {
        int times = argc >= 4 ? std::atoi(argv[3]) : 1;
        std::unique_ptr<CImage> image;
        for (int i = 0; i < times; ++i) {
            ResultCode result = DecodeFile(argv[2], image);
            if (result != resOK) {
                std::fprintf(stderr, "readers_bench: %s: result %d\n", argv[2], static_cast<int>(result));
                return 1;
            }
        }
        return 0;
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
