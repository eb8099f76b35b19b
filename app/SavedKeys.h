#pragma once

#include <cstdio>
#include <string>

namespace game {

// Every key the game keeps in the store, spelled as saved.
namespace keys {
inline constexpr const char* kLevel = "level";
inline constexpr const char* kSfxEnabled = "isSFXEnable";
inline constexpr const char* kBgmEnabled = "isBGMEnable";
inline constexpr const char* kVibrateEnabled = "isVibrateEnable";
inline constexpr const char* kGameCounter = "gameCounter";
inline constexpr const char* kRateDone = "RateDone";

// Best score of one stage of a level: "%d_sub_score%d" with the level and stage numbers.
inline std::string subScoreKey(int level, int stage) {
    char key[40];
    std::snprintf(key, sizeof key, "%d_sub_score%d", level, stage);
    return key;
}
}  // namespace keys

}  // namespace game
