/*
 * Drives a menu with touches sent through the dispatcher, and checks which item is pressed, when
 * its callback runs and which touches get past the menu to listeners behind it. The fixture builds
 * scene, layer and menu; addItem puts items at kOn whose default callback notes the item's name in
 * activated_, and tap is a begin and an end at one point. Tests run as tables use restart wherever
 * a row leaves the layer, menu or scene changed. The rest covers teardown from inside a callback,
 * leaving and re-entering the stage, and the images an item shows for its state.
 */
#include "engine/nodes/Menu.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Director.h"
#include "engine/core/Layer.h"
#include "engine/core/NodeDescription.h"
#include "engine/core/Scene.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListener.h"
#include "engine/nodes/MenuItem.h"
#include "engine/nodes/MenuItemImage.h"
#include "engine/nodes/MenuItemSprite.h"
#include "engine/nodes/Sprite.h"
#include "support/DirectorFixture.h"
#include "support/TestSupport.h"

namespace {

using engine::Director;
using engine::EventDispatcher;
using engine::Layer;
using engine::Menu;
using engine::MenuItem;
using engine::MenuItemImage;
using engine::MenuItemSprite;
using engine::Node;
using engine::NodeDescription;
using engine::Scene;
using engine::Size;
using engine::Vec2;

// Inside the item placed by `addItem`, and well outside it.
constexpr Vec2 kOn{200, 200};
constexpr Vec2 kOff{600, 600};

class MenuTest : public testsupport::DirectorTest {
  protected:
    // The base fixture goes first: it provides the scene_ that the layer is added to.
    void SetUp() override {
        DirectorTest::SetUp();
        layer_ = scene_->addChild(Layer::create(), 1);
        menu_ = layer_->addChild(Menu::create());
    }
    // A fresh director and scene, for each row of a table.
    void restart() {
        DirectorTest::restart();
        // The fixture object itself lives on from row to row, so names noted in the row before
        // have to be dropped by hand.
        activated_.clear();
    }

    // A 100 x 50 item centred on kOn.
    MenuItem* addItem(const std::string& name, MenuItem::Callback callback = nullptr) {
        // An item added without a callback notes its name when activated, and also checks that the
        // sender passed to it is the item itself.
        if (!callback) {
            callback = [this, name](Node* sender) {
                EXPECT_EQ(sender->getName(), name);
                activated_.push_back(name);
            };
        }
        auto item = MenuItem::create(std::move(callback));
        item->setName(name);
        item->setContentSize({100, 50});
        item->setPosition(kOn);
        // The menu takes over the item. The pointer returned is good for as long as the item stays
        // in the tree.
        return menu_->addChild(std::move(item));
    }

    static void tap(Vec2 p) {
        begin(p);
        end(p);
    }

    Layer* layer_ = nullptr;
    Menu* menu_ = nullptr;
    std::vector<std::string> activated_;
};

TEST_F(MenuTest, ActivatesOnlyWhenTheTouchLiftsOverThePressedItem) {
    enum class Op { Begin, Move, End, Cancel };
    struct Step {
        Op op;
        Vec2 at;
        // Expected right after this step, so a row fails at the step where the press goes wrong
        // and not just at its end.
        bool selectedAfter;
    };
    struct Case {
        const char* what;
        std::vector<Step> steps;
        bool activates;
    };
    const Case cases[] = {
        {"tap", {{Op::Begin, kOn, true}, {Op::End, kOn, false}}, true},
        {"release off the item", {{Op::Begin, kOn, true}, {Op::End, kOff, false}}, false},
        {"slide off and back",
         {{Op::Begin, kOn, true},
          {Op::Move, kOff, false},
          {Op::Move, kOn, true},
          {Op::End, kOn, false}},
         true},
        {"begin off, slide on",
         {{Op::Begin, kOff, false}, {Op::Move, kOn, false}, {Op::End, kOn, false}},
         false},
        {"cancelled", {{Op::Begin, kOn, true}, {Op::Cancel, kOn, false}}, false},
    };
    // One item serves all rows, so a row has to finish with the finger up and the item unselected,
    // as the last step of each one does.
    MenuItem* item = addItem("play");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        activated_.clear();
        for (const Step& s : c.steps) {
            switch (s.op) {
                case Op::Begin:
                    begin(s.at);
                    break;
                case Op::Move:
                    move(s.at);
                    break;
                case Op::End:
                    end(s.at);
                    break;
                case Op::Cancel:
                    // Sent with id 0, which has to be the finger that begin put down, or the press
                    // would not be cancelled.
                    dispatcher()->handleTouchesCancel({{0, s.at}});
                    break;
            }
            EXPECT_EQ(item->isSelected(), s.selectedAfter);
        }
        // "begin off, slide on" lifts over the item and still gives 0: a touch that didn't begin
        // on an item isn't the menu's, wherever it goes afterwards.
        EXPECT_EQ(activated_.size(), c.activates ? 1u : 0u);
    }
}

