#pragma once

#include <vector>

#include <nlohmann/json.hpp>

#include "engine/services/HostRequestLog.h"
#include "engine/services/RecordingAudioBackend.h"

namespace engine {

class Node;

// The JSON a `dump` gives of the running game: what a player would see, by member name. Every
// host that offers a dump builds it here, so that tools read the same fields from each.
class StateDump {
  public:
    // {"time", "scene", "ended", "root", "store", "audio", "host"}: the game time, the game's own
    // record of scenes, whether the director has ended, the running scene's tree, every stored
    // value, and the sound calls and host requests given (those made since the last dump).
    static nlohmann::json describeState(nlohmann::json sceneState,
                                        const std::vector<RecordingAudioBackend::Call>& audio,
                                        const std::vector<HostRequest>& host);
    // The director's clock as dumps and records give it.
    static double gameTime();
    static nlohmann::json describeTree(const Node* node);
    // Rounds away float noise (0.1f prints as 0.1) while keeping what a player could tell apart.
    // NaN and infinities are left as they are.
    static double tidy(double value);
    // A number for the dump: tidied, and null when it is not finite, so that a broken value
    // never reads as a plausible one.
    static nlohmann::json number(double value);
};

}  // namespace engine
