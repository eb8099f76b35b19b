/*
 * Sends touches and keys through the dispatcher and compares the calls its listeners receive, in
 * order, with an expected list. The fixture's helpers hang listeners on nodes, and the callbacks
 * they install append a line to the shared heard_. releaseKey and send clear that list, dispatch
 * one event and return what was heard; a test that calls the dispatcher directly and then reads
 * heard_ has to clear it first. The tests start with plain front-to-back order, go on to claiming,
 * swallowing and taking touches, and end with changes and cancels made while a dispatch is still
 * running.
 */
#include "engine/input/EventDispatcher.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Director.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "support/DirectorFixture.h"
#include "support/TestSupport.h"

namespace {

using engine::Director;
using engine::Event;
using engine::EventDispatcher;
using engine::EventListener;
using engine::EventListenerKeyboard;
using engine::EventListenerTouchAllAtOnce;
using engine::EventListenerTouchOneByOne;
using engine::KeyCode;
using engine::Node;
using engine::Scene;
using engine::Touch;
using engine::Vec2;
using Strings = std::vector<std::string>;

// Keeps the order of the vector, so touches 4 and 5 delivered in one call give "4,5" and a test
// can tell one call with two touches from two calls with one.
std::string ids(const std::vector<Touch*>& touches) {
    std::string out;
    for (const Touch* t : touches) {
        out += (out.empty() ? "" : ",") + std::to_string(t->getId());
    }
    return out;
}

class EventDispatcherTest : public testsupport::DirectorTest {
  protected:
    Node* addNode(Node* parent, int z = 0) { return parent->addChild(Node::create(), z); }

    // The dispatcher takes over the listener; the pointer handed back is for later calls such as
    // removeEventListener and is good only while the listener exists. The label is recorded before
    // the action runs, so whatever the action causes to be heard comes after it.
    EventListener* listenKeys(Node* node, const std::string& label,
                              std::function<void()> action = nullptr) {
        auto listener = std::make_unique<EventListenerKeyboard>();
        listener->onKeyReleased = [this, label, action](KeyCode, Event* event) {
            EXPECT_EQ(event->getType(), Event::Type::Keyboard);
            heard_.push_back(label);
            if (action) {
                action();
            }
        };
        return dispatcher()->addEventListenerWithSceneGraphPriority(std::move(listener), node);
    }

    // A one-by-one listener claiming the touches `claims` accepts; it records every call.
    EventListener* listenOneByOne(Node* node, const std::string& label, bool swallow,
                                  std::function<bool(const Touch*)> claims) {
        auto listener = std::make_unique<EventListenerTouchOneByOne>();
        listener->setSwallowTouches(swallow);
        // The claim is decided before the line is recorded. A claims function that itself triggers
        // callbacks, such as one that cancels all touches, therefore puts their lines ahead of
        // this "began" line. The mark at the end is + for a claimed touch and - for a refused one.
        listener->onTouchBegan = [this, label, claims](Touch* t, Event*) {
            const bool claimed = claims(t);
            heard_.push_back(label + " began " + std::to_string(t->getId()) +
                             (claimed ? "+" : "-"));
            return claimed;
        };
        // Builds one callback for each phase. The label is copied into it, since the callback
        // outlives this call; the phase name can stay a bare pointer because it is a string
        // literal.
        auto record = [this, label](const char* what) {
            return [this, label, what](Touch* t, Event*) {
                heard_.push_back(label + " " + what + " " + std::to_string(t->getId()));
            };
        };
        listener->onTouchMoved = record("moved");
        listener->onTouchEnded = record("ended");
        listener->onTouchCancelled = record("cancelled");
        return dispatcher()->addEventListenerWithSceneGraphPriority(std::move(listener), node);
    }

    // Records one line for a whole call, with the ids of all touches in it, where the one-by-one
    // listener records a line for each touch.
    EventListener* listenAllAtOnce(Node* node, const std::string& label) {
        auto listener = std::make_unique<EventListenerTouchAllAtOnce>();
        auto record = [this, label](const char* what) {
            return [this, label, what](const std::vector<Touch*>& touches, Event*) {
                heard_.push_back(label + " " + what + " " + ids(touches));
            };
        };
        listener->onTouchesBegan = record("began");
        listener->onTouchesMoved = record("moved");
        listener->onTouchesEnded = record("ended");
        listener->onTouchesCancelled = record("cancelled");
        return dispatcher()->addEventListenerWithSceneGraphPriority(std::move(listener), node);
    }

