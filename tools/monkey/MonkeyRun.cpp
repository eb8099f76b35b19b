/*
 * Plays lines of input into a headless game session one at a time and, after an event, has the
 * checker compare the new state dump with the previous one. Lines come from a script being
 * replayed, or from the preamble and then the planner. Unless replaying, a line is written to the
 * script before it runs. Counts of broken rules collect on the way and feed the summary, while
 * `now_` and `before_` carry the state from one event to the next.
 */
#include "tools/monkey/MonkeyRun.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>

#include "engine/services/Log.h"

namespace tools {
namespace {

// Levels as runs: 1-13,15,17-20.
std::string runs(const std::set<int>& values) {
    std::string text;
    for (auto it = values.begin(); it != values.end();) {
        const int first = *it;
        // The set is sorted, so a run grows while the next value is one more: {1,2,3,5} gives
        // first 1 and last 3, the iterator stops on 5, and the text ends as "1-3,5".
        int last = first;
        while (++it != values.end() && *it == last + 1) {
            last = *it;
        }
        text += (text.empty() ? "" : ",") + std::to_string(first) +
                (last > first ? "-" + std::to_string(last) : "");
    }
    return text.empty() ? std::string("none") : text;
}

// Stages ("12-1") as runs of levels for each kind: "hidden objects 1-13,15; differences 1-12".
std::string stageRuns(const std::set<std::string>& stages) {
    std::set<int> hidden;
    std::set<int> differences;
    for (const std::string& s : stages) {
        const size_t dash = s.find('-');
        // atoi stops at the dash, so "12-1" gives 12. A stage number of 2 goes to the differences,
        // anything else to the hidden objects.
        const int level = std::atoi(s.c_str());
        (dash != std::string::npos && s.substr(dash + 1) == "2" ? differences : hidden)
            .insert(level);
    }
    return "hidden objects " + runs(hidden) + "; differences " + runs(differences);
}

}  // namespace

// Members initialise in the order the header declares them: `o_` comes first, since the others
// read from it and not from the moved `options`, and `seed_` comes before `planner_`. `host.seed`
// must hold a value.
MonkeyRun::MonkeyRun(Options options)
    : o_(std::move(options)),
      start_(std::chrono::steady_clock::now()),
      checker_(o_.off),
      seed_(*o_.host.seed),
      planner_(seed_, {1024, 768}) {
    // Store trouble is a violation; the rest of the log is noise at this rate of events.
    engine::Log::setMinimumLevel(engine::LogLevel::Warning);
    engine::Log::setSink([this](engine::LogLevel level, std::string_view, std::string_view text) {
        const std::string message(text);
        if (level == engine::LogLevel::Error &&
            message.find("KeyValueStore") != std::string::npos) {
            checker_.storeTrouble(message);
        }
        // Store errors count here as well as going to the checker.
        warnings_ += level >= engine::LogLevel::Warning ? 1 : 0;
    });
    // Made after the sink is set, so what the session logs while it is built is caught too.
    session_ = std::make_unique<HeadlessSession>(o_.host);
}

MonkeyRun::~MonkeyRun() {
    // The session goes first, while the sink can still take what it logs on the way down. Then the
    // sink goes, because it holds a pointer to this object.
    session_.reset();
    engine::Log::setSink({});
}

int MonkeyRun::run() {
    if (!o_.replay.empty() ? !readReplay() : !openScript()) {
        return 2;
    }
    // The count is tested before a line is fetched, so a replay does not run on into planned
    // events.
    while (events_ < o_.events && runEvent(nextLine())) {
    }
    // A line the session refused ends the run without a summary.
    if (failed_) {
        return 2;
    }
    if (violations_ == 0) {
        // The replay prints the state the run ended in.
        script_.line("dump");
    }
    // A replay opened no script, and the writer's calls then do nothing.
    script_.close();
    if (!o_.finalDump.empty()) {
        std::ofstream(o_.finalDump) << now_.json().dump() << '\n';
    }
    printSummary();
    return violations_ == 0 ? 0 : 1;
}

bool MonkeyRun::readReplay() {
    std::ifstream in(o_.replay);
    if (!in) {
        std::cerr << "monkey: cannot read '" << o_.replay << "'\n";
        return false;
    }
    for (std::string line; std::getline(in, line);) {
        // Blank and comment-only lines are dropped, and so are `dump` lines, as runEvent takes a
        // dump after an event anyway. A kept line stays whole, with any comment at its end.
        const std::string bare = line.substr(0, line.find('#'));
        if (bare.find_first_not_of(" \t\r") != std::string::npos && bare.rfind("dump", 0) != 0) {
            lines_.push_back(line);
        }
    }
    // The script's length replaces the event count asked for. Lines starting with `set` are left
    // out, because runEvent does not count store lines ahead of the first event: two of them
    // followed by five taps give 5.
    o_.events = 0;
    for (const std::string& line : lines_) {
        o_.events += line.rfind("set", 0) == 0 ? 0 : 1;
    }
    return true;
}

bool MonkeyRun::openScript() {
    if (!script_.open(o_.script)) {
        std::cerr << "monkey: cannot write '" << o_.script << "'\n";
        return false;
    }
    // readHeader in main.cpp takes this line apart again, so its `key=value` words must stay valid
    // option names.
    char header[128];
    std::snprintf(header, sizeof header, "monkey seed=%u frame=%dx%d", seed_,
                  int(o_.host.frameSize.width), int(o_.host.frameSize.height));
    script_.comment(header);
    script_.comment("replay: game " + session_->replayArguments() + " --script " + o_.script);
    lines_ = o_.preamble;
    return true;
}

std::string MonkeyRun::nextLine() {
    if (next_ < lines_.size()) {
        return lines_[next_++];
    }
    if (queue_.empty()) {
        // The scene's address is compared and not followed; a different one tells the planner that
        // the screen changed since its last plan. The plan has to hold at least one line, because
        // front() on an empty deque is undefined. Before the first event `now_` is an empty
        // object.
        const void* scene = session_->runningScene();
        queue_ = planner_.plan(now_, scene != plannedOn_);
        plannedOn_ = scene;
    }
    std::string line = queue_.front();
    queue_.pop_front();
    return line;
}

bool MonkeyRun::runEvent(const std::string& line) {
    script_.line(line);
    if (auto problem = session_->run(line)) {
        std::cerr << "monkey: " << *problem << " in '" << line << "'\n";
        failed_ = true;
        return false;
    }
    // Store lines before the first event go in before the game starts, as in the runner.
    if (line.rfind("set", 0) == 0 && events_ == 0) {
        return true;
    }
    ++events_;
    // `now_` is moved into `before_` and refilled on the next line, so nothing may read it in
    // between.
    before_ = events_ == 1 ? nullptr : std::make_unique<DumpTree>(std::move(now_));
    now_ = DumpTree(session_->dump());
    const Violations found = checker_.check(line, session_->runningScene(), before_.get(), now_);
    if (!found.empty() && !report(found, line)) {
        return false;
    }
    if (session_->ended()) {
        return endedEarly(line);
    }
    if (o_.every > 0 && events_ % o_.every == 0) {
        printProgress();
    }
    return true;
}

bool MonkeyRun::report(const Violations& found, const std::string& line) {
    violations_ += long(found.size());
    std::vector<std::string> notes;
    for (const auto& v : found) {
        ++byRule_[v.invariant];
        // emplace keeps the first event number stored for a rule; later ones do not replace it.
        firstAt_.emplace(v.invariant, events_);
        notes.push_back("violation at event " + std::to_string(events_) + ", seed " +
                        std::to_string(seed_) + ": " + v.invariant + ": " + v.what);
    }
    // With keepGoing, a rule that breaks over and over is printed until its count passes 3, while
    // the totals still take it. The first violation's rule decides for the whole event.
    if (byRule_[found.front().invariant] <= 3) {
        for (const auto& v : found) {
            std::printf("VIOLATION seed %u event %ld: %s: %s\n", seed_, events_,
                        v.invariant.c_str(), v.what.c_str());
        }
        std::printf("  event line: %s\n", line.c_str());
    }
    script_.markLast(notes);
    return o_.keepGoing;
}

// The game ends itself only through the exit prompt's yes; a run that cannot play its events
// to the end has not shown what it was asked to, so it fails.
bool MonkeyRun::endedEarly(const std::string& line) {
    const long left = o_.events - events_;
    // Ending on the last event is no violation: of 20000 events, an end at event 20000 leaves 0,
    // while one at event 150 leaves 19850 and is reported.
    if (left == 0) {
        return true;
    }
    report({{"runs-to-the-end", "the game ended with " + std::to_string(left) + " of " +
                                    std::to_string(o_.events) + " events still to run"}},
           line);
    // Stops the run even with keepGoing, as there is no game left to play.
    return false;
}

double MonkeyRun::seconds() const {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
}

void MonkeyRun::printProgress() const {
    const double s = seconds();
    std::printf("%ld events, %.0f s, %.0f events/s, game time %.0f s, \"level\" %d\n", events_, s,
                double(events_) / s, session_->gameTime(), checker_.coverage().highestLevel);
    // stdout is usually buffered in blocks when it goes to a file or pipe; the flush lets progress
    // show at once.
    std::fflush(stdout);
}

void MonkeyRun::printSummary() const {
    const double wall = seconds();
    std::printf(
        "monkey seed %u: %ld of %ld events in %.1f s (%.0f events/s), %.0f s of game "
        "time; ",
        seed_, events_, o_.events, wall, double(events_) / wall, session_->gameTime());
    if (violations_ == 0) {
        std::printf("no violation\n");
    } else {
        std::printf("%ld violations:", violations_);
        for (const auto& [name, count] : byRule_) {
            // report() fills both maps together, so at() finds the name.
            std::printf(" %s %ld (first at event %ld);", name.c_str(), count, firstAt_.at(name));
        }
        std::printf("\n");
    }
    printReached();
    std::printf("log: %ld warnings and errors\n", warnings_);
    if (o_.replay.empty()) {
        std::printf("script: %s (replay: game %s --script %s)\n", o_.script.c_str(),
                    session_->replayArguments().c_str(), o_.script.c_str());
    }
}

void MonkeyRun::printReached() const {
    const InvariantChecker::Coverage& c = checker_.coverage();
    std::printf("screens reached %zu:", c.screens.size());
    for (const auto& [screen, visits] : c.screens) {
        std::printf(" %s %ld", screen.c_str(), visits);
    }
    std::printf("\noverlays (events spent):");
    for (const auto& [overlay, events] : c.overlays) {
        std::printf(" %s %ld", overlay.c_str(), events);
    }
    std::printf("\nstages entered %zu (%s)\nstages cleared %zu (%s)\n", c.stagesEntered.size(),
                stageRuns(c.stagesEntered).c_str(), c.stagesCleared.size(),
                stageRuns(c.stagesCleared).c_str());
    std::printf("completions %ld, game overs %ld; highest \"level\" %d\n", c.completions,
                c.gameOvers, c.highestLevel);
    std::printf("gestures:");
    for (const auto& [kind, count] : planner_.gestures()) {
        std::printf(" %s %ld;", kind.c_str(), count);
    }
    std::printf("\n");
}

}  // namespace tools
