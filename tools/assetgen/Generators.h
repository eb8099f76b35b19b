#pragma once

#include "tools/assetgen/Job.h"

namespace assetgen {

// Each adds the jobs that write one family of assets into options.outDir.
void addMenuJobs(JobList& jobs, const GeneratorOptions& options);      // menus, buttons, overlays
void addAppIconJobs(JobList& jobs, const GeneratorOptions& options);   // the web page's icons
void addFontJobs(JobList& jobs, const GeneratorOptions& options);      // the three TrueType fonts
void addSoundJobs(JobList& jobs, const GeneratorOptions& options);     // effects and music (MP3)
void addParticleJobs(JobList& jobs, const GeneratorOptions& options);  // emitter plists + textures
void addHiddenLevelJobs(JobList& jobs,
                        const GeneratorOptions& options);  // pictures, atlases, points
void addDifferenceLevelJobs(JobList& jobs,
                            const GeneratorOptions& options);  // two-part pictures, points
// Runs after every other job: a contact sheet of what was made, for looking at by eye.
bool writeContactSheet(const GeneratorOptions& options);

}  // namespace assetgen
