// Frame cost of drawing off-screen: building the draw list alone, and the whole software-rendered
// frame, for the hidden-object stage in play (the busiest screen) and for a synthetic tree of 300
// sprites, 10 labels and two 200-particle systems.
#include <benchmark/benchmark.h>

#include <SDL2/SDL_image.h>

#include <filesystem>
#include <fstream>

#include "app/GameController.h"
#include "engine/assets/FileUtils.h"
#include "engine/core/Director.h"
#include "engine/core/Layer.h"
#include "engine/core/LayerColor.h"
#include "engine/core/Scene.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/MenuItemSprite.h"
#include "engine/nodes/ParticleSystem.h"
#include "engine/nodes/Sprite.h"
#include "engine/render/DrawList.h"
#include "engine/render/OffscreenRenderer.h"
#include "engine/render/SceneRenderer.h"
#include "engine/services/KeyValueStore.h"
#include "engine/services/Log.h"
#include "host/BuildPaths.h"
#include "stages/HiddenPlay.h"

namespace {

// The texture is the dot.png that busyScene writes, so the particles have a real picture to draw.
// The duration of -1 keeps them coming.
const char* kEmitter = R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
<key>maxParticles</key><integer>200</integer><key>duration</key><real>-1</real>
<key>emitterType</key><integer>0</integer>
<key>angle</key><real>90</real><key>angleVariance</key><real>40</real>
<key>speed</key><real>150</real><key>speedVariance</key><real>30</real>
<key>gravityy</key><real>-60</real>
<key>particleLifespan</key><real>1.0</real><key>particleLifespanVariance</key><real>0.2</real>
<key>startParticleSize</key><real>24</real><key>finishParticleSize</key><real>6</real>
<key>startColorRed</key><real>1</real><key>startColorGreen</key><real>0.8</real>
<key>startColorBlue</key><real>0.3</real><key>startColorAlpha</key><real>1</real>
<key>finishColorAlpha</key><real>0</real>
<key>blendFuncSource</key><integer>770</integer><key>blendFuncDestination</key><integer>1</integer>
<key>textureFileName</key><string>dot.png</string>
</dict></plist>)";

// The colour is a raw pixel value with alpha in the top byte. It matches the surface's ARGB8888
// format, so it needs no mapping: 0xffffffff is opaque white.
void writeImage(const std::filesystem::path& path, int w, int h, Uint32 argb) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_FillRect(s, nullptr, argb);
    IMG_SavePNG(s, path.string().c_str());
    SDL_FreeSurface(s);
}

// Builds the busy scene once per process and runs it into its steady state.
engine::Scene* busyScene() {
    // The reset stands at the start because the caller goes on using the returned scene after this
    // function ends. A scene returned by an earlier call must not be used once this has run.
    engine::Director::resetInstance();
    {
        const auto dir = std::filesystem::temp_directory_path() / "hs-bench-render";
        std::filesystem::create_directories(dir);
        std::ofstream(dir / "burst.plist") << kEmitter;
        writeImage(dir / "tile.png", 48, 48, 0xff3080c0);
        writeImage(dir / "dot.png", 16, 16, 0xffffffff);
        // Without the overwrite option the copy would throw as soon as a font from an earlier run
        // is in the directory.
        std::filesystem::copy_file(HS_BENCH_FONT, dir / "font.ttf",
                                   std::filesystem::copy_options::overwrite_existing);
        // The files below are named without a path, so the root must be set before the first
        // sprite, label or particle system is created.
        engine::FileUtils::getInstance().setSearchRoot(dir.string());

        auto owned = engine::Scene::create();
        auto* layer = owned->addChild(engine::Layer::create());
        layer->addChild(engine::LayerColor::create({20, 30, 40, 255}));
        // Twenty columns by fifteen rows, 51 points apart, fill the 1024 x 768 frame: sprite 299
        // is in column 19, row 14, at (993, 738).
        for (int i = 0; i < 300; ++i) {
            auto* s = layer->addChild(engine::Sprite::create("tile.png"));
            s->setPosition(float(i % 20) * 51 + 24, float(i / 20) * 51 + 24);
            s->setRotation(float(i % 7) * 10);
            // Opacity runs from 128 to 255 and so fits the byte; nearly all sprites are partly
            // transparent and have to be blended.
            s->setOpacity(uint8_t(128 + i % 128));
        }
        for (int i = 0; i < 10; ++i) {
            auto* l = layer->addChild(
                engine::Label::createWithTTF("Label " + std::to_string(i), "font.ttf", 24));
            l->setPosition(100.0f + 80.0f * float(i), 700);
        }
        for (int i = 0; i < 2; ++i) {
            auto* p = layer->addChild(engine::ParticleSystem::create("burst.plist"));
            p->setPosition(300.0f + 400.0f * float(i), 300);
        }
        // Taken before the move empties the owning pointer. The director owns the scene from then
        // on.
        engine::Scene* raw = owned.get();
        engine::Director::getInstance()->runWithScene(std::move(owned));
        // These 2 s outlast the longest particle life of 1.2 s, so the particle count has levelled
        // off before anything is measured.
        for (int i = 0; i < 120; ++i) {
            engine::Director::getInstance()->mainLoop(1.0f / 60);
        }
        return raw;
    }
}

