/*
 * Checks the values that actions give a node over time, alone and when eased, chained, run in
 * parallel, repeated or cloned. Most tests let the director's frame loop step the actions, while
 * the easing tests call startWithTarget() and then update() with a fraction from 0 to 1 on a node
 * outside the scene. Time left over when one step ends has to pass to the next within the same
 * frame, which is why several tests use long frames of 0.3 s or 1 s. Expected numbers follow from
 * elapsed time divided by duration.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "engine/actions/Actions.h"
#include "support/DirectorFixture.h"
#include "support/TestSupport.h"

namespace {

using namespace engine;
using testsupport::kFrame;

class ActionsTest : public testsupport::DirectorTest {};

// Maps equivalent angles to one value in 0 to 360, so that the tests do not depend on how many
// turns are stored. fmod keeps the sign of its first argument, so 720 is added first: -90 becomes
// 630 and then 270. Angles below -720 would still come out negative.
float normalizedRotation(const Node* n) {
    return std::fmod(n->getRotation() + 720.0f, 360.0f);
}

TEST_F(ActionsTest, IntervalActionsGoLinearlyFromTheStartValueToTheEnd) {
    struct Sample {
        int frame;  // frames of 1/60 s since the action was run
        float expected;
    };
    struct Case {
        const char* what;
        std::function<void(Node*)> setup;
        std::function<std::unique_ptr<Action>()> make;
        std::function<float(const Node*)> read;
        std::vector<Sample> samples;
        // Fades allow 1 because opacities are whole numbers: a quarter of FadeOut gives 191.25.
        // The exact RotateTo case allows 0, since going 20 degrees forward from -350 would end at
        // -330, the same direction as 30 but not the requested value.
        float tolerance;
    };
    const auto x = [](const Node* n) { return n->getPositionX(); };
    const auto y = [](const Node* n) { return n->getPositionY(); };
    const auto opacity = [](const Node* n) { return float(n->getOpacity()); };
    const Case cases[] = {
        {"MoveTo from (20, 10)",
         [](Node* n) { n->setPosition(20, 10); },
         [] {
             // A quarter of the 80 units from 20 to 100 gives 40 at frame 15. The sample at frame
             // 90 checks that x holds after the action has ended.
             return MoveTo::create(1, {100, 50});
         },
         x,
         {{15, 40}, {30, 60}, {60, 100}, {90, 100}},
         1e-2f},
        {"MoveTo y",
         [](Node* n) { n->setPosition(20, 10); },
         [] {
             return MoveTo::create(1, {100, 50});
         },
         y,
         {{30, 30}, {60, 50}},
         1e-2f},
        {"MoveBy from y = 100",
         [](Node* n) { n->setPosition(0, 100); },
         [] {
             // The offset is relative to the start: half of -40 from 100 gives 80.
             return MoveBy::create(1, {0, -40});
         },
         y,
         {{30, 80}, {45, 70}, {60, 60}},
         1e-2f},
        {"ScaleTo one factor",
         [](Node*) {},
         [] { return ScaleTo::create(1, 3); },
         [](const Node* n) { return n->getScaleY(); },
         {{30, 2}, {60, 3}},
         1e-4f},
        {"ScaleTo x and y, y from 2",
         [](Node* n) { n->setScale(1, 2); },
         [] { return ScaleTo::create(1, 4, 0.5f); },
         [](const Node* n) { return n->getScaleY(); },
         {{30, 1.25f}, {60, 0.5f}},
         1e-4f},
        {"ScaleTo x",
         [](Node* n) { n->setScale(1, 2); },
         [] { return ScaleTo::create(1, 4, 0.5f); },
         [](const Node* n) { return n->getScaleX(); },
         {{15, 1.75f}, {60, 4}},
         1e-4f},
        {"RotateTo across 0 goes forward",
         [](Node* n) { n->setRotation(350); },
         [] { return RotateTo::create(1, 10); },
         normalizedRotation,
         {{15, 355}, {45, 5}, {60, 10}},
         1e-2f},
        {"RotateTo 270 from 0 goes back",
         [](Node*) {},
         [] { return RotateTo::create(1, 270); },
         normalizedRotation,
         {{30, 315}, {60, 270}},
         1e-2f},
        {"RotateTo ends on the exact angle",
         [](Node* n) { n->setRotation(-350); },
         [] { return RotateTo::create(1, 30); },
         [](const Node* n) { return n->getRotation(); },
         {{60, 30}},
         0},
        {"RotateBy two turns from 30",
         [](Node* n) { n->setRotation(30); },
         [] { return RotateBy::create(1, 720); },
         [](const Node* n) { return n->getRotation(); },
         {{15, 210}, {60, 750}},
         1e-2f},
        {"FadeOut",
         [](Node*) {},
         [] { return FadeOut::create(1); },
         opacity,
         {{15, 191}, {30, 128}, {60, 0}},
         1},
        {"FadeIn from 0",
         [](Node* n) { n->setOpacity(0); },
         [] { return FadeIn::create(1); },
         opacity,
         {{15, 64}, {60, 255}},
         1},
        {"FadeTo from 200",
         [](Node* n) { n->setOpacity(200); },
         [] { return FadeTo::create(1, 100); },
         opacity,
         {{30, 150}, {60, 100}},
         1},
        {"eased under the frame loop",
         [](Node*) {},
         [] {
             // At half time the curve gives 1.0876975, so x overshoots its target of 100 to
             // 108.76975 before coming back.
             return EaseBackOut::create(MoveTo::create(1, {100, 0}));
         },
         x,
         {{30, 108.76975f}, {60, 100}},
         1e-2f},
    };
    for (const Case& c : cases) {
        Node* node = addNode();
        // The start value has to be in place before the action is run, because To actions measure
        // their way from it.
        c.setup(node);
        node->runAction(c.make());
        int frame = 0;
        for (const Sample& s : c.samples) {
            // Sample frames count from the start of the action, so only the difference is run.
            // This needs the samples of a case in ascending order.
            run(s.frame - frame);
            frame = s.frame;
            EXPECT_NEAR(c.read(node), s.expected, c.tolerance) << c.what << " at frame " << s.frame;
        }
        node->removeFromParent();
    }
}

TEST_F(ActionsTest, EasingCurvesMatchTheirClosedForms) {
    struct Case {
        const char* what;
        std::function<std::unique_ptr<ActionInterval>(std::unique_ptr<ActionInterval>)> wrap;
        float at[5];  // at t = 0, 0.25, 0.5, 0.75, 1
    };
    // Back in-out is symmetric about its midpoint, so its values at 0.25 and 0.75 add up to 1.
    // Both back curves leave the range from 0 to 1 on the way, which an inner action has to
    // accept.
    const Case cases[] = {
        {"back in-out",
         [](auto inner) { return EaseBackInOut::create(std::move(inner)); },
         {0, -0.0996818f, 0.5f, 1.0996818f, 1}},
        {"back out",
         [](auto inner) { return EaseBackOut::create(std::move(inner)); },
         {0, 0.8174097f, 1.0876975f, 1.0641366f, 1}},
        {"bounce out",
         [](auto inner) { return EaseBounceOut::create(std::move(inner)); },
         {0, 0.4726562f, 0.765625f, 0.9726562f, 1}},
    };
    const float ts[5] = {0, 0.25f, 0.5f, 0.75f, 1};
    for (const Case& c : cases) {
        auto node = Node::create();
        // Moving from 0 to 1 makes x equal to the eased fraction, so it can be compared with the
        // curve directly. The duration of 2 shows that update() takes a fraction and not seconds.
        auto eased = c.wrap(MoveTo::create(2, {1, 0}));
        EXPECT_FLOAT_EQ(eased->getDuration(), 2) << c.what;
        // No action manager is involved here, so the target has to be set by hand before the first
        // update.
        eased->startWithTarget(node.get());
        for (int i = 0; i < 5; ++i) {
            eased->update(ts[i]);
            EXPECT_NEAR(node->getPositionX(), c.at[i], 1e-5) << c.what << " at t = " << ts[i];
        }
        // The ends are compared without tolerance, and going back from 1 to 0 shows that update()
        // depends on the given fraction and not on the previous one.
        eased->update(0);
        EXPECT_EQ(node->getPositionX(), 0) << c.what;
        eased->update(1);
        EXPECT_EQ(node->getPositionX(), 1) << c.what;
    }
}

TEST_F(ActionsTest, EasedCompositesPassTheCurveOnToTheirChildren) {
    auto node = Node::create();
    auto spawn =
        EaseBackOut::create(Spawn::create(MoveTo::create(1, {100, 0}), ScaleTo::create(0.5f, 2)));
    spawn->startWithTarget(node.get());
    spawn->update(0.5f);
    EXPECT_NEAR(node->getPositionX(), 108.76975f, 1e-3);  // the longest child overshoots
    // The scale fills only the first half of the spawn, so it is already complete and stays at 2
    // instead of overshooting with the move.
    EXPECT_FLOAT_EQ(node->getScale(), 2);

    // Back in-out dips below 0 first; the zero-length child ahead of the move must not divide
    // by its length.
    auto other = Node::create();
    auto sequence =
        EaseBackInOut::create(Sequence::create(ScaleTo::create(0, 3), MoveTo::create(1, {100, 0})));
    sequence->startWithTarget(other.get());
    // The curve gives -0.0996818 here. The instant scale is applied all the same, and the move is
    // carried below its start to -9.96818.
    sequence->update(0.25f);
    EXPECT_FLOAT_EQ(other->getScale(), 3);
    EXPECT_NEAR(other->getPositionX(), -9.96818f, 1e-3);
    sequence->update(1);
    EXPECT_EQ(other->getPositionX(), 100);
}

// Frames of dt until the node has no action left, as seconds.
double timeUntilIdle(const Node* node, float dt) {
    // The limit of 10000 frames keeps an action that never ends from hanging the test. Multiplying
    // once at the end, instead of summing dt, avoids piling up rounding errors.
    int frames = 0;
    while (node->getNumberOfRunningActions() > 0 && frames < 10000) {
        Director::getInstance()->mainLoop(dt);
        ++frames;
    }
    return frames * double(dt);
}

TEST_F(ActionsTest, SequenceHandsTheLeftoverOfEachStepToTheNextAction) {
    Node* node = addNode();
    node->runAction(Sequence::create(DelayTime::create(1.0f), ScaleTo::create(0.5f, 2)));
    run(75);
    // 0.25 s into the scale: had the scale waited for the frame after the delay, it would be
    // at 14/30 of the way.
    EXPECT_NEAR(node->getScale(), 1.5f, 1e-4);
    const double total = 75 * double(kFrame) + timeUntilIdle(node, kFrame);
    // The sequence may not end early, and it may end at most one frame late, which leaves room for
    // rounding in the summed frame times.
    EXPECT_GE(total, 1.5 - 1e-6);
    EXPECT_LE(total, 1.5 + kFrame);
    EXPECT_FLOAT_EQ(node->getScale(), 2);

    // Long frames that end between the two actions.
    Node* coarse = addNode();
    coarse->runAction(Sequence::create(DelayTime::create(1.0f), ScaleTo::create(0.5f, 2)));
    // The fourth frame spans 0.9 s to 1.2 s and so contains the end of the delay. The scale
    // receives the remaining 0.2 s of its 0.5 s, giving 1 + 0.4 = 1.4.
    run(4, 0.3f);
    EXPECT_NEAR(coarse->getScale(), 1.4f, 1e-4);
}

TEST_F(ActionsTest, ZeroDurationActionsRunInTheFrameThatReachesThem) {
    Node* node = addNode();
    int calledAt = 0;
    node->runAction(
        Sequence::create(DelayTime::create(2), ScaleTo::create(0, 0), Hide::create(),
                         CallFunc::create([&] { calledAt = int(director()->getTotalFrames()); })));
    // One frame short of the two-second delay, so none of the instant actions may have been
    // applied yet.
    run(119);
    EXPECT_EQ(node->getScale(), 1);
    EXPECT_TRUE(node->isVisible());
    EXPECT_EQ(calledAt, 0);
    // Frame 120 completes the delay, and the three instant actions behind it all run in that frame
    // instead of taking one frame each.
    run(1);
    EXPECT_EQ(node->getScale(), 0);
    EXPECT_FALSE(node->isVisible());
    EXPECT_EQ(calledAt, 120);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);

    // Leading instants apply on the first step, and a sequence of instants only is done at once.
    Node* other = addNode();
    // Hidden beforehand, so that Show has a visible effect.
    other->setVisible(false);
    Node* seen = nullptr;
    other->runAction(
        Sequence::create(Show::create(), CallFuncN::create([&](Node* n) { seen = n; })));
    run(1);
    EXPECT_TRUE(other->isVisible());
    EXPECT_EQ(seen, other);
    EXPECT_EQ(other->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionsTest, SpawnRunsItsActionsSideBySideForTheLongestDuration) {
    Node* node = addNode();
    int calls = 0;
    auto spawn = Spawn::create(MoveBy::create(1, {100, 0}), ScaleTo::create(0.5f, 2),
                               CallFunc::create([&] { ++calls; }));
    // The longest child sets the duration; the shorter scale and the instant call do not add to
    // it.
    EXPECT_FLOAT_EQ(spawn->getDuration(), 1);
    node->runAction(std::move(spawn));
    // The instant child runs in the first frame and not at the end of the spawn. The count is
    // checked again at the end to show that it is not repeated.
    run(1);
    EXPECT_EQ(calls, 1);
    run(29);
    EXPECT_NEAR(node->getPositionX(), 50, 1e-2);
    EXPECT_NEAR(node->getScale(), 2, 1e-4);
    // Frame 59 is one short of the end: the scale finished long ago, but the move keeps the spawn
    // alive.
    run(29);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
    EXPECT_FLOAT_EQ(node->getScale(), 2);
    run(1);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
    EXPECT_FLOAT_EQ(node->getPositionX(), 100);
    EXPECT_EQ(calls, 1);

    // What the spawn's frame ran past its end goes to the next action of a sequence.
    Node* chained = addNode();
    chained->runAction(
        Sequence::create(Spawn::create(MoveBy::create(0.5f, {100, 0}), ScaleTo::create(0.2f, 2)),
                         MoveBy::create(0.5f, {0, 100})));
    // The move is at 0.3 of 0.5 s, so x is 60, while the 0.2 s scale is already complete within
    // this single frame.
    run(1, 0.3f);
    EXPECT_NEAR(chained->getPositionX(), 60, 1e-3);
    EXPECT_FLOAT_EQ(chained->getScale(), 2);
    EXPECT_EQ(chained->getPositionY(), 0);
    // The total of 0.6 s exceeds the spawn by 0.1 s, which is a fifth of the second move, so y is
    // 20.
    run(1, 0.3f);
    EXPECT_FLOAT_EQ(chained->getPositionX(), 100);
    EXPECT_NEAR(chained->getPositionY(), 20, 1e-3);
}

TEST_F(ActionsTest, RepeatForeverRestartsWithTheLeftoverAndNeverEnds) {
    Node* node = addNode();
    node->runAction(RepeatForever::create(
        Sequence::create(MoveBy::create(0.5f, {10, 0}), MoveBy::create(0.5f, {-10, 0}))));
    // At 0.6 s the way back is 0.1 s old, giving 10 - 2 = 8. At 1.2 s the second run is 0.2 s old,
    // giving 4; without the leftover it would start from 0 at that frame.
    const float expected[] = {6, 8, 2, 4, 10, 4};  // x at 0.3 s, 0.6 s, ...
    for (float x : expected) {
        run(1, 0.3f);
        EXPECT_NEAR(node->getPositionX(), x, 1e-3);
    }
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);

    // Several runs fit in one long frame; a run of duration 0 happens once a frame.
    Node* counter = addNode();
    int quarterRuns = 0;
    int instantRuns = 0;
    counter->runAction(RepeatForever::create(
        Sequence::create(DelayTime::create(0.25f), CallFunc::create([&] { ++quarterRuns; }))));
    // A run without duration uses up no time, so repeating it for as long as time is left would
    // never finish.
    counter->runAction(
        RepeatForever::create(Sequence::create(CallFunc::create([&] { ++instantRuns; }))));
    // Each one-second frame holds four quarter-second runs, so two frames give 8, against one
    // instant run per frame.
    run(2, 1.0f);
    EXPECT_EQ(quarterRuns, 8);
    EXPECT_EQ(instantRuns, 2);
}

TEST_F(ActionsTest, ClonesRunOnTheirOwnWithTheSameTimingAndTag) {
    std::vector<Node*> seen;
    // The callback captures the vector by reference, so the original and its clone report to the
    // same list.
    auto original = Sequence::create(MoveBy::create(0.5f, {10, 0}),
                                     CallFuncN::create([&](Node* n) { seen.push_back(n); }));
    original->setTag(7);
    auto copy = original->clone();
    EXPECT_EQ(copy->getTag(), 7);
    Node* a = addNode();
    Node* b = addNode();
    a->runAction(std::move(original));
    // Starting the copy 15 frames later shows that progress is not shared: the original ends at
    // frame 30, the copy at frame 45.
    run(15);
    b->runAction(std::move(copy));
    run(30);
    EXPECT_FLOAT_EQ(a->getPositionX(), 10);
    EXPECT_NEAR(b->getPositionX(), 10, 1e-3);
    // The order follows the two end times, and each callback receives the node its own sequence
    // ran on.
    EXPECT_EQ(seen, (std::vector<Node*>{a, b}));
}

TEST_F(ActionsTest, MissingPartsAreLoggedAndDoNothing) {
    // Capturing has to begin before the actions are created, since the messages are about their
    // creation.
    testsupport::LogCapture log;
    Node* node = addNode();
    std::vector<std::unique_ptr<FiniteTimeAction>> parts;
    parts.push_back(MoveBy::create(0.5f, {10, 0}));
    parts.push_back(nullptr);
    auto sequence = Sequence::create(std::move(parts));
    // The null part adds no duration and the move beside it stays usable. Positions in the message
    // count from 0, so this part is at position 1.
    EXPECT_FLOAT_EQ(sequence->getDuration(), 0.5f);
    node->runAction(std::move(sequence));
    node->runAction(RepeatForever::create(nullptr));
    node->runAction(EaseBounceOut::create(nullptr));
    node->runAction(CallFunc::create(nullptr));
    run(60);
    EXPECT_FLOAT_EQ(node->getPositionX(), 10);
    EXPECT_TRUE(log.contains("null action at position 1"));
    EXPECT_TRUE(log.contains("RepeatForever created without an action"));
    EXPECT_TRUE(log.contains("easing action created without an inner action"));
    EXPECT_TRUE(log.contains("CallFunc created without a function"));
}

}  // namespace
