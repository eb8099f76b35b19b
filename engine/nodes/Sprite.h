#pragma once

#include <memory>
#include <string>

#include "engine/core/Node.h"

namespace engine {

class SpriteFrame;
class Texture;

// An image on screen: a whole texture or one frame of an atlas. Its content size is the image's
// size in pixels, used as design points.
class Sprite : public Node {
  public:
    // A missing or undecodable file, or an unknown frame, gives the placeholder image (logged).
    static std::unique_ptr<Sprite> create(const std::string& fileName);
    static std::unique_ptr<Sprite> createWithSpriteFrameName(const std::string& frameName);
    static std::unique_ptr<Sprite> createWithSpriteFrame(std::shared_ptr<SpriteFrame> frame);
    Sprite();

    void setTexture(const std::string& fileName);
    void setTexture(std::shared_ptr<Texture> texture);
    void setSpriteFrame(std::shared_ptr<SpriteFrame> frame);
    void setSpriteFrame(const std::string& frameName);
    const std::shared_ptr<SpriteFrame>& getSpriteFrame() const { return frame_; }
    const std::shared_ptr<Texture>& getTexture() const;
    // The file or frame name shown, as a dump reports it.
    const std::string& getImageName() const { return imageName_; }
    void setFlippedX(bool flipped) { flippedX_ = flipped; }
    bool isFlippedX() const { return flippedX_; }
    void setFlippedY(bool flipped) { flippedY_ = flipped; }
    bool isFlippedY() const { return flippedY_; }

    const char* typeName() const override { return "Sprite"; }
    void describe(NodeDescription& out) const override;
    void draw(DrawContext& context) const override;

  private:
    std::shared_ptr<SpriteFrame> frame_;
    std::string imageName_;
    bool flippedX_ = false;
    bool flippedY_ = false;
};

}  // namespace engine
