#pragma once

#include <deque>
#include <memory>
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
// Dragging inside the window moves the pages with the finger; on release the list settles on the
// page whose centre is nearest the window's centre. A flick (a release at kFlickSpeed or more)
// turns at least one page in its direction from the page the drag began on, or was scrolling to,
// so flicks in a row turn one page each. Menus inside pages are in front of the view and swallow
// their taps, so a tap on a button does not move the list.
class PageView : public Node {
  public:
    static constexpr float kDefaultScrollTime = 0.3f;
    // Points a second over the drag's last kFlickWindow seconds, and points in all.
    static constexpr float kFlickSpeed = 1000;
    static constexpr double kFlickWindow = 0.1;
    static constexpr float kFlickMinDistance = 20;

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
    bool isDragging() const { return dragging_; }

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
    void onTouchEnded(bool released);
    void sampleDrag(float x);
    // The finger's speed along x at release, from the samples of the last kFlickWindow.
    float releaseSpeed() const;

    Node* container_ = nullptr;
    EventListenerTouchOneByOne* listener_ = nullptr;
    int current_ = -1;
    bool indicatorEnabled_ = false;

    bool scrolling_ = false;
    float scrollFrom_ = 0;
    float scrollElapsed_ = 0;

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
