// Building the hidden-object stage of a level, from the router's request to the end of the
// first frame, against decoding the same image files with the same decoder in this process.
// The stage should cost little more than its images: the ratio is reported as a counter.
#include <benchmark/benchmark.h>

#include <SDL2/SDL.h>

#include <string>
#include <vector>

#include "app/GameController.h"
#include "engine/assets/FileUtils.h"
#include "engine/assets/FontCache.h"
#include "engine/assets/ImageLoader.h"
#include "engine/assets/SpriteFrameCache.h"
#include "engine/assets/TextureCache.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/services/KeyValueStore.h"
#include "engine/services/Log.h"

namespace {

constexpr float kFrame = 1.0f / 60;

void resetCaches() {
    engine::Director::resetInstance();
    engine::TextureCache::getInstance().removeAllTextures();
    engine::SpriteFrameCache::getInstance().removeSpriteFrames();
    engine::FontCache::getInstance().clear();
}

std::vector<std::string> imagesOfStage(int level) {
    resetCaches();
    engine::Director::getInstance()->runWithScene(engine::Scene::create());
    game::GameController::getInstance()->createScene(game::GameController::kHiddenStage, level, 0);
    engine::Director::getInstance()->mainLoop(kFrame);
    return engine::TextureCache::getInstance().keys();
}

void BM_StageCreation(benchmark::State& state) {
    const int level = int(state.range(0));
    engine::Log::setMinimumLevel(engine::LogLevel::Error);
    engine::FileUtils::getInstance().setSearchRoot(HS_BENCH_ASSET_DIR);
    engine::KeyValueStore::getInstance().open(":memory:");
    game::GameController* gc = game::GameController::getInstance();
    const std::vector<std::string> images = imagesOfStage(level);

    double stageSeconds = 0;
    double decodeSeconds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        resetCaches();
        engine::Director::getInstance()->runWithScene(engine::Scene::create());
        state.ResumeTiming();

        const uint64_t t0 = SDL_GetPerformanceCounter();
        gc->createScene(game::GameController::kHiddenStage, level, 0);
        engine::Director::getInstance()->mainLoop(kFrame);
        const uint64_t t1 = SDL_GetPerformanceCounter();
        for (const auto& name : images) {
            const auto path = engine::FileUtils::getInstance().fullPathForFilename(name);
            if (path) {
                SDL_FreeSurface(engine::ImageLoader::decodeFile(*path, nullptr));
            }
        }
        const uint64_t t2 = SDL_GetPerformanceCounter();
        const double f = double(SDL_GetPerformanceFrequency());
        stageSeconds += double(t1 - t0) / f;
        decodeSeconds += double(t2 - t1) / f;
    }
    state.counters["stage_ms"] = stageSeconds * 1000 / double(state.iterations());
    state.counters["decode_ms"] = decodeSeconds * 1000 / double(state.iterations());
    state.counters["ratio"] = decodeSeconds > 0 ? stageSeconds / decodeSeconds : 0;
    state.counters["images"] = double(images.size());
    resetCaches();
}
BENCHMARK(BM_StageCreation)->Arg(1)->Arg(145)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace

BENCHMARK_MAIN();
