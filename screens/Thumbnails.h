#pragma once

#include <string>
#include <vector>

#include "engine/assets/AssetPrefetcher.h"
#include "engine/core/Size.h"
#include "engine/core/Vec2.h"

namespace engine {
class Node;
class Sprite;
}  // namespace engine

namespace game {

// The level pictures a selection screen shows. Where files come over a network, a thumbnail not
// there yet is an empty sprite of its final size that takes its picture once the file arrives,
// so that the screen draws and takes input meanwhile; one that does not come is asked for again
// after the rules' kAskAgain, for as long as the screen runs. Where the files are on disk each
// picture is there at once.
class Thumbnails {
  public:
    Thumbnails() = default;
    ~Thumbnails();
    Thumbnails(const Thumbnails&) = delete;
    Thumbnails& operator=(const Thumbnails&) = delete;

    // Adds to parent, at z, a sprite named name, centred at `at`, showing file scaled to `fit`.
    // The sprites must live as long as this object.
    engine::Sprite* add(engine::Node* parent, const std::string& file, engine::Vec2 at,
                        engine::Size fit, int z, const std::string& name);

  private:
    void ask(engine::Sprite* thumb, const std::string& file, engine::Size fit);

    std::vector<engine::AssetPrefetcher::Request> pending_;
};

}  // namespace game
