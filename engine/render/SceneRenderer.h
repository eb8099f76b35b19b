#pragma once

#include "engine/core/AffineTransform.h"
#include "engine/core/Size.h"
#include "engine/render/DrawList.h"

namespace engine {

class GLView;
class Node;

// Turns a node tree into a draw list in scene-graph order: children below z 0, the node, then
// the rest; invisible subtrees are skipped; opacity cascades where a node asks for it.
class SceneRenderer {
  public:
    // The design area maps onto the frame as the view says, letterbox bars included.
    static AffineTransform designToFrame(const GLView& view);
    // The design area stretched over the whole frame.
    static AffineTransform designToFrame(Size designSize, Size frameSize);

    void build(const Node& root, const AffineTransform& designToFrame, DrawList& out) const;
    // The tree as the view shows it: mapped onto the frame, and clipped to the design area where
    // letterbox bars frame it, so that nothing reaches the bars.
    void build(const Node& root, const GLView& view, DrawList& out) const;

  private:
    void visit(const Node& node, const AffineTransform& parentToFrame, uint8_t parentOpacity,
               bool parentCascades, DrawList& out) const;
};

}  // namespace engine
