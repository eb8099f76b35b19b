#pragma once

#include <nlohmann/json.hpp>

namespace engine {

class Node;

// The JSON a headless `dump` prints of a node tree: what a player would see, by member name.
class StateDump {
  public:
    static nlohmann::json describeTree(const Node* node);
    // Rounds away float noise (0.1f prints as 0.1) while keeping what a player could tell apart.
    // NaN and infinities are left as they are.
    static double tidy(double value);
    // A number for the dump: tidied, and null when it is not finite, so that a broken value
    // never reads as a plausible one.
    static nlohmann::json number(double value);
};

}  // namespace engine
