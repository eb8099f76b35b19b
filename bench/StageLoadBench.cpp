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

void buildScreen(int type, int level) {
    GameController::getInstance()->createScene(type, level, 0);
    engine::Director::getInstance()->mainLoop(kFrame);
}

// The image files a screen decodes, found by building it once.
std::vector<std::string> imagesOf(int type, int level) {
    resetCaches();
    engine::Director::getInstance()->runWithScene(engine::Scene::create());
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

void BM_ScreenBuild(benchmark::State& state) {
    const int type = int(state.range(0));
    const int level = int(state.range(1));
    engine::Log::setMinimumLevel(engine::LogLevel::Error);
    engine::FileUtils::getInstance().setSearchRoot(HS_BENCH_ASSET_DIR);
    engine::KeyValueStore::getInstance().open(":memory:");
    const std::vector<std::string> images = imagesOf(type, level);
    tjhandle tj = tjInitDecompress();
    engine::OffscreenRenderer offscreen({1024, 768});

    double buildSeconds = 0;
    double decodeSeconds = 0;
    double drawSeconds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        resetCaches();
        engine::Director::getInstance()->runWithScene(engine::Scene::create());
        state.ResumeTiming();

        const uint64_t t0 = SDL_GetPerformanceCounter();
        buildScreen(type, level);
        const uint64_t t1 = SDL_GetPerformanceCounter();
        decodeFastest(tj, images);
        const uint64_t t2 = SDL_GetPerformanceCounter();
        offscreen.render(*engine::Director::getInstance()->getRunningScene(), {1024, 768});
        const uint64_t t3 = SDL_GetPerformanceCounter();
        const double f = double(SDL_GetPerformanceFrequency());
        buildSeconds += double(t1 - t0) / f;
        decodeSeconds += double(t2 - t1) / f;
        drawSeconds += double(t3 - t2) / f;
    }
    const double n = double(state.iterations());
    state.counters["build_ms"] = buildSeconds * 1000 / n;
    state.counters["fastest_decode_ms"] = decodeSeconds * 1000 / n;
    state.counters["ratio"] = decodeSeconds > 0 ? buildSeconds / decodeSeconds : 0;
    state.counters["draw_ms"] = drawSeconds * 1000 / n;
    state.counters["images"] = double(images.size());
    tjDestroy(tj);
    resetCaches();
}
void BM_EveryStage(benchmark::State& state) {
    engine::Log::setMinimumLevel(engine::LogLevel::Error);
    engine::FileUtils::getInstance().setSearchRoot(HS_BENCH_ASSET_DIR);
    engine::KeyValueStore::getInstance().open(":memory:");
    tjhandle tj = tjInitDecompress();

    double buildSeconds = 0;
    double decodeSeconds = 0;
    size_t images = 0;
    for (auto _ : state) {
        state.PauseTiming();
        resetCaches();
        engine::Director::getInstance()->runWithScene(engine::Scene::create());
        tools::TextureLoadLog loads;
        loads.poll();
        state.ResumeTiming();

        for (int level = 1; level <= 150; ++level) {
            for (const int type :
                 {GameController::kHiddenStage, GameController::kDifferenceStage}) {
                const uint64_t t0 = SDL_GetPerformanceCounter();
                buildScreen(type, level);
                buildSeconds += double(SDL_GetPerformanceCounter() - t0) /
                                double(SDL_GetPerformanceFrequency());
                loads.poll();
            }
        }
        std::vector<std::string> paths;
        for (const std::string& name : loads.loads()) {
            if (const auto path = engine::FileUtils::getInstance().fullPathForFilename(name)) {
                paths.push_back(*path);
            }
        }
        const uint64_t t0 = SDL_GetPerformanceCounter();
        decodeFastest(tj, paths);
        decodeSeconds +=
            double(SDL_GetPerformanceCounter() - t0) / double(SDL_GetPerformanceFrequency());
        images = paths.size();
    }
    const double n = double(state.iterations());
    state.counters["build_ms"] = buildSeconds * 1000 / n;
    state.counters["fastest_decode_ms"] = decodeSeconds * 1000 / n;
    state.counters["ratio"] = decodeSeconds > 0 ? buildSeconds / decodeSeconds : 0;
    state.counters["images"] = double(images);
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
