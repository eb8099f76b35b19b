/*
 * Shows the splash picture, applies the saved settings and moves on to the main menu after two
 * seconds. The settings are read in the constructor, so they are in force before the timer hands
 * over to updateLoading.
 */
#include "screens/SplashScreen.h"

#include "app/GameController.h"
#include "app/SavedKeys.h"
#include "engine/assets/TextureCache.h"
#include "engine/core/Director.h"
#include "engine/core/LayerColor.h"
#include "engine/core/Scene.h"
#include "engine/nodes/Sprite.h"
#include "platform/Extras.h"

namespace game {

std::unique_ptr<engine::Scene> SplashScreen::scene() {
    auto scene = engine::Scene::create();
    scene->addChild(std::make_unique<SplashScreen>());
    return scene;
}

SplashScreen::SplashScreen() {
    setName("SplashScreen");
    winSize = engine::Director::getInstance()->getWinSize();

    auto white = engine::LayerColor::create({255, 255, 255, 255});
    white->setName("background");
    addChild(std::move(white));

    auto image = engine::Sprite::create("lbox.jpg");
    image->setName("splashImage");
    image->setPosition(winSize.width / 2, winSize.height / 2);
    addChild(std::move(image));

    loadStoredData();
    scheduleOnce([this](float dt) { updateLoading(dt); }, 2.0f, "updateLoading");
}

// The progress is read with a default of 0 and written back, so the key exists from the first run
// on. The switches default to on and go through GameController's setters. The counter goes up by
// one for each splash screen built.
void SplashScreen::loadStoredData() {
    GameController* gc = GameController::getInstance();
    const int level = gc->getIntegerForKey(keys::kLevel, 0);
    gc->setIntegerForKey(keys::kLevel, level);
    gc->setSFXEnabled(gc->getBoolForKey(keys::kSfxEnabled, true));
    gc->setBGMEnabled(gc->getBoolForKey(keys::kBgmEnabled, true));
    gc->seVibrateEnabled(gc->getBoolForKey(keys::kVibrateEnabled, true));
    gc->addToIntegerForKey(keys::kGameCounter, 1);
}

void SplashScreen::updateLoading(float) {
    // Done before the main menu is created, so the textures dropped are not ones the menu has just
    // loaded.
    engine::TextureCache::getInstance().removeAllTextures();
    GameController* gc = GameController::getInstance();
    gc->getExtras().loadAds(1);
    gc->createScene(GameController::kMainMenu, 0, 0);
}

}  // namespace game
