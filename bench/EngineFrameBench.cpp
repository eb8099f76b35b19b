// One engine frame (actions, schedules, particles) for a busy tree: 500 nodes, 200 running
// actions and two 200-particle systems.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>

#include "engine/actions/Actions.h"
#include "engine/assets/FileUtils.h"
#include "engine/core/Director.h"
#include "engine/core/Layer.h"
#include "engine/core/Scene.h"
#include "engine/nodes/ParticleSystem.h"

namespace {

// A duration of -1 keeps the emitter running without end, so the load does not fade during timing.
// The benchmark writes no picture under the texture's name.
const char* kEmitter = R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
<key>maxParticles</key><integer>200</integer>
<key>duration</key><real>-1</real>
<key>emitterType</key><integer>0</integer>
<key>angle</key><real>90</real><key>angleVariance</key><real>30</real>
<key>speed</key><real>120</real><key>speedVariance</key><real>20</real>
<key>gravityx</key><real>0</real><key>gravityy</key><real>-50</real>
<key>radialAcceleration</key><real>5</real><key>tangentialAcceleration</key><real>5</real>
<key>particleLifespan</key><real>1.0</real><key>particleLifespanVariance</key><real>0.2</real>
<key>startParticleSize</key><real>16</real><key>finishParticleSize</key><real>4</real>
<key>startColorRed</key><real>1</real><key>startColorGreen</key><real>0.8</real>
<key>startColorBlue</key><real>0.2</real><key>startColorAlpha</key><real>1</real>
<key>finishColorRed</key><real>1</real><key>finishColorGreen</key><real>0.2</real>
<key>finishColorBlue</key><real>0</real><key>finishColorAlpha</key><real>0</real>
<key>rotationStart</key><real>0</real><key>rotationEnd</key><real>180</real>
<key>sourcePositionVariancex</key><real>20</real><key>sourcePositionVariancey</key><real>20</real>
<key>blendFuncSource</key><integer>770</integer><key>blendFuncDestination</key><integer>1</integer>
<key>textureFileName</key><string>missing-particle.png</string>
</dict></plist>)";

// The library may call this several times while it settles on an iteration count, so the whole
// set-up has to be repeatable.
void BM_EngineFrame(benchmark::State& state) {
    const auto dir = std::filesystem::temp_directory_path() / "hs-bench-engine";
    std::filesystem::create_directories(dir);
    // The temporary stream closes at the end of the statement, so the file is complete before a
    // particle system reads it.
    std::ofstream(dir / "bench.plist") << kEmitter;
    engine::FileUtils::getInstance().setSearchRoot(dir.string());

    engine::Director* director = engine::Director::getInstance();
    auto scene = engine::Scene::create();
    auto* layer = scene->addChild(engine::Layer::create());
    // These 498 plain nodes and the two particle systems below make the 500.
    for (int i = 0; i < 498; ++i) {
        auto* node = layer->addChild(engine::Node::create());
        node->setContentSize({32, 32});
        // A grid of 32 columns, 32 points apart; the integer division gives the row, so node 33
        // stands at (32, 32).
        node->setPosition(float(i % 32) * 32, float(i / 32) * 32);
        // Each two-second cycle ends at the position and scale of 1.0 it began with, so the nodes
        // do not drift however many frames are timed.
        if (i < 200) {
            node->runAction(engine::RepeatForever::create(engine::Sequence::create(
                engine::MoveBy::create(0.5f, {10, 0}), engine::ScaleTo::create(0.5f, 1.2f),
                engine::MoveBy::create(0.5f, {-10, 0}), engine::ScaleTo::create(0.5f, 1.0f))));
        }
    }
    for (int i = 0; i < 2; ++i) {
        auto* particles = layer->addChild(engine::ParticleSystem::create("bench.plist"));
        particles->setPosition(300.0f + 400.0f * float(i), 300);
    }
    director->runWithScene(std::move(scene));
    // Fill the particle systems to their steady state before timing.
    for (int i = 0; i < 120; ++i) {
        // 120 steps make 2 s, longer than the longest particle life of 1.0 + 0.2 s.
        director->mainLoop(1.0f / 60);
    }
    for (auto _ : state) {
        // The fixed step advances the scene equally in each iteration, however long the frame
        // really took.
        director->mainLoop(1.0f / 60);
    }
    // Drops the director and its scene, so the next call starts from a new one.
    engine::Director::resetInstance();
}
BENCHMARK(BM_EngineFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
