#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace testsupport {

// One headless run of the game executable.
struct GameRun {
    int status = -1;
    std::string out;
    std::string err;
    std::vector<nlohmann::json> dumps;  // one per `dump` line

    // Runs `game --headless` with the script text and the extra options (the store defaults to
    // a fresh file in a temp folder unless --store is given).
    static GameRun run(const std::string& script, const std::vector<std::string>& options = {});
};

// The first node in a dump tree whose name is `name`, or null.
const nlohmann::json* findNode(const nlohmann::json& node, const std::string& name);

}  // namespace testsupport
