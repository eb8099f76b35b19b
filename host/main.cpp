/*
 * Starts the game as a native program, in a window or headless. Defaults are filled in before the
 * command line is parsed over them, and the seed is set before the application is created. The
 * exit code is 2 for bad options, 1 without a display, and otherwise what the host or runner
 * returns.
 */
#include <iostream>
#include <string>
#include <vector>

#include "app/GameController.h"
#include "engine/hosts/DesktopHost.h"
#include "engine/hosts/HeadlessRunner.h"
#include "engine/hosts/HostOptions.h"
#include "host/AppMain.h"
#include "host/BuildPaths.h"

int main(int argc, char** argv) {
    engine::HostOptions options;
    options.assetDir = game::defaultAssetDir();
    options.dataFolder = "hiddenspots";
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (auto problem = engine::HostOptions::parse(args, options)) {
        std::cerr << *problem << '\n' << engine::HostOptions::usage();
        return 2;
    }
    game::GameController::setRandomSeedOverride(options.seed);
    // Declared before the host or runner that refers to it, so it is destroyed after them.
    auto app = game::createApplication();

    if (!options.headless) {
        if (auto problem = engine::DesktopHost::displayProblem()) {
            std::cerr << "No display is available (" << *problem << "), so the game window "
                      << "cannot open. Run the game headless instead:\n"
                      << "  " << argv[0] << " --headless --script FILE\n";
            return 1;
        }
        engine::DesktopHost host(*app, options);
        return host.run();
    }
    engine::HeadlessRunner runner(*app, options, game::headlessHooks());
    return runner.run(std::cout, std::cerr);
}
