#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/core/Director.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/input/EventDispatcher.h"

namespace testsupport {

// One frame of the headless runner's virtual clock.
constexpr float kFrame = 1.0f / 60;

// A node that reports when it is destroyed.
class Probe : public engine::Node {
  public:
    explicit Probe(bool* destroyed) : destroyed_(destroyed) {}
    ~Probe() override { *destroyed_ = true; }

  private:
    bool* destroyed_;
};

// The real director with a running scene; reset after each test.
class DirectorTest : public ::testing::Test {
  protected:
    void SetUp() override {
        auto scene = engine::Scene::create();
        scene_ = scene.get();
        director()->runWithScene(std::move(scene));
    }
    void TearDown() override { engine::Director::resetInstance(); }
    // A fresh director and scene, for each row of a table.
    void restart() {
        TearDown();
        SetUp();
    }

    static engine::Director* director() { return engine::Director::getInstance(); }
    static engine::EventDispatcher* dispatcher() { return director()->getEventDispatcher(); }
    engine::Node* addNode() { return scene_->addChild(engine::Node::create()); }

    static void run(int frames, float dt = kFrame) {
        for (int i = 0; i < frames; ++i) {
            director()->mainLoop(dt);
        }
    }
    // Whole frames for `seconds` of game time.
    static void runSeconds(float seconds) { run(int(std::lround(seconds / kFrame))); }

    // One finger, id 0.
    static void begin(engine::Vec2 p) { dispatcher()->handleTouchesBegin({{0, p}}); }
    static void move(engine::Vec2 p) { dispatcher()->handleTouchesMove({{0, p}}); }
    static void end(engine::Vec2 p) { dispatcher()->handleTouchesEnd({{0, p}}); }

    engine::Scene* scene_ = nullptr;
};

}  // namespace testsupport
