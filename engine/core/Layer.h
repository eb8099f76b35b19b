#pragma once

#include <memory>

#include "engine/core/Node.h"

namespace engine {

// A window-sized container. Its origin sits at its position; the anchor is only the pivot of
// its scaling and rotation.
class Layer : public Node {
  public:
    static std::unique_ptr<Layer> create();
    Layer();
    const char* typeName() const override { return "Layer"; }
};

}  // namespace engine
