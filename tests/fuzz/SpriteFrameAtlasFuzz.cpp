/*
 * Feeds arbitrary bytes to the sprite frame cache as an atlas description and checks what comes
 * out. One static folder lives through all runs: it holds a real 64x32 PNG, and each input is
 * written beside it as the atlas file. A run loads that file, looks up the frames by name and
 * tests their geometry, then removes the atlas and expects those names to be gone. The names come
 * from a separate parse of the same bytes, so the cache is not relied on to report what it added.
 */
#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "engine/assets/FileUtils.h"
#include "engine/assets/PlistReader.h"
#include "engine/assets/SpriteFrameCache.h"
#include "engine/assets/TextureCache.h"
#include "fuzz/FuzzTargets.h"

namespace fuzz {
namespace {

constexpr int kTextureWidth = 64;
constexpr int kTextureHeight = 32;
const std::string kAtlas = "atlas.plist";

// A folder holding the atlas's real texture, with a cache entry kept alive so that the texture
// is decoded once; removed at exit.
class AtlasFolder {
  public:
    // The process id in the folder name keeps fuzzers running side by side from overwriting or
    // deleting each other's files.
    AtlasFolder()
        : path_(std::filesystem::temp_directory_path() /
                ("hs-fuzz-atlas-" + std::to_string(getpid()))) {
        std::filesystem::create_directories(path_);
        SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, kTextureWidth, kTextureHeight, 32,
                                                              SDL_PIXELFORMAT_RGBA32);
        SDL_FillRect(surface, nullptr, SDL_MapRGBA(surface->format, 90, 160, 40, 255));
        IMG_SavePNG(surface, (path_ / "atlas.png").c_str());
        SDL_FreeSurface(surface);
        // Must come before addImage, which is given a bare file name.
        engine::FileUtils::getInstance().setSearchRoot(path_.string());
        texture_ = engine::TextureCache::getInstance().addImage("atlas.png");
    }
    ~AtlasFolder() {
        // The error_code overload reports a failed removal instead of throwing, which would end
        // the process inside a destructor.
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    // A copy would delete the shared folder as soon as either object was destroyed.
    AtlasFolder(const AtlasFolder&) = delete;
    AtlasFolder& operator=(const AtlasFolder&) = delete;

    void writeAtlas(const std::string& content) const {
        engine::FileUtils::getInstance().setSearchRoot(path_.string());
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before the cache opens the file.
        std::ofstream(path_ / kAtlas, std::ios::binary | std::ios::trunc) << content;
    }

  private:
    std::filesystem::path path_;
    std::shared_ptr<engine::Texture> texture_;
};

bool finite(float v) {
    return std::isfinite(v);
}

// Every frame the cache hands out lies within its texture with a finite geometry.
void checkFrame(const std::string& name) {
    const auto frame = engine::SpriteFrameCache::getInstance().getSpriteFrameByName(name);
    if (!frame) {
        return;
    }
    check(frame->texture != nullptr, "frame '" + name + "' without a texture");
    const engine::Rect& r = frame->rect;
    // The finite tests are needed beside the sign tests, since infinity >= 0 holds.
    check(finite(r.origin.x) && finite(r.origin.y) && finite(r.size.width) &&
              finite(r.size.height) && r.size.width >= 0 && r.size.height >= 0,
          "frame '" + name + "' has a broken rectangle");
    check(finite(frame->offset.x) && finite(frame->offset.y) && finite(frame->originalSize.width) &&
              finite(frame->originalSize.height) && frame->originalSize.width >= 0 &&
              frame->originalSize.height >= 0,
          "frame '" + name + "' has a broken offset or size");
    // A rotated frame keeps its upright size in the rectangle but lies on its side in the texture.
    // A 20x40 frame at (10, 5) then covers x 10 to 50 and y 5 to 25, which fits 64x32; unrotated
    // it would reach y 45 and fail.
    const float w = frame->rotated ? r.size.height : r.size.width;
    const float h = frame->rotated ? r.size.width : r.size.height;
    check(r.origin.x >= 0 && r.origin.y >= 0 && r.origin.x + w <= float(frame->texture->width()) &&
              r.origin.y + h <= float(frame->texture->height()),
          "frame '" + name + "' lies outside its texture");
}

}  // namespace

// An atlas of any content adds only frames that lie within their texture, and forgets them all
// when it is removed.
int spriteFrameAtlas(const uint8_t* data, size_t size) {
    static const AtlasFolder folder;
    const std::string input = text(data, size);
    folder.writeAtlas(input);
    // Created before the load, so that the reason for a refusal can be looked for afterwards.
    const LogLines log;
    auto& cache = engine::SpriteFrameCache::getInstance();
    const bool added = cache.addSpriteFramesWithFile(kAtlas);
    check(added || !log.lines().empty(), "an atlas was refused without a log line");

    // The names an atlas can add: its frames' keys and their aliases.
    std::vector<std::string> names;
    const engine::PlistResult parsed = engine::PlistReader::parse(input, kAtlas);
    if (const engine::Value* frames = parsed.root.find("frames")) {
        for (const auto& [name, entry] : frames->asMap()) {
            names.push_back(name);
            if (const engine::Value* aliases = entry.find("aliases")) {
                for (const engine::Value& alias : aliases->asVector()) {
                    names.push_back(alias.asString());
                }
            }
        }
    }
    for (const std::string& name : names) {
        checkFrame(name);
    }
    // Runs after a refused load too: whatever the outcome, no name may remain.
    cache.removeSpriteFramesFromFile(kAtlas);
    for (const std::string& name : names) {
        check(!cache.getSpriteFrameByName(name), "frame '" + name + "' outlived its atlas");
    }
    engine::TextureCache::getInstance().removeUnusedTextures();
    return 0;
}

}  // namespace fuzz
