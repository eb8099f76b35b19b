/*
 * Shows one page of a row by moving a single container sideways; the container's x is the whole
 * scroll position. Page widths give each page's centre, and containerXFor turns that into the x to
 * rest at. Touch handlers drag the container directly, then hand over to scrollToPage, which only
 * sets up a scroll that update carries out frame by frame. The two share current_, the page shown
 * or being scrolled to, and clock_, which update advances and the drag samples are timed by, so
 * the view must be receiving updates for scrolls and flicks to work.
 */
#include "engine/nodes/PageView.h"

#include <algorithm>
#include <cmath>

#include "engine/actions/Action.h"
#include "engine/core/Director.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListener.h"
#include "engine/input/Touch.h"
#include "engine/services/Log.h"

namespace engine {

std::unique_ptr<PageView> PageView::create() {
    return std::make_unique<PageView>();
}

PageView::PageView() {
    auto container = Node::create();
    // With this anchor the container's x is its left edge, which the arithmetic in containerXFor
    // and nearestPage relies on.
    container->setAnchorPoint({0, 0});
    container_ = addChild(std::move(container));
    setAnchorPoint({0, 0});
}

void PageView::addPage(std::unique_ptr<Node> page) {
    insertPage(std::move(page), int(getPages().size()));
}

void PageView::insertPage(std::unique_ptr<Node> page, int index) {
    if (!page) {
        Log::warning("PageView '%s': refused a null page", getName().c_str());
        return;
    }
    // A copy: the container re-sorts its children as their order changes.
    const std::vector<Node*> pages = getPages();
    const int count = int(pages.size());
    index = std::clamp(index, 0, count);
    const bool hadCurrent = isValidIndex(current_);
    // Where the current page's centre lies in the view before anything moves, to be restored
    // below.
    const float shownCentre = hadCurrent ? container_->getPositionX() + pageCentre(current_) : 0;

    // Pages are ordered by z, which is their index.
    for (int i = count - 1; i >= index; --i) {
        pages[size_t(i)]->setLocalZOrder(i + 1);
    }
    container_->addChild(std::move(page), index);
    placePages();

    if (!hadCurrent) {
        current_ = 0;
        setContainerX(containerXFor(0));
        return;
    }
    // Equality counts too: a page inserted at the current index pushes the current page one to the
    // right.
    if (index <= current_) {
        ++current_;
    }
    if (dragging_ && index <= dragStartPage_) {
        ++dragStartPage_;
    }
    // Keep the current page where it was on screen, also mid-drag or mid-scroll.
    const float shift = shownCentre - pageCentre(current_) - container_->getPositionX();
    setContainerX(container_->getPositionX() + shift);
    // The bases of a drag or scroll under way move along, or the next touch move or update would
    // undo the shift. In a 300-wide window at x 0, a 300-wide page inserted before page 0 gives a
    // shift of -300.
    dragStartContainerX_ += shift;
    scrollFrom_ += shift;
}

const std::vector<Node*>& PageView::getPages() const {
    return container_->getChildren();
}

bool PageView::isValidIndex(int index) const {
    return index >= 0 && size_t(index) < getPages().size();
}

// Needs a valid index; callers check it first. Adds up widths and does not read positions: after a
// page 100 wide, one 300 wide has its centre at 100 + 150 = 250.
float PageView::pageCentre(int index) const {
    const std::vector<Node*>& pages = getPages();
    float left = 0;
    for (int i = 0; i < index; ++i) {
        left += pages[size_t(i)]->getContentSize().width;
    }
    return left + pages[size_t(index)]->getContentSize().width * 0.5f;
}

float PageView::containerXFor(int index) const {
    // For a window 300 wide and a page centre of 250 this is 150 - 250 = -100.
    return getContentSize().width * 0.5f - pageCentre(index);
}

int PageView::nearestPage() const {
    // The window's centre in the container's space, the reverse of containerXFor: x -100 in a
    // 300-wide window gives 250. On a tie the strict comparison below keeps the left page; without
    // pages the result is -1.
    const float viewCentre = getContentSize().width * 0.5f - container_->getPositionX();
    int best = -1;
    float bestDistance = 0;
    const int count = int(getPages().size());
    for (int i = 0; i < count; ++i) {
        const float distance = std::abs(pageCentre(i) - viewCentre);
        if (best < 0 || distance < bestDistance) {
            best = i;
            bestDistance = distance;
        }
    }
    return best;
}

void PageView::placePages() {
    float left = 0;
    for (Node* page : getPages()) {
        // A node's position is where its anchor goes, so the anchor's offset is added to bring the
        // page's left edge to left and its bottom to 0. A page that ignores its anchor needs no
        // offset.
        const Vec2 anchor =
            page->isIgnoreAnchorPointForPosition() ? Vec2() : page->getAnchorPointInPoints();
        page->setPosition(left + anchor.x, anchor.y);
        left += page->getContentSize().width;
    }
    container_->setContentSize({left, getContentSize().height});
}

void PageView::setContainerX(float x) {
    container_->setPosition(x, 0);
}

void PageView::scrollToPage(int index) {
    if (!isValidIndex(index)) {
        Log::debug("PageView '%s': no page %d to scroll to", getName().c_str(), index);
        return;
    }
    // The index changes at once, while the movement follows in update. Starting from the present x
    // lets a new scroll take over from a running one without a jump.
    current_ = index;
    scrolling_ = true;
    scrollFrom_ = container_->getPositionX();
    scrollElapsed_ = 0;
}

void PageView::setCurrentPageIndex(int index) {
    if (!isValidIndex(index)) {
        Log::debug("PageView '%s': no page %d to show", getName().c_str(), index);
        return;
    }
    current_ = index;
    // A scroll left running would move the container away again on the next update.
    scrolling_ = false;
    setContainerX(containerXFor(index));
}

void PageView::update(float dt) {
    // Runs before the early return, because drags need the time while nothing scrolls.
    clock_ += double(dt);
    if (!scrolling_ || !isValidIndex(current_)) {
        scrolling_ = false;
        return;
    }
    scrollElapsed_ += dt;
    // Worked out afresh each frame, so a scroll still ends centred if page or window sizes change
    // on the way.
    const float target = containerXFor(current_);
    // The tolerance lets a sum of frame times that rounds just short of the full time count as
    // finished.
    if (double(scrollElapsed_) + Action::kTimeEpsilon >= double(kDefaultScrollTime)) {
        scrolling_ = false;
        setContainerX(target);
        return;
    }
    // Ease out: quick to follow the finger's release, gentle on arrival.
    const float t = scrollElapsed_ / kDefaultScrollTime;
    // Halfway through the time, t = 0.5 gives 0.75, so three quarters of the way is done.
    const float eased = 1 - (1 - t) * (1 - t);
    setContainerX(scrollFrom_ + (target - scrollFrom_) * eased);
}

void PageView::onGeometryChanged() {
    // Null until the constructor has added the container.
    if (!container_) {
        return;
    }
    placePages();
    // A drag or scroll sets x itself, and recentring here would make the pages jump under it.
    if (!dragging_ && !scrolling_ && isValidIndex(current_)) {
        setContainerX(containerXFor(current_));
    }
}

void PageView::onEnter() {
    Node::onEnter();
    scheduleUpdate();
    if (listener_) {
        return;
    }
    auto listener = std::make_unique<EventListenerTouchOneByOne>();
    // Not swallowing lets a tap reach what else listens below, and intercepting lets the list hear
    // touches that a page's button has swallowed. The list claims the touch for itself only
    // through takeTouch.
    listener->setSwallowTouches(false);
    listener->setInterceptsInnerTouches(true);
    listener->onTouchBegan = [this](Touch* touch, Event*) { return onTouchBegan(touch); };
    listener->onTouchMoved = [this](Touch* touch, Event*) { onTouchMoved(touch); };
    listener->onTouchEnded = [this](Touch* touch, Event*) {
        // The lift's own position is applied first, so it counts towards the drag and its speed,
        // and may itself start the drag.
        onTouchMoved(touch);
        onTouchEnded(touch, true);
    };
    // A cancelled touch was taken from the player: it settles, but flicks nothing.
    listener->onTouchCancelled = [this](Touch* touch, Event*) { onTouchEnded(touch, false); };
    listener_ = static_cast<EventListenerTouchOneByOne*>(
        Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(
            std::move(listener), this));
}

void PageView::onExit() {
    if (listener_) {
        Director::getInstance()->getEventDispatcher()->removeEventListener(listener_);
        listener_ = nullptr;
    }
    tracked_.reset();
    // The touch's end will not reach us any more: land on a page now.
    if (dragging_) {
        dragging_ = false;
        setCurrentPageIndex(nearestPage());
    }
    Node::onExit();
}

void PageView::takeTouch(const Touch* touch) {
    Director::getInstance()->getEventDispatcher()->takeTouch(touch, listener_);
}

bool PageView::isTurning() const {
    // The last kTouchSlop points of a scroll count as settled, so a button about to come to rest
    // can already be tapped.
    return scrolling_ && isValidIndex(current_) &&
           std::abs(container_->getPositionX() - containerXFor(current_)) > kTouchSlop;
}

bool PageView::onTouchBegan(Touch* touch) {
    if (tracked_ || !isVisibleInTree() || !hasInvertibleWorldTransform()) {
        return false;
    }
    const Vec2 local = convertToNodeSpace(touch->getLocation());
    const Size size = getContentSize();
    if (!Rect(0, 0, size.width, size.height).containsPoint(local)) {
        return false;
    }
    // A button that is sliding past is no button to press.
    if (isTurning()) {
        takeTouch(touch);
    }
    tracked_ = touch->getId();
    // scrolling_ is left alone, so a turn under way goes on until the finger leaves the slop.
    dragging_ = false;
    touchStartX_ = local.x;
    dragSamples_.clear();
    sampleDrag(local.x);
    return true;
}

void PageView::onTouchMoved(Touch* touch) {
    // An empty tracked_ equals no id, so this also drops moves while no finger is followed.
    if (tracked_ != touch->getId() || !hasInvertibleWorldTransform()) {
        return;
    }
    const Vec2 local = convertToNodeSpace(touch->getLocation());
    // Sampled inside the slop as well, so a quick, short flick has its early movement in its
    // speed.
    sampleDrag(local.x);
    if (!dragging_) {
        const float across = local.x - touchStartX_;
        if (std::abs(across) <= kTouchSlop) {
            return;
        }
        // The pages follow the finger from where it left the slop, so they do not jump.
        dragging_ = true;
        // Stops update from writing the container's x against the finger.
        scrolling_ = false;
        dragStartContainerX_ = container_->getPositionX();
        // A finger down at 100 and now at 112 counts from 110, so the container moves by 2 rather
        // than 12.
        dragStartTouchX_ = touchStartX_ + (across < 0 ? -kTouchSlop : kTouchSlop);
        // During a turn from page 1 to 2 this is already 2, so a further flick left aims at 3.
        dragStartPage_ = current_;
        takeTouch(touch);
    }
    setContainerX(dragStartContainerX_ + local.x - dragStartTouchX_);
}

void PageView::sampleDrag(float x) {
    // Only movement counts: a finger at rest before it lifts leaves the last move's time.
    if (!dragSamples_.empty() && dragSamples_.back().x == x) {
        return;
    }
    dragSamples_.push_back({clock_, x});
    // One sample at least kFlickWindow older than the newest stays as the base of the speed.
    while (dragSamples_.size() > 2 &&
           dragSamples_[1].time <= clock_ - kFlickWindow + Action::kTimeEpsilon) {
        // With samples at 0, 0.05, 0.12 and 0.16 s, the one at 0 goes because 0.05 is already
        // older than 0.06, and 0.05 then stays as the base.
        dragSamples_.pop_front();
    }
}

float PageView::releaseSpeed() const {
    if (dragSamples_.size() < 2) {
        return 0;
    }
    const DragSample& base = dragSamples_.front();
    const DragSample& last = dragSamples_.back();
    if (clock_ - last.time > kFlickLiftDelay + Action::kTimeEpsilon) {
        return 0;
    }
    // Moves reported within one frame are as quick as a frame allows.
    const double seconds = std::max(last.time - base.time, 1.0 / 60);
    return float(double(last.x - base.x) / seconds);
}

void PageView::onTouchEnded(Touch* touch, bool released) {
    if (tracked_ != touch->getId()) {
        return;
    }
    tracked_.reset();
    // A tap leaves the list as it was, turning on if it was turning.
    if (!dragging_) {
        dragSamples_.clear();
        return;
    }
    dragging_ = false;
    int target = nearestPage();
    // Measured on the container, so the slop is not part of the distance.
    const float moved = container_->getPositionX() - dragStartContainerX_;
    const float speed = releaseSpeed();
    const int last = int(getPages().size()) - 1;
    // Speed and distance must agree in sign: a drag left that ends with a jerk to the right just
    // settles on the nearest page. A flick left from page 1 goes to 2 even if 1 is still nearest,
    // but a long drag that reached 3 keeps 3. The ends of the list limit the turn.
    if (released && isValidIndex(dragStartPage_) && std::abs(moved) >= kFlickMinDistance &&
        std::abs(speed) >= kFlickSpeed && (speed < 0) == (moved < 0)) {
        // Pages come in from the right as the finger goes left.
        target = moved < 0 ? std::max(target, std::min(dragStartPage_ + 1, last))
                           : std::min(target, std::max(dragStartPage_ - 1, 0));
    }
    dragSamples_.clear();
    // Also the way back when the drag was too small to change page: the same index is scrolled to
    // and the container eases home.
    scrollToPage(target);
}

}  // namespace engine
