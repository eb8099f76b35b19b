// Building a screen, from the router's request to the end of its first frame, against decoding
// the same image files in this process with the fastest decoders at hand (TurboJPEG for JPEG,
// stb_image for PNG, each file read from disk as the game reads it). A screen should cost
// little more than its images: the ratio is reported as a counter, with the time to draw the
// built screen off-screen once (draw_ms) beside it.
//
// Every iteration of BM_ScreenBuild starts cold: no texture, atlas, emitter or font is cached.
// BM_EveryStage builds all 300 stages one after another in one process, as a playthrough does,
// against the fastest decode of every image those builds decoded, also in one process. It runs
// once and first, so that the builds meet the memory of a process that has built nothing yet:
// run the program again for another figure.
#include <benchmark/benchmark.h>

#include <SDL2/SDL.h>
#include <stb_image.h>
#include <turbojpeg.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/GameController.h"
#include "engine/assets/FileUtils.h"
#include "engine/assets/FontCache.h"
#include "engine/assets/SpriteFrameCache.h"
#include "engine/assets/TextureCache.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/nodes/ParticleConfigCache.h"
#include "engine/render/OffscreenRenderer.h"
#include "engine/services/KeyValueStore.h"
#include "engine/services/Log.h"
#include "host/BuildPaths.h"
#include "tools/driver/TextureLoadLog.h"

namespace {

using game::GameController;

constexpr float kFrame = 1.0f / 60;

void resetCaches() {
    engine::Director::resetInstance();
    engine::TextureCache::getInstance().removeAllTextures();
    engine::SpriteFrameCache::getInstance().removeSpriteFrames();
    engine::ParticleConfigCache::getInstance().clear();
    engine::FontCache::getInstance().clear();
}

// Nothing cached, and an empty scene running for the router to replace.
void startCold() {
    resetCaches();
    engine::Director::getInstance()->runWithScene(engine::Scene::create());
}

void buildScreen(int type, int level) {
    GameController::getInstance()->createScene(type, level, 0);
    engine::Director::getInstance()->mainLoop(kFrame);
}

// The image files a screen decodes, found by building it once.
std::vector<std::string> imagesOf(int type, int level) {
    startCold();
    buildScreen(type, level);
    std::vector<std::string> paths;
    for (const std::string& key : engine::TextureCache::getInstance().keys()) {
        if (const auto path = engine::FileUtils::getInstance().fullPathForFilename(key)) {
            paths.push_back(*path);
        }
    }
    return paths;
}

void decodeFastest(tjhandle tj, const std::vector<std::string>& paths) {
    for (const std::string& path : paths) {
        std::ifstream in(path, std::ios::binary);
        const std::vector<unsigned char> bytes{std::istreambuf_iterator<char>(in),
                                               std::istreambuf_iterator<char>()};
        int w = 0;
        int h = 0;
        int channels = 0;
        int subsampling = 0;
        int colourspace = 0;
        if (bytes.size() > 2 && bytes[0] == 0xff && bytes[1] == 0xd8 &&
            tjDecompressHeader3(tj, bytes.data(), bytes.size(), &w, &h, &subsampling,
                                &colourspace) == 0) {
            auto* pixels = static_cast<unsigned char*>(std::malloc(size_t(w) * size_t(h) * 3));
            tjDecompress2(tj, bytes.data(), bytes.size(), pixels, w, 0, h, TJPF_RGB,
                          TJFLAG_ACCURATEDCT);
            benchmark::DoNotOptimize(pixels);
            std::free(pixels);
        } else {
            stbi_uc* pixels =
                stbi_load_from_memory(bytes.data(), int(bytes.size()), &w, &h, &channels, 0);
            benchmark::DoNotOptimize(pixels);
            stbi_image_free(pixels);
        }
    }
}

// The generated assets and an empty store, with only errors logged.
void openGame() {
    engine::Log::setMinimumLevel(engine::LogLevel::Error);
    engine::FileUtils::getInstance().setSearchRoot(game::defaultAssetDir());
    engine::KeyValueStore::getInstance().open(":memory:");
}

double secondsSince(uint64_t start) {
    return double(SDL_GetPerformanceCounter() - start) / double(SDL_GetPerformanceFrequency());
}

// Seconds spent over all iterations.
struct Totals {
    double build = 0;
    double decode = 0;
};

// Milliseconds per iteration, and the ratio the targets are set on.
void report(benchmark::State& state, const Totals& totals, size_t images) {
    const double n = double(state.iterations());
    state.counters["build_ms"] = totals.build * 1000 / n;
    state.counters["fastest_decode_ms"] = totals.decode * 1000 / n;
    state.counters["ratio"] = totals.decode > 0 ? totals.build / totals.decode : 0;
    state.counters["images"] = double(images);
}

void BM_ScreenBuild(benchmark::State& state) {
    const int type = int(state.range(0));
    const int level = int(state.range(1));
    openGame();
    const std::vector<std::string> images = imagesOf(type, level);
    tjhandle tj = tjInitDecompress();
    engine::OffscreenRenderer offscreen({1024, 768});
    Totals totals;
    double drawSeconds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        startCold();
        state.ResumeTiming();

        uint64_t t = SDL_GetPerformanceCounter();
        buildScreen(type, level);
        totals.build += secondsSince(t);
        t = SDL_GetPerformanceCounter();
        decodeFastest(tj, images);
        totals.decode += secondsSince(t);
        t = SDL_GetPerformanceCounter();
        offscreen.render(*engine::Director::getInstance()->getRunningScene(), {1024, 768});
        drawSeconds += secondsSince(t);
    }
    report(state, totals, images.size());
    state.counters["draw_ms"] = drawSeconds * 1000 / double(state.iterations());
    tjDestroy(tj);
    resetCaches();
}

void BM_EveryStage(benchmark::State& state) {
    openGame();
    tjhandle tj = tjInitDecompress();
    size_t images = 0;
    Totals totals;
    for (auto _ : state) {
        state.PauseTiming();
        startCold();
        tools::TextureLoadLog loads;
        loads.poll();
        state.ResumeTiming();

        for (int level = 1; level <= 150; ++level) {
            for (const int type :
                 {GameController::kHiddenStage, GameController::kDifferenceStage}) {
                const uint64_t t = SDL_GetPerformanceCounter();
                buildScreen(type, level);
                totals.build += secondsSince(t);
                loads.poll();
            }
        }
        std::vector<std::string> paths;
        for (const std::string& name : loads.loads()) {
            if (const auto path = engine::FileUtils::getInstance().fullPathForFilename(name)) {
                paths.push_back(*path);
            }
        }
        const uint64_t t = SDL_GetPerformanceCounter();
        decodeFastest(tj, paths);
        totals.decode += secondsSince(t);
        images = paths.size();
    }
    report(state, totals, images);
    tjDestroy(tj);
    resetCaches();
}
BENCHMARK(BM_EveryStage)->Unit(benchmark::kMillisecond)->Iterations(1);

BENCHMARK(BM_ScreenBuild)
    ->ArgNames({"screen", "level"})
    ->Args({GameController::kHiddenStage, 1})
    ->Args({GameController::kHiddenStage, 145})
    ->Args({GameController::kDifferenceStage, 1})
    ->Args({GameController::kDifferenceStage, 145})
    ->Args({GameController::kChapterSelection, 0})
    ->Args({GameController::kLevelSelection, 0})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20);

}  // namespace

BENCHMARK_MAIN();