    Strings releaseKey() {
        heard_.clear();
        dispatcher()->dispatchKeyReleased(KeyCode::Back);
        return heard_;
    }

    using Points = std::vector<EventDispatcher::TouchPoint>;
    // Takes the handler as a pointer to member, so begin, move, end and cancel share this one
    // path. The list is returned as a copy, and the next send may clear heard_ without harm to it.
    Strings send(void (EventDispatcher::*handle)(const Points&), const Points& points) {
        heard_.clear();
        (dispatcher()->*handle)(points);
        return heard_;
    }

    // Grows with each callback until releaseKey, send or a test clears it.
    Strings heard_;
};

// The order is that of drawing, reversed: higher z first, a child before its parent unless the
// child's z is negative, and of two listeners on one node the later one first. So a2 comes before
// a1, aBehind at z -1 after both, and back at z -5 even after the scene it belongs to.
TEST_F(EventDispatcherTest, ListenersHearFrontMostNodeFirst) {
    Node* back = addNode(scene_, -5);
    Node* a = addNode(scene_);
    Node* aBehind = addNode(a, -1);
    Node* aFront = addNode(a, 1);
    Node* aFrontChild = addNode(aFront);
    Node* top = addNode(scene_, 2);
    const std::vector<std::pair<Node*, std::string>> nodes = {
        {back, "back"},       {a, "a1"},          {a, "a2"},
        {aBehind, "aBehind"}, {aFront, "aFront"}, {aFrontChild, "aFrontChild"},
        {top, "top"},         {scene_, "scene"}};
    for (const auto& [node, label] : nodes) {
        listenKeys(node, label);
        // Refuses the touch, so that it travels on through all the nodes and the full order shows.
        listenOneByOne(node, label, false, [](const Touch*) { return false; });
    }

    const Strings expected = {"top", "aFrontChild", "aFront", "a2",
                              "a1",  "aBehind",     "scene",  "back"};
    EXPECT_EQ(releaseKey(), expected);
    Strings touchOrder;
    for (const auto& line : send(&EventDispatcher::handleTouchesBegin, {{0, {1, 1}}})) {
        // Keeps the label alone: "top began 0-" becomes "top".
        touchOrder.push_back(line.substr(0, line.find(' ')));
    }
    EXPECT_EQ(touchOrder, expected);

    // A z change after registration counts from the next event: 3 puts back ahead of top, which
    // has 2.
    back->setLocalZOrder(3);
    EXPECT_EQ(releaseKey().front(), "back");
}

TEST_F(EventDispatcherTest, TouchesGoToTheirClaimersAndUnswallowedOnesToAllAtOnce) {
    // Front swallows the touches it claims (left half); middle claims, without swallowing, all
    // it is offered; back hears every touch nobody swallowed.
    listenAllAtOnce(addNode(scene_, 0), "back");
    listenOneByOne(addNode(scene_, 1), "middle", false, [](const Touch*) { return true; });
    listenOneByOne(addNode(scene_, 2), "front", true,
                   [](const Touch* t) { return t->getLocation().x < 100; });

    // Touch 1 at x 50 is claimed and swallowed by front, so neither middle nor back hears of it.
    // Touch 2 at x 500 is refused by front and claimed by middle, which doesn't swallow, so back
    // hears it as well. The all-at-once listener comes after the one-by-one listeners are done.
    EXPECT_EQ(send(&EventDispatcher::handleTouchesBegin, {{1, {50, 10}}, {2, {500, 10}}}),
              (Strings{"front began 1+", "front began 2-", "middle began 2+", "back began 2"}));

    EXPECT_EQ(send(&EventDispatcher::handleTouchesMove, {{1, {60, 20}}, {2, {510, 20}}}),
              (Strings{"front moved 1", "middle moved 2", "back moved 2"}));
    // This reference points into the dispatcher's own table of touches, keyed by id, and has to be
    // read before the end below removes the entry.
    const Touch& first = *dispatcher()->activeTouches().at(1);
    EXPECT_EQ(first.getLocation(), Vec2(60, 20));
    // After a single move the previous and the start location are the same point; a further move
    // would shift the previous one to (60, 20) and leave the start.
    EXPECT_EQ(first.getPreviousLocation(), Vec2(50, 10));
    EXPECT_EQ(first.getStartLocation(), Vec2(50, 10));

    // A swallowed touch moving alone leaves nothing for the all-at-once listener.
    EXPECT_EQ(send(&EventDispatcher::handleTouchesMove, {{1, {200, 20}}}),
              (Strings{"front moved 1"}));

    EXPECT_EQ(send(&EventDispatcher::handleTouchesEnd, {{1, {200, 20}}, {2, {510, 20}}}),
              (Strings{"front ended 1", "middle ended 2", "back ended 2"}));
    EXPECT_TRUE(dispatcher()->activeTouches().empty());

    // Everything about those touches is forgotten: the same ids start afresh.
    EXPECT_EQ(send(&EventDispatcher::handleTouchesBegin, {{2, {50, 10}}}),
              (Strings{"front began 2+"}));
    EXPECT_EQ(send(&EventDispatcher::handleTouchesCancel, {{2, {50, 10}}}),
              (Strings{"front cancelled 2"}));
}

// A list over its buttons: it hears a touch its button swallowed, a node beside it or an overlay
// in front keeps theirs from it, and once it takes the touch the button hears its cancel and
// nothing more.
TEST_F(EventDispatcherTest, AnInterceptingListenerHearsInnerTouchesAndCanTakeThem) {
    Node* list = addNode(scene_, 1);
    // Two levels below the list, so that interception has to reach through a node in between and
    // not just to direct children.
    Node* button = addNode(addNode(list));
    Node* beside = addNode(scene_, 2);
    Node* overlay = addNode(scene_, 3);
    // The helper returns the base type; the object it made is a one-by-one listener, so the cast
    // holds.
    auto* listListener = static_cast<EventListenerTouchOneByOne*>(
        listenOneByOne(list, "list", false, [](const Touch*) { return true; }));
    listListener->setInterceptsInnerTouches(true);
    listenOneByOne(button, "button", true, [](const Touch* t) { return t->getLocation().x < 100; });
    listenOneByOne(beside, "beside", true, [](const Touch* t) {
        return t->getLocation().x >= 200 && t->getLocation().x < 300;
    });
    listenOneByOne(overlay, "overlay", true,
                   [](const Touch* t) { return t->getLocation().y > 500; });
    listenAllAtOnce(addNode(scene_), "stage");

    // Front to back this is overlay, beside, button, list. The button swallows touch 1, which
    // would normally stop it there; the list hears it all the same because the button sits inside
    // the list.
    EXPECT_EQ(send(&EventDispatcher::handleTouchesBegin, {{1, {50, 10}}}),
              (Strings{"overlay began 1-", "beside began 1-", "button began 1+", "list began 1+"}));
    // Touch 2 at x 250 is swallowed by beside and touch 3 at y 600 by the overlay. Neither node is
    // inside the list, so its interception doesn't apply.
    EXPECT_EQ(send(&EventDispatcher::handleTouchesBegin, {{2, {250, 10}}, {3, {50, 600}}}),
              (Strings{"overlay began 2-", "beside began 2+", "overlay began 3+"}));

    EXPECT_EQ(send(&EventDispatcher::handleTouchesMove, {{1, {40, 10}}}),
              (Strings{"button moved 1", "list moved 1"}));
    // takeTouch calls the button's cancel on the spot and doesn't go through send, so the list of
    // heard lines has to be emptied here.
    heard_.clear();
    dispatcher()->takeTouch(dispatcher()->activeTouches().at(1).get(), listListener);
    EXPECT_EQ(heard_, Strings{"button cancelled 1"});
    // The list goes on with the touch it took, while the button, having had its cancel, is
    // skipped.
    EXPECT_EQ(send(&EventDispatcher::handleTouchesMove, {{1, {20, 10}}}),
              (Strings{"list moved 1"}));
    EXPECT_EQ(send(&EventDispatcher::handleTouchesEnd, {{1, {20, 10}}}), (Strings{"list ended 1"}))
        << "the button's swallow still hides the touch from the stage";
}

TEST_F(EventDispatcherTest, RepeatedBeginEndsTheOldTouchAndUnknownIdsAreIgnored) {
    listenOneByOne(scene_, "one", false, [](const Touch*) { return true; });
    // Goes straight to the dispatcher because its lines don't matter; the send below clears them.
    dispatcher()->handleTouchesBegin({{4, {10, 10}}});

    testsupport::LogCapture log;
    // A second begin for id 4 closes the first touch with an end, not a cancel, before the new one
    // starts. Without it the listener would see two begins for one finger.
    EXPECT_EQ(send(&EventDispatcher::handleTouchesBegin, {{4, {300, 300}}}),
              (Strings{"one ended 4", "one began 4+"}));
    EXPECT_TRUE(log.contains("touch 4 began while still down"));
    // The entry under id 4 is now the new touch, starting at (300, 300) and not at (10, 10).
    EXPECT_EQ(dispatcher()->activeTouches().at(4)->getStartLocation(), Vec2(300, 300));

    // Lets debug messages through for the two ignored events. The level is shared by the whole
    // process, so it is set back to Info for whatever runs afterwards.
    engine::Log::setMinimumLevel(engine::LogLevel::Debug);
    EXPECT_TRUE(send(&EventDispatcher::handleTouchesMove, {{9, {1, 1}}}).empty());
    EXPECT_TRUE(send(&EventDispatcher::handleTouchesEnd, {{9, {1, 1}}}).empty());
    engine::Log::setMinimumLevel(engine::LogLevel::Info);
    EXPECT_TRUE(log.contains("touch 9, which is not down"));
    // The stray events added no entry for id 9 and left touch 4 down.
    EXPECT_EQ(dispatcher()->activeTouches().size(), 1u);
}

TEST_F(EventDispatcherTest, ListenersHearOnlyWhileTheirNodeIsOnStageWhateverItsVisibility) {
    auto offStage = Node::create();
    // Registering on a node outside the tree is allowed: the listener is kept but stays silent
    // until its node is on stage.
    listenKeys(offStage.get(), "node");
    listenOneByOne(offStage.get(), "node", true, [](const Touch*) { return true; });
    EXPECT_TRUE(releaseKey().empty());

    Node* node = scene_->addChild(std::move(offStage));
    // Hiding a node doesn't silence it. A listener that should ignore hidden nodes has to check
    // for that itself.
    node->setVisible(false);
    EXPECT_EQ(releaseKey(), Strings{"node"});

    // Claimed while the node is on stage; after the removal below the node doesn't hear even the
    // end of a touch it owned.
    dispatcher()->handleTouchesBegin({{1, {0, 0}}});
    node->removeFromParent();
    EXPECT_TRUE(releaseKey().empty());
    EXPECT_TRUE(send(&EventDispatcher::handleTouchesEnd, {{1, {0, 0}}}).empty());

    // Removal silences the listeners at once but they are still counted; the next frame clears
    // them out. Code that reads the count straight after a removal sees the old number.
    EXPECT_EQ(dispatcher()->listenerCount(), 2u);
    Director::getInstance()->mainLoop(0.016f);
    EXPECT_EQ(dispatcher()->listenerCount(), 0u);
}

TEST_F(EventDispatcherTest, ChangesMadeByAFrontListenerApplyToTheRestOfTheDispatch) {
    struct Case {
        const char* what;
        std::function<void(EventListener* back, Node* backNode)> change;
        bool backHears;
    };
    const Case cases[] = {
        {"listener removed", [](EventListener* l, Node*) { dispatcher()->removeEventListener(l); },
         false},
        {"node's listeners removed",
         [](EventListener*, Node* n) { dispatcher()->removeEventListenersForTarget(n); }, false},
        {"node left the tree", [](EventListener*, Node* n) { n->removeFromParent(); }, false},
        {"node's parent left the tree",
         [](EventListener*, Node* n) { n->getParent()->removeFromParent(); }, false},
        {"node hidden", [](EventListener*, Node* n) { n->setVisible(false); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // An empty node stands between the scene and backNode, so that the row which removes the
        // parent has one to remove without touching the scene.
        Node* backNode = addNode(addNode(scene_, 0));
        EventListener* back = listenKeys(backNode, "back");
        Node* frontNode = addNode(scene_, 1);
        bool done = false;
        listenKeys(frontNode, "front", [&] {
            if (!done) {
                // The change is made in the first release only. The second one would otherwise use
                // back and backNode again after a row may have done away with them.
                done = true;
                c.change(back, backNode);
            }
        });
        const Strings expected = c.backHears ? Strings{"front", "back"} : Strings{"front"};
        // The first release shows that the change acts within the running dispatch, the second
        // that it lasts.
        EXPECT_EQ(releaseKey(), expected);
        EXPECT_EQ(releaseKey(), expected);
        // Removes this row's nodes, and the frame after it drops their listeners. Their callbacks
        // refer to locals of this loop body, so none may be left to hear the next row's keys.
        scene_->removeAllChildren();
        Director::getInstance()->mainLoop(0.016f);
    }
}

TEST_F(EventDispatcherTest, ListenerAddedInADispatchHearsFromTheNextEvent) {
    // The callback captures this variable by reference and reads it when the key arrives, by which
    // time it holds the listener returned below.
    EventListener* self = nullptr;
    self = listenKeys(scene_, "first", [&] {
        // The callback goes on after removing its own listener, so the dispatcher must not destroy
        // a listener while its callback is running.
        dispatcher()->removeEventListener(self);
        listenKeys(scene_, "added");
    });
    EXPECT_EQ(releaseKey(), Strings{"first"});
    EXPECT_EQ(releaseKey(), Strings{"added"});
    // The removed listener has left the count and the added one is in it.
    EXPECT_EQ(dispatcher()->listenerCount(), 1u);
}

// An overlay that hears the back key and gives the screen below its keys back: that key is the
// overlay's alone, and the next one, with no frame between, is the screen's.
TEST_F(EventDispatcherTest, ListenerResumedInADispatchHearsFromTheNextEvent) {
    Node* backNode = addNode(scene_, 0);
    listenKeys(backNode, "back");
    // Pausing works by node and silences the listeners registered on it until they are resumed.
    dispatcher()->pauseEventListenersForTarget(backNode);
    Node* frontNode = addNode(scene_, 1);
    bool done = false;
    listenKeys(frontNode, "front", [&] {
        if (!done) {
            done = true;
            dispatcher()->resumeEventListenersForTarget(backNode);
        }
    });
    // back stands behind front and its turn would come later in this same dispatch, yet it has to
    // wait for the next key.
    EXPECT_EQ(releaseKey(), Strings{"front"});
    EXPECT_EQ(releaseKey(), (Strings{"front", "back"}));

    // Paused again in the dispatch that resumed it: it stays deaf.
    done = false;
    dispatcher()->pauseEventListenersForTarget(backNode);
    // Registered later on the same node, so it runs before front. With done reset, front then
    // resumes back once more, and back still isn't heard in this dispatch.
    listenKeys(frontNode, "front2", [&] {
        dispatcher()->resumeEventListenersForTarget(backNode);
        dispatcher()->pauseEventListenersForTarget(backNode);
    });
    EXPECT_EQ(releaseKey(), (Strings{"front2", "front"}));
}

TEST_F(EventDispatcherTest, ASceneOnItsWayOutHearsNothingAndTheNextNeverHearsItsTouches) {
    listenKeys(scene_, "old");
    listenAllAtOnce(scene_, "old");
    dispatcher()->handleTouchesBegin({{1, {5, 5}}});
    // The swap itself waits for the next frame, but the old scene goes deaf from this call on.
    Director::getInstance()->replaceScene(Scene::create());
    EXPECT_TRUE(releaseKey().empty());
    EXPECT_TRUE(send(&EventDispatcher::handleTouchesBegin, {{2, {5, 5}}}).empty());
    EXPECT_TRUE(send(&EventDispatcher::handleTouchesMove, {{1, {6, 6}}}).empty());

    Director::getInstance()->mainLoop(0.016f);
    // scene_ still refers to the scene that was replaced, so the new listeners go on the one now
    // running.
    Scene* next = Director::getInstance()->getRunningScene();
    listenKeys(next, "new");
    listenAllAtOnce(next, "new");
    // Touch 1 began in the old scene and touch 2 between the two scenes. The new scene heard
    // neither begin, so it gets no move or end for them either.
    EXPECT_TRUE(send(&EventDispatcher::handleTouchesMove, {{1, {7, 7}}, {2, {7, 7}}}).empty());
    EXPECT_TRUE(send(&EventDispatcher::handleTouchesEnd, {{1, {7, 7}}, {2, {7, 7}}}).empty());
    EXPECT_TRUE(dispatcher()->activeTouches().empty());
    // Once the finger has lifted, id 1 is free and a new begin reaches the new scene as usual.
    EXPECT_EQ(send(&EventDispatcher::handleTouchesBegin, {{1, {5, 5}}}), Strings{"new began 1"});
    EXPECT_EQ(releaseKey(), Strings{"new"});
}

TEST_F(EventDispatcherTest, CancelledTouchesEndForWhoeverHeardThemAndAreHeardNoMore) {
    listenAllAtOnce(addNode(scene_, 0), "back");
    listenOneByOne(addNode(scene_, 1), "front", true,
                   [](const Touch* t) { return t->getLocation().x < 100; });
    dispatcher()->handleTouchesBegin({{1, {50, 10}}, {2, {500, 10}}});

    heard_.clear();
    dispatcher()->cancelTouches();
    // Touch 1 was swallowed by front, so its cancel goes to front alone. Touch 2 was refused there
    // and reached back, which gets that cancel.
    EXPECT_EQ(heard_, (Strings{"front cancelled 1", "back cancelled 2"}));
    // The fingers are still on the glass and keep reporting, but a cancelled id is ignored until
    // it begins again.
    EXPECT_TRUE(send(&EventDispatcher::handleTouchesMove, {{1, {60, 10}}, {2, {510, 10}}}).empty());
    EXPECT_TRUE(send(&EventDispatcher::handleTouchesEnd, {{1, {60, 10}}, {2, {510, 10}}}).empty());
    EXPECT_TRUE(dispatcher()->activeTouches().empty());
    EXPECT_EQ(send(&EventDispatcher::handleTouchesBegin, {{1, {50, 10}}}),
              (Strings{"front began 1+"}));
}

TEST_F(EventDispatcherTest, ACancelInABeginLeavesTheRestOfTheEventToNobody) {
    listenAllAtOnce(addNode(scene_, 0), "back");
    listenOneByOne(addNode(scene_, 1), "middle", false, [](const Touch*) { return true; });
    // The event brings touches 3, 1 and 2 in that order, and the cancel strikes while touch 1 is
    // being offered. Touch 3 already has two claimers, who both hear its cancel. Touch 1 is
    // claimed too late to count: its "began" line is recorded after the cancels, middle isn't
    // offered it, and touch 2 is offered to nobody.
    listenOneByOne(addNode(scene_, 2), "opener", false, [](const Touch* t) {
        if (t->getId() == 1) {
            dispatcher()->cancelTouches();
        }
        return true;
    });
    // The all-at-once listener never heard these touches begin, so it hears no cancel either.
    EXPECT_EQ(send(&EventDispatcher::handleTouchesBegin, {{3, {5, 5}}, {1, {6, 6}}, {2, {7, 7}}}),
              (Strings{"opener began 3+", "middle began 3+", "opener cancelled 3",
                       "middle cancelled 3", "opener began 1+"}));
    EXPECT_TRUE(
        send(&EventDispatcher::handleTouchesEnd, {{3, {5, 5}}, {1, {6, 6}}, {2, {7, 7}}}).empty());
    EXPECT_TRUE(dispatcher()->activeTouches().empty());
}

TEST_F(EventDispatcherTest, ACancelInAnEndReachesOnlyThoseThatHaveNotHeardTheEnd) {
    listenAllAtOnce(addNode(scene_, 0), "back");
    listenOneByOne(addNode(scene_, 1), "middle", false, [](const Touch*) { return true; });
    auto* top = static_cast<EventListenerTouchOneByOne*>(
        listenOneByOne(addNode(scene_, 2), "top", false, [](const Touch*) { return true; }));
    dispatcher()->handleTouchesBegin({{4, {5, 5}}});
    dispatcher()->handleTouchesBegin({{5, {5, 5}}});
    // Replaces the recording callback once both touches are down. It writes its own line before it
    // cancels, so the end stands ahead of the cancels in the list.
    top->onTouchEnded = [this](Touch* t, Event*) {
        heard_.push_back("top ended " + std::to_string(t->getId()));
        dispatcher()->cancelTouches();
    };
    // For touch 4, top has had its end and gets no cancel; middle and back have not, so theirs is
    // a cancel. Touch 5 wasn't part of the event, so all three hear it cancelled. back is told of
    // both in one call, after the one-by-one listeners.
    EXPECT_EQ(send(&EventDispatcher::handleTouchesEnd, {{4, {5, 5}}}),
              (Strings{"top ended 4", "middle cancelled 4", "top cancelled 5", "middle cancelled 5",
                       "back cancelled 4,5"}));
    EXPECT_TRUE(send(&EventDispatcher::handleTouchesEnd, {{5, {5, 5}}}).empty());
    EXPECT_TRUE(dispatcher()->activeTouches().empty());
}

}  // namespace
