#include "engine/nodes/Label.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/assets/FontCache.h"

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
    if (text == text_ && getContentSize().height > 0) {
        return;
    }
    text_ = text;
    measure();
}

void Label::setTextColor(Color4B color) { textColor_ = color; }

void Label::measure() {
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
    longest = std::max(longest, current);
    setContentSize({float(longest) * fontSize_ * 0.6f, float(lines) * fontSize_ * 1.2f});
}

void Label::describe(NodeDescription& out) const {
    Node::describe(out);
    out.text = text_;
    char hex[8];
    std::snprintf(hex, sizeof hex, "#%02x%02x%02x", textColor_.r, textColor_.g, textColor_.b);
    out.color = hex;
}

}  // namespace engine
