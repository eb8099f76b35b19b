#pragma once

#include <memory>
#include <optional>
#include <string>

#include <SDL2/SDL.h>

#include "engine/hosts/HostOptions.h"
#include "engine/hosts/SdlWindow.h"

namespace engine {

class Application;

// Runs an application in an SDL window on the real clock: mouse, touch screen, wheel and keys
// as input, SDL_mixer for sound, the player's store on disk.
class DesktopHost {
  public:
    // Frame steps longer than this (after a stall, a drag of the window) are cut to it, so the
    // game never jumps ahead.
    static constexpr double kMaxFrameStep = 0.1;

    DesktopHost(Application& app, HostOptions options);
    ~DesktopHost();
    DesktopHost(const DesktopHost&) = delete;
    DesktopHost& operator=(const DesktopHost&) = delete;

    // Why no window can open here, or nullopt; the video system then stays started for run().
    static std::optional<std::string> displayProblem();
    // $XDG_DATA_HOME/FOLDER/player.db, else ~/.local/share/FOLDER/player.db; empty when neither
    // variable is set.
    static std::string defaultStorePath(const std::string& folder);

    // Opens the window, launches the application and runs frames until the window is closed or
    // the game ends. Returns the process exit status.
    int run();

  private:
    bool openWindow();
    void openStore();
    void handleEvent(const SDL_Event& event);
    void step(double seconds);
    void shutDown();

    Application& app_;
    HostOptions options_;
    SdlWindow window_;
    bool quitRequested_ = false;
};

}  // namespace engine
