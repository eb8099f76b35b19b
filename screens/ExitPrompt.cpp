/*
 * Builds the exit prompt once as a hidden node tree, then shows and hides that same tree. No state
 * is held outside the node: its visibility, scale and running actions are all that open, close and
 * answer work on, so each takes the pointer build returned.
 */
#include "screens/ExitPrompt.h"

#include "app/GameController.h"
#include "engine/actions/Actions.h"
#include "engine/core/Director.h"
#include "engine/core/LayerColor.h"
#include "engine/nodes/MenuItemSprite.h"
#include "engine/nodes/Sprite.h"
#include "widgets/MenuButton.h"
#include "widgets/OverlayTouches.h"
#include "widgets/TouchTargets.h"

namespace game {

engine::LayerColor* ExitPrompt::build(engine::Node* parent, engine::Size winSize, Style style,
                                      std::function<void(engine::Node*)> onButton,
                                      std::function<void(engine::Node*)> onBlocker) {
    auto layer = engine::LayerColor::create({0, 0, 0, style.alpha});
    layer->setName("exitPopup");
    auto* prompt = layer.get();
    addWindowBlocker(prompt, engine::Node::kInvalidTag, std::move(onBlocker), "exitBlocker");

    auto text = engine::Sprite::create("exitText.png");
    text->setName("exitText");
    text->setPosition(winSize.width / 2, winSize.height / 2 + style.textYOffset);
    auto* box = prompt->addChild(std::move(text));
    const float ew = box->getContentSize().width;
    // These two sprites are made only to read the image sizes that place the buttons, and are
    // dropped at once.
    const engine::Size yes = engine::Sprite::create("pop-up_yes.png")->getContentSize();
    const engine::Size no = engine::Sprite::create("pop-up_no.png")->getContentSize();
    const float aspect = GameController::getInstance()->buttonScaleX;
    // With a box 400 wide, buttons 100 wide and an inset of 20, yes lands at x 120 and no at 280,
    // even about the middle.
    auto* yesButton = addMenuButton(box, "pop-up_yes.png", kYesTag,
                                    {ew / 2 - yes.width + style.buttonInset, 2.5f * yes.height},
                                    onButton, "exitYesButton");
    yesButton->setScaleX(aspect);
    auto* noButton = addMenuButton(box, "pop-up_no.png", kNoTag,
                                   {ew / 2 + no.width - style.buttonInset, 2.5f * no.height},
                                   onButton, "exitNoButton");
    noButton->setScaleX(aspect);
    // Runs once the buttons have their final scale and before the prompt shrinks to 0, where they
    // would cover no area.
    TouchTargets::fit({yesButton, noButton}, prompt);
    prompt->setScale(0);
    prompt->setVisible(false);
    return parent->addChild(std::move(layer), 7);
}

void ExitPrompt::open(engine::Node* prompt) {
    // Opening again during the wait or the growth restarts the sequence instead of running two
    // that both set the scale.
    prompt->stopAllActions();
    prompt->setVisible(true);
    // The prompt counts as open from now, and comes within reach a second later: a finger put
    // down on the screen in between is taken from it too.
    cancelTouchesUnderOverlay();
    // Growth takes half a second after the wait, and the back easing overshoots full size before
    // settling.
    prompt->runAction(
        engine::Sequence::create(engine::DelayTime::create(1.0f), cancelTouchesUnderOverlayStep(),
                                 engine::EaseBackOut::create(engine::ScaleTo::create(0.5f, 1.0f))));
}

void ExitPrompt::close(engine::Node* prompt) {
    // Without this a pending growth would bring the scale back to 1 after the reset below.
    prompt->stopAllActions();
    prompt->setVisible(false);
    prompt->setScale(0);
}

// A tag that is neither yes nor no changes nothing.
void ExitPrompt::answer(engine::Node* prompt, int tag) {
    if (tag == kYesTag) {
        engine::Director::getInstance()->end();
    } else if (tag == kNoTag) {
        prompt->setScale(0);
        prompt->setVisible(false);
    }
}

}  // namespace game
