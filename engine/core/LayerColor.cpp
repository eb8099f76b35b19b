/*
 * Stores the given colour as the node's colour and opacity, then paints the content rectangle with
 * it and reports it as hex text.
 */
#include "engine/core/LayerColor.h"

#include <cstdio>

#include "engine/render/DrawContext.h"

namespace engine {

std::unique_ptr<LayerColor> LayerColor::create(Color4B color) {
    return std::make_unique<LayerColor>(color);
}

std::unique_ptr<LayerColor> LayerColor::create(Color4B color, float width, float height) {
    auto layer = std::make_unique<LayerColor>(color);
    // Replaces the window size that the Layer constructor set.
    layer->setContentSize({width, height});
    return layer;
}

LayerColor::LayerColor(Color4B color) {
    setColor({color.r, color.g, color.b});
    setOpacity(color.a);
}

void LayerColor::describe(NodeDescription& out) const {
    Layer::describe(out);
    // Room for '#', six digits and the terminator: {255, 128, 0} gives #ff8000.
    char hex[8];
    const Color3B c = getColor();
    std::snprintf(hex, sizeof hex, "#%02x%02x%02x", c.r, c.g, c.b);
    out.color = hex;
}

}  // namespace engine

namespace engine {

void LayerColor::draw(DrawContext& context) const {
    const Size s = getContentSize();
    context.fillRect(Rect(0, 0, s.width, s.height), context.tint(getColor()));
}

}  // namespace engine
