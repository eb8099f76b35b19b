#pragma once

namespace game {

// Every key the game keeps in the store, spelled as saved.
namespace keys {
inline constexpr const char* kLevel = "level";
inline constexpr const char* kSubScoreFormat = "%d_sub_score%d";  // level number, stage number
inline constexpr const char* kSfxEnabled = "isSFXEnable";
inline constexpr const char* kBgmEnabled = "isBGMEnable";
inline constexpr const char* kVibrateEnabled = "isVibrateEnable";
inline constexpr const char* kGameCounter = "gameCounter";
inline constexpr const char* kRateDone = "RateDone";
}  // namespace keys

}  // namespace game
