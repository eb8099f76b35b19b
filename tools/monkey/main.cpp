// Throws a seeded random stream of input at the headless game and checks after every event that
// the game still keeps its rules; stops at the first event that breaks one, with a script that
// replays the run up to it.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "engine/hosts/HostOptions.h"
#include "engine/services/Log.h"
#include "tools/driver/DumpTree.h"
#include "tools/driver/HeadlessSession.h"
#include "tools/monkey/InputPlanner.h"
#include "tools/monkey/InvariantChecker.h"
#include "tools/monkey/ScriptWriter.h"

namespace {

const char* kUsage =
    "usage: monkey [--seed N] [--events N] [--script FILE] [--level N] [--set KEY=TEXT]...\n"
    "              [--off NAME[,NAME...]] [--keep-going] [--every N] [--final-dump FILE]\n"
    "              [--store PATH] [--assets DIR] [--frame WxH]\n"
    "       monkey --replay FILE [--seed N] [--frame WxH] [--off ...]\n"
    "  --events      how many events to run (default 20000)\n"
    "  --script      where the replayable script goes (default monkey-SEED.script)\n"
    "  --level N     start from a store whose \"level\" holds N (also --set level=N)\n"
    "  --off         leave these invariants out (see --list)\n"
    "  --keep-going  report every violation and go on instead of stopping at the first\n"
    "  --every N     print a progress line every N events\n"
    "  --final-dump  write the state after the last event there, as a `dump` line prints it\n"
    "  --store       the store file to play in (default a fresh file, removed at the end)\n"
    "  --replay      run a script written by the monkey (or any script) and check it\n"
    "  --list        print the invariants' names\n";

struct Options {
    engine::HostOptions host;
    long events = 20000;
    std::string script;
    std::string replay;
    std::string finalDump;
    std::vector<std::string> preamble;
    std::set<std::string> off;
    bool keepGoing = false;
    long every = 0;
    bool ownStore = true;
};

std::vector<std::string> split(const std::string& text, char by) {
    std::vector<std::string> out;
    std::stringstream in(text);
    std::string part;
    while (std::getline(in, part, by)) {
        if (!part.empty()) {
            out.push_back(part);
        }
    }
    return out;
}

// Seed and frame from the header of a script the monkey wrote: "# monkey seed=N frame=WxH".
void readHeader(const std::string& path, std::vector<std::string>& hostArgs) {
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line) && line.rfind('#', 0) == 0) {
        if (line.rfind("# monkey ", 0) != 0) {
            continue;
        }
        for (const std::string& word : split(line.substr(9), ' ')) {
            const size_t eq = word.find('=');
            if (eq != std::string::npos) {
                hostArgs.push_back("--" + word.substr(0, eq));
                hostArgs.push_back(word.substr(eq + 1));
            }
        }
    }
}

int parseOptions(const std::vector<std::string>& args, Options& o) {
    o.host.assetDir = HS_DEFAULT_ASSET_DIR;
    o.host.seed = 1;
    std::vector<std::string> hostArgs;
    bool seedGiven = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        const bool hasValue = i + 1 < args.size();
        if (a == "--list") {
            for (const std::string& name : tools::InvariantChecker::names()) {
                std::printf("%s\n", name.c_str());
            }
            std::exit(0);
        } else if (a == "--keep-going") {
            o.keepGoing = true;
        } else if (!hasValue) {
            std::cerr << "monkey: bad argument '" << a << "'\n" << kUsage;
            return 2;
        } else if (a == "--events" || a == "--every") {
            char* end = nullptr;
            const long n = std::strtol(args[i + 1].c_str(), &end, 10);
            if (*end != '\0' || n < 0) {
                std::cerr << "monkey: " << a << " wants a count, got '" << args[i + 1] << "'\n";
                return 2;
            }
            (a == "--events" ? o.events : o.every) = n;
            ++i;
        } else if (a == "--script") {
            o.script = args[++i];
        } else if (a == "--replay") {
            o.replay = args[++i];
        } else if (a == "--final-dump") {
            o.finalDump = args[++i];
        } else if (a == "--level") {
            o.preamble.push_back("set level " + args[++i]);
        } else if (a == "--set") {
            const std::string& kv = args[++i];
            const size_t eq = kv.find('=');
            if (eq == std::string::npos || eq == 0) {
                std::cerr << "monkey: --set wants KEY=TEXT, got '" << kv << "'\n";
                return 2;
            }
            o.preamble.push_back("set " + kv.substr(0, eq) + " " + kv.substr(eq + 1));
        } else if (a == "--off") {
            for (const std::string& name : split(args[++i], ',')) {
                const auto& all = tools::InvariantChecker::names();
                if (std::find(all.begin(), all.end(), name) == all.end()) {
                    std::cerr << "monkey: no invariant '" << name << "' (see --list)\n";
                    return 2;
                }
                o.off.insert(name);
            }
        } else if (a == "--seed" || a == "--frame" || a == "--assets" || a == "--store") {
            seedGiven = seedGiven || a == "--seed";
            o.ownStore = o.ownStore && a != "--store";
            hostArgs.push_back(a);
            hostArgs.push_back(args[++i]);
        } else {
            std::cerr << "monkey: bad argument '" << a << "'\n" << kUsage;
            return 2;
        }
    }
    if (!o.replay.empty() && !seedGiven) {
        std::vector<std::string> fromHeader;
        readHeader(o.replay, fromHeader);
        hostArgs.insert(hostArgs.begin(), fromHeader.begin(), fromHeader.end());
    }
    if (auto problem = engine::HostOptions::parse(hostArgs, o.host)) {
        std::cerr << "monkey: " << *problem << '\n' << kUsage;
        return 2;
    }
    if (o.script.empty()) {
        o.script = "monkey-" + std::to_string(*o.host.seed) + ".script";
    }
    if (o.ownStore) {
        o.host.storePath = (std::filesystem::temp_directory_path() /
                            ("hs-monkey-" + std::to_string(::getpid()) + ".db"))
                               .string();
    }
    return 0;
}

