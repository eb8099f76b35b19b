// The notice: over whatever runs, for a moment, and never in the way of a tap.
#include "widgets/Notice.h"

#include <gtest/gtest.h>

#include "engine/core/Scene.h"
#include "engine/nodes/Label.h"
#include "screens/ScreenFixture.h"
#include "widgets/MenuButton.h"

namespace {

using engine::Director;
using game::Notice;

class NoticeTest : public screentest::ScreenFixture {
  protected:
    // Notice::show needs a running scene, so an empty one is started and given a frame before each
    // test.
    void SetUp() override {
        ScreenFixture::SetUp();
        Director::getInstance()->runWithScene(engine::Scene::create());
        run(kFrame);
    }

    static engine::Scene* scene() { return Director::getInstance()->getRunningScene(); }

    // Counts the running scene's direct children by name, each comparison adding 0 or 1; a notice
    // placed deeper in the tree would be missed.
    static int noticesShown() {
        int count = 0;
        for (const engine::Node* child : scene()->getChildren()) {
            count += child->getName() == "notice";
        }
        return count;
    }
};

TEST_F(NoticeTest, ShowsOverEverythingThenFadesAwayAndANewOneTakesItsPlace) {
    engine::Node* first = Notice::show("Link copied to the clipboard");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->getLocalZOrder(), Notice::kZOrder);
    const auto* text = static_cast<const engine::Label*>(first->getChildByName("noticeText"));
    EXPECT_EQ(text->getString(), "Link copied to the clipboard");
    const engine::Rect box = first->getBoundingBox();
    // The design is 1024 points wide, so its middle is at 512.
    EXPECT_NEAR(box.getMidX(), 512, 0.5) << "centred";
    EXPECT_GT(box.size.width, text->getContentSize().width) << "the box holds the text";

    // The first notice is already two seconds old when the second comes, so a clock shared by both
    // would show up in the opacity check below.
    run(2.0f);
    engine::Node* second = Notice::show("Share this link: https://g.example/");
    // Read before any time passes, this is the unfaded opacity the later check compares with.
    const uint8_t opaque = second->getOpacity();
    run(kFrame);
    EXPECT_EQ(noticesShown(), 1);
    // Stops just short of the moment the second notice may begin to fade; the frame already run
    // has to fit into the 0.1 s left over.
    run(Notice::kShownSeconds - 0.1f);
    EXPECT_EQ(second->getOpacity(), opaque) << "the new notice has its own time";
    // Covers the rest of the shown time and the whole fade, with about 0.1 s to spare for the
    // removal.
    run(Notice::kFadeSeconds + 0.2f);
    EXPECT_EQ(noticesShown(), 0);
}

TEST_F(NoticeTest, ATapOnTheNoticeReachesTheButtonUnderIt) {
    int pressed = 0;
    engine::Node* notice = Notice::show("Link copied to the clipboard");
    const engine::Rect box = notice->getBoundingBox();
    const engine::Vec2 middle{box.getMidX(), box.getMidY()};
    // The button is centred on the notice, so a notice that swallowed touches would leave the
    // count at 0.
    game::addMenuButton(
        scene(), "share.png", 9, middle, [&](engine::Node*) { ++pressed; }, "underNotice");
    run(kFrame);
    tapAt(middle);
    EXPECT_EQ(pressed, 1);
}

TEST_F(NoticeTest, WithoutARunningSceneThereIsNothingToShowItOn) {
    // Resetting the director drops the scene that SetUp started, which leaves show nothing to
    // attach to.
    Director::resetInstance();
    EXPECT_EQ(Notice::show("Link copied to the clipboard"), nullptr);
}

}  // namespace
