#include "tools/assetgen/FontInstaller.h"

#include <cstdio>
#include <filesystem>

#include "tools/assetgen/Generators.h"

namespace assetgen {
namespace {

namespace fs = std::filesystem;

bool copy(const std::string& from, const std::string& to) {
    std::error_code ec;
    fs::copy_file(from, to, fs::copy_options::overwrite_existing, ec);
    if (ec) {
        std::fprintf(stderr, "assetgen: cannot copy %s to %s: %s\n", from.c_str(), to.c_str(),
                     ec.message().c_str());
        return false;
    }
    return true;
}

}  // namespace

// Built on the first call and kept until the program ends. addFontJobs relies on that, because its
// jobs hold references to these entries.
const std::vector<FontInstaller::FontSource>& FontInstaller::sources() {
    static const std::vector<FontSource> kSources = {
        {"Roboto-Medium.ttf",
         {"/usr/share/fonts/truetype/roboto/unhinted/RobotoTTF/Roboto-Medium.ttf",
          "/usr/share/fonts/truetype/roboto/hinted/Roboto-Medium.ttf",
          "/usr/share/fonts/truetype/roboto/unhinted/Roboto-Medium.ttf"},
         "/usr/share/doc/fonts-roboto-unhinted/copyright"},
        // Liberation Sans has Arial's metrics, so text laid out for Arial keeps its width.
        {"arial.ttf",
         {"/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf",
          "/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf"},
         "/usr/share/doc/fonts-liberation2/copyright"},
        // The labels on level boxes and titles want a heavy, slanted display face.
        {"montrocsemital.ttf",
         {"/usr/share/fonts/truetype/liberation2/LiberationSans-BoldItalic.ttf",
          "/usr/share/fonts/truetype/liberation/LiberationSans-BoldItalic.ttf"},
         "/usr/share/doc/fonts-liberation2/copyright"},
    };
    return kSources;
}

// Swaps the extension, so arial.ttf gives arial.LICENSE.txt.
std::string FontInstaller::licenceName(const std::string& assetName) {
    return fs::path(assetName).stem().string() + ".LICENSE.txt";
}

// The first existing candidate settles the result: if copying it fails, later paths are not tried
// and the licence is not copied, as && stops there.
bool FontInstaller::install(const FontSource& source, const std::string& outDir) {
    for (const std::string& candidate : source.candidates) {
        if (fs::exists(candidate)) {
            return copy(candidate, outDir + "/" + source.assetName) &&
                   copy(source.licence, outDir + "/" + licenceName(source.assetName));
        }
    }
    // Needs at least one candidate, since front names the first; with three paths the message says
    // 2 more.
    std::fprintf(stderr, "assetgen: no font for %s (looked for %s and %zu more)\n",
                 source.assetName.c_str(), source.candidates.front().c_str(),
                 source.candidates.size() - 1);
    return false;
}

void addFontJobs(JobList& jobs, const GeneratorOptions& options) {
    for (const FontInstaller::FontSource& source : FontInstaller::sources()) {
        // options is captured by value, so the job can outlive the caller's object.
        jobs.push_back({source.assetName, [&source, options] {
                            return FontInstaller::install(source, options.outDir);
                        }});
    }
}

}  // namespace assetgen
