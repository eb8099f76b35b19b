// What is written when a run's value meets one the file got without the run seeing it.
#include "app/SavedValueMerge.h"

#include <gtest/gtest.h>

namespace {

struct Merge {
    const char* key;
    std::optional<std::string> base;  // the file's value as the run last saw it
    std::string ours;
    std::string theirs;
    bool playerChanged;  // the key is among the settings the player changed in this run
    std::string written;
};

void PrintTo(const Merge& m, std::ostream* os) {
    *os << m.key << " ours " << m.ours << " theirs " << m.theirs;
}

class SavedValueMergeTest : public testing::TestWithParam<Merge> {};

TEST_P(SavedValueMergeTest, KeepsWhatThePlayerDidAndNeverLowersProgress) {
    const Merge& m = GetParam();
    const std::set<std::string> changed =
        m.playerChanged ? std::set<std::string>{m.key} : std::set<std::string>{};
    EXPECT_EQ(game::SavedValueMerge::merge(m.key, m.base, m.ours, m.theirs, changed), m.written);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, SavedValueMergeTest,
    testing::Values(
        // A run that started from nothing writes its made-up 0 back; another got further.
        Merge{"level", std::nullopt, "0", "4", false, "4"},
        Merge{"level", "4", "5", "4x", false, "5"},
        Merge{"12_sub_score2", "300", "450", "900", false, "900"},
        Merge{"12_sub_score2", "300", "950", "900", false, "950"},
        // This run's one start on top of the two the file counted since.
        Merge{"gameCounter", "2", "3", "4", false, "5"},
        Merge{"gameCounter", std::nullopt, "1", "2", false, "3"},
        Merge{"gameCounter", "2", "3", "2147483647", false, "2147483647"},
        Merge{"isSFXEnable", "isSFXEnabletrue", "isSFXEnablefalse", "isSFXEnabletrue", true,
              "isSFXEnablefalse"},
        // The start's write-back of a default is no change of the player's.
        Merge{"isBGMEnable", std::nullopt, "isBGMEnabletrue", "isBGMEnablefalse", false,
              "isBGMEnablefalse"},
        Merge{"RateDone", "false", "true", "false", false, "true"},
        Merge{"RateDone", std::nullopt, "false", "true", false, "true"},
        Merge{"someOtherKey", "a", "b", "c", false, "b"}));

}  // namespace
