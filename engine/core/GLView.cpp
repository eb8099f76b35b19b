/*
 * Converts between frame pixels, whose y runs down, and design points, whose y runs up. Defaults
 * shared by the whole process sit in function statics; a view takes its pointer traits, and
 * through create() its frame size, from them at construction, so changing a default later leaves
 * existing views alone. Each accepted frame or design size goes through updateMapping, whose
 * scales and viewport the conversions then read.
 */
#include "engine/core/GLView.h"

#include "engine/services/Log.h"

namespace engine {
namespace {

GLContextAttrs& contextAttrs() {
    static GLContextAttrs attrs;
    return attrs;
}

Size& defaultFrameSize() {
    static Size size{1024, 768};
    return size;
}

PointerTraits& defaultPointerTraits() {
    static PointerTraits traits;
    return traits;
}

// A NaN ratio fails this comparison too, so it is refused along with zero and negative ones.
bool acceptable(PointerTraits traits) {
    if (traits.pixelsPerDip > 0) {
        return true;
    }
    Log::warning("GLView: refused %g frame pixels per device-independent pixel",
                 double(traits.pixelsPerDip));
    return false;
}

}  // namespace

std::unique_ptr<GLView> GLView::create(const std::string& viewName) {
    return createWithFrameSize(viewName, defaultFrameSize());
}

std::unique_ptr<GLView> GLView::createWithFrameSize(const std::string& viewName, Size frameSize) {
    return std::unique_ptr<GLView>(new GLView(viewName, frameSize));
}

void GLView::setGLContextAttrs(const GLContextAttrs& attrs) {
    contextAttrs() = attrs;
}
GLContextAttrs GLView::getGLContextAttrs() {
    return contextAttrs();
}

void GLView::setDefaultFrameSize(Size frameSize) {
    if (frameSize.width <= 0 || frameSize.height <= 0) {
        Log::warning("GLView: refused frame size %gx%g", double(frameSize.width),
                     double(frameSize.height));
        return;
    }
    defaultFrameSize() = frameSize;
}

void GLView::setDefaultPointerTraits(PointerTraits traits) {
    if (acceptable(traits)) {
        defaultPointerTraits() = traits;
    }
}

// The design area starts equal to the frame, so one point is one pixel until a design resolution
// is set.
GLView::GLView(std::string viewName, Size frameSize)
    : viewName_(std::move(viewName)),
      frameSize_(frameSize),
      designSize_(frameSize),
      pointer_(defaultPointerTraits()) {
    updateMapping();
}

void GLView::setPointerTraits(PointerTraits traits) {
    if (acceptable(traits)) {
        pointer_ = traits;
    }
}

// With 2 pixels per dip and both scales at 0.75, 10 dips are 20 pixels, or about 26.7 points.
// Under a stretched fit the two results differ.
Size GLView::dipsToDesign(float dips) const {
    return {dips * pointer_.pixelsPerDip / scaleX_, dips * pointer_.pixelsPerDip / scaleY_};
}

void GLView::setFrameSize(Size frameSize) {
    if (frameSize.width <= 0 || frameSize.height <= 0) {
        Log::warning("GLView: refused frame size %gx%g", double(frameSize.width),
                     double(frameSize.height));
        return;
    }
    frameSize_ = frameSize;
    updateMapping();
}

void GLView::setDesignResolutionSize(float width, float height, ResolutionPolicy policy) {
    if (width <= 0 || height <= 0) {
        Log::warning("GLView: refused design resolution %gx%g", double(width), double(height));
        return;
    }
    designSize_ = {width, height};
    policy_ = policy;
    updateMapping();
}

void GLView::updateMapping() {
    viewport_ = Rect(0, 0, frameSize_.width, frameSize_.height);
    scaleX_ = frameSize_.width / designSize_.width;
    scaleY_ = frameSize_.height / designSize_.height;
    if (policy_ == ResolutionPolicy::FixedHeight) {
        // The visible design width follows the frame's aspect at the design height.
        scaleX_ = scaleY_;
        // Overwrites the requested width: a 1920x1080 frame at design height 768 has scale 1.40625
        // and width 1365.3. Later frame changes need only the height, which stays as set.
        designSize_.width = frameSize_.width / scaleX_;
    } else if (scaleY_ > scaleX_) {
        // Stretching a tall frame would make every round thing an upright oval and every row of
        // buttons overflow: the design area keeps its own aspect instead.
        scaleY_ = scaleX_;
        // A 768x1024 frame with a 1024x768 design has scale 0.75, a viewport 576 high and bars of
        // 224 above and below.
        viewport_.size.height = designSize_.height * scaleY_;
        viewport_.origin.y = (frameSize_.height - viewport_.size.height) / 2;
    }
}

bool GLView::isInViewport(Vec2 p) const {
    return viewport_.containsPoint(p);
}

// Measuring y down from the viewport's far edge flips the axis. In that 768x1024 example, pixel
// (384, 512) gives (512, (800 - 512) / 0.75 = 384), the design centre.
Vec2 GLView::frameToDesign(Vec2 p) const {
    return {(p.x - viewport_.origin.x) / scaleX_, (viewport_.getMaxY() - p.y) / scaleY_};
}

Vec2 GLView::designToFrame(Vec2 p) const {
    return {viewport_.origin.x + p.x * scaleX_, viewport_.getMaxY() - p.y * scaleY_};
}

}  // namespace engine
