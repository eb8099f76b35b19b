#include "host/AppMain.h"

#include "app/AppDelegate.h"
#include "app/GameController.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/services/Log.h"
#include "stages/StageLayer.h"

namespace game {

std::unique_ptr<engine::Application> createApplication() {
    engine::Log::tagged(engine::LogLevel::Info, "main", "creating the application object");
    return std::make_unique<AppDelegate>();
}

nlohmann::json sceneState() {
    const auto* gc = GameController::getInstance();
    nlohmann::json state{{"current", gc->currentSceneType},
                         {"previous", gc->previousSceneType},
                         {"fileGroup", GameController::fileGroup(gc->currentSceneType)}};
    // The stage on screen, as its panel names it ("12-2"): the panel is built only when the
    // stage ends, and tools that play need to know which stage they are in before that.
    if (const engine::Scene* scene = engine::Director::getInstance()->getRunningScene()) {
        for (const engine::Node* child : scene->getChildren()) {
            if (const auto* stage = dynamic_cast<const StageLayer*>(child)) {
                state["stage"] = stage->stageName();
            }
        }
    }
    return state;
}

engine::HeadlessRunner::Hooks headlessHooks() {
    engine::HeadlessRunner::Hooks hooks;
    hooks.requestScene = [](int type, int arg) {
        GameController::getInstance()->createScene(type, arg, 0);
    };
    hooks.sceneState = sceneState;
    return hooks;
}

}  // namespace game
