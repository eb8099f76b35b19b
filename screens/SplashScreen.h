#pragma once

#include <memory>

#include "engine/core/Layer.h"
#include "engine/core/Size.h"

namespace engine {
class Scene;
}

namespace game {

// The first screen: a still image on white for two seconds while the saved settings load.
class SplashScreen : public engine::Layer {
  public:
    static std::unique_ptr<engine::Scene> scene();
    SplashScreen();

    void loadStoredData();
    void updateLoading(float dt);

    engine::Size winSize;
};

}  // namespace game
