// The desktop frame loop's period on the real clock: 600 frames paced as the desktop host paces
// them, sleeping in SDL's event wait, with no drawing. The counter period_ms is the mean period.
#include <benchmark/benchmark.h>

#include <SDL2/SDL.h>

#include <algorithm>

#include "engine/hosts/FramePacer.h"

namespace {

constexpr int kPeriods = 600;

void BM_DesktopFramePeriod(benchmark::State& state) {
    if (SDL_Init(SDL_INIT_EVENTS) != 0) {
        state.SkipWithError(SDL_GetError());
        return;
    }
    const double ticksPerSecond = double(SDL_GetPerformanceFrequency());
    const auto seconds = [ticksPerSecond] {
        return double(SDL_GetPerformanceCounter()) / ticksPerSecond;
    };
    for (auto _ : state) {
        engine::FramePacer pacer(1.0 / 60);
        pacer.restart(seconds());
        int frames = 0;
        double first = 0;
        double last = 0;
        while (frames <= kPeriods) {
            const double now = seconds();
            if (const double wait = pacer.waitBefore(now); wait > 0) {
                SDL_WaitEventTimeout(nullptr, std::max(1, int(wait * 1000)));
                continue;
            }
            pacer.frameStarted(now);
            first = frames == 0 ? now : first;
            last = now;
            ++frames;
        }
        state.counters["period_ms"] = (last - first) / kPeriods * 1000;
    }
    SDL_Quit();
}
BENCHMARK(BM_DesktopFramePeriod)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
