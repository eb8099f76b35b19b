// The game's entry point in a browser page: the page passes its query as options (?seed=N).
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "app/GameController.h"
#include "engine/hosts/HostOptions.h"
#include "engine/hosts/web/WebHost.h"
#include "host/AppMain.h"

namespace {

// The browser's folder kept in IndexedDB, and the assets the page downloads before the game.
constexpr const char* kStorePath = "/persist/player.db";
constexpr const char* kAssetDir = "/assets";

}  // namespace

int main(int argc, char** argv) {
    engine::WebHost::logToConsole();
    engine::HostOptions options;
    options.assetDir = kAssetDir;
    options.storePath = kStorePath;
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (auto problem = engine::HostOptions::parse(args, options)) {
        std::cerr << *problem << '\n';
        return 2;
    }
    game::GameController::setRandomSeedOverride(options.seed);
    // Both outlive main: the browser runs the frames after it returns.
    static std::unique_ptr<engine::Application> app = game::createApplication();
    engine::WebHost::Hooks hooks;
    hooks.sceneState = game::sceneState;
    static engine::WebHost host(*app, options, hooks);
    return host.start() ? 0 : 1;
}