void removeStore(const std::string& path) {
    for (const char* suffix : {"", "-journal", "-wal", "-shm"}) {
        std::error_code ignored;
        std::filesystem::remove(path + suffix, ignored);
    }
}

std::string describe(const std::vector<tools::InvariantChecker::Violation>& violations,
                     long event) {
    std::string text;
    for (const auto& v : violations) {
        text += "event " + std::to_string(event) + ": " + v.invariant + ": " + v.what + "\n";
    }
    return text;
}

void printCoverage(const tools::InvariantChecker::Coverage& c,
                   const std::map<std::string, long>& gestures) {
    std::printf("screens:");
    for (const auto& [screen, visits] : c.screens) {
        std::printf(" %s %ld", screen.c_str(), visits);
    }
    std::printf("\noverlays (events spent):");
    for (const auto& [overlay, events] : c.overlays) {
        std::printf(" %s %ld", overlay.c_str(), events);
    }
    auto levels = [](const std::set<std::string>& stages) {
        std::set<int> out;
        for (const std::string& s : stages) {
            out.insert(std::atoi(s.c_str()));
        }
        return out;
    };
    // Levels as runs: 1-13,15,17-20.
    auto runs = [](const std::set<int>& values) {
        std::string text;
        for (auto it = values.begin(); it != values.end();) {
            const int first = *it;
            int last = first;
            while (++it != values.end() && *it == last + 1) {
                last = *it;
            }
            text += (text.empty() ? "" : ",") + std::to_string(first) +
                    (last > first ? "-" + std::to_string(last) : "");
        }
        return text.empty() ? std::string("none") : text;
    };
    std::printf(
        "\nstages entered %zu, cleared %zu; completions %ld, game overs %ld; highest "
        "\"level\" %d\nlevels entered %s\n",
        c.stagesEntered.size(), c.stagesCleared.size(), c.completions, c.gameOvers, c.highestLevel,
        runs(levels(c.stagesEntered)).c_str());
    std::printf("gestures:");
    for (const auto& [kind, count] : gestures) {
        std::printf(" %s %ld;", kind.c_str(), count);
    }
    std::printf("\n");
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    if (const int status = parseOptions({argv + 1, argv + argc}, o)) {
        return status;
    }
    if (o.ownStore) {
        removeStore(o.host.storePath);
    }
    tools::InvariantChecker checker(o.off);
    // Store trouble is a violation; the rest of the log is noise at this rate of events.
    engine::Log::setMinimumLevel(engine::LogLevel::Warning);
    long warnings = 0;
    engine::Log::setSink([&](engine::LogLevel level, std::string_view, std::string_view text) {
        const std::string message(text);
        if (level == engine::LogLevel::Error &&
            message.find("KeyValueStore") != std::string::npos) {
            checker.storeTrouble(message);
        }
        warnings += level >= engine::LogLevel::Warning ? 1 : 0;
    });

    const auto start = std::chrono::steady_clock::now();
    tools::HeadlessSession session(o.host);
    const uint32_t seed = *o.host.seed;
    std::vector<std::string> lines;
    if (!o.replay.empty()) {
        std::ifstream in(o.replay);
        if (!in) {
            std::cerr << "monkey: cannot read '" << o.replay << "'\n";
            return 2;
        }
        for (std::string line; std::getline(in, line);) {
            const std::string bare = line.substr(0, line.find('#'));
            if (bare.find_first_not_of(" \t\r") != std::string::npos &&
                bare.rfind("dump", 0) != 0) {
                lines.push_back(line);
            }
        }
        o.events = 0;
        for (const std::string& line : lines) {
            o.events += line.rfind("set", 0) == 0 ? 0 : 1;
        }
    }

    tools::ScriptWriter script;
    if (o.replay.empty()) {
        if (!script.open(o.script)) {
            std::cerr << "monkey: cannot write '" << o.script << "'\n";
            return 2;
        }
        char header[128];
        std::snprintf(header, sizeof header, "monkey seed=%u frame=%dx%d", seed,
                      int(o.host.frameSize.width), int(o.host.frameSize.height));
        script.comment(header);
        script.comment("replay: game " + session.replayArguments() + " --script " + o.script);
        lines = o.preamble;
    }

    tools::InputPlanner planner(seed, {1024, 768});
    std::deque<std::string> queue;
    std::unique_ptr<tools::DumpTree> before;
    tools::DumpTree now(nlohmann::json::object());
    const void* plannedOn = nullptr;
    size_t next = 0;
    long events = 0;
    long violations = 0;
    std::map<std::string, long> byInvariant;
    std::map<std::string, long> firstAt;
    while (events < o.events) {
        std::string line;
        if (next < lines.size()) {
            line = lines[next++];
        } else {
            if (queue.empty()) {
                const void* scene = session.runningScene();
                queue = planner.plan(now, scene != plannedOn);
                plannedOn = scene;
            }
            line = queue.front();
            queue.pop_front();
        }
        script.line(line);
        if (auto problem = session.run(line)) {
            std::cerr << "monkey: " << *problem << " in '" << line << "'\n";
            return 2;
        }
        // Store lines before the first event go in before the game starts, as in the runner.
        if (line.rfind("set", 0) == 0 && events == 0) {
            continue;
        }
        ++events;
        before = std::make_unique<tools::DumpTree>(std::move(now));
        now = tools::DumpTree(session.dump());
        if (events == 1) {
            before.reset();
        }
        const auto found = checker.check(line, session.runningScene(), before.get(), now);
        if (!found.empty()) {
            violations += long(found.size());
            const std::string text = describe(found, events);
            std::vector<std::string> notes;
            for (const auto& v : found) {
                ++byInvariant[v.invariant];
                firstAt.emplace(v.invariant, events);
                notes.push_back("violation at event " + std::to_string(events) + ", seed " +
                                std::to_string(seed) + ": " + v.invariant + ": " + v.what);
            }
            if (byInvariant[found.front().invariant] <= 3) {
                std::printf("VIOLATION seed %u %s", seed, text.c_str());
                std::printf("  event line: %s\n", line.c_str());
            }
            script.markLast(notes);
            if (!o.keepGoing) {
                break;
            }
        }
        if (session.ended()) {
            std::printf("the game ended itself at event %ld\n", events);
            break;
        }
        if (o.every > 0 && events % o.every == 0) {
            const double s =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            std::printf("%ld events, %.0f s, %.0f events/s, game time %.0f s, \"level\" %d\n",
                        events, s, double(events) / s, session.gameTime(),
                        checker.coverage().highestLevel);
            std::fflush(stdout);
        }
    }
    if (violations == 0) {
        // The replay prints the state the run ended in.
        script.line("dump");
    }
    script.close();
    if (!o.finalDump.empty()) {
        std::ofstream(o.finalDump) << now.json().dump() << '\n';
    }
    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("monkey seed %u: %ld events in %.1f s (%.0f events/s), %.0f s of game time; ", seed,
                events, wall, double(events) / wall, session.gameTime());
    if (violations == 0) {
        std::printf("no violation\n");
    } else {
        std::printf("%ld violations:", violations);
        for (const auto& [name, count] : byInvariant) {
            std::printf(" %s %ld (first at event %ld);", name.c_str(), count, firstAt[name]);
        }
        std::printf("\n");
    }
    printCoverage(checker.coverage(), planner.gestures());
    std::printf("log: %ld warnings and errors\n", warnings);
    if (o.replay.empty()) {
        std::printf("script: %s (replay: game %s --script %s)\n", o.script.c_str(),
                    session.replayArguments().c_str(), o.script.c_str());
    }
    engine::Log::setSink({});
    if (o.ownStore) {
        removeStore(o.host.storePath);
    }
    return violations == 0 ? 0 : 1;
}
