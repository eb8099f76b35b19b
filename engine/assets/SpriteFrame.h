#pragma once

#include <memory>
#include <string>

#include "engine/assets/Texture.h"
#include "engine/core/Rect.h"
#include "engine/core/Size.h"
#include "engine/core/Vec2.h"

namespace engine {

// A named region of a texture, as an atlas describes it.
class SpriteFrame {
  public:
    static std::shared_ptr<SpriteFrame> create(std::shared_ptr<Texture> texture, Rect rect,
                                               bool rotated, Vec2 offset, Size originalSize,
                                               std::string name);
    // The whole texture, untrimmed, named after it.
    static std::shared_ptr<SpriteFrame> forWholeTexture(std::shared_ptr<Texture> texture);

    std::shared_ptr<Texture> texture;
    // In texture pixels, origin at the top-left as in the atlas file. The size is the trimmed
    // image upright: when `rotated`, the region it covers in the texture is size.height wide and
    // size.width tall.
    Rect rect;
    // Turned 90 degrees clockwise in the texture, as TexturePacker stores it.
    bool rotated = false;
    // Of the trimmed image's centre from the untrimmed one's, as in the atlas (y up).
    Vec2 offset;
    // Untrimmed size: the sprite's content size.
    Size originalSize;
    std::string name;
};

}  // namespace engine
