// The completion panel and the rate prompt grow in from nothing, their buttons sliding out from
// the middle as they grow: a tap where a button will be, in any frame of the growth, presses
// nothing, and the same tap once grown presses that button.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/GameController.h"
#include "engine/core/Director.h"
#include "engine/core/Layer.h"
#include "engine/input/EventDispatcher.h"
#include "engine/nodes/MenuItemSprite.h"
#include "engine/services/HostRequestLog.h"
#include "platform/Extras.h"
#include "stages/HiddenStageHelpers.h"
#include "stages/StageLayer.h"
#include "support/TestSupport.h"

namespace {

using engine::Director;
using engine::Vec2;
using game::GameController;

struct Pressed {
    bool leaves;
    std::vector<std::string> host;
};

class OverlayGrowthTest : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::HostRequestLog::getInstance().setRecording(true);
        GameController::getInstance()->extras.reset();
    }
    void TearDown() override {
        Director::resetInstance();
        engine::HostRequestLog::getInstance().take();
        engine::HostRequestLog::getInstance().setRecording(false);
        GameController::getInstance()->extras.reset();
    }

    // The stage won, up to the first frame its panel shows grown past nothing.
    game::StageLayer* wonStage(int type, int level) {
        game::StageLayer* stage = stagetest::openLiveScene(type, level);
        stagetest::findAllLive(stage, level);
        for (int f = 0; f < 600 && !(stage->compLayer && stage->compLayer->getScale() > 0); ++f) {
            frame();
        }
        EXPECT_GT(stage->compLayer->getScale(), 0);
        engine::HostRequestLog::getInstance().take();
        return stage;
    }

    static void frame() { Director::getInstance()->mainLoop(1.0f / 60); }

    // A tap at a point; what it set off.
    static Pressed tap(Vec2 at) {
        engine::EventDispatcher& events = *Director::getInstance()->getEventDispatcher();
        events.handleTouchesBegin({{0, at}});
        events.handleTouchesEnd({{0, at}});
        std::vector<std::string> host;
        for (const auto& request : engine::HostRequestLog::getInstance().take()) {
            host.push_back(request.name);
        }
        return {Director::getInstance()->isLeavingScene(), host};
    }

    // Where the named button sits once its overlay has grown: the overlays rest at scale 1 on a
    // window-sized layer at the origin.
    static Vec2 grownPlace(game::StageLayer* stage, const std::string& name) {
        const engine::Node* button = testsupport::findChild(stage, name);
        if (!button) {
            ADD_FAILURE() << "no " << name;
            return {};
        }
        return button->getPosition();
    }
};

TEST_F(OverlayGrowthTest, ThePanelsButtonsTakePressesOnlyOnceItHasGrown) {
    struct Button {
        const char* name;
        Pressed once;
    };
    const Button buttons[] = {
        {"compHomeButton", {true, {}}},
        {"compReplayButton", {true, {}}},
        {"nextButton", {true, {}}},
        {"compMenuButton", {true, {}}},
        {"rateButton", {false, {"openAppStore"}}},
        {"shareButton", {false, {"showShareContent"}}},
    };
    for (const Button& b : buttons) {
        SCOPED_TRACE(b.name);
        game::StageLayer* stage = wonStage(GameController::kHiddenStage, 1);
        const Vec2 at = grownPlace(stage, b.name);
        int growthFrames = 0;
        while (stage->compLayer->getNumberOfRunningActions() > 0) {
            const Pressed p = tap(at);
            EXPECT_FALSE(p.leaves)
                << "growth frame " << growthFrames << ", scale " << stage->compLayer->getScale();
            EXPECT_TRUE(p.host.empty()) << "growth frame " << growthFrames;
            if (p.leaves) {
                break;
            }
            frame();
            ++growthFrames;
        }
        EXPECT_GE(growthFrames, 29) << "the panel grows over half a second";
        const Pressed p = tap(at);
        EXPECT_EQ(p.leaves, b.once.leaves);
        if (!b.once.leaves) {
            EXPECT_EQ(p.host, b.once.host);
        }
        Director::resetInstance();
    }
}

// At the end of a chapter the rate prompt grows over the grown panel: while it grows neither its
// buttons nor the panel's below take a press; once grown its own do, and after "later" the
// panel's are back.
TEST_F(OverlayGrowthTest, TheRatePromptTakesPressesOnlyOnceItHasGrown) {
    const char* const places[] = {"rateNowButton", "rateLaterButton", "compMenuButton",
                                  "rateButton"};
    game::StageLayer* stage = wonStage(GameController::kDifferenceStage, 10);
    while (!(stage->rateLayer && stage->rateLayer->getScale() > 0)) {
        frame();
    }
    int growthFrames = 0;
    while (stage->rateLayer->getNumberOfRunningActions() > 0) {
        for (const char* name : places) {
            const Pressed p = tap(grownPlace(stage, name));
            EXPECT_FALSE(p.leaves) << name << ", growth frame " << growthFrames;
            EXPECT_TRUE(p.host.empty()) << name << ", growth frame " << growthFrames;
        }
        frame();
        ++growthFrames;
    }
    EXPECT_GE(growthFrames, 11) << "the prompt grows over a fifth of a second";
    EXPECT_TRUE(tap(grownPlace(stage, "compMenuButton")).host.empty());
    EXPECT_FALSE(tap(grownPlace(stage, "compMenuButton")).leaves)
        << "the prompt stands over the panel";
    EXPECT_EQ(tap(grownPlace(stage, "rateNowButton")).host,
              std::vector<std::string>{"openAppStore"});
    tap(grownPlace(stage, "rateLaterButton"));
    EXPECT_EQ(stage->rateLayer->getScale(), 0);
    EXPECT_TRUE(tap(grownPlace(stage, "compMenuButton")).leaves);
}

TEST_F(OverlayGrowthTest, ThePauseOverlaysButtonsTakePressesOnlyOnceItHasGrown) {
    const char* const places[] = {"pauseHomeButton", "resumeButton", "pauseReplayButton",
                                  "pauseMenuButton"};
    game::StageLayer* stage = stagetest::openLiveScene(GameController::kHiddenStage, 1);
    const engine::Node* pause = stage->pauseButton;
    tap(pause->convertToWorldSpace({pause->getContentSize().width / 2, 4}));
    ASSERT_EQ(stage->phase, game::StageLayer::Phase::Paused);
    int growthFrames = 0;
    while (stage->pauseLayer->getNumberOfRunningActions() > 0) {
        for (const char* name : places) {
            EXPECT_FALSE(tap(grownPlace(stage, name)).leaves) << name << ", frame " << growthFrames;
        }
        EXPECT_EQ(stage->phase, game::StageLayer::Phase::Paused) << "frame " << growthFrames;
        frame();
        ++growthFrames;
    }
    EXPECT_GE(growthFrames, 6);
    EXPECT_TRUE(tap(grownPlace(stage, "pauseMenuButton")).leaves);
}

}  // namespace
