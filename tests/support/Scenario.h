#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/GameRun.h"

namespace testsupport {

// A headless run built up line by line. Each dump() replays the whole script from the start
// with the same seed, so a test can look at the state, then decide what to do next.
class Scenario {
  public:
    explicit Scenario(std::vector<std::string> options = {"--seed", "7"});

    Scenario& add(const std::string& line);
    Scenario& wait(double seconds);
    Scenario& tap(float x, float y);
    // A dump in the script that is not looked at: the next dump's audio and host calls are
    // only those made after this point.
    Scenario& mark() { return add("dump"); }
    // Runs everything so far plus a dump; fails the test on a bad exit.
    nlohmann::json dump();
    const GameRun& lastRun() const { return last_; }

  private:
    std::vector<std::string> options_;
    std::string script_;
    GameRun last_;
};

// Node lookups in a dump.
const nlohmann::json& node(const nlohmann::json& dump, const std::string& name);
bool hasNode(const nlohmann::json& dump, const std::string& name);
std::vector<std::string> ops(const nlohmann::json& calls);

}  // namespace testsupport
