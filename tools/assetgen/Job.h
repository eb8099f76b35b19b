#pragma once

#include <functional>
#include <string>
#include <vector>

#include "app/LevelNames.h"

namespace assetgen {

// One unit of generation, run on a worker thread. Jobs must not share mutable state.
struct Job {
    std::string name;
    std::function<bool()> run;  // false: failed (it printed why)
};

using JobList = std::vector<Job>;

struct GeneratorOptions {
    std::string outDir;
    uint32_t seed = 1;
    int firstLevel = 1;
    int lastLevel = game::LevelNames::kLastLevel;
};

}  // namespace assetgen
