#include "host/AppMain.h"

#include "app/AppDelegate.h"
#include "app/GameController.h"
#include "engine/services/Log.h"

namespace game {

std::unique_ptr<engine::Application> createApplication() {
    engine::Log::tagged(engine::LogLevel::Info, "main", "creating the application object");
    return std::make_unique<AppDelegate>();
}

engine::HeadlessRunner::Hooks headlessHooks() {
    engine::HeadlessRunner::Hooks hooks;
    hooks.requestScene = [](int type, int arg) {
        GameController::getInstance()->createScene(type, arg, 0);
    };
    hooks.sceneState = [] {
        const auto* gc = GameController::getInstance();
        return nlohmann::json{{"current", gc->currentSceneType},
                              {"previous", gc->previousSceneType}};
    };
    return hooks;
}

}  // namespace game
