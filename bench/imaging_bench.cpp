// Throughput of the imaging core's pixel loops, beside a plain memcpy of a
// 6000 x 4000 source as the yardstick for the box reduction.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "imaging/image.h"

namespace {

// May return an image whose valid flag is false, so callers test that flag before they touch the
// pixels.
std::unique_ptr<CImage> Noise(int32_t width, int32_t height) {
    auto image = std::make_unique<CImage>(CImCreation(width, height));
    if (!image->valid) {
        return image;
    }
    // The xorshift state must start nonzero, because zero would stay zero through every shift and
    // xor. The fixed seed gives each run the same pixels, so timings compare like with like.
    uint32_t state = 0x9E3779B9u;
    auto* p = reinterpret_cast<CImVector*>(image->data);
    // Widening before the multiplication keeps the product out of 32-bit arithmetic. The loop then
    // treats the pixels as one unbroken run of width times height.
    const size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
    for (size_t i = 0; i < count; ++i) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        p[i] = state;
    }
    return image;
}

// Call after the timing loop, when the iteration count is final. kIsRate divides the total by the
// measured time: 100 iterations of 1920 x 1080 are 207.36 million pixels, so 0.5 s gives about 415
// MP/s.
void SetRate(benchmark::State& state, int64_t destinationPixels) {
    state.counters["MP/s"] = benchmark::Counter(
        static_cast<double>(destinationPixels) * static_cast<double>(state.iterations()) / 1e6,
        benchmark::Counter::kIsRate);
}

void BM_MemcpySource6000x4000(benchmark::State& state) {
    const size_t bytes = 6000u * 4000u * 4u;
    auto* from = static_cast<uint8_t*>(std::malloc(bytes));
    auto* to = static_cast<uint8_t*>(std::malloc(bytes));
    if (from == nullptr || to == nullptr) {
        state.SkipWithError("no memory");
        // Either pointer may be null here; free accepts null, so one path covers both failures.
        std::free(from);
        std::free(to);
        return;
    }
    // Writing both buffers first keeps the cost of first touching their pages out of the timed
    // loop.
    std::memset(from, 0x5A, bytes);
    std::memset(to, 0, bytes);
    for (auto _ : state) {
        std::memcpy(to, from, bytes);
        benchmark::DoNotOptimize(to);
        // Makes the compiler treat the copied bytes as observed, so it cannot drop the repeated,
        // identical copies.
        benchmark::ClobberMemory();
    }
    // Reports bytes per second, 96,000,000 for each iteration, not the MP/s counter of the other
    // benchmarks.
    state.SetBytesProcessed(static_cast<int64_t>(bytes) * state.iterations());
    std::free(from);
    std::free(to);
}
BENCHMARK(BM_MemcpySource6000x4000)->Unit(benchmark::kMillisecond);

void BM_ResampleBox6000x4000To1920x1080(benchmark::State& state) {
    auto source = Noise(6000, 4000);
    CImage destination(CImCreation(1920, 1080));
    if (!source->valid || !destination.valid) {
        state.SkipWithError("no memory");
        return;
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(destination.Resample(*source, 1));
        benchmark::ClobberMemory();
    }
    // Counts destination pixels, although each one stands for about 11.6 source pixels (24,000,000
    // / 2,073,600).
    SetRate(state, 1920 * 1080);
}
BENCHMARK(BM_ResampleBox6000x4000To1920x1080)->Unit(benchmark::kMillisecond);

void BM_ResampleBilinear640x480To1920x1080(benchmark::State& state) {
    auto source = Noise(640, 480);
    CImage destination(CImCreation(1920, 1080));
    if (!source->valid || !destination.valid) {
        state.SkipWithError("no memory");
        return;
    }
    for (auto _ : state) {
        // Same second argument as in the reduction benchmark; only the source size differs, here
        // enlarged 3 times across and 2.25 times down.
        benchmark::DoNotOptimize(destination.Resample(*source, 1));
        benchmark::ClobberMemory();
    }
    SetRate(state, 1920 * 1080);
}
BENCHMARK(BM_ResampleBilinear640x480To1920x1080)->Unit(benchmark::kMillisecond);

void BM_Fill1920x1080(benchmark::State& state) {
    CImage image(CImCreation(1920, 1080));
    if (!image.valid) {
        state.SkipWithError("no memory");
        return;
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(image.Fill(0x00204080u));
        benchmark::ClobberMemory();
    }
    SetRate(state, 1920 * 1080);
}
BENCHMARK(BM_Fill1920x1080)->Unit(benchmark::kMillisecond);

// Source one pixel larger on each side at (-1, -1): the overlap covers the
// whole destination but goes row by row through the navigators.
void BM_CopyFromRows1920x1080(benchmark::State& state) {
    auto source = Noise(1922, 1082);
    // The source then spans -1 to 1920 across and -1 to 1080 down, one pixel beyond the
    // destination on every side.
    source->SetOrigin(ImPoint{-1, -1});
    CImage destination(CImCreation(1920, 1080));
    if (!source->valid || !destination.valid) {
        state.SkipWithError("no memory");
        return;
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(destination.CopyFrom(*source));
        benchmark::ClobberMemory();
    }
    SetRate(state, 1920 * 1080);
}
BENCHMARK(BM_CopyFromRows1920x1080)->Unit(benchmark::kMillisecond);

// Equal full images at one origin: one block copy.
void BM_CopyFromWhole1920x1080(benchmark::State& state) {
    auto source = Noise(1920, 1080);
    CImage destination(CImCreation(1920, 1080));
    if (!source->valid || !destination.valid) {
        state.SkipWithError("no memory");
        return;
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(destination.CopyFrom(*source));
        benchmark::ClobberMemory();
    }
    SetRate(state, 1920 * 1080);
}
BENCHMARK(BM_CopyFromWhole1920x1080)->Unit(benchmark::kMillisecond);

}  // namespace

// Defines main, so it has to stand outside the unnamed namespace.
BENCHMARK_MAIN();
