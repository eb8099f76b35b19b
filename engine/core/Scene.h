#pragma once

#include <memory>

#include "engine/core/Node.h"

namespace engine {

// The root of a screen's tree: the size of the window, origin at the window's bottom-left.
class Scene : public Node {
  public:
    static std::unique_ptr<Scene> create();
    Scene();
    const char* typeName() const override { return "Scene"; }
};

}  // namespace engine
