#pragma once

#include <memory>
#include <string>

#include "engine/core/Node.h"

namespace engine {

class Sprite;

// One image as a layout element: a sprite child centred in the view, whose content size is the
// image's. A missing image shows the placeholder (logged by the texture cache).
class ImageView : public Node {
  public:
    static std::unique_ptr<ImageView> create(const std::string& imageFile);
    ImageView();

    // Takes the new image's size as the view's size.
    void setImage(const std::string& imageFile);
    const std::string& getImage() const { return imageFile_; }
    Sprite* getSprite() const { return sprite_; }

    const char* typeName() const override { return "ImageView"; }
    void describe(NodeDescription& out) const override;

  protected:
    void onGeometryChanged() override;

  private:
    Sprite* sprite_ = nullptr;
    std::string imageFile_;
};

}  // namespace engine
