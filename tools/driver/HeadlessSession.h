#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/hosts/HostOptions.h"
#include "tools/driver/DumpTree.h"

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
    // The same state read straight from the running game, without building the dump's JSON:
    // what a tool that looks after every line can afford. Takes the host requests made since the
    // previous look or dump (the audio calls are left for the next dump).
    DumpTree look();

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
    std::function<nlohmann::json()> sceneState_;
    std::ostringstream out_;
    std::ostringstream err_;
    // The store as the last look saw it, shared by every look until it changes.
    std::shared_ptr<const DumpTree::Store> store_;
    size_t lastNodes_ = 0;
};

}  // namespace tools