TEST_F(MenuTest, SlidingOntoAnotherItemPressesThatOne) {
    MenuItem* left = addItem("left");
    MenuItem* right = addItem("right");
    // Moves right to x 450..550, so the point 300 further along lies at its centre and well clear
    // of left.
    right->setPosition(kOn + Vec2(300, 0));
    begin(kOn);
    move(kOn + Vec2(300, 0));
    // The slide drops the first press before the lift, so left isn't activated and right, which
    // the finger did not begin on, is.
    EXPECT_FALSE(left->isSelected());
    EXPECT_TRUE(right->isSelected());
    end(kOn + Vec2(300, 0));
    EXPECT_EQ(activated_, std::vector<std::string>{"right"});
}

TEST_F(MenuTest, ClaimsOnlyTouchesOnAnItemItCanShowAndUse) {
    struct Case {
        const char* what;
        std::function<void(Layer*, Menu*, MenuItem*)> setUp;
        bool claims;
    };
    const Case cases[] = {
        {"usable item", [](Layer*, Menu*, MenuItem*) {}, true},
        {"item disabled", [](Layer*, Menu*, MenuItem* i) { i->setEnabled(false); }, false},
        {"item hidden", [](Layer*, Menu*, MenuItem* i) { i->setVisible(false); }, false},
        {"menu disabled", [](Layer*, Menu* m, MenuItem*) { m->setEnabled(false); }, false},
        {"ancestor hidden", [](Layer* l, Menu*, MenuItem*) { l->setVisible(false); }, false},
        {"ancestor at scale 0", [](Layer* l, Menu*, MenuItem*) { l->setScaleY(0); }, false},
        {"ancestor scaled: the item moved away",
         [](Layer* l, Menu*, MenuItem*) {
             // Doubling from the corner sends the item's centre from (200, 200) to (400, 400) and
             // its edges to x 300..500 and y 350..450. kOn now misses it, which shows that the hit
             // test follows the transforms of its ancestors.
             l->setAnchorPoint({0, 0});
             l->setScale(2);
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The rows disable, hide or scale parts of the tree, so each one starts from a fresh one.
        restart();
        MenuItem* item = addItem("play");
        c.setUp(layer_, menu_, item);
        std::vector<std::string> below;
        auto oneByOne = std::make_unique<engine::EventListenerTouchOneByOne>();
        oneByOne->onTouchBegan = [&below](engine::Touch*, engine::Event*) {
            below.push_back("one-by-one");
            // Refuses the touch so that it carries on to the all-at-once listener, and both can
            // report it.
            return false;
        };
        auto allAtOnce = std::make_unique<engine::EventListenerTouchAllAtOnce>();
        allAtOnce->onTouchesBegan = [&below](const std::vector<engine::Touch*>&, engine::Event*) {
            below.push_back("all-at-once");
        };
        // The scene is an ancestor of the menu, so these listeners come after it and hear only
        // what it lets through.
        dispatcher()->addEventListenerWithSceneGraphPriority(std::move(oneByOne), scene_);
        dispatcher()->addEventListenerWithSceneGraphPriority(std::move(allAtOnce), scene_);

        begin(kOn);
        EXPECT_EQ(item->isSelected(), c.claims);
        const std::vector<std::string> unclaimed = {"one-by-one", "all-at-once"};
        // A claimed touch is also swallowed, so neither listener hears it; an unclaimed one
        // reaches both, in this order.
        EXPECT_EQ(below, c.claims ? std::vector<std::string>() : unclaimed);
        end(kOn);
        EXPECT_EQ(activated_.size(), c.claims ? 1u : 0u);
    }
}

// The margin is in the item's own space: it scales with the item, draws nothing, and a finger
// in it presses the item as one on the item does.
TEST_F(MenuTest, ATouchMarginWidensWhereTheItemIsPressed) {
    MenuItem* item = addItem("play");  // x 150..250, y 175..225
    item->setScaleX(0.5f);             // x 175..225
    item->setTouchMargin({10, 20, 30, 40});
    // The margins run left, low y, right, high y. The width is 10 + 100 + 30 = 140 and the height
    // 20 + 50 + 40 = 110, with the corner at (-10, -20).
    EXPECT_EQ(item->getTouchRect(), engine::Rect(-10, -20, 140, 110));
    EXPECT_EQ(item->getContentSize(), Size(100, 50));
    struct Case {
        Vec2 at;
        bool presses;
    };
    // Across, the margins are halved with the item: 175 - 5 = 170 to 225 + 15 = 240. Upwards the
    // scale is still 1: 175 - 20 = 155 to 225 + 40 = 265. The points lie half a unit to one unit
    // either side of those four edges.
    const Case cases[] = {{{170.5f, 200}, true}, {{169, 200}, false},   {{239.5f, 200}, true},
                          {{241, 200}, false},   {{200, 155.5f}, true}, {{200, 154}, false},
                          {{200, 264.5f}, true}, {{200, 266}, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.at.x << "," << c.at.y);
        activated_.clear();
        tap(c.at);
        EXPECT_EQ(activated_.size(), c.presses ? 1u : 0u);
    }
    NodeDescription d;
    item->describe(d);
    ASSERT_TRUE(d.touchMargin);
    EXPECT_EQ(*d.touchMargin, (std::array<float, 4>{10, 20, 30, 40}));
    // 100 wide at scale 0.5 is 50; the margin would have made it 70.
    EXPECT_EQ(d.worldMaxX - d.worldMinX, 50) << "what it draws is unchanged";

    testsupport::LogCapture log;
    // One negative or NaN side is enough to refuse the whole margin. The item is then left with
    // none, not with the 10, 20, 30, 40 it had before.
    item->setTouchMargin({-1, 0, 0, std::nanf("")});
    EXPECT_TRUE(item->getTouchMargin().isZero());
    EXPECT_TRUE(log.contains("refused a touch margin"));
    // Starts from an empty description, or the margin written by the first call could still be in
    // it.
    item->describe(d = {});
    EXPECT_FALSE(d.touchMargin);
}

TEST_F(MenuTest, FrontMostOfOverlappingItemsWins) {
    MenuItem* first = addItem("first");
    MenuItem* second = addItem("second");
    // Both items are at z 0, so the one added later is in front and takes the tap.
    tap(kOn);
    first->setLocalZOrder(1);
    tap(kOn);
    // A disabled item doesn't block the one below it: first is still in front, but the tap goes
    // through to second.
    first->setEnabled(false);
    tap(kOn);
    EXPECT_EQ(activated_, (std::vector<std::string>{"second", "first", "second"}));
    EXPECT_FALSE(second->isSelected());
}

TEST_F(MenuTest, CallbackMayTearDownTheMenuOrTheScene) {
    struct Case {
        const char* what;
        std::function<void(Scene*, Menu*, Node*)> callback;
    };
    const Case cases[] = {
        {"removes its item", [](Scene*, Menu*, Node* item) { item->removeFromParent(); }},
        {"removes the menu", [](Scene*, Menu* m, Node*) { m->removeFromParent(); }},
        {"empties the scene", [](Scene* s, Menu*, Node*) { s->removeAllChildren(); }},
        {"replaces the scene",
         [](Scene*, Menu*, Node*) { Director::getInstance()->replaceScene(Scene::create()); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        restart();
        int calls = 0;
        // The scene and menu pointers are copied as they stand after the restart, because the
        // callback may remove both while it runs.
        addItem("play", [&calls, &c, scene = scene_, menu = menu_](Node* sender) {
            // Counted before the teardown, which may do away with the item that owns this very
            // callback.
            ++calls;
            c.callback(scene, menu, sender);
        });
        tap(kOn);
        // The frames let a scene swap and any delayed cleanup take place, so the second tap meets
        // the tree as the callback left it.
        Director::getInstance()->mainLoop(0.016f);
        Director::getInstance()->mainLoop(0.016f);
        tap(kOn);
        // The second tap finds no item to press: it has left the tree in one way or another, or
        // its scene is no longer the running one.
        EXPECT_EQ(calls, 1);
    }
}

TEST_F(MenuTest, KeepsOneListenerAcrossExitAndReentry) {
    addItem("play");
    EXPECT_EQ(dispatcher()->listenerCount(), 1u);
    // Called directly, so the layer stays a child of the scene and the menu keeps its item. The
    // listener is dropped at once, with no frame needed.
    layer_->onExit();
    EXPECT_EQ(dispatcher()->listenerCount(), 0u);
    tap(kOn);
    layer_->onEnter();
    // One onEnter more than the re-entry needs: the menu must see that it already has a listener.
    // A second one would raise the count to 2.
    menu_->onEnter();
    EXPECT_EQ(dispatcher()->listenerCount(), 1u);
    tap(kOn);
    // One name, from the last tap; the tap made while the layer was off stage left no trace.
    EXPECT_EQ(activated_, std::vector<std::string>{"play"});
}

TEST_F(MenuTest, ItemImagesFollowTheItemState) {
    // Plain named nodes stand in for sprites, as the item accepts any node as an image and the
    // name tells which one is showing.
    auto image = [](const char* name, Size size) {
        auto node = Node::create();
        node->setName(name);
        node->setContentSize(size);
        return node;
    };
    int calls = 0;
    auto item = MenuItemSprite::create(image("normal", {80, 40}), image("pressed", {80, 40}),
                                       image("disabled", {80, 40}), [&calls](Node*) { ++calls; });
    // Joins the names of all visible children, so a result of "normal" also proves that the other
    // images are hidden.
    auto shown = [&item] {
        std::string names;
        for (const Node* child : item->getChildren()) {
            if (child->isVisible()) {
                names += child->getName();
            }
        }
        return names;
    };
    EXPECT_EQ(item->getContentSize(), Size(80, 40));
    for (const Node* child : item->getChildren()) {
        // With position and anchor at zero an image starts at the item's own corner and, being the
        // same size, covers exactly its touch area.
        EXPECT_EQ(child->getPosition(), Vec2(0, 0));
        EXPECT_EQ(child->getAnchorPoint(), Vec2(0, 0));
    }
    EXPECT_EQ(shown(), "normal");
    item->selected();
    EXPECT_EQ(shown(), "pressed");
    item->unselected();
    item->setEnabled(false);
    EXPECT_EQ(shown(), "disabled");
    item->activate();
    // A direct activate on a disabled item does nothing; the check sits in the item and doesn't
    // rely on the menu to filter touches.
    EXPECT_EQ(calls, 0);
    NodeDescription description;
    item->describe(description);
    EXPECT_EQ(description.type, "MenuItemSprite");
    EXPECT_EQ(description.enabled, false);

    Node* oldNormal = item->getNormalImage();
    // The item is still disabled, so with this image gone it has to fall back on the normal one,
    // as the last check shows.
    item->setDisabledImage(nullptr);
    item->setNormalImage(image("bigger", {120, 60}));
    EXPECT_EQ(oldNormal->getParent(), nullptr);
    // The new normal image and the pressed one remain; the replaced and the cleared image are both
    // detached.
    EXPECT_EQ(item->getChildrenCount(), 2u);
    // The item's size follows its normal image, and its touch area with it.
    EXPECT_EQ(item->getContentSize(), Size(120, 60));
    EXPECT_EQ(shown(), "bigger");
}

TEST_F(MenuTest, ImageItemMakesSpritesFromFiles) {
    testsupport::LogCapture log;
    auto item = MenuItemImage::create("button.png", "button_down.png", nullptr);
    auto* normal = dynamic_cast<engine::Sprite*>(item->getNormalImage());
    // Stops on a failed cast, since the lines below go through the pointer.
    ASSERT_NE(normal, nullptr);
    EXPECT_EQ(normal->getImageName(), "button.png");
    ASSERT_NE(item->getSelectedImage(), nullptr);
    // A null file name means no image for that state, and no empty sprite is made in its place.
    EXPECT_EQ(item->getDisabledImage(), nullptr);
    EXPECT_EQ(item->getContentSize(), normal->getContentSize());
    NodeDescription description;
    item->describe(description);
    EXPECT_EQ(description.type, "MenuItemImage");
    EXPECT_EQ(description.image, "button.png");
}

}  // namespace

namespace {

TEST_F(MenuTest, ASecondFingerOnAnItemIsSwallowedAndPressesNothing) {
    MenuItem* item = addItem("play");
    std::vector<int> below;
    auto listener = std::make_unique<engine::EventListenerTouchAllAtOnce>();
    listener->onTouchesBegan = [&below](const std::vector<engine::Touch*>& touches,
                                        engine::Event*) {
        for (const engine::Touch* t : touches) {
            below.push_back(t->getId());
        }
    };
    dispatcher()->addEventListenerWithSceneGraphPriority(std::move(listener), scene_);

    // Goes to the dispatcher directly, because the two fingers need ids of their own.
    dispatcher()->handleTouchesBegin({{0, kOn}});
    dispatcher()->handleTouchesBegin({{1, kOn + Vec2(10, 0)}});
    EXPECT_TRUE(below.empty()) << "nothing below hears a finger that landed on the item";
    // The second finger lifting over the item neither activates it nor ends the first press.
    dispatcher()->handleTouchesEnd({{1, kOn}});
    EXPECT_TRUE(activated_.empty());
    // The press belongs to finger 0 until that finger lifts, which then activates the item once.
    EXPECT_TRUE(item->isSelected());
    dispatcher()->handleTouchesEnd({{0, kOn}});
    EXPECT_EQ(activated_, std::vector<std::string>{"play"});
}

}  // namespace
