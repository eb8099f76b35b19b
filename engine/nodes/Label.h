#pragma once

#include <memory>
#include <string>

#include "engine/core/Node.h"

namespace engine {

// Text in a TrueType font. Its content size is the text's measured size; without the font it
// falls back to an estimate, so layout still works (the missing font is logged).
class Texture;

class Label : public Node {
  public:
    static std::unique_ptr<Label> createWithTTF(const std::string& text,
                                                const std::string& fontFile, float fontSize);
    Label(std::string fontFile, float fontSize);

    void setString(const std::string& text);
    const std::string& getString() const { return text_; }
    const std::string& getFontFile() const { return fontFile_; }
    float getFontSize() const { return fontSize_; }
    // Text colour; the engine default is white.
    void setTextColor(Color4B color);
    Color4B getTextColor() const { return textColor_; }
    bool hasFont() const { return hasFont_; }

    const char* typeName() const override { return "Label"; }
    void describe(NodeDescription& out) const override;
    void draw(DrawContext& context) const override;
    // The rendered text (white; the colour is applied when drawn), made on first need.
    const std::shared_ptr<Texture>& getTextTexture() const;

  private:
    void measure();

    std::string text_;
    std::string fontFile_;
    float fontSize_;
    Color4B textColor_{255, 255, 255, 255};
    bool hasFont_ = false;
    mutable std::shared_ptr<Texture> textTexture_;
    mutable bool textureDirty_ = true;
};

}  // namespace engine
