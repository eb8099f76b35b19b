#pragma once

#include "engine/core/Application.h"

namespace game {

// The application object: display set-up at launch, and the frame loop stopped while the app
// is in the background, with the saved values it still holds written out on the way there.
class AppDelegate : public engine::Application {
  public:
    static constexpr float kDesignWidth = 1024;
    static constexpr float kDesignHeight = 768;

    void initGLContextAttrs() override;
    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;

    // 1024 / ((frame width / frame height) x 768): the design aspect over the screen's.
    static float computeButtonScaleX(float frameWidth, float frameHeight);
};

}  // namespace game
