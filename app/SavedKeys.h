#pragma once

#include <algorithm>
#include <cctype>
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

// A key of that form: digits, "_sub_score", then 1 or 2.
inline bool isSubScoreKey(const std::string& key) {
    static const std::string middle = "_sub_score";
    const size_t at = key.find(middle);
    const auto digit = [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; };
    return at != std::string::npos && at > 0 &&
           std::all_of(key.begin(), key.begin() + long(at), digit) &&
           key.size() == at + middle.size() + 1 && (key.back() == '1' || key.back() == '2');
}
}  // namespace keys

}  // namespace game
