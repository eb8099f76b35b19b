#pragma once

#include <memory>
#include <string>

#include "engine/nodes/MenuItemSprite.h"

namespace engine {

// A MenuItemSprite whose images are sprites made from image files. An empty selected or
// disabled file name means that look is not given.
class MenuItemImage : public MenuItemSprite {
  public:
    static std::unique_ptr<MenuItemImage> create(const std::string& normalFile,
                                                 const std::string& selectedFile,
                                                 Callback callback);
    static std::unique_ptr<MenuItemImage> create(const std::string& normalFile,
                                                 const std::string& selectedFile,
                                                 const std::string& disabledFile,
                                                 Callback callback);
    MenuItemImage();

    const char* typeName() const override { return "MenuItemImage"; }
};

}  // namespace engine
