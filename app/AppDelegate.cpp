#include "app/AppDelegate.h"

#include "app/GameController.h"
#include "engine/core/Director.h"
#include "engine/core/GLView.h"
#include "engine/services/KeyValueStore.h"

namespace game {

void AppDelegate::initGLContextAttrs() {
    engine::GLView::setGLContextAttrs({8, 8, 8, 8, 24, 8});
}

float AppDelegate::computeButtonScaleX(float frameWidth, float frameHeight) {
    return kDesignWidth / ((frameWidth / frameHeight) * kDesignHeight);
}

bool AppDelegate::applicationDidFinishLaunching() {
    GameController* gc = GameController::getInstance();
    engine::Director* director = engine::Director::getInstance();
    if (!director->getOpenGLView()) {
        director->setOpenGLView(engine::GLView::create("Game_Name"));
    }
    engine::GLView* view = director->getOpenGLView();
    view->setDesignResolutionSize(kDesignWidth, kDesignHeight,
                                  engine::ResolutionPolicy::FixedHeight);
    view->setDesignResolutionSize(kDesignWidth, kDesignHeight, engine::ResolutionPolicy::ExactFit);
    // Buttons are kept in shape for the part of the frame that shows the design area: a frame
    // narrower than it shows it letterboxed, unstretched.
    const engine::Size frame = view->getViewportRect().size;
    gc->buttonScaleX = computeButtonScaleX(frame.width, frame.height);
    // Images are used at their pixel size as design points.
    director->setContentScaleFactor(1.0f);
    director->setDisplayStats(false);
    director->setAnimationInterval(1.0 / 60);
    gc->createScene(GameController::kSplash, 0, 0);
    return true;
}

void AppDelegate::applicationDidEnterBackground() {
    engine::Director::getInstance()->stopAnimation();
    // Values the store could not write during play get another chance: a backgrounded app may
    // be ended without further notice.
    engine::KeyValueStore::getInstance().flush();
}

void AppDelegate::applicationWillEnterForeground() {
    engine::Director::getInstance()->startAnimation();
}

}  // namespace game
