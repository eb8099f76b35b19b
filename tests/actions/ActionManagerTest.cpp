/*
 * Checks how running actions end, wait or continue when a tag, a callback or a change in the node
 * tree interferes with them. The tests attach actions to nodes, advance the director frame by
 * frame with run(), and read back positions, scales and the counts kept by the action manager and
 * scheduler. At 1/60 s a frame, the frame counts convert directly into a fraction of an action's
 * duration. Raw node pointers stay usable after removal only until the next frame, when a detached
 * node is destroyed, so the order of run() calls and checks matters.
 */
#include "engine/actions/ActionManager.h"

#include <gtest/gtest.h>

#include <functional>

#include "engine/actions/Actions.h"
#include "engine/core/Layer.h"
#include "engine/core/Scheduler.h"
#include "support/DirectorFixture.h"

namespace {

using namespace engine;
using testsupport::Probe;

class ActionManagerTest : public testsupport::DirectorTest {};

TEST_F(ActionManagerTest, StopByTagEndsOnlyThatActionAndStopAllEndsEveryOne) {
    Node* node = addNode();
    node->runAction(MoveBy::create(1, {100, 0}))->setTag(1);
    node->runAction(ScaleTo::create(1, 2))->setTag(2);
    node->runAction(RotateBy::create(1, 90))->setTag(3);
    // Half of the one-second actions: x is 50, scale 1.5 and rotation 45 when the move is stopped.
    run(30);
    node->stopActionByTag(1);
    EXPECT_EQ(node->getActionByTag(1), nullptr);
    EXPECT_NE(node->getActionByTag(2), nullptr);
    EXPECT_EQ(node->getNumberOfRunningActions(), 2u);
    // At 45 frames the surviving actions are at 0.75, so the scale is 1 + 0.75 = 1.75, while x
    // keeps the 50 it had when its action was stopped.
    run(15);
    EXPECT_NEAR(node->getPositionX(), 50, 1e-2);
    EXPECT_NEAR(node->getScale(), 1.75f, 1e-4);
    node->stopAllActions();
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
    run(15);
    EXPECT_NEAR(node->getScale(), 1.75f, 1e-4);
    EXPECT_NEAR(node->getRotation(), 67.5f, 1e-2);
}

TEST_F(ActionManagerTest, StoppingFromInsideACallbackEndsTheRestOfTheSequence) {
    using Make = std::function<std::unique_ptr<Action>(std::unique_ptr<FiniteTimeAction> stop)>;
    // The stopping callback is handed to make, so that the same callback can sit at different
    // depths of nesting.
    struct Case {
        const char* what;
        Make make;
        bool byTag;
    };
    // Hide is the witness: a node that turns invisible shows that the sequence went on after the
    // stop.
    const auto stopThenHide = [](std::unique_ptr<FiniteTimeAction> stop) {
        return Sequence::create(std::move(stop), Hide::create());
    };
    const Case cases[] = {
        {"sequence", stopThenHide, false},
        {"sequence, stopped by its tag", stopThenHide, true},
        {"sequence inside a spawn",
         [&](auto stop) {
             // The one-second delay would keep the spawn alive beyond the 10 frames, so its
             // absence afterwards can only come from the stop.
             return Spawn::create(stopThenHide(std::move(stop)), DelayTime::create(1));
         },
         false},
        {"sequence inside repeat forever",
         [&](auto stop) { return RepeatForever::create(stopThenHide(std::move(stop))); }, true},
        {"eased sequence inside a sequence",
         [&](auto stop) {
             // The delay takes 6 frames, so the nested callback is reached within the 10 frames
             // that are run.
             return Sequence::create(DelayTime::create(0.1f),
                                     EaseBounceOut::create(stopThenHide(std::move(stop))));
         },
         false},
    };
    for (const Case& c : cases) {
        Node* node = addNode();
        // The callback stops the very action that is calling it, while that action's step is still
        // on the call stack.
        auto stop = CallFuncN::create([byTag = c.byTag](Node* n) {
            if (byTag) {
                n->stopActionByTag(5);
            } else {
                n->stopAllActions();
            }
        });
        node->runAction(c.make(std::move(stop)))->setTag(5);
        // This untagged action tells the two ways of stopping apart: a stop by tag leaves it
        // moving with a count of 1, stopAllActions() takes it along for a count of 0.
        node->runAction(MoveBy::create(1, {100, 0}));
        run(10);
        EXPECT_TRUE(node->isVisible()) << c.what;
        EXPECT_EQ(node->getActionByTag(5), nullptr) << c.what;
        if (c.byTag) {
            EXPECT_EQ(node->getNumberOfRunningActions(), 1u) << c.what;
            EXPECT_GT(node->getPositionX(), 0) << c.what;
        } else {
            EXPECT_EQ(node->getNumberOfRunningActions(), 0u) << c.what;
        }
        node->removeFromParent();
    }
}

TEST_F(ActionManagerTest, RemoveSelfDetachesTheNodeWhichIsDestroyedNextFrame) {
    bool destroyed = false;
    bool calledAfter = false;
    Node* node = scene_->addChild(std::make_unique<Probe>(&destroyed));
    // The move ends in frame 30, and RemoveSelf takes no time, so the node leaves the scene within
    // that same frame.
    node->runAction(Sequence::create(MoveBy::create(0.5f, {10, 0}), RemoveSelf::create(),
                                     CallFunc::create([&] { calledAfter = true; })));
    // Neither this action nor the timer below would end by itself, so the zero counts at the end
    // show that removal released them.
    node->runAction(RepeatForever::create(RotateBy::create(0.1f, 10)));
    node->schedule([](float) {}, 0, "tick");
    run(30);
    EXPECT_EQ(scene_->getChildrenCount(), 0u);
    // The node may still be read here because its destruction waits for the next frame; after the
    // following run(1) the pointer dangles.
    EXPECT_EQ(node->getParent(), nullptr);
    EXPECT_FALSE(destroyed);
    run(1);
    EXPECT_TRUE(destroyed);
    run(30);
    EXPECT_FALSE(calledAfter);
    EXPECT_EQ(director()->getActionManager()->targetCount(), 0u);
    EXPECT_EQ(director()->getScheduler()->timerCount(), 0u);
}

TEST_F(ActionManagerTest, ACallbackMayRemoveAnotherNodeThatHasRunningActions) {
    struct Case {
        const char* what;
        bool victimFirst;  // the victim's actions are stepped before the remover's
        // Passed on to removeFromParent(); the expectations are the same for both values.
        bool cleanup;
    };
    const Case cases[] = {
        {"victim stepped first, cleanup", true, true},
        {"victim stepped later, cleanup", false, true},
        {"victim stepped first, no cleanup", true, false},
        {"victim stepped later, no cleanup", false, false},
    };
    for (const Case& c : cases) {
        bool destroyed = false;
        bool victimCalled = false;
        Node* victim = scene_->addChild(std::make_unique<Probe>(&destroyed));
        Node* remover = addNode();
        // The victim's callback is due at 0.5 s but its removal comes at 0.25 s, so victimCalled
        // turns true only if its actions outlive the removal.
        const auto armVictim = [&] {
            victim->runAction(MoveBy::create(1, {100, 0}));
            victim->runAction(Sequence::create(DelayTime::create(0.5f),
                                               CallFunc::create([&] { victimCalled = true; })));
        };
        const auto armRemover = [&] {
            remover->runAction(Sequence::create(DelayTime::create(0.25f),
                                                CallFunc::create([victim, cleanup = c.cleanup] {
                                                    victim->removeFromParent(cleanup);
                                                })));
        };
        // The manager steps targets in the order their first action was run.
        if (c.victimFirst) {
            armVictim();
            armRemover();
        } else {
            armRemover();
            armVictim();
        }
        run(15);
        EXPECT_EQ(victim->getParent(), nullptr) << c.what;
        EXPECT_FALSE(destroyed) << c.what;
        // Frame 60 lies well past frame 30, when the victim's callback would have been due.
        run(45);
        EXPECT_TRUE(destroyed) << c.what;
        EXPECT_FALSE(victimCalled) << c.what;
        remover->removeFromParent();
        run(1);
        EXPECT_EQ(director()->getActionManager()->targetCount(), 0u) << c.what;
    }
}

TEST_F(ActionManagerTest, ActionsAndSchedulesWaitUntilTheirSceneRuns) {
    auto next = Scene::create();
    Node* node = next->addChild(Node::create());
    node->runAction(MoveBy::create(1, {100, 0}));
    int fired = 0;
    node->scheduleOnce([&](float) { ++fired; }, 0.25f, "once");
    // A full second exceeds both the delay and the move, so any time counted while waiting would
    // show.
    run(60);
    EXPECT_EQ(node->getPositionX(), 0);
    EXPECT_EQ(fired, 0);

    director()->replaceScene(std::move(next));
    // The timer fires on the 15th frame after the request, so the frame that swaps the scenes
    // already counts towards its 0.25 s.
    run(15);
    EXPECT_EQ(fired, 1);
    run(15);
    EXPECT_NEAR(node->getPositionX(), 50, 1e-2);

    // A subtree built off-scene waits, and starts when it is added to the running scene.
    auto branch = Node::create();
    Node* leaf = branch->addChild(Node::create());
    leaf->runAction(ScaleTo::create(0.5f, 3));
    run(30);
    EXPECT_EQ(leaf->getScale(), 1);
    // Ownership of the branch passes to the scene, while leaf stays valid as a plain pointer into
    // it.
    director()->getRunningScene()->addChild(std::move(branch));
    run(15);
    EXPECT_NEAR(leaf->getScale(), 2, 1e-4);
}

TEST_F(ActionManagerTest, LeavingTheRunningTreePausesAndReenteringResumes) {
    Node* layer = scene_->addChild(Layer::create());
    Node* node = layer->addChild(Node::create());
    node->runAction(MoveBy::create(1, {100, 0}));
    int ticks = 0;
    node->schedule([&](float) { ++ticks; }, 0, "tick");
    run(30);
    EXPECT_EQ(ticks, 30);
    // The layer is not detached, only told to exit, and the call reaches its child. The action and
    // timer are kept but get no time.
    layer->onExit();
    EXPECT_FALSE(node->isRunning());
    run(30);
    EXPECT_NEAR(node->getPositionX(), 50, 1e-2);
    EXPECT_EQ(ticks, 30);
    // The move continues from 50 instead of starting over, so 30 more frames bring it to its end.
    layer->onEnter();
    run(30);
    EXPECT_FLOAT_EQ(node->getPositionX(), 100);
    EXPECT_EQ(ticks, 60);
}

}  // namespace
