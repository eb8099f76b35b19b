/*
 * Checks in which frame scheduled callbacks fire, and what happens to timers when a callback
 * unschedules them, removes its node or replaces its scene. Callbacks record the director's frame
 * counter, so the tests compare exact frame numbers instead of measured times. Removing nodes and
 * swapping scenes take effect in two stages: the request is made at once, but destruction waits
 * for the next frame, so the code still on the call stack keeps its objects. The later tests also
 * require the timer and target counts to drop once the owners are gone.
 */
#include "engine/core/Scheduler.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/actions/ActionManager.h"
#include "engine/actions/Actions.h"
#include "support/DirectorFixture.h"

namespace {

using namespace engine;
using testsupport::kFrame;
using testsupport::Probe;

class SchedulerTest : public testsupport::DirectorTest {
  protected:
    // Read inside a callback, this already includes the frame in progress: a 0.5 s delay from
    // frame 0 records 30.
    uint64_t frame() const { return director()->getTotalFrames(); }
};

TEST_F(SchedulerTest, ScheduleOnceFiresOnceAfterItsDelay) {
    Node* node = addNode();
    std::vector<uint64_t> firedAt;
    node->scheduleOnce([&](float) { firedAt.push_back(frame()); }, 0.5f, "once");
    run(29);
    EXPECT_TRUE(firedAt.empty());
    EXPECT_TRUE(node->isScheduled("once"));
    // Far more frames than a second run would need, so the single entry shows that the timer did
    // not repeat.
    run(100);
    EXPECT_EQ(firedAt, (std::vector<uint64_t>{30}));
    EXPECT_FALSE(node->isScheduled("once"));
}

TEST_F(SchedulerTest, SchedulingAPendingKeyAgainKeepsOneRunWithTheNewTiming) {
    Node* node = addNode();
    std::vector<uint64_t> firedAt;
    node->scheduleOnce([&](float) { firedAt.push_back(frame()); }, 0.5f, "once");
    run(6);
    // Frame 6 is 0.1 s in. A delay counted from here would fire at frame 66, and a second
    // independent timer would add an entry at frame 30.
    node->scheduleOnce([&](float) { firedAt.push_back(frame()); }, 1.0f, "once");
    run(200);
    // The delay counts from the first request.
    EXPECT_EQ(firedAt, (std::vector<uint64_t>{60}));
}

TEST_F(SchedulerTest, RepeatingSchedulesCarryTheLeftoverAcrossFrames) {
    struct Case {
        const char* what;
        float interval;
        // Counts the runs after the first one, so 2 gives three runs in all.
        unsigned repeat;
        // When set, it takes the place of the first interval: 0.5 s in frames of 0.1 s fires at
        // frame 5, not 6. With 0, the first run comes after one interval.
        float delay;
        float dt;
        int frames;
        std::vector<uint64_t> firedAt;
    };
    // Quarter seconds fall due at 0.25, 0.5, 0.75 and 1.0 s, which in frames of 0.1 s means frames
    // 3, 5, 8 and 10. Dropping the leftover after each run would give 3, 6 and 9. The interval of
    // 1e-7 would otherwise owe well over a hundred thousand runs per frame.
    const Case cases[] = {
        {"quarter seconds in tenth-second frames",
         0.25f,
         Scheduler::kRepeatForever,
         0,
         0.1f,
         10,
         {3, 5, 8, 10}},
        {"several runs owed by one long frame",
         0.25f,
         Scheduler::kRepeatForever,
         0,
         1.0f,
         2,
         {1, 1, 1, 1, 2, 2, 2, 2}},
        {"delay, then three runs in all", 0.1f, 2, 0.5f, 0.1f, 12, {5, 6, 7}},
        {"every frame", 0, Scheduler::kRepeatForever, 0, kFrame, 3, {1, 2, 3}},
        {"an interval below the time slack runs once a frame",
         1e-7f,
         Scheduler::kRepeatForever,
         0,
         kFrame,
         3,
         {1, 2, 3}},
    };
    for (const Case& c : cases) {
        Node* node = addNode();
        // The director's counter keeps running from case to case, so recorded frames are taken
        // relative to this one.
        const uint64_t start = frame();
        std::vector<uint64_t> firedAt;
        node->schedule([&](float) { firedAt.push_back(frame() - start); }, c.interval, c.repeat,
                       c.delay, "repeat");
        run(c.frames, c.dt);
        EXPECT_EQ(firedAt, c.firedAt) << c.what;
        node->removeFromParent();
    }
}

TEST_F(SchedulerTest, ACallbackMayUnscheduleItselfAndOthersOfItsFrame) {
    Node* node = addNode();
    int selfRuns = 0;
    int otherRuns = 0;
    // Scheduled first and therefore run first, this callback removes "other" before its turn in
    // the same frame. It also removes its own timer while that timer is executing.
    node->schedule(
        [&](float) {
            ++selfRuns;
            node->unschedule("self");
            node->unschedule("other");
        },
        0, "self");
    node->schedule([&](float) { ++otherRuns; }, 0, "other");
    run(5);
    EXPECT_EQ(selfRuns, 1);
    EXPECT_EQ(otherRuns, 0);
    EXPECT_FALSE(node->isScheduled("self"));
    EXPECT_FALSE(node->isScheduled("other"));
    EXPECT_EQ(director()->getScheduler()->timerCount(), 0u);
}

// Counts its per-frame updates.
class Ticker : public Probe {
  public:
    Ticker(bool* destroyed, int* updates) : Probe(destroyed), updates_(updates) {}
    void update(float) override { ++*updates_; }

