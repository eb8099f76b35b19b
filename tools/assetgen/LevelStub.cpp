/*
 * Satisfies both level job declarations with bodies that add no jobs.
 */
#include "tools/assetgen/Generators.h"

namespace assetgen {
void addHiddenLevelJobs(JobList&, const GeneratorOptions&) {}
void addDifferenceLevelJobs(JobList&, const GeneratorOptions&) {}
}  // namespace assetgen
