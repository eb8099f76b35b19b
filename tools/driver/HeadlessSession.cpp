#include "tools/driver/HeadlessSession.h"

#include "app/GameController.h"
#include "engine/core/Director.h"
#include "engine/hosts/HeadlessRunner.h"
#include "engine/hosts/ScriptCommand.h"
#include "host/AppMain.h"

namespace tools {

HeadlessSession::HeadlessSession(engine::HostOptions options) : options_(std::move(options)) {
    options_.headless = true;
    // The same order as the game's own main: the seed goes in before the controller exists.
    game::GameController::setRandomSeedOverride(options_.seed);
    app_ = game::createApplication();
    runner_ = std::make_unique<engine::HeadlessRunner>(*app_, options_, game::headlessHooks());
}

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
    if (w != 1024 || h != 768) {
        args += " --frame " + std::to_string(w) + "x" + std::to_string(h);
    }
    return args;
}

}  // namespace tools
