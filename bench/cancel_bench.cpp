// How soon a prepared slide stops when it is dropped (Up, Home or Esc while
// the worker composes the next one): a 12000 x 9000 photo, progressive and
// baseline, fitted onto 1920 x 1080 and centred on 1024 x 768 (the rows
// above the screen passed over). Each run lets the worker's decode reach a
// given share of its steps, then times CSlidePrefetcher::Drop (the cancel;
// the goal: within 10 ms), and how long the worker then takes to be idle
// again: to reach its next cancel point, stop, and give back the decoder's
// storage (hundreds of megabytes for a progressive file), which it does
// without the caller waiting. Beside them, the yardstick of the decoder's
// own cancel points: the longest time between two of its steps in a whole
// compose, and the whole compose's time.
//
//   bench_cancel_bench [--benchmark_filter=...]

#include <benchmark/benchmark.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <string>
#include <vector>

#include "foundation/file_sp.h"
#include "imaging/creation.h"
#include "imaging/image.h"
#include "picture/slide_composer.h"
#include "player/slide_prefetcher.h"
#include "support/jpeg_fixture.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kWidth = 12000;
constexpr int kHeight = 9000;

struct Fixture {
    std::string folder;
    CFileSp files[2];  // progressive, baseline
    bool ok = false;
};

Fixture& Files() {
    static Fixture fixture = [] {
        Fixture f;
        const char* tmp = std::getenv("TMPDIR");
        f.folder = std::string(tmp != nullptr ? tmp : "/tmp") + "/glimmerly-cancel-bench";
        mkdir(f.folder.c_str(), 0700);
        std::vector<uint8_t> rgb = testing_support::MakeColourfulRgb(kWidth, kHeight, 3);
        for (int i = 0; i < 2; ++i) {
            testing_support::JpegOptions options;
            options.quality = 90;
            options.progressive = i == 0;
            const std::string path = f.folder + (i == 0 ? "/progressive.jpg" : "/baseline.jpg");
            if (!testing_support::WriteJpegFile(path, rgb, kWidth, kHeight, testing_support::JpegKind::Rgb,
                                                options) ||
                f.files[i].Set(path.c_str()) != resOK) {
                return f;
            }
        }
        f.ok = true;
        return f;
    }();
    return fixture;
}

void RemoveFixtures() {
    Fixture& f = Files();
    unlink((f.folder + "/progressive.jpg").c_str());
    unlink((f.folder + "/baseline.jpg").c_str());
    rmdir(f.folder.c_str());
}

// Counts the worker's steps and tells the bench thread when a given one
// came.
struct StepWatch {
    std::mutex mutex;
    std::condition_variable reached;
    std::atomic<int> steps{0};
    int signalAt = 0;
    bool signalled = false;
    Clock::time_point last;
    double longestGapMs = 0;

    static void Step(void* context) {
        auto* watch = static_cast<StepWatch*>(context);
        const Clock::time_point now = Clock::now();
        const int step = ++watch->steps;
        if (step > 1) {
            const double gap = std::chrono::duration<double, std::milli>(now - watch->last).count();
            if (gap > watch->longestGapMs) watch->longestGapMs = gap;
        }
        watch->last = now;
        if (step == watch->signalAt) {
            std::lock_guard<std::mutex> lock(watch->mutex);
            watch->signalled = true;
            watch->reached.notify_all();
        }
    }
};

struct Setting {
    int file;  // 0 progressive, 1 baseline
    bool fit;
    int screenWidth, screenHeight;
};

const Setting kSettings[] = {
    {0, true, 1920, 1080}, {0, false, 1024, 768}, {1, true, 1920, 1080}, {1, false, 1024, 768}};

const char* Name(const Setting& s) {
    static const char* names[] = {"progressive fitted", "progressive centred", "baseline fitted",
                                  "baseline centred"};
    return names[&s - kSettings];
}

// The whole compose, timed, with the longest gap between decoder steps.
void BM_WholeComposeAndLongestStep(benchmark::State& state) {
    Fixture& f = Files();
    const Setting& s = kSettings[state.range(0)];
    if (!f.ok) {
        state.SkipWithError("no fixture");
        return;
    }
    state.SetLabel(Name(s));
    CImage screen(CImCreation(s.screenWidth, s.screenHeight));
    CSlideComposer composer;
    double longest = 0;
    int steps = 0;
    for (auto _ : state) {
        StepWatch watch;
        composer.step = StepWatch::Step;
        composer.stepContext = &watch;
        if (composer.Compose(screen, f.files[s.file], s.fit) != resOK) {
            state.SkipWithError("compose failed");
            return;
        }
        longest = std::max(longest, watch.longestGapMs);
        steps = watch.steps.load();
    }
    state.counters["steps"] = steps;
    state.counters["longest_step_ms"] = longest;
}
BENCHMARK(BM_WholeComposeAndLongestStep)->DenseRange(0, 3)->Iterations(2)->Unit(benchmark::kMillisecond)->UseRealTime();

// Drop while the worker is at a share (per mille) of its steps.
void BM_DropWhileComposing(benchmark::State& state) {
    Fixture& f = Files();
    const Setting& s = kSettings[state.range(0)];
    const int perMille = static_cast<int>(state.range(1));
    if (!f.ok) {
        state.SkipWithError("no fixture");
        return;
    }
    state.SetLabel(Name(s));
    int total = 0;
    {
        StepWatch watch;
        CSlideComposer composer;
        composer.step = StepWatch::Step;
        composer.stepContext = &watch;
        CImage screen(CImCreation(s.screenWidth, s.screenHeight));
        (void)composer.Compose(screen, f.files[s.file], s.fit);
        total = watch.steps.load();
    }
    CSlidePrefetcher prefetcher(s.screenWidth, s.screenHeight, CSlidePrefetcher::Mode::kThread);
    double longest = 0;
    double longestIdle = 0;
    for (auto _ : state) {
        StepWatch watch;
        watch.signalAt = std::max(1, total * perMille / 1000);
        prefetcher.WatchSteps(StepWatch::Step, &watch);
        prefetcher.Prepare(1, f.files[s.file], s.fit);
        {
            std::unique_lock<std::mutex> lock(watch.mutex);
            watch.reached.wait(lock, [&] { return watch.signalled; });
        }
        const Clock::time_point start = Clock::now();
        prefetcher.Drop();
        const Clock::time_point dropped = Clock::now();
        prefetcher.WaitIdle();
        const double ms = std::chrono::duration<double, std::milli>(dropped - start).count();
        const double idleMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        state.SetIterationTime(ms / 1000.0);
        longest = std::max(longest, ms);
        longestIdle = std::max(longestIdle, idleMs);
        prefetcher.WatchSteps(nullptr, nullptr);
    }
    state.counters["longest_drop_ms"] = longest;
    state.counters["longest_until_idle_ms"] = longestIdle;
}
BENCHMARK(BM_DropWhileComposing)
    ->ArgsProduct({{0, 1, 2, 3}, {20, 300, 700, 980}})
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    RemoveFixtures();
    return 0;
}
