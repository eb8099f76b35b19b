#pragma once

#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/hosts/HostOptions.h"

namespace engine {
class Application;
class HeadlessRunner;
class Scene;
}  // namespace engine

namespace tools {

// The game run in this process exactly as `game --headless` runs it, but one script line at a
// time, so that a tool can look at the state between lines. The lines it ran, written out as a
// script, replay the session with the ordinary runner given replayArguments().
class HeadlessSession {
  public:
    explicit HeadlessSession(engine::HostOptions options);
    ~HeadlessSession();
    HeadlessSession(const HeadlessSession&) = delete;
    HeadlessSession& operator=(const HeadlessSession&) = delete;

    // Runs one script line; on a malformed line runs nothing and returns the runner's complaint.
    std::optional<std::string> run(const std::string& line);
    // What a `dump` line would print at this point (and, like it, takes the audio and host calls
    // made since the previous dump). Launches the game if no line has yet.
    nlohmann::json dump();

    // The scene on screen. The next scene is built while the old one still lives, so a change of
    // address between two looks is a new scene.
    const engine::Scene* runningScene() const;
    double gameTime() const;
    bool ended() const;

    // The runner's options that make a replay of the lines behave as this session.
    std::string replayArguments() const;

  private:
    engine::HostOptions options_;
    std::unique_ptr<engine::Application> app_;
    std::unique_ptr<engine::HeadlessRunner> runner_;
    std::ostringstream out_;
    std::ostringstream err_;
};

}  // namespace tools
