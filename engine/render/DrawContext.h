#pragma once

#include <cstdint>

#include "engine/core/AffineTransform.h"
#include "engine/core/Color.h"
#include "engine/core/Rect.h"
#include "engine/render/BlendMode.h"
#include "engine/render/DrawList.h"

namespace engine {

class SpriteFrame;
class Texture;

// What a node's draw() gets: the draw list, the map from its own space to frame pixels and the
// opacity it is drawn with.
class DrawContext {
  public:
    DrawContext(DrawList& list, const AffineTransform& toFrame, uint8_t opacity)
        : list_(list), toFrame_(toFrame), opacity_(opacity) {}

    DrawList& list() { return list_; }
    const AffineTransform& toFrame() const { return toFrame_; }
    uint8_t opacity() const { return opacity_; }
    // The node's colour with the drawn opacity as alpha.
    Color4B tint(Color3B color) const { return {color.r, color.g, color.b, opacity_}; }

    // A frame's image over the local rectangle it occupies within an untrimmed box at origin.
    void drawFrame(const SpriteFrame& frame, Color4B color, bool flipX = false, bool flipY = false,
                   BlendMode blend = BlendMode::Alpha);
    // A texture region (pixels, origin top-left) stretched over a local rectangle.
    void drawTextureRect(Texture* texture, Rect local, Rect region, Color4B color,
                         BlendMode blend = BlendMode::Alpha);
    void fillRect(Rect local, Color4B color);
    // A convex polygon given in local space, textured by mapping local points into a region of
    // the texture laid over `local`.
    void fillPolygon(Texture* texture, const Vec2* points, size_t count, Rect local, Rect region,
                     Color4B color, BlendMode blend = BlendMode::Alpha);

  private:
    bool isDegenerate() const;

    DrawList& list_;
    AffineTransform toFrame_;
    uint8_t opacity_;
};

}  // namespace engine
