#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/LevelNames.h"
#include "tools/levelkit/Problem.h"
#include "tools/levelkit/StageGeometry.h"

namespace levelkit {

// Checks every stage a folder of level files holds, as a player would meet it.
class LevelChecker {
  public:
    struct Options {
        std::string dir;
        // Where the stages' shared art is (the HUD, the hit area, the list slots); empty: `dir`.
        std::string artDir;
        int firstLevel = 1;
        int lastLevel = game::LevelNames::kLastLevel;
        unsigned jobs = 0;  // 0: one per core
        // The art's measures when known already (a caller that checks many folders); else they
        // are taken from the art.
        std::shared_ptr<const StageGeometry> geometry;
    };

    struct Result {
        std::shared_ptr<const StageGeometry> geometry;
        std::vector<StageResult> stages;  // by level, the hidden-object stage first
        double seconds = 0;

        size_t problems() const;
        size_t faultyStages() const;
    };

    // nullopt, with the reason in `problem`, when nothing could be checked: no such folder, no
    // stage art to measure the HUD with.
    static std::optional<Result> run(const Options& options, std::string* problem);
};

}  // namespace levelkit
