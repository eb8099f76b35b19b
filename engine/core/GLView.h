#pragma once

#include <memory>
#include <string>

#include "engine/core/Rect.h"
#include "engine/core/Size.h"
#include "engine/core/Vec2.h"

namespace engine {

enum class ResolutionPolicy {
    // The whole design area fills the frame, stretched on x and y independently. A frame
    // narrower than the design area is not squeezed: the design area keeps its aspect across
    // the frame's width, centred between bars above and below.
    ExactFit,
    FixedHeight,  // the design height fills the frame; the design width follows the frame aspect
};

struct GLContextAttrs {
    int redBits = 8;
    int greenBits = 8;
    int blueBits = 8;
    int alphaBits = 8;
    int depthBits = 24;
    int stencilBits = 8;
};

// What the player points with on a device: a finger or not, and how large a frame pixel is in
// device-independent pixels (CSS pixels in a browser, dp on Android), the unit of the
// guidelines for a fingertip's reach.
struct PointerTraits {
    bool touchScreen = false;
    float pixelsPerDip = 1;  // frame pixels in one device-independent pixel
};

// The drawing surface: its frame in pixels and how the design area maps onto it. Hosts create
// it with the real frame size; create() gives a view of the default frame size.
class GLView {
  public:
    static std::unique_ptr<GLView> create(const std::string& viewName);
    static std::unique_ptr<GLView> createWithFrameSize(const std::string& viewName, Size frameSize);
    static void setGLContextAttrs(const GLContextAttrs& attrs);
    static GLContextAttrs getGLContextAttrs();
    // The frame size create() uses; hosts set it before the application launches.
    static void setDefaultFrameSize(Size frameSize);
    // The pointer traits every view starts with; hosts set them before the application
    // launches. A ratio that is not positive is refused.
    static void setDefaultPointerTraits(PointerTraits traits);

    const std::string& getViewName() const { return viewName_; }
    Size getFrameSize() const { return frameSize_; }
    void setFrameSize(Size frameSize);
    void setDesignResolutionSize(float width, float height, ResolutionPolicy policy);
    Size getDesignResolutionSize() const { return designSize_; }
    ResolutionPolicy getResolutionPolicy() const { return policy_; }
    float getScaleX() const { return scaleX_; }
    float getScaleY() const { return scaleY_; }
    // The part of the frame the design area covers, in frame pixels with its origin at the
    // corner nearest the frame's top-left: the whole frame but for letterbox bars.
    Rect getViewportRect() const { return viewport_; }
    // Whether a frame pixel shows the design area, not a bar.
    bool isInViewport(Vec2 framePoint) const;
    // Frame pixels (origin top-left) to design points (origin bottom-left), and back.
    Vec2 frameToDesign(Vec2 framePoint) const;
    Vec2 designToFrame(Vec2 designPoint) const;
    void setPointerTraits(PointerTraits traits);
    PointerTraits getPointerTraits() const { return pointer_; }
    // The design points that span `dips` device-independent pixels across and up.
    Size dipsToDesign(float dips) const;

  private:
    GLView(std::string viewName, Size frameSize);
    void updateMapping();

    std::string viewName_;
    Size frameSize_;
    Size designSize_;
    ResolutionPolicy policy_ = ResolutionPolicy::ExactFit;
    Rect viewport_;
    float scaleX_ = 1;
    float scaleY_ = 1;
    PointerTraits pointer_;
};

}  // namespace engine
