#pragma once

#include <chrono>
#include <deque>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/hosts/HostOptions.h"
#include "tools/driver/DumpTree.h"
#include "tools/driver/HeadlessSession.h"
#include "tools/monkey/InputPlanner.h"
#include "tools/monkey/InvariantChecker.h"
#include "tools/monkey/ScriptWriter.h"

namespace tools {

// One run of the monkey: its events one after another (from its planner, or from a script being
// replayed), the rules checked after each, the replayable script written as it goes, and the
// report at the end.
class MonkeyRun {
  public:
    struct Options {
        engine::HostOptions host;
        long events = 20000;
        std::string script;
        std::string replay;
        std::string finalDump;
        std::vector<std::string> preamble;  // store lines before the first event
        std::set<std::string> off;
        bool keepGoing = false;
        long every = 0;
        bool ownStore = true;
    };

    // Sends the engine's log to the run (store trouble breaks a rule) until the run ends.
    explicit MonkeyRun(Options options);
    ~MonkeyRun();
    MonkeyRun(const MonkeyRun&) = delete;
    MonkeyRun& operator=(const MonkeyRun&) = delete;

    // Runs every event and prints the report; returns the exit status (0 all rules held, 1 a
    // rule broke or the game ended before the events did, 2 bad input).
    int run();

  private:
    using Violations = std::vector<InvariantChecker::Violation>;

    bool readReplay();
    bool openScript();
    std::string nextLine();
    // Runs one line and checks it; false once the run has to stop.
    bool runEvent(const std::string& line);
    // Reports what broke at this event; false once the run has to stop.
    bool report(const Violations& found, const std::string& line);
    bool endedEarly(const std::string& line);
    void printProgress() const;
    void printSummary() const;
    void printReached() const;
    double seconds() const;

    Options o_;
    std::chrono::steady_clock::time_point start_;
    InvariantChecker checker_;
    long warnings_ = 0;
    std::unique_ptr<HeadlessSession> session_;
    uint32_t seed_;
    ScriptWriter script_;
    InputPlanner planner_;
    std::vector<std::string> lines_;  // the lines to run before planning any
    size_t next_ = 0;
    std::deque<std::string> queue_;
    const void* plannedOn_ = nullptr;
    DumpTree now_{nlohmann::json::object()};
    std::unique_ptr<DumpTree> before_;
    long events_ = 0;
    long violations_ = 0;
    std::map<std::string, long> byRule_;
    std::map<std::string, long> firstAt_;
    bool failed_ = false;  // a bad line: exit status 2
};

}  // namespace tools
