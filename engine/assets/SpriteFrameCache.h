#pragma once

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/assets/SpriteFrame.h"
#include "engine/assets/Value.h"

namespace engine {

// Sprite frames by name, read from TexturePacker atlases (formats 0 to 3).
class SpriteFrameCache {
  public:
    static SpriteFrameCache& getInstance();

    // Adds the frames of an atlas plist. Its texture is the metadata's textureFileName (or
    // realTextureFileName) next to the plist, else the plist's name with ".png". Bad frames are
    // logged and skipped; returns false, after a log line, when nothing could be added. An atlas
    // already loaded is not read again.
    bool addSpriteFramesWithFile(const std::string& plistName);
    // Forgets the names that atlas added, unless another atlas has since reused them. Sprites
    // keep the frames they hold; the parsed file is kept for the next add.
    void removeSpriteFramesFromFile(const std::string& plistName);
    // nullptr when absent; callers log, as only they know what the frame was for.
    std::shared_ptr<SpriteFrame> getSpriteFrameByName(const std::string& name) const;
    // Forgets every frame and every parsed file.
    void removeSpriteFrames();

  private:
    using NamedFrames = std::vector<std::pair<std::string, std::shared_ptr<SpriteFrame>>>;

    SpriteFrameCache() = default;
    // The atlas file as parsed, read once for the process; nullptr (logged) when unreadable.
    const Value* parsedAtlas(const std::string& plistName);

    std::map<std::string, std::shared_ptr<SpriteFrame>> frames_;
    std::map<std::string, NamedFrames> framesByFile_;
    std::map<std::string, Value> parsedAtlases_;
};

}  // namespace engine
