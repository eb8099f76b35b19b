#pragma once

#include <deque>
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/Node.h"

namespace engine {

class EventListenerTouchOneByOne;
class Touch;

// A horizontal list of pages seen through a window of the view's content size; a renderer clips
// to that window. Pages sit left to right in an inner container, each as wide as its content,
// with their bottom edges on the view's bottom edge. The view is placed by its bottom-left corner
// (anchor 0, 0).
//
// A finger that goes down inside the window, on a page's button or anywhere else, drags the pages
// once it has moved more than kTouchSlop across; from then on the list has the touch to itself,
// and a button it began on is let go without being pressed, so only a tap presses a button. On
// release the list settles on the page whose centre is nearest the window's centre. A flick (a
// release at kFlickSpeed or more over the finger's last kFlickWindow of movement, lifted within
// kFlickLiftDelay of its last move) turns at least one page in its direction from the page the
// drag began on, or was turning to, so flicks in a row turn one page each. A finger put down
// while the list turns lets it turn on, and presses nothing it lands on.
class PageView : public Node {
  public:
    static constexpr float kDefaultScrollTime = 0.3f;
    // Points across a finger may wobble and still tap.
    static constexpr float kTouchSlop = 10;
    // Points a second over the drag's last kFlickWindow seconds of movement, and points in all.
    static constexpr float kFlickSpeed = 500;
    static constexpr double kFlickWindow = 0.1;
    static constexpr float kFlickMinDistance = 20;
    // Seconds a finger may rest between its last move and its lift and still flick: touch
    // screens often report the lift a frame or more after the last move.
    static constexpr double kFlickLiftDelay = 0.1;

    static std::unique_ptr<PageView> create();
    PageView();

    // Null pages are logged and ignored.
    void addPage(std::unique_ptr<Node> page);
    // An index past the end appends (a negative one inserts first); the current page stays on
    // screen and keeps being current, its index shifting with it.
    void insertPage(std::unique_ptr<Node> page, int index);
    // In order, left to right.
    const std::vector<Node*>& getPages() const;
    // -1 while there are no pages. During a scroll, the page being scrolled to.
    int getCurrentPageIndex() const { return current_; }
    // Scrolls over kDefaultScrollTime so that the page is centred in the window. An index with no
    // page is ignored.
    void scrollToPage(int index);
    // Jumps without animation. An index with no page is ignored.
    void setCurrentPageIndex(int index);
    bool isScrolling() const { return scrolling_; }
    // A finger is down in the window.
    bool isTracking() const { return tracked_.has_value(); }

    // The page indicator is not drawn; the flag is kept for the layouts that set it.
    void setIndicatorEnabled(bool enabled) { indicatorEnabled_ = enabled; }
    bool isIndicatorEnabled() const { return indicatorEnabled_; }
    bool isClippingEnabled() const { return true; }
    bool clipsChildren() const override { return true; }
    Node* getInnerContainer() const { return container_; }

    void onEnter() override;
    void onExit() override;
    void update(float dt) override;

    const char* typeName() const override { return "PageView"; }

  protected:
    void onGeometryChanged() override;

  private:
    bool isValidIndex(int index) const;
    // The container's x that centres page `index` in the window.
    float containerXFor(int index) const;
    float pageCentre(int index) const;
    int nearestPage() const;
    // Lines the pages up left to right and sizes the container around them.
    void placePages();
    void setContainerX(float x);
    bool onTouchBegan(Touch* touch);
    void onTouchMoved(Touch* touch);
    void onTouchEnded(Touch* touch, bool released);
    // Takes the touch from whatever else holds it, a button the finger went down on.
    void takeTouch(const Touch* touch);
    // Whether the container is more than the slop from where its scroll ends.
    bool isTurning() const;
    void sampleDrag(float x);
    // The finger's speed along x at release, from the samples of its last kFlickWindow of
    // movement; 0 when it rested longer than kFlickLiftDelay before lifting.
    float releaseSpeed() const;

    Node* container_ = nullptr;
    EventListenerTouchOneByOne* listener_ = nullptr;
    int current_ = -1;
    bool indicatorEnabled_ = false;

    bool scrolling_ = false;
    float scrollFrom_ = 0;
    float scrollElapsed_ = 0;

    std::optional<int> tracked_;
    float touchStartX_ = 0;
    bool dragging_ = false;
    float dragStartContainerX_ = 0;
    float dragStartTouchX_ = 0;
    int dragStartPage_ = -1;
    struct DragSample {
        double time;
        float x;
    };
    std::deque<DragSample> dragSamples_;
    // Seconds the view has run, for the drag's speed.
    double clock_ = 0;
};

}  // namespace engine
