/*
 * Runs a whole check: finds the levels, obtains the stage measures, makes one task per stage and
 * gathers the results in level order. Reading that needs the engine's shared caches is done first
 * on the calling thread; the workers then draw tasks from a shared counter. The log routing is set
 * up before the first capture and outlives the workers, because captures receive lines only
 * through it.
 */
#include "tools/levelkit/LevelChecker.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <thread>

#include "tools/levelkit/DifferenceStageCheck.h"
#include "tools/levelkit/HiddenStageCheck.h"
#include "tools/levelkit/LevelFolder.h"
#include "tools/levelkit/LogCapture.h"

namespace levelkit {

size_t LevelChecker::Result::problems() const {
    size_t n = 0;
    for (const StageResult& s : stages) {
        n += s.problems.size();
    }
    return n;
}

size_t LevelChecker::Result::faultyStages() const {
    return size_t(std::count_if(stages.begin(), stages.end(),
                                [](const StageResult& s) { return !s.problems.empty(); }));
}

std::optional<LevelChecker::Result> LevelChecker::run(const Options& options,
                                                      std::string* problem) {
    const auto start = std::chrono::steady_clock::now();
    if (!std::filesystem::is_directory(options.dir)) {
        *problem = options.dir + " is not a folder";
        return std::nullopt;
    }
    LevelFolder folder = LevelFolder::scan(options.dir);
    const auto outOfRange = [&options](int level) {
        return level < options.firstLevel || level > options.lastLevel;
    };
    std::erase_if(folder.hidden, outOfRange);
    std::erase_if(folder.difference, outOfRange);

    LogCapture::Routing routing;
    Result result;
    result.geometry = options.geometry;
    if (!result.geometry) {
        const std::string art = options.artDir.empty() ? options.dir : options.artDir;
        // The HUD is measured on a level the art folder holds whole, so that the list is filled.
        const LevelFolder artLevels = art == options.dir ? folder : LevelFolder::scan(art);
        // The lowest level found serves as the probe, or level 1 when there is none. When the art
        // is in the checked folder itself, the level range has already narrowed the choice.
        const int probeLevel = artLevels.hidden.empty() ? 1 : *artLevels.hidden.begin();
        auto measured = StageGeometry::measure(art, probeLevel, problem);
        if (!measured) {
            return std::nullopt;
        }
        result.geometry = std::make_shared<const StageGeometry>(std::move(*measured));
    }
    const StageCheck check{options.dir, result.geometry.get()};

    // The atlases go through the engine's caches, one at a time on this thread; the pictures
    // and every measure after them on all cores.
    std::vector<HiddenStageCheck::Files> hiddenFiles;
    for (const int level : folder.hidden) {
        // Its lines are never taken, so a warning that no inner capture collects during the read
        // is dropped here.
        LogCapture capture;
        hiddenFiles.push_back(HiddenStageCheck::read(check, level));
    }
    std::vector<std::function<StageResult()>> tasks;
    size_t h = 0;
    for (const int level : folder.hidden) {
        // The pointer stays good because `hiddenFiles` is complete by now and grows no more. The
        // task moves the files out, so it can run only once.
        tasks.push_back([&check, level, files = &hiddenFiles[h++]] {
            return HiddenStageCheck::run(check, level, std::move(*files));
        });
    }
    for (const int level : folder.difference) {
        tasks.push_back([&check, level] { return DifferenceStageCheck::run(check, level); });
    }
    // Sized before the threads start: each worker then writes to its own slot, and no lock is
    // needed.
    result.stages.resize(tasks.size());
    std::atomic<size_t> next{0};
    const unsigned jobs =
        options.jobs ? options.jobs : std::max(1u, std::thread::hardware_concurrency());
    std::vector<std::thread> workers;
    for (unsigned t = 0; t < std::min<size_t>(jobs, tasks.size()); ++t) {
        workers.emplace_back([&] {
            // The decoders' own log lines say what the problems already say.
            LogCapture quiet;
            // The atomic increment hands each index to one worker, so a slow stage holds up only
            // the thread that took it.
            for (size_t i = next++; i < tasks.size(); i = next++) {
                result.stages[i] = tasks[i]();
            }
        });
    }
    for (std::thread& w : workers) {
        w.join();
    }
    // Tasks were queued with the hidden stages first. Levels 1 and 2 with both stages arrive as
    // 1/1, 2/1, 1/2, 2/2 and leave as 1/1, 1/2, 2/1, 2/2.
    std::sort(result.stages.begin(), result.stages.end(), [](const auto& a, const auto& b) {
        return std::tie(a.level, a.stage) < std::tie(b.level, b.stage);
    });
    result.seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return result;
}

}  // namespace levelkit
