#pragma once

#include <optional>
#include <set>
#include <string>

namespace game {

// How a saved key merges when this run's value meets one in the file that the run did not see
// when it set its own: the file was out of reach at launch or in play, or another copy of the
// game wrote it meanwhile. Progress never falls, a start counts on top of the file's starts, a
// setting the player changed in this run wins and any other takes the file's, and a rating once
// done stays done.
class SavedValueMerge {
  public:
    // `base`: the file's value as this run last saw it; `ours`: what the run set since;
    // `theirs`: what the file holds; `changedSettings`: the switches the player changed.
    static std::string merge(const std::string& key, const std::optional<std::string>& base,
                             const std::string& ours, const std::string& theirs,
                             const std::set<std::string>& changedSettings);
};

}  // namespace game
