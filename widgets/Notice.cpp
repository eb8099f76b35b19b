/*
 * Puts one line of text in a padded box on the running scene and leaves an action sequence to fade
 * the box and take it away. The scene owns the box and the box owns the label, so nothing is kept
 * here between calls: the box's name is how a later call finds the one still up.
 */
#include "widgets/Notice.h"

#include "engine/actions/Actions.h"
#include "engine/core/Director.h"
#include "engine/core/LayerColor.h"
#include "engine/core/Scene.h"
#include "engine/nodes/Label.h"

namespace game {
namespace {

constexpr const char* kName = "notice";
constexpr const char* kFont = "Roboto-Medium.ttf";
constexpr float kFontSize = 24;
constexpr engine::Size kPadding{24, 14};
// The box's top below the window's: above the menu's title and the stage panels' boxes, where
// no button lies.
constexpr float kTop = 36;

}  // namespace

engine::Node* Notice::show(const std::string& text) {
    engine::Director* director = engine::Director::getInstance();
    engine::Scene* scene = director->getRunningScene();
    if (!scene) {
        return nullptr;
    }
    // Removed before the new box goes in, so that two notices never lie over each other and the
    // name stays unique.
    if (engine::Node* shown = scene->getChildByName(kName)) {
        shown->removeFromParent();
    }
    auto label = engine::Label::createWithTTF(text, kFont, kFontSize);
    label->setName("noticeText");
    const engine::Size textSize = label->getContentSize();
    // Text of 200 by 28 gives a box of 248 by 56.
    const engine::Size boxSize{textSize.width + 2 * kPadding.width,
                               textSize.height + 2 * kPadding.height};
    // Black under white text: far above the contrast small text needs.
    auto box = engine::LayerColor::create({0, 0, 0, 210}, boxSize.width, boxSize.height);
    box->setName(kName);
    // Without this the fade would reach the box alone and leave the text at full strength until
    // the removal.
    box->setCascadeOpacityEnabled(true);
    const engine::Size win = director->getWinSize();
    box->setPosition((win.width - boxSize.width) / 2, win.height - kTop - boxSize.height);
    label->setPosition(boxSize.width / 2, boxSize.height / 2);
    box->addChild(std::move(label));
    box->runAction(engine::Sequence::create(engine::DelayTime::create(kShownSeconds),
                                            engine::FadeOut::create(kFadeSeconds),
                                            engine::RemoveSelf::create()));
    return scene->addChild(std::move(box), kZOrder);
}

}  // namespace game
