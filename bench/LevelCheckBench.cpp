// The level kit's check of the generated asset folder, all 300 stages: BM_CheckEveryStage is the
// whole of `levelkit check` but the report (the HUD measured in the headless game at every frame
// shape, then every stage on all cores); BM_CheckStagesOnly leaves the HUD's measure out, which
// a caller checking many folders takes once; BM_MeasureStageArt is that measure alone. Counters
// give the stages checked and how many a second.
#include <benchmark/benchmark.h>

#include <SDL2/SDL_image.h>

#include <memory>
#include <string>

#include "host/BuildPaths.h"
#include "tools/levelkit/LevelChecker.h"

namespace {

levelkit::LevelChecker::Result check(std::shared_ptr<const levelkit::StageGeometry> geometry) {
    levelkit::LevelChecker::Options options;
    options.dir = game::defaultAssetDir();
    options.geometry = std::move(geometry);
    std::string problem;
    auto result = levelkit::LevelChecker::run(options, &problem);
    if (!result) {
        std::fprintf(stderr, "LevelCheckBench: %s\n", problem.c_str());
        std::exit(1);
    }
    if (result->problems()) {
        std::fprintf(stderr, "LevelCheckBench: the generated levels have %zu problems\n",
                     result->problems());
    }
    return std::move(*result);
}

// The HUD's measure as the check takes it of this folder: on its first level, which it holds whole.
levelkit::StageGeometry measure() {
    std::string problem;
    auto measured = levelkit::StageGeometry::measure(game::defaultAssetDir(), 1, &problem);
    if (!measured) {
        std::fprintf(stderr, "LevelCheckBench: %s\n", problem.c_str());
        std::exit(1);
    }
    return std::move(*measured);
}

void report(benchmark::State& state, size_t stages) {
    state.counters["stages"] = double(stages);
    state.counters["stages_per_s"] =
        benchmark::Counter(double(stages), benchmark::Counter::kIsIterationInvariantRate);
}

void BM_CheckEveryStage(benchmark::State& state) {
    size_t stages = 0;
    for (auto _ : state) {
        stages = check(nullptr).stages.size();
    }
    report(state, stages);
}
BENCHMARK(BM_CheckEveryStage)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CheckStagesOnly(benchmark::State& state) {
    const auto geometry = std::make_shared<const levelkit::StageGeometry>(measure());
    size_t stages = 0;
    for (auto _ : state) {
        stages = check(geometry).stages.size();
    }
    report(state, stages);
}
BENCHMARK(BM_CheckStagesOnly)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_MeasureStageArt(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(measure());
    }
}
BENCHMARK(BM_MeasureStageArt)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    IMG_Quit();
    return 0;
}