  private:
    // Not owned; it points to a local of the test, which has to outlive the node.
    int* updates_;
};

TEST_F(SchedulerTest, ANodeDestroyedWithPendingWorkLeavesNothingBehind) {
    struct Case {
        const char* what;
        bool fromOwnCallback;
        bool cleanup;
    };
    const Case cases[] = {
        {"removed between frames, cleanup", false, true},
        {"removed between frames, no cleanup", false, false},
        {"removed by its own callback, cleanup", true, true},
        {"removed by its own callback, no cleanup", true, false},
    };
    for (const Case& c : cases) {
        bool destroyed = false;
        int updates = 0;
        int ticks = 0;
        bool lateFired = false;
        Node* node = scene_->addChild(std::make_unique<Ticker>(&destroyed, &updates));
        // The node pointer is captured by value and used for the last time in the third tick,
        // while the node is still attached.
        node->schedule(
            [&, node](float) {
                if (++ticks == 3 && c.fromOwnCallback) {
                    node->removeFromParent(c.cleanup);
                }
            },
            0, "tick");
        // Due around frame 30, long after the removal in frame 3, as is the Hide action below.
        node->scheduleOnce([&](float) { lateFired = true; }, 0.5f, "late");
        node->scheduleUpdate();
        node->runAction(Sequence::create(DelayTime::create(0.5f), Hide::create()));
        run(3);
        if (!c.fromOwnCallback) {
            node->removeFromParent(c.cleanup);
        }
        // Even a removal made between frames leaves the node alive until the next one.
        EXPECT_FALSE(destroyed) << c.what;
        run(60);
        EXPECT_TRUE(destroyed) << c.what;
        EXPECT_EQ(ticks, 3) << c.what;
        // An upper bound only, because whether update() still runs in the frame of the removal
        // depends on its order relative to the timer.
        EXPECT_LE(updates, 3) << c.what;
        EXPECT_FALSE(lateFired) << c.what;
        EXPECT_EQ(director()->getScheduler()->timerCount(), 0u) << c.what;
        EXPECT_EQ(director()->getActionManager()->targetCount(), 0u) << c.what;
    }
}

// Counts its exits and reports its destruction.
class ProbeScene : public Scene {
  public:
    ProbeScene(int* exits, bool* destroyed) : exits_(exits), destroyed_(destroyed) {}
    ~ProbeScene() override { *destroyed_ = true; }
    void onExit() override {
        ++*exits_;
        // The base call has to stay, as it does the actual leaving of the scene; the override only
        // adds the count.
        Scene::onExit();
    }

  private:
    int* exits_;
    bool* destroyed_;
};

TEST_F(SchedulerTest, SceneReplacedFromInsideItsOwnCallbackSwapsAtTheNextFrame) {
    for (const bool fromAction : {true, false}) {
        SCOPED_TRACE(fromAction ? "from a CallFunc" : "from a schedule");
        int exits = 0;
        bool destroyed = false;
        auto owned = std::make_unique<ProbeScene>(&exits, &destroyed);
        // Kept for comparison after ownership moves to the director, and valid until the old scene
        // is swapped out.
        ProbeScene* old = owned.get();
        director()->replaceScene(std::move(owned));
        run(1);
        ASSERT_EQ(director()->getRunningScene(), old);

        auto next = Scene::create();
        Scene* nextRaw = next.get();
        Node* mover = next->addChild(Node::create());
        mover->runAction(MoveBy::create(1, {60, 0}));
        // The scene is moved out of next when this runs, so it works only once per pass; nextRaw
        // identifies the scene afterwards.
        const auto replace = [&next] { Director::getInstance()->replaceScene(std::move(next)); };
        Node* node = old->addChild(Node::create());
        if (fromAction) {
            // The trailing move is still unfinished when the scene goes, so together with the
            // "busy" timer it shows that pending work is dropped too.
            node->runAction(
                Sequence::create(CallFunc::create(replace), MoveBy::create(1, {10, 0})));
        } else {
            node->scheduleOnce([&](float) { replace(); }, 0, "replace");
        }
        node->schedule([](float) {}, 0, "busy");
        // The callback requests the swap in this frame, but the old scene stays in place because
        // its own callback is still running.
        run(1);
        EXPECT_EQ(director()->getRunningScene(), old);
        EXPECT_TRUE(director()->hasPendingScene());
        EXPECT_EQ(exits, 0);
        EXPECT_FALSE(destroyed);

        run(1);
        EXPECT_EQ(exits, 1);
        EXPECT_TRUE(destroyed);
        EXPECT_EQ(director()->getRunningScene(), nextRaw);
        EXPECT_TRUE(nextRaw->isRunning());
        // The new scene is already stepped in the frame that swaps it in: one of 60 frames moves
        // the node by 1 of 60 units.
        EXPECT_NEAR(mover->getPositionX(), 1, 1e-3);
        // The one remaining target is the mover, so nothing from the old scene is left.
        EXPECT_EQ(director()->getActionManager()->targetCount(), 1u);
        EXPECT_EQ(director()->getScheduler()->timerCount(), 0u);
    }
}

}  // namespace