// Level 1's stage 3 s after it opened, with a hint sparkle and a find's burst running.
engine::Scene* hiddenStage() {
    engine::Director::resetInstance();
    {
        // This level stays in force for the rest of the process, so it also covers benchmarks that
        // run later.
        engine::Log::setMinimumLevel(engine::LogLevel::Error);
        engine::FileUtils::getInstance().setSearchRoot(game::defaultAssetDir());
        engine::KeyValueStore::getInstance().open(":memory:");
        engine::Director* director = engine::Director::getInstance();
        // createScene ends in replaceScene for a stage, so a scene has to be running first; an
        // empty one serves.
        director->runWithScene(engine::Scene::create());
        game::GameController::getInstance()->createScene(game::GameController::kHiddenStage, 1, 0);
        for (int i = 0; i < 180; ++i) {
            director->mainLoop(1.0f / 60);
        }
        // The cast is unchecked: it relies on the stage being the first child of the running
        // scene, which holds only after the frames above have carried out the scene change.
        auto* stage =
            static_cast<game::HiddenPlay*>(director->getRunningScene()->getChildren().front());
        stage->call_hint(stage->hint1Button);
        // Looks for the first list entry that is present, visible and not scaled to nothing, since
        // that object is one the stage currently lists. The same index names its item, as in
        // "objects[4]", which is searched for in each child of the scene layer. The break limits
        // this to one find.
        for (int i = 0; i < game::HiddenPlay::kObjectCount; ++i) {
            const engine::Node* entry = stage->listItems[size_t(i)];
            if (entry && entry->isVisible() && entry->getScale() > 0) {
                for (engine::Node* menu : stage->sceneLayer->getChildren()) {
                    if (engine::Node* item =
                            menu->getChildByName("objects[" + std::to_string(i) + "]")) {
                        stage->disObjTouch(item);
                    }
                }
                break;
            }
        }
        // Twelve frames, 0.2 s, let the effects get going without running out.
        for (int i = 0; i < 12; ++i) {
            director->mainLoop(1.0f / 60);
        }
        return director->getRunningScene();
    }
}

// Each benchmark builds its scene afresh: the director runs one scene at a time.
template <engine::Scene* (*Build)()>
void BM_DrawList(benchmark::State& state) {
    // Built before the timing loop, so set-up is not counted. The loop never advances the
    // director, so each iteration draws the same frozen moment.
    engine::Scene* scene = Build();
    engine::SceneRenderer renderer;
    engine::DrawList list;
    const auto toFrame = engine::SceneRenderer::designToFrame({1024, 768}, {1024, 768});
    for (auto _ : state) {
        renderer.build(*scene, toFrame, list);
        // Keeps the compiler from treating the finished list as unused and dropping work.
        benchmark::DoNotOptimize(list.vertices().data());
    }
    // Read once after the loop, outside the timed part; they show how much geometry the measured
    // time stands for.
    state.counters["vertices"] = double(list.vertices().size());
    state.counters["commands"] = double(list.commands().size());
}

// The renderer is created once, so the time covers drawing frames and not setting up the 1024 x
// 768 target.
template <engine::Scene* (*Build)()>
void BM_SoftwareFrame(benchmark::State& state) {
    engine::Scene* scene = Build();
    engine::OffscreenRenderer offscreen({1024, 768});
    for (auto _ : state) {
        offscreen.render(*scene, {1024, 768});
    }
}

// The explicit names replace the template spelling in the results and are what a benchmark filter
// matches. List building is reported in microseconds, whole frames in milliseconds.
BENCHMARK_TEMPLATE(BM_DrawList, hiddenStage)
    ->Name("HiddenStageDrawList")
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(BM_SoftwareFrame, hiddenStage)
    ->Name("HiddenStageSoftwareFrame")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_DrawList, busyScene)->Name("BusyTreeDrawList")->Unit(benchmark::kMicrosecond);
// The same tree as in the line before, built anew, so the two results can be compared: the gap
// between them is roughly the cost of rasterizing.
BENCHMARK_TEMPLATE(BM_SoftwareFrame, busyScene)
    ->Name("BusyTreeSoftwareFrame")
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
