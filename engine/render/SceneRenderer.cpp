/*
 * Walks a node tree depth first and records its drawing in a draw list. Each build clears the list
 * and starts visit at the root with a design-to-frame transform; visit multiplies in the node's
 * own transform, works out its opacity and hands both down to the children. Clips are pushed and
 * popped in pairs around what they cover.
 */
#include "engine/render/SceneRenderer.h"

#include <cmath>

#include "engine/core/GLView.h"
#include "engine/core/Node.h"
#include "engine/render/DrawContext.h"

namespace engine {

AffineTransform SceneRenderer::designToFrame(const GLView& view) {
    const Rect viewport = view.getViewportRect();
    AffineTransform t;
    t.a = view.getScaleX();
    // Design y points up and frame y down, hence the minus and the offset to the viewport's bottom
    // edge: at scale 2 with a bottom of 600, design y 100 lands on 600 - 200 = 400.
    t.d = -view.getScaleY();
    t.tx = viewport.getMinX();
    t.ty = viewport.getMaxY();
    return t;
}

AffineTransform SceneRenderer::designToFrame(Size designSize, Size frameSize) {
    AffineTransform t;
    // Both design sides must be non-zero, since they divide here.
    t.a = frameSize.width / designSize.width;
    t.d = -frameSize.height / designSize.height;
    t.ty = frameSize.height;
    return t;
}

void SceneRenderer::build(const Node& root, const AffineTransform& toFrame, DrawList& out) const {
    out.clear();
    visit(root, toFrame, 255, false, out);
}

void SceneRenderer::build(const Node& root, const GLView& view, DrawList& out) const {
    out.clear();
    const Rect viewport = view.getViewportRect();
    const Size frame = view.getFrameSize();
    const bool letterboxed =
        viewport.size.width < frame.width || viewport.size.height < frame.height;
    if (letterboxed) {
        out.pushClip(viewport);
    }
    visit(root, designToFrame(view), 255, false, out);
    if (letterboxed) {
        out.popClip();
    }
}

void SceneRenderer::visit(const Node& node, const AffineTransform& parentToFrame,
                          uint8_t parentOpacity, bool parentCascades, DrawList& out) const {
    if (!node.isVisible()) {
        return;
    }
    const AffineTransform toFrame = parentToFrame * node.getNodeToParentTransform();
    // With cascading on in the parent, 128 under 128 gives 128 * 128 / 255, rounded to 64;
    // otherwise the node keeps its own 128.
    const uint8_t opacity =
        parentCascades
            ? uint8_t(std::lround(float(node.getOpacity()) * float(parentOpacity) / 255.0f))
            : node.getOpacity();
    const bool cascades = node.isCascadeOpacityEnabled();
    const bool clips = node.clipsChildren();
    if (clips) {
        const Size s = node.getContentSize();
        out.pushClip(toFrame.applyToRect(Rect(0, 0, s.width, s.height)));
    }
    const auto& children = node.getChildren();
    size_t i = 0;
    // Relies on children being sorted by z order: this loop stops at the first child at 0 or
    // above, and the loop after draw carries on from the same index.
    for (; i < children.size() && children[i]->getLocalZOrder() < 0; ++i) {
        visit(*children[i], toFrame, opacity, cascades, out);
    }
    DrawContext context(out, toFrame, opacity);
    node.draw(context);
    for (; i < children.size(); ++i) {
        visit(*children[i], toFrame, opacity, cascades, out);
    }
    if (clips) {
        out.popClip();
    }
}

}  // namespace engine
