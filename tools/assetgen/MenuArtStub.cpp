/*
 * Gives the menu, font, sound and particle functions empty bodies, and reports success for the
 * contact sheet without making one.
 */
#include "tools/assetgen/Generators.h"

namespace assetgen {
void addMenuJobs(JobList&, const GeneratorOptions&) {}
void addFontJobs(JobList&, const GeneratorOptions&) {}
void addSoundJobs(JobList&, const GeneratorOptions&) {}
void addParticleJobs(JobList&, const GeneratorOptions&) {}
bool writeContactSheet(const GeneratorOptions&) { return true; }
}  // namespace assetgen
