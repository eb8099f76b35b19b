// levelkit: turns a studio's art into the files the game reads, and checks every level as a
// player meets it. See the README's "The level kit".
#include <SDL2/SDL_image.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/LevelNames.h"
#include "host/BuildPaths.h"
#include "tools/levelkit/DifferenceImport.h"
#include "tools/levelkit/HiddenImport.h"
#include "tools/levelkit/HtmlReport.h"
#include "tools/levelkit/LevelChecker.h"
#include "tools/levelkit/StageGeometry.h"

namespace {

constexpr int kLastLevel = game::LevelNames::kLastLevel;

// Returns 2, the status for a command that could not run, so that callers can pass it straight on
// as the exit code; 1 is kept for runs that found problems or failed to import.
int usage() {
    std::fputs(
        "usage: levelkit check DIR [--art DIR] [--levels FIRST-LAST] [--report FILE] [--jobs N]\n"
        "                          [--quiet]\n"
        "       levelkit import differences LEFT RIGHT --level N --out DIR [--art DIR]\n"
        "       levelkit import hidden PLACES.json --out DIR [--level N] [--art DIR]\n"
        "       levelkit import thumbnails DIR [--levels FIRST-LAST] [--art DIR]\n",
        stderr);
    return 2;
}

// The defaults carry meaning further on: an empty `art` lets artFor() choose, and `level` 0 stands
// for no level given.
struct Arguments {
    std::vector<std::string> positional;
    std::string art, report = "levelkit-report.html", out;
    int firstLevel = 1, lastLevel = kLastLevel, level = 0;
    unsigned jobs = 0;
    bool quiet = false;

    // False on the first option it does not accept. An option that needs a value but comes last
    // fails its own test, falls through to the dash test and is refused there, so "--out" alone
    // never becomes a positional.
    bool parse(int argc, char** argv, int from) {
        for (int i = from; i < argc; ++i) {
            const std::string a = argv[i];
            const bool hasValue = i + 1 < argc;
            if (a == "--art" && hasValue) {
                art = argv[++i];
            } else if (a == "--report" && hasValue) {
                report = argv[++i];
            } else if (a == "--out" && hasValue) {
                out = argv[++i];
            } else if (a == "--jobs" && hasValue) {
                // atoi gives 0 for text that is no number, and the floor of 1 applies to that too,
                // so `jobs` stays 0 only when the option is absent.
                jobs = unsigned(std::max(1, std::atoi(argv[++i])));
            } else if (a == "--level" && hasValue) {
                level = std::atoi(argv[++i]);
                // An explicit 0 or a word is refused here, which keeps 0 free to mean that no
                // level was given.
                if (level < 1 || level > kLastLevel) {
                    return false;
                }
            } else if (a == "--levels" && hasValue) {
                // Both numbers must be read: "5-9" passes, while "5" yields one match and is
                // refused. Ends that are out of range or reversed are refused as well.
                if (std::sscanf(argv[++i], "%d-%d", &firstLevel, &lastLevel) != 2 ||
                    firstLevel < 1 || lastLevel > kLastLevel || firstLevel > lastLevel) {
                    return false;
                }
            } else if (a == "--quiet") {
                quiet = true;
            } else if (!a.empty() && a[0] == '-') {
                return false;
            } else {
                positional.push_back(a);
            }
        }
        return true;
    }

    // The stages' shared art: as given, the folder itself when it holds it, or the build's.
    std::string artFor(const std::string& dir) const {
        if (!art.empty()) {
            return art;
        }
        return levelkit::StageGeometry::hasArt(dir) ? dir : game::defaultAssetDir();
    }
};

// Exit status: 0 when no problem was found, 1 when there are problems or no stages at all, 2 when
// the arguments, the check itself or the report fail.
int check(const Arguments& args) {
    if (args.positional.size() != 1) {
        return usage();
    }
    levelkit::LevelChecker::Options options;
    options.dir = args.positional[0];
    options.artDir = args.artFor(options.dir);
    options.firstLevel = args.firstLevel;
    options.lastLevel = args.lastLevel;
    options.jobs = args.jobs;
    std::string problem;
    const auto result = levelkit::LevelChecker::run(options, &problem);
    if (!result) {
        std::fprintf(stderr, "levelkit: %s\n", problem.c_str());
        return 2;
    }
    // Quiet drops only the line per problem; the report and the closing summary come out either
    // way.
    if (!args.quiet) {
        for (const levelkit::StageResult& s : result->stages) {
            for (const levelkit::Problem& p : s.problems) {
                std::printf("level %d stage %d: %s (%g) in %s%s%s: %s\n", s.level, s.stage,
                            p.name.c_str(), p.number, p.file.c_str(), p.target.empty() ? "" : ", ",
                            p.target.c_str(), p.what.c_str());
            }
        }
    }
    if (!levelkit::HtmlReport::write(*result, options.dir, args.report, &problem)) {
        std::fprintf(stderr, "levelkit: %s\n", problem.c_str());
        return 2;
    }
    std::printf("levelkit: %zu stages checked in %.2f s: %zu problems in %zu stages; report %s\n",
                result->stages.size(), result->seconds, result->problems(), result->faultyStages(),
                args.report.c_str());
    // A folder without levels also has no problems, so without this test it would end in status 0
    // like a faultless one.
    if (result->stages.empty()) {
        std::fprintf(stderr, "levelkit: %s holds no level files\n", options.dir.c_str());
        return 1;
    }
    return result->problems() ? 1 : 0;
}

// The first positional names the kind of import, and each kind requires its exact count of
// positionals. A missing --out, or a missing --level for differences, ends in the usage text
// rather than in a half-run import.
int import(const Arguments& args) {
    if (args.positional.empty()) {
        return usage();
    }
    const std::string& kind = args.positional[0];
    std::string problem;
    bool ok = false;
    std::vector<std::string> notes;
    if (kind == "differences" && args.positional.size() == 3 && args.level && !args.out.empty()) {
        ok = levelkit::DifferenceImport::run(args.positional[1], args.positional[2], args.level,
                                             args.out, args.artFor(args.out), notes, &problem);
    } else if (kind == "hidden" && args.positional.size() == 2 && !args.out.empty()) {
        ok = levelkit::HiddenImport::run(args.positional[1], args.level, args.out,
                                         args.artFor(args.out), notes, &problem);
    } else if (kind == "thumbnails" && args.positional.size() == 2) {
        ok = levelkit::HiddenImport::thumbnails(args.positional[1], args.firstLevel, args.lastLevel,
                                                args.artFor(args.positional[1]), notes, &problem);
    } else {
        return usage();
    }
    // Notes are printed before the outcome is looked at, so those gathered ahead of a failure are
    // shown too.
    for (const std::string& note : notes) {
        std::printf("levelkit: %s\n", note.c_str());
    }
    if (!ok) {
        std::fprintf(stderr, "levelkit: %s\n", problem.c_str());
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        return usage();
    }
    Arguments args;
    const std::string command = argv[1];
    // Parsing starts after the program's name and the command.
    if (!args.parse(argc, argv, 2)) {
        return usage();
    }
    // The decoders are set up before either command runs and released only once its status is
    // known, as both commands work on images.
    IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
    const int status = command == "check"    ? check(args)
                       : command == "import" ? import(args)
                                             : usage();
    IMG_Quit();
    return status;
}
