/*
 * Puts the engine's singletons and the game controller into a known state before a test, then lets
 * the test drive frames, touches and the back key by hand and read back what they caused. Input
 * goes straight to the director's event dispatcher, while no frame passes until run() is called,
 * so anything animated needs a run() before it is checked. Sounds and host requests gather in
 * recorders that are emptied by reading them. A subclass with its own SetUp or TearDown has to
 * call the ones here too.
 */
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/GameController.h"
#include "engine/assets/FileUtils.h"
#include "engine/core/Director.h"
#include "engine/core/GLView.h"
#include "engine/core/Node.h"
#include "engine/input/EventDispatcher.h"
#include "engine/services/AudioEngine.h"
#include "engine/services/HostRequestLog.h"
#include "engine/services/KeyValueStore.h"
#include "engine/services/RecordingAudioBackend.h"
#include "platform/Extras.h"
#include "support/DirectorFixture.h"
#include "support/TestPaths.h"
#include "support/TestSupport.h"

namespace screentest {

// A 4:3 window on the generated assets, an empty store, recorded sound and host requests, and
// a controller back in its launch state.
class ScreenFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::KeyValueStore::getInstance().open(":memory:");
        engine::FileUtils::getInstance().setSearchRoot(testsupport::assetDir());
        auto audio = std::make_unique<engine::RecordingAudioBackend>();
        // The engine takes the backend over on the next line, so sounds() needs this plain
        // pointer, good only while that backend stays installed.
        audio_ = audio.get();
        engine::AudioEngine::getInstance().setBackend(std::move(audio));
        engine::HostRequestLog::getInstance().setRecording(true);
        engine::HostRequestLog::getInstance().take();

        auto view = engine::GLView::createWithFrameSize("test", {1024, 768});
        // The design size equals the frame size, so x = 512 is the middle of the window in points
        // as well.
        view->setDesignResolutionSize(1024, 768, engine::ResolutionPolicy::ExactFit);
        engine::Director::getInstance()->setOpenGLView(std::move(view));

        gc_ = game::GameController::getInstance();
        // The controller is a singleton, so what an earlier test left in it is undone field by
        // field.
        gc_->extras.reset();
        gc_->currentBunch = 0;
        gc_->currentSceneType = 0;
        gc_->previousSceneType = 0;
        gc_->setSFXEnabled(true);
        gc_->setBGMEnabled(true);
        gc_->changedSettings.clear();
    }

    void TearDown() override { engine::Director::resetInstance(); }

    void run(float seconds) {
        // Rounds up to whole frames: 1.5 * kFrame gives two, zero or less gives none.
        for (float t = 0; t < seconds; t += kFrame) {
            engine::Director::getInstance()->mainLoop(kFrame);
        }
    }

    // A finger down and up on the centre of node.
    void tap(const engine::Node* node) {
        const engine::Size size = node->getContentSize();
        // Converted at the moment of the tap, so a node that has scrolled is hit where it is now.
        tapAt(node->convertToWorldSpace({size.width / 2, size.height / 2}));
    }

    void tapAt(engine::Vec2 point) {
        engine::EventDispatcher* events = engine::Director::getInstance()->getEventDispatcher();
        // Both events carry touch id 0 and no frame runs between them.
        events->handleTouchesBegin({{0, point}});
        events->handleTouchesEnd({{0, point}});
    }

    // The first node of that name under root, depth first.
    static engine::Node* findNode(const engine::Node* root, const std::string& name) {
        return testsupport::findChild(root, name);
    }

    void pressBack() {
        engine::Director::getInstance()->getEventDispatcher()->dispatchKeyReleased(
            engine::KeyCode::Back);
    }

    // The recorded sound calls since the last look, as "op file", "loop" added for looping ones.
    std::vector<std::string> sounds() {
        std::vector<std::string> out;
        for (const auto& call : audio_->take()) {
            // A looping "bgm" of a.mp3 becomes "bgm a.mp3 loop"; a call without a file is its op
            // alone.
            out.push_back(call.op + (call.file.empty() ? "" : " " + call.file) +
                          (call.loop ? " loop" : ""));
        }
        return out;
    }

    std::vector<std::string> hostRequests() {
        std::vector<std::string> out;
        for (const auto& request : engine::HostRequestLog::getInstance().take()) {
            out.push_back(request.name);
        }
        return out;
    }

    static constexpr float kFrame = testsupport::kFrame;
    game::GameController* gc_ = nullptr;
    engine::RecordingAudioBackend* audio_ = nullptr;
};

}  // namespace screentest
