// Writes every asset the game loads into one folder, deterministically from a seed.
#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "tools/assetgen/AssetCatalog.h"
#include "tools/assetgen/Generators.h"

namespace {

// Returns 2 so that main can end with `return usage()`, which keeps a bad command line apart from
// a failed run, which returns 1.
int usage() {
    std::fprintf(stderr, "usage: assetgen --out DIR [--seed N] [--levels FIRST-LAST] [--jobs N]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    assetgen::GeneratorOptions options;
    // hardware_concurrency() may return 0 when the count is unknown, so the maximum guarantees one
    // worker.
    unsigned threads = std::max(1u, std::thread::hardware_concurrency());
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // A flag given last, without its value, matches none of the branches below and ends in
        // usage().
        const bool hasValue = i + 1 < argc;
        if (a == "--out" && hasValue) {
            options.outDir = argv[++i];
        } else if (a == "--seed" && hasValue) {
            options.seed = uint32_t(std::strtoul(argv[++i], nullptr, 10));
        } else if (a == "--jobs" && hasValue) {
            threads = unsigned(std::max(1, std::atoi(argv[++i])));
        } else if (a == "--levels" && hasValue) {
            // Both numbers must parse: "5-9" gives 2 and goes on to the range checks, while "5"
            // gives 1 and is refused.
            if (std::sscanf(argv[++i], "%d-%d", &options.firstLevel, &options.lastLevel) != 2 ||
                options.firstLevel < 1 || options.lastLevel > assetgen::AssetCatalog::kLevelCount ||
                options.firstLevel > options.lastLevel) {
                return usage();
            }
        } else {
            return usage();
        }
    }
    if (options.outDir.empty()) {
        return usage();
    }
    // With an error code the call reports failure through `ec` instead of throwing, and a folder
    // that already exists is not an error.
    std::error_code ec;
    std::filesystem::create_directories(options.outDir, ec);
    if (ec) {
        std::fprintf(stderr, "assetgen: cannot make %s: %s\n", options.outDir.c_str(),
                     ec.message().c_str());
        return 1;
    }
    IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
    const auto start = std::chrono::steady_clock::now();

    // The list is filled completely before a worker starts. After that the threads only index into
    // it, so the vector itself needs no lock.
    assetgen::JobList jobs;
    assetgen::addMenuJobs(jobs, options);
    assetgen::addAppIconJobs(jobs, options);
    assetgen::addFontJobs(jobs, options);
    assetgen::addSoundJobs(jobs, options);
    assetgen::addParticleJobs(jobs, options);
    assetgen::addHiddenLevelJobs(jobs, options);
    assetgen::addDifferenceLevelJobs(jobs, options);

    std::atomic<size_t> next{0};
    std::atomic<int> failures{0};
    std::vector<std::thread> workers;
    for (unsigned t = 0; t < threads; ++t) {
        workers.emplace_back([&] {
            // The atomic increment hands each index to exactly one worker. A slow job holds up
            // only its own thread while the others take the rest.
            for (size_t i = next++; i < jobs.size(); i = next++) {
                if (!jobs[i].run()) {
                    std::fprintf(stderr, "assetgen: job '%s' failed\n", jobs[i].name.c_str());
                    ++failures;
                }
            }
        });
    }
    for (auto& w : workers) {
        w.join();
    }
    // Runs after the joins, and only when no job failed.
    if (failures == 0 && !assetgen::writeContactSheet(options)) {
        ++failures;
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("assetgen: %zu jobs on %u threads in %.1f s%s\n", jobs.size(), threads, seconds,
                failures ? ", with failures" : "");
    IMG_Quit();
    // A run with failures leaves here, before the level list and the stamp are written.
    if (failures) {
        return 1;
    }
    std::ofstream(std::filesystem::path(options.outDir) / assetgen::AssetCatalog::kLevelListFile)
        << assetgen::AssetCatalog::levelList(options.firstLevel, options.lastLevel);
    std::ofstream(std::filesystem::path(options.outDir) / "assets.stamp")
        << "seed " << options.seed << "\n";
    return 0;
}
