#pragma once

#include <memory>
#include <string>

#include "engine/core/Size.h"

namespace engine {
class Sprite;
}

namespace game {

// The picture of a stage. Its level data places the targets on a picture of kSize centred in the
// window: a picture of another size shows them off their places, so it is logged by name.
class StagePicture {
  public:
    static constexpr engine::Size kSize{1024, 768};

    static std::unique_ptr<engine::Sprite> create(const std::string& file, int level);
};

}  // namespace game
