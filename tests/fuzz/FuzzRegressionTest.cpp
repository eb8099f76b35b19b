/*
 * Replays stored inputs through the fuzz targets as ordinary tests, so a property that breaks
 * again fails without a fuzzer. Each target is one test parameter, and its name picks its
 * subfolder under both input folders. A Finding thrown by a target becomes a test failure that
 * names the input file.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>

#include "fuzz/FuzzTargets.h"
#include "support/TestPaths.h"

namespace {

namespace fs = std::filesystem;

// The name serves as folder name and as test name, so it may hold only letters, digits and
// underscores, which is what GoogleTest accepts.
struct Target {
    const char* name;
    int (*entry)(const uint8_t*, size_t);
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in Target's namespace;
// without it, failures would print the struct's raw bytes.
void PrintTo(const Target& t, std::ostream* os) {
    *os << t.name;
}

class FuzzRegressionTest : public ::testing::TestWithParam<Target> {};

// The seeds and every input a fuzzer once broke a target with still pass through it.
TEST_P(FuzzRegressionTest, KeptInputsPass) {
    size_t inputs = 0;
    for (const char* folder : {"corpus", "regressions"}) {
        const fs::path dir = fs::path(testsupport::fuzzDir()) / folder / GetParam().name;
        // A target may lack either folder; the count at the end only asks for one input from the
        // two together.
        if (!fs::is_directory(dir)) {
            continue;
        }
        for (const auto& file : fs::directory_iterator(dir)) {
            std::ifstream in(file.path(), std::ios::binary);
            // Stream buffer iterators take every byte as it is, where formatted reading would skip
            // white space.
            const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in),
                                             std::istreambuf_iterator<char>()};
            // Catching the Finding inside the loop lets the remaining inputs run, so one run lists
            // every input that breaks a property.
            try {
                GetParam().entry(bytes.data(), bytes.size());
            } catch (const fuzz::Finding& finding) {
                ADD_FAILURE() << file.path() << ": " << finding.what();
            }
            ++inputs;
        }
    }
    // Without this, a misspelt target name or a missing folder would pass without having tested
    // anything.
    EXPECT_GT(inputs, 0u) << "no seeds for " << GetParam().name;
}

INSTANTIATE_TEST_SUITE_P(Targets, FuzzRegressionTest,
                         ::testing::Values(Target{"plist_reader", fuzz::plistReader},
                                           Target{"sprite_frame_atlas", fuzz::spriteFrameAtlas},
                                           Target{"particle_emitter", fuzz::particleEmitter},
                                           Target{"level_points", fuzz::levelPoints},
                                           Target{"store_value", fuzz::storeValue},
                                           Target{"script_command", fuzz::scriptCommand}),
                         [](const auto& param) { return std::string(param.param.name); });

}  // namespace
