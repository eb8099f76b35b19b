/*
 * Runs the game through the shell with its files in a fresh temp folder, then collects exit
 * status, both output streams and the JSON dumps. The script must be on disk before the command
 * starts. findNode searches such a dump depth first, a parent before its children.
 */
#include "support/GameRun.h"

#include <sys/wait.h>

#include <cstdlib>
#include <sstream>

#include "support/TestPaths.h"
#include "support/TestSupport.h"

namespace testsupport {

GameRun GameRun::run(const std::string& script, const std::vector<std::string>& options) {
    TempDir dir;
    writeFile(dir.file("run.script"), script);
    std::string cmd =
        shellQuoted(gameBinary()) + " --headless --script " + shellQuoted(dir.file("run.script"));
    bool hasStore = false;
    for (const auto& o : options) {
        hasStore = hasStore || o == "--store";
        cmd += " " + shellQuoted(o);
    }
    // Added only when the caller names no store, so runs that share one keep it.
    if (!hasStore) {
        cmd += " --store " + shellQuoted(dir.file("store.db"));
    }
    cmd += " > " + shellQuoted(dir.file("out")) + " 2> " + shellQuoted(dir.file("err"));
    GameRun r;
    const int raw = std::system(cmd.c_str());
    // The shell passes on the game's exit code; -1 means the shell itself did not exit normally.
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    r.out = testsupport::readFile(dir.file("out"));
    r.err = testsupport::readFile(dir.file("err"));
    std::istringstream lines(r.out);
    std::string line;
    while (std::getline(lines, line)) {
        if (!line.empty() && line[0] == '{') {
            // With exceptions off, a malformed line becomes a discarded value that still counts as
            // a dump.
            r.dumps.push_back(nlohmann::json::parse(line, nullptr, false));
        }
    }
    return r;
}

const nlohmann::json* findNode(const nlohmann::json& node, const std::string& name) {
    if (!node.is_object()) {
        return nullptr;
    }
    if (node.value("name", "") == name) {
        return &node;
    }
    if (node.contains("children")) {
        for (const auto& child : node["children"]) {
            if (const auto* found = findNode(child, name)) {
                return found;
            }
        }
    }
    return nullptr;
}

}  // namespace testsupport
