#pragma once

#include <memory>

#include "engine/core/Color.h"
#include "engine/core/Layer.h"

namespace engine {

// A layer filled with one colour; its alpha is the node's opacity.
class LayerColor : public Layer {
  public:
    static std::unique_ptr<LayerColor> create(Color4B color);
    static std::unique_ptr<LayerColor> create(Color4B color, float width, float height);
    explicit LayerColor(Color4B color);
    const char* typeName() const override { return "LayerColor"; }
    void describe(NodeDescription& out) const override;
    void draw(DrawContext& context) const override;
};

}  // namespace engine
