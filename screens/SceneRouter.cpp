#include "screens/SceneRouter.h"

#include <memory>

#include "app/GameController.h"
#include "engine/assets/TextureCache.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/services/Log.h"
#include "screens/MainScreen.h"
#include "screens/ModeScreen.h"
#include "screens/ScreenDownload.h"
#include "screens/SelectionScreen.h"
#include "screens/SplashScreen.h"
#include "stages/DiffPlay.h"
#include "stages/HiddenPlay.h"

namespace game {
namespace {

using ScreenFactory = std::unique_ptr<engine::Scene> (*)(int level);

// The screen each scene type shows; null for a type without one.
ScreenFactory screenFactory(int type) {
    switch (type) {
        case GameController::kSplash:
            return [](int) { return SplashScreen::scene(); };
        case GameController::kMainMenu:
            return [](int) { return MainScreen::createScene(); };
        case GameController::kChapterSelection:
            return [](int) { return SelectionScreen::createScene(); };
        case GameController::kLevelSelection:
            return [](int) { return ModeScreen::createScene(); };
        case GameController::kHiddenStage:
            return [](int level) { return HiddenPlay::scene(level); };
        case GameController::kDifferenceStage:
            return [](int level) { return DiffPlay::scene(level); };
        default:
            return nullptr;
    }
}

}  // namespace

void SceneRouter::route(GameController& gc, int type, int a) {
    // One change per frame: the first request of a frame is carried out, so the recorded types
    // are always those of scenes that ran.
    if (engine::Director::getInstance()->isLeavingScene()) {
        engine::Log::debug("createScene(%d, %d): a scene change is already under way; ignored",
                           type, a);
        return;
    }
    if (!screenFactory(type)) {
        gc.previousSceneType = gc.currentSceneType;
        gc.currentSceneType = type;
        return;
    }
    // The latest request wins over a screen still waiting for its files.
    ScreenDownload::cancelUnderWay();
    if (type == GameController::kSplash) {
        build(gc, type, a);
        return;
    }
    // From the splash there is nowhere to go back to: its wait goes on until the files come.
    ScreenDownload::request(GameController::fileGroup(type),
                            gc.currentSceneType != GameController::kSplash,
                            [&gc, type, a] { build(gc, type, a); });
}

void SceneRouter::build(GameController& gc, int type, int a) {
    engine::Director* director = engine::Director::getInstance();
    gc.previousSceneType = gc.currentSceneType;
    gc.currentSceneType = type;
    if (type == GameController::kSplash) {
        director->runWithScene(screenFactory(type)(a));
        return;
    }
    engine::TextureCache::getInstance().removeUnusedTextures();
    director->replaceScene(screenFactory(type)(a));
}

}  // namespace game
