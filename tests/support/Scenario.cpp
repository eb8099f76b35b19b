/*
 * Collects script lines and hands them to GameRun::run() whenever a test asks for a dump, then
 * offers lookups in the JSON that comes back. Nothing runs until dump() is called.
 */
#include "support/Scenario.h"

#include <gtest/gtest.h>

#include <sstream>

namespace testsupport {

Scenario::Scenario(std::vector<std::string> options) : options_(std::move(options)) {}

Scenario& Scenario::add(const std::string& line) {
    script_ += line + "\n";
    return *this;
}

Scenario& Scenario::wait(double seconds) {
    std::ostringstream s;
    s << "wait " << seconds;
    return add(s.str());
}

Scenario& Scenario::tap(float x, float y) {
    std::ostringstream s;
    s << "tap " << x << " " << y;
    return add(s.str());
}

nlohmann::json Scenario::dump() {
    // The closing dump goes into a copy, so script_ doesn't gain a line and later runs aren't
    // split by it.
    last_ = GameRun::run(script_ + "dump\n", options_);
    EXPECT_EQ(last_.status, 0) << last_.err;
    if (last_.dumps.empty()) {
        ADD_FAILURE() << "no dump: " << last_.err;
        return nlohmann::json::object();
    }
    return last_.dumps.back();
}

const nlohmann::json& node(const nlohmann::json& dump, const std::string& name) {
    // A static empty object lets a failed lookup return a valid reference. A found node is a
    // reference into the dump, so the caller must keep that dump alive.
    static const nlohmann::json missing = nlohmann::json::object();
    const auto* found = findNode(dump.contains("root") ? dump["root"] : dump, name);
    if (!found) {
        ADD_FAILURE() << "no node named " << name;
        return missing;
    }
    return *found;
}

bool hasNode(const nlohmann::json& dump, const std::string& name) {
    return findNode(dump.contains("root") ? dump["root"] : dump, name) != nullptr;
}

std::vector<std::string> ops(const nlohmann::json& calls) {
    std::vector<std::string> out;
    for (const auto& c : calls) {
        // Joins the parts that are present: op "play" with file "a.ogg" and arg 1 gives
        // "play:a.ogg:1".
        std::string op = c.value("op", "");
        if (c.contains("file")) {
            op += ":" + c["file"].get<std::string>();
        }
        if (c.contains("arg")) {
            op += ":" + std::to_string(c["arg"].get<int>());
        }
        out.push_back(op);
    }
    return out;
}

}  // namespace testsupport
