/*
 * Loads a stage's picture and checks its size against the one level data is laid out for; a
 * mismatch is only logged, and the caller owns the sprite either way.
 */
#include "stages/StagePicture.h"

#include "engine/assets/Texture.h"
#include "engine/nodes/Sprite.h"
#include "engine/services/Log.h"

namespace game {

std::unique_ptr<engine::Sprite> StagePicture::create(const std::string& file, int level) {
    auto picture = engine::Sprite::create(file);
    const engine::Size size = picture->getContentSize();
    // A missing or broken file is logged already, as the placeholder it became.
    const bool placeholder = picture->getTexture() && picture->getTexture()->isPlaceholder();
    // One differing side is enough: 1024 x 760 warns. A sprite with no texture isn't counted as a
    // placeholder, so its size is checked too.
    if (!placeholder && (size.width != kSize.width || size.height != kSize.height)) {
        engine::Log::warning(
            "%s is %g x %g pixels, but level %d's data places its targets on a %g x %g picture: "
            "they will not lie where it shows them",
            file.c_str(), double(size.width), double(size.height), level, double(kSize.width),
            double(kSize.height));
    }
    return picture;
}

}  // namespace game
