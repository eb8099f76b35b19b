#pragma once

#include <functional>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Vec2.h"
#include "engine/hosts/HostOptions.h"
#include "engine/hosts/ScriptCommand.h"

namespace engine {

class Application;
class OffscreenRenderer;
class RecordingAudioBackend;

// Runs the game with no window on a virtual clock of fixed 1/60 s frames, driven by a script,
// printing `dump` lines as JSON.
class HeadlessRunner {
  public:
    // What only the game knows: its scene router and its record of scene types.
    struct Hooks {
        std::function<void(int type, int arg)> requestScene;
        std::function<nlohmann::json()> sceneState;  // {"current":…, "previous":…}
    };

    static constexpr float kFrameStep = 1.0f / 60.0f;

    HeadlessRunner(Application& app, HostOptions options, Hooks hooks);
    ~HeadlessRunner();

    // Runs the script file of the options; returns the process exit status (2: bad script, 1: a
    // command failed, which ends the run).
    int run(std::ostream& out, std::ostream& err);
    // Runs already parsed commands, up to the first that fails (then returns 1).
    int run(const std::vector<ScriptCommand>& commands, std::ostream& out, std::ostream& err);

    nlohmann::json dump();
    // Renders the current frame off-screen at the frame size and writes it as a PNG.
    bool screenshot(const std::string& path);
    void advance(double seconds);

  private:
    void launch();
    // False when the command failed (a screenshot not written, no node to press), with the reason
    // on err.
    bool execute(const ScriptCommand& command, std::ostream& out, std::ostream& err);
    int freeTouchId() const;
    // One finger down for a frame and up again at the same design point.
    void tap(Vec2 at);

    Application& app_;
    HostOptions options_;
    Hooks hooks_;
    RecordingAudioBackend* audio_ = nullptr;  // owned by the audio engine
    std::unique_ptr<OffscreenRenderer> offscreen_;
    bool launched_ = false;
};

}  // namespace engine
