// Throws a seeded random stream of input at the headless game and checks after every event that
// the game still keeps its rules; stops at the first event that breaks one, with a script that
// replays the run up to it.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "engine/hosts/HostOptions.h"
#include "host/BuildPaths.h"
#include "tools/monkey/InvariantChecker.h"
#include "tools/monkey/MonkeyRun.h"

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

using Options = tools::MonkeyRun::Options;

std::vector<std::string> split(const std::string& text, char by) {
    std::vector<std::string> out;
    std::stringstream in(text);
    std::string part;
    while (std::getline(in, part, by)) {
        // Empty parts are dropped, so "a,,b" gives two names.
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
    // Reads up to the first line that is no comment. A file that cannot be opened adds no
    // arguments here; readReplay reports it later.
    while (std::getline(in, line) && line.rfind('#', 0) == 0) {
        if (line.rfind("# monkey ", 0) != 0) {
            continue;
        }
        for (const std::string& word : split(line.substr(9), ' ')) {
            const size_t eq = word.find('=');
            if (eq != std::string::npos) {
                // "seed=7" becomes the two arguments `--seed` and `7`, the same form the command
                // line gives.
                hostArgs.push_back("--" + word.substr(0, eq));
                hostArgs.push_back(word.substr(eq + 1));
            }
        }
    }
}

// Fills `o` and returns 0, or prints the trouble and returns 2. Host options are gathered in the
// loop and parsed together after it, because a replayed script's header may add to them; the
// defaults that depend on the result come last.
int parseOptions(const std::vector<std::string>& args, Options& o) {
    o.host.assetDir = game::defaultAssetDir();
    o.host.seed = 1;
    std::vector<std::string> hostArgs;
    bool seedGiven = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        const bool hasValue = i + 1 < args.size();
        // `--list` and `--keep-going` take no value, so they are tested before the check that one
        // follows. The options below that check can then read args[i + 1].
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
            // strtol leaves `end` at the first character it did not use, so "12x" is refused, as
            // is a negative count.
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
            // Becomes an ordinary store line: `--level 12` gives "set level 12", the same as
            // `--set level=12`. A replay takes its store lines from the script and does not read
            // the preamble.
            o.preamble.push_back("set level " + args[++i]);
        } else if (a == "--set") {
            const std::string& kv = args[++i];
            // Split at the first `=`, so the text may hold more of them: "a=b=c" gives the line
            // "set a b=c". An empty key is refused, an empty text is not.
            const size_t eq = kv.find('=');
            if (eq == std::string::npos || eq == 0) {
                std::cerr << "monkey: --set wants KEY=TEXT, got '" << kv << "'\n";
                return 2;
            }
            o.preamble.push_back("set " + kv.substr(0, eq) + " " + kv.substr(eq + 1));
        } else if (a == "--off") {
            for (const std::string& name : split(args[++i], ',')) {
                // A misspelt name is refused, as it would otherwise leave the rule on without a
                // word.
                const auto& all = tools::InvariantChecker::names();
                if (std::find(all.begin(), all.end(), name) == all.end()) {
                    std::cerr << "monkey: no invariant '" << name << "' (see --list)\n";
                    return 2;
                }
                o.off.insert(name);
            }
        } else if (a == "--seed" || a == "--frame" || a == "--assets" || a == "--store") {
            // Both flags stick: once a seed or a store was given, later options do not undo that.
            seedGiven = seedGiven || a == "--seed";
            o.ownStore = o.ownStore && a != "--store";
            hostArgs.push_back(a);
            hostArgs.push_back(args[++i]);
        } else {
            std::cerr << "monkey: bad argument '" << a << "'\n" << kUsage;
            return 2;
        }
    }
    // A seed on the command line turns the header off as a whole, its frame included. Otherwise
    // the header's arguments go in front, so those from the command line come after them.
    if (!o.replay.empty() && !seedGiven) {
        std::vector<std::string> fromHeader;
        readHeader(o.replay, fromHeader);
        hostArgs.insert(hostArgs.begin(), fromHeader.begin(), fromHeader.end());
    }
    if (auto problem = engine::HostOptions::parse(hostArgs, o.host)) {
        std::cerr << "monkey: " << *problem << '\n' << kUsage;
        return 2;
    }
    // Needs the parsed seed: seed 7 gives "monkey-7.script".
    if (o.script.empty()) {
        o.script = "monkey-" + std::to_string(*o.host.seed) + ".script";
    }
    // The process id keeps runs going at the same time on one machine from sharing a store file.
    if (o.ownStore) {
        o.host.storePath = (std::filesystem::temp_directory_path() /
                            ("hs-monkey-" + std::to_string(::getpid()) + ".db"))
                               .string();
    }
    return 0;
}

void removeStore(const std::string& path) {
    // SQLite keeps its rollback journal, write-ahead log and shared memory in files next to the
    // database; one left behind could be taken for part of a new database of the same name.
    // Passing an error code keeps a failed removal from throwing.
    for (const char* suffix : {"", "-journal", "-wal", "-shm"}) {
        std::error_code ignored;
        std::filesystem::remove(path + suffix, ignored);
    }
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    if (const int status = parseOptions({argv + 1, argv + argc}, o)) {
        return status;
    }
    if (o.ownStore) {
        // An earlier process with the same id may have left its store behind.
        removeStore(o.host.storePath);
    }
    // Copied out before `o` is moved from.
    const std::string store = o.host.storePath;
    const bool ownStore = o.ownStore;
    // The temporary MonkeyRun is destroyed at the end of this statement, and its session with it,
    // before the store file is removed below.
    const int status = tools::MonkeyRun(std::move(o)).run();
    if (ownStore) {
        removeStore(store);
    }
    return status;
}
