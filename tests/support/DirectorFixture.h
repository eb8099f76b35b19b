#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "engine/core/Director.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"

namespace actiontest {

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

    static engine::Director* director() { return engine::Director::getInstance(); }
    engine::Node* addNode() { return scene_->addChild(engine::Node::create()); }
    static void run(int frames, float dt = kFrame) {
        for (int i = 0; i < frames; ++i) {
            director()->mainLoop(dt);
        }
    }

    engine::Scene* scene_ = nullptr;
};

}  // namespace actiontest
