/*
 * Settles which value to keep when this run and the file disagree, choosing the rule by the key
 * and keeping this run's value where no rule applies. It works from its arguments alone and writes
 * nothing: storing the result is left to the caller.
 */
#include "app/SavedValueMerge.h"

#include <algorithm>
#include <climits>
#include <cstdint>

#include "app/SavedKeys.h"
#include "engine/services/KeyValueStore.h"

namespace game {
namespace {

int parse(const std::string& text) {
    return engine::KeyValueStore::parseInteger(text);
}

// Compared as numbers, since as text "9" would beat "10"; a tie keeps the file's text.
const std::string& higher(const std::string& ours, const std::string& theirs) {
    return parse(ours) > parse(theirs) ? ours : theirs;
}

bool isSwitch(const std::string& key) {
    return key == keys::kSfxEnabled || key == keys::kBgmEnabled || key == keys::kVibrateEnabled;
}

}  // namespace

std::string SavedValueMerge::merge(const std::string& key, const std::optional<std::string>& base,
                                   const std::string& ours, const std::string& theirs,
                                   const std::set<std::string>& changedSettings) {
    if (key == keys::kLevel || keys::isSubScoreKey(key)) {
        return higher(ours, theirs);
    }
    if (key == keys::kGameCounter) {
        // This run's starts are what it added to the count it saw.
        const int64_t added = int64_t(parse(ours)) - (base ? parse(*base) : 0);
        // With base 5, ours 7 and theirs 9, the run added 2 and the result is 11. A count below
        // its base adds 0, so the file's count never drops.
        const int64_t sum = int64_t(parse(theirs)) + std::max<int64_t>(added, 0);
        return std::to_string(std::clamp<int64_t>(sum, INT_MIN, INT_MAX));
    }
    if (isSwitch(key)) {
        return changedSettings.count(key) ? ours : theirs;
    }
    if (key == keys::kRateDone) {
        return ours == "true" ? ours : theirs;
    }
    return ours;
}

}  // namespace game
