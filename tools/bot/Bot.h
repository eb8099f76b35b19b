#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Vec2.h"
#include "tools/driver/DumpTree.h"
#include "tools/driver/TextureLoadLog.h"
#include "tools/monkey/InvariantChecker.h"

namespace tools {

class HeadlessSession;

// A player that goes through the whole game by touch, reading the screen from the state dump and
// the level data files: the menus to each stage, every object and difference, the panels. After
// every line it plays, the monkey's rules are checked on the state; a broken rule fails the
// stage it was broken in.
class Bot {
  public:
    struct Options {
        // Stop once this stage (1-based: level n's stages are 2n - 1 and 2n) is cleared.
        int lastStage = 300;
        // Go on from a cleared stage by the panel's next button instead of through the menus.
        bool viaNext = false;
        bool quiet = false;
    };
    struct StageResult {
        int level = 0;
        int stage = 0;
        bool cleared = false;
        int secondsLeft = 0;
        int score = 0;
        int stars = 0;
        double gameSeconds = 0;  // from entering the stage to its panel
        std::string problem;
    };

    Bot(HeadlessSession& session, Options options);

    // Plays from the stored progress to the last stage; false at the first stage that fails.
    bool play();

    const std::vector<StageResult>& results() const { return results_; }
    const TextureLoadLog& textureLoads() const { return loads_; }
    int storedProgress();
    std::string panelTitle();
    // A log line about the store (an error reading or writing it), for the rules.
    void storeTrouble(std::string message) { checker_.storeTrouble(std::move(message)); }
    long lines() const { return lines_; }
    long rulesBroken() const { return rulesBroken_; }

  private:
    using Look = std::shared_ptr<const DumpTree>;
    // The state after the last line played; it stays valid while held, whatever is played next.
    Look look();
    void step(const std::string& line);
    void tap(engine::Vec2 p);
    void wait(double seconds);
    void swipe(engine::Vec2 from, float dx);
    // Looks every `every` seconds until the test holds or `timeout` seconds pass.
    Look waitFor(const std::function<bool(const DumpTree&)>& test, double timeout,
                 double every = 0.1);

    // Walks the menus (or a panel's next button) into stage `stage` of `level`.
    bool enterStage(int level, int stage, std::string& problem);
    // One step out of the stage on screen: its panel's next or menu button, or pause and menu.
    bool leaveStage(const DumpTree& t);
    bool chooseChapter(const DumpTree& t, int chapter, std::string& problem);
    bool chooseLevel(const DumpTree& t, int level, int stage, std::string& problem);

    // Plays stage `stage` (1 hidden objects, 2 differences) of `level`, on screen and ready.
    StageResult playStage(int level, int stage);
    // The targets are where the level data puts them, or `problem` says which is not.
    bool objectsInPlace(const DumpTree& t, int level, std::string& problem);
    bool differencesInPlace(const DumpTree& t, int level, std::string& problem);
    // The taps of one look at the stage; false when there was nothing to tap.
    bool tapObjects(const DumpTree& t, int level);
    bool tapDifference(const DumpTree& t, int turn);
    // A player who pauses between the last find and the clear, and resumes once the panel is up.
    void pauseAcrossTheClear();
    // Waits for the panel of a cleared stage and reads it: its score is saved.
    void readPanel(StageResult& r);

    // A point inside the node where a touch reaches the node itself: the front-most menu item
    // there is the node (menu items) or there is no menu item at all (other nodes).
    std::optional<engine::Vec2> touchPoint(const DumpTree& t, const DumpTree::Node& node) const;

    HeadlessSession& session_;
    Options options_;
    TextureLoadLog loads_;
    InvariantChecker checker_;
    Look now_;
    Look before_;
    long lines_ = 0;
    long rulesBroken_ = 0;
    std::string ruleBroken_;  // the first rule broken since the last stage result
    std::vector<StageResult> results_;
    float width_ = 1024;
    float height_ = 768;
};

}  // namespace tools
