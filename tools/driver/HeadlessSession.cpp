/*
 * Hosts the game inside a tool's process, feeding it script lines and reading its state back.
 * run() parses a line and hands it to the runner; dump() gets the state as the runner's JSON,
 * while look() gathers it from the director, the store and the request log and builds a DumpTree
 * from the live scene. Those three are reached as single shared instances, so two sessions alive
 * together would see the same ones.
 */
#include "tools/driver/HeadlessSession.h"

#include "app/GameController.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/hosts/HeadlessRunner.h"
#include "engine/hosts/ScriptCommand.h"
#include "engine/hosts/StateDump.h"
#include "engine/services/HostRequestLog.h"
#include "engine/services/KeyValueStore.h"
#include "host/AppMain.h"

namespace tools {

HeadlessSession::HeadlessSession(engine::HostOptions options) : options_(std::move(options)) {
    options_.headless = true;
    // The same order as the game's own main: the seed goes in before the controller exists.
    game::GameController::setRandomSeedOverride(options_.seed);
    app_ = game::createApplication();
    engine::HeadlessRunner::Hooks hooks = game::headlessHooks();
    // Copied out before the hooks are moved into the runner, since look() needs it as well.
    sceneState_ = hooks.sceneState;
    runner_ = std::make_unique<engine::HeadlessRunner>(*app_, options_, std::move(hooks));
}

// The runner was built on a reference to the application, so it has to go first.
HeadlessSession::~HeadlessSession() {
    runner_.reset();
    app_.reset();
}

std::optional<std::string> HeadlessSession::run(const std::string& line) {
    std::vector<engine::ScriptCommand> commands;
    if (auto problem = engine::ScriptCommand::parseScript(line, commands)) {
        return problem;
    }
    runner_->run(commands, out_, err_);
    // Only screenshots print, and only on failure; keep nothing between lines.
    out_.str({});
    err_.str({});
    return std::nullopt;
}

nlohmann::json HeadlessSession::dump() {
    return runner_->dump();
}

DumpTree HeadlessSession::look() {
    engine::Director* director = engine::Director::getInstance();
    if (!director->getRunningScene()) {
        runner_->dump();  // launches the game, as a dump line would
    }
    DumpTree::State state;
    state.time = engine::StateDump::tidy(director->getTotalTime());
    state.ended = director->isEnded();
    const nlohmann::json scene = sceneState_();
    state.current = scene.value("current", -1);
    state.previous = scene.value("previous", -1);
    state.stage = scene.value("stage", "");
    const auto& values = engine::KeyValueStore::getInstance().sessionValues();
    // The map is copied only when a value has changed. A change makes a new map and leaves the old
    // one alone, so trees from earlier looks keep the store as they saw it.
    if (!store_ || *store_ != values) {
        store_ = std::make_shared<const DumpTree::Store>(values);
    }
    state.store = store_;
    for (const auto& request : engine::HostRequestLog::getInstance().take()) {
        state.hostOps.push_back(request.name);
    }
    // Leaves room for a quarter more nodes than last time: after a tree of 400 it reserves 500.
    // The first look reserves nothing.
    DumpTree tree(director->getRunningScene(), std::move(state), lastNodes_ + lastNodes_ / 4);
    lastNodes_ = tree.nodes().size();
    return tree;
}

const engine::Scene* HeadlessSession::runningScene() const {
    return engine::Director::getInstance()->getRunningScene();
}

double HeadlessSession::gameTime() const {
    return engine::Director::getInstance()->getTotalTime();
}

bool HeadlessSession::ended() const {
    return engine::Director::getInstance()->isEnded();
}

std::string HeadlessSession::replayArguments() const {
    std::string args = "--headless";
    if (options_.seed) {
        args += " --seed " + std::to_string(*options_.seed);
    }
    const auto w = int(options_.frameSize.width);
    const auto h = int(options_.frameSize.height);
    // The frame is written out only when it is not 1024 x 768: a frame of 1280 x 720 adds "
    // --frame 1280x720".
    if (w != 1024 || h != 768) {
        args += " --frame " + std::to_string(w) + "x" + std::to_string(h);
    }
    return args;
}

}  // namespace tools
