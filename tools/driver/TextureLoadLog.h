#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class Scene;
class Texture;
}  // namespace engine

namespace tools {

// Which images a run decoded, in order, found by looking at the texture cache after every step:
// a name that is new to the cache, or whose texture is not the one seen before, was decoded. A
// step that left the cache and the scene as they were costs no more than two reads.
class TextureLoadLog {
  public:
    void poll();
    const std::vector<std::string>& loads() const { return loads_; }

    struct DecodeTime {
        double seconds = 0;
        size_t decoded = 0;
        size_t skipped = 0;  // names with no file behind them (embedded or missing images)
    };
    // Decodes every load again, one after another, with the engine's image decoder.
    DecodeTime decodeAgain() const;

  private:
    std::map<std::string, std::weak_ptr<engine::Texture>> seen_;
    std::vector<std::string> loads_;
    bool polled_ = false;
    const engine::Scene* scene_ = nullptr;
    size_t count_ = 0;
};

}  // namespace tools
