#pragma once

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "tools/driver/DumpTree.h"

namespace tools {

// What must hold after every event, checked on the state dump taken right after it. Named so
// that a run can leave some out (--off NAME); the list and what each one means are in the README.
class InvariantChecker {
  public:
    struct Violation {
        std::string invariant;
        std::string what;
    };
    // What a run reached, for its report.
    struct Coverage {
        std::map<std::string, long> screens;   // visits of each screen
        std::map<std::string, long> overlays;  // events that ended with the overlay up
        std::set<std::string> stagesEntered;   // "12-1": level 12's hidden-object stage
        std::set<std::string> stagesCleared;
        long completions = 0;
        long gameOvers = 0;
        int highestLevel = 0;  // the highest "level" the store held
    };

    static const std::vector<std::string>& names();

    explicit InvariantChecker(std::set<std::string> off = {});

    // `line` is the event that ran, `scene` the address of the scene on screen after it,
    // `before` the dump taken before it (none for the first event).
    std::vector<Violation> check(const std::string& line, const void* scene, const DumpTree* before,
                                 const DumpTree& after);
    // A log line about the store (an error reading or writing it) since the last check.
    void storeTrouble(std::string message) { storeTrouble_.push_back(std::move(message)); }

    const Coverage& coverage() const { return coverage_; }

  private:
    struct Visit {
        std::string screen;
        int panelAds = 0;     // showAd calls of the stage's panels
        int clock = -1;       // the clock last seen, in seconds
        int clockAtEnd = -1;  // the clock when the stage ended: at its last find or game over
        bool lost = false;    // game over was seen
        std::map<std::string, std::string> storeWhenLost;
        std::string label;  // "level-stage" of a stage
    };

    void report(std::vector<Violation>& out, const char* invariant, std::string what) const;
    void checkStore(const DumpTree& t, std::vector<Violation>& out);
    // The rules of a stage on screen, one method a rule.
    // `lastFind`: the event took the stage's last find, which wins it.
    void checkStage(const DumpTree& t, int adsNow, bool lastFind, std::vector<Violation>& out);
    void noteStage(const DumpTree& t, int adsNow, bool lastFind);
    void checkWinSaves(const DumpTree& before, const DumpTree& t, std::vector<Violation>& out);
    // A change of screen, from the one of the visit that ends.
    void checkRoute(const DumpTree& t, const std::string& screen, std::vector<Violation>& out);
    static bool lost(const DumpTree& t);
    void checkEnds(const DumpTree& t, const std::string& where, std::vector<Violation>& out);
    void checkClock(const DumpTree& t, const std::string& where, std::vector<Violation>& out);
    void checkLostSaves(const DumpTree& t, const std::string& where, std::vector<Violation>& out);
    void checkFoundCount(const DumpTree& t, const std::string& where, std::vector<Violation>& out);
    void checkFoundLeavesList(const DumpTree& t, int i, const std::string& where,
                              std::vector<Violation>& out);
    void checkPicture(const DumpTree& t, const std::string& where, std::vector<Violation>& out);
    void checkLevelStep(const DumpTree& t, bool completedNow, std::vector<Violation>& out);
    void checkBestScores(const DumpTree& t, std::vector<Violation>& out);
    void checkCovered(const std::string& line, const DumpTree& before, const DumpTree& t,
                      std::vector<Violation>& out);
    void checkMenus(const DumpTree& t, std::vector<Violation>& out);
    void noteCoverage(const DumpTree& t);
    // The overlay whose touch area is front-most at the point.
    static std::string overlayAt(const DumpTree& t, double x, double y);

    std::set<std::string> off_;
    const void* scene_ = nullptr;
    Visit visit_;
    int pendingBuildAds_ = 0;
    std::optional<int> level_;
    std::map<std::string, int> bestScores_;
    std::shared_ptr<const DumpTree::Store> scoresChecked_;
    std::map<int, std::string> fingerOverlay_;  // touch id → overlay it went down on
    std::vector<std::string> storeTrouble_;
    bool launched_ = false;
    Coverage coverage_;
};

}  // namespace tools
