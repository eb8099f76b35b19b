#include "host/AppMain.h"

#include "app/AppDelegate.h"
#include "engine/services/Log.h"

namespace game {

std::unique_ptr<engine::Application> createApplication() {
    engine::Log::tagged(engine::LogLevel::Info, "main", "creating the application object");
    return std::make_unique<AppDelegate>();
}

}  // namespace game
