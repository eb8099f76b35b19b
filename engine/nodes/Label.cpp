/*
 * Measures text as soon as it is set but renders it only when a texture is asked for. setString
 * stores the text, marks the texture stale and remeasures; the next getTextTexture, usually from
 * draw, rebuilds it. The glyphs are rendered white and tinted in draw, so a colour change needs no
 * new texture.
 */
#include "engine/nodes/Label.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/assets/FontCache.h"
#include "engine/assets/Texture.h"
#include "engine/render/DrawContext.h"

namespace engine {

std::unique_ptr<Label> Label::createWithTTF(const std::string& text, const std::string& fontFile,
                                            float fontSize) {
    auto label = std::make_unique<Label>(fontFile, fontSize);
    label->setString(text);
    return label;
}

Label::Label(std::string fontFile, float fontSize)
    : fontFile_(std::move(fontFile)), fontSize_(fontSize) {
    measure();
}

void Label::setString(const std::string& text) {
    // Equal text is skipped only once the box has a height; until then it is measured again.
    if (text == text_ && getContentSize().height > 0) {
        return;
    }
    text_ = text;
    textureDirty_ = true;
    measure();
}

void Label::setTextColor(Color4B color) {
    textColor_ = color;
}

void Label::measure() {
    // The font is looked up by whole size, so 17.5 asks for 18, while the estimate below uses the
    // unrounded size.
    TTF_Font* font = FontCache::getInstance().getFont(fontFile_, int(std::lround(fontSize_)));
    hasFont_ = font != nullptr;
    if (font) {
        setContentSize(FontCache::getInstance().measure(font, text_));
        return;
    }
    // A rough box of the same proportions as a typical sans face.
    size_t lines = 1;
    size_t longest = 0;
    size_t current = 0;
    for (const char ch : text_) {
        if (ch == '\n') {
            ++lines;
            longest = std::max(longest, current);
            current = 0;
        } else {
            ++current;
        }
    }
    // The last line has no newline to close it, so it is compared here. "ab", newline, "abcd" at
    // size 20 gives 2 lines and a longest of 4: a box of 48 by 48.
    longest = std::max(longest, current);
    setContentSize({float(longest) * fontSize_ * 0.6f, float(lines) * fontSize_ * 1.2f});
}

const std::shared_ptr<Texture>& Label::getTextTexture() const {
    if (textureDirty_) {
        // Cleared before the attempt, so empty text or a missing font yields null without a new
        // try on each draw; changed text sets it again.
        textureDirty_ = false;
        textTexture_.reset();
        TTF_Font* font = FontCache::getInstance().getFont(fontFile_, int(std::lround(fontSize_)));
        if (font && !text_.empty()) {
            // Wrapping at width 0 breaks lines only at newlines.
            SDL_Surface* surface = TTF_RenderUTF8_Blended_Wrapped(font, text_.c_str(),
                                                                  SDL_Color{255, 255, 255, 255}, 0);
            if (surface) {
                textTexture_ = Texture::fromSurface("text:" + text_, surface);
            }
        }
    }
    return textTexture_;
}

void Label::draw(DrawContext& context) const {
    const auto& texture = getTextTexture();
    if (!texture) {
        return;
    }
    const Color3B node = getColor();
    // Channels multiply as fractions of 255: a text red of 200 under a node red of 128 gives 100.
    const Color4B color{uint8_t(textColor_.r * node.r / 255), uint8_t(textColor_.g * node.g / 255),
                        uint8_t(textColor_.b * node.b / 255),
                        uint8_t(textColor_.a * context.opacity() / 255)};
    const float w = float(texture->width());
    const float h = float(texture->height());
    const Size box = getContentSize();
    // Top-left aligned in the measured box; the two agree but for rounding.
    context.drawTextureRect(texture.get(), Rect(0, box.height - h, w, h), Rect(0, 0, w, h), color);
}

void Label::describe(NodeDescription& out) const {
    Node::describe(out);
    out.text = text_;
    // Room for '#', six hex digits and the terminating zero; alpha is left out.
    char hex[8];
    std::snprintf(hex, sizeof hex, "#%02x%02x%02x", textColor_.r, textColor_.g, textColor_.b);
    out.color = hex;
}

}  // namespace engine
