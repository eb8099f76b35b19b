/*
 * Runs the game as a separate process through the shell and gathers what it left behind. The
 * script, the output and the default store live in one temp folder that goes when run() returns,
 * so everything is read into the result first. findNode() then searches the parsed dumps.
 */
#include "support/GameRun.h"

#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "support/TestPaths.h"
#include "support/TestSupport.h"

namespace testsupport {
namespace {

std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string quote(const std::string& s) {
    // Inside single quotes the shell leaves everything alone but the quote itself, so that one
    // closes, is escaped and reopens: it's becomes 'it'\''s'.
    std::string q = "'";
    for (const char c : s) {
        q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return q + "'";
}

}  // namespace

GameRun GameRun::run(const std::string& script, const std::vector<std::string>& options) {
    TempDir dir;
    writeFile(dir.file("run.script"), script);
    std::string cmd = quote(gameBinary()) + " --headless --script " + quote(dir.file("run.script"));
    bool hasStore = false;
    for (const auto& o : options) {
        hasStore = hasStore || o == "--store";
        cmd += " " + quote(o);
    }
    if (!hasStore) {
        cmd += " --store " + quote(dir.file("store.db"));
    }
    cmd += " > " + quote(dir.file("out")) + " 2> " + quote(dir.file("err"));
    GameRun r;
    const int raw = std::system(cmd.c_str());
    // A game killed by a signal has no exit code and reports -1.
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    r.out = readAll(dir.file("out"));
    r.err = readAll(dir.file("err"));
    std::istringstream lines(r.out);
    std::string line;
    while (std::getline(lines, line)) {
        if (!line.empty() && line[0] == '{') {
            // With exceptions off, a broken line becomes a discarded value that still takes its
            // place in dumps.
            r.dumps.push_back(nlohmann::json::parse(line, nullptr, false));
        }
    }
    return r;
}

const nlohmann::json* findNode(const nlohmann::json& node, const std::string& name) {
    if (!node.is_object()) {
        return nullptr;
    }
    // Parents are tried before their children. The pointer leads into the caller's tree and lives
    // only as long as it.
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
