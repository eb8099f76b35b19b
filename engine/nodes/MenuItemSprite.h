#pragma once

#include <memory>

#include "engine/nodes/MenuItem.h"

namespace engine {

// A menu item drawn by images: the normal one, and optionally one while pressed and one while
// disabled. The images are its children at its origin; its size is the normal image's.
class MenuItemSprite : public MenuItem {
  public:
    static std::unique_ptr<MenuItemSprite> create(std::unique_ptr<Node> normal,
                                                  std::unique_ptr<Node> selected,
                                                  Callback callback);
    static std::unique_ptr<MenuItemSprite> create(std::unique_ptr<Node> normal,
                                                  std::unique_ptr<Node> selected,
                                                  std::unique_ptr<Node> disabled,
                                                  Callback callback);
    MenuItemSprite();

    // A null normal image is refused; a null selected or disabled image means none.
    void setNormalImage(std::unique_ptr<Node> image);
    void setSelectedImage(std::unique_ptr<Node> image);
    void setDisabledImage(std::unique_ptr<Node> image);
    Node* getNormalImage() const { return normal_; }
    Node* getSelectedImage() const { return selectedImage_; }
    Node* getDisabledImage() const { return disabled_; }

    void setEnabled(bool enabled) override;
    void selected() override;
    void unselected() override;

    const char* typeName() const override { return "MenuItemSprite"; }
    void describe(NodeDescription& out) const override;

  private:
    Node* replaceImage(Node* old, std::unique_ptr<Node> image);
    void updateImagesVisibility();

    Node* normal_ = nullptr;
    Node* selectedImage_ = nullptr;
    Node* disabled_ = nullptr;
};

}  // namespace engine
