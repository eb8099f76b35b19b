#include "tools/levelkit/LevelAtlas.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "app/LevelNames.h"
#include "engine/assets/FileUtils.h"
#include "engine/assets/SpriteFrameCache.h"
#include "engine/assets/TextureCache.h"
#include "tools/levelkit/LogCapture.h"

namespace levelkit {
namespace {

// The frame as a sprite shows it: upright, and trimmed pixels put back in their untrimmed box.
Raster contentOf(const engine::SpriteFrame& frame) {
    const Raster sheet = Raster::fromSurface(frame.texture->surface());
    const int w = int(std::lround(frame.rect.size.width));
    const int h = int(std::lround(frame.rect.size.height));
    const int x = int(std::lround(frame.rect.origin.x));
    const int y = int(std::lround(frame.rect.origin.y));
    const Raster stored =
        frame.rotated ? sheet.crop(x, y, h, w).turnedAnticlockwise() : sheet.crop(x, y, w, h);
    const int cw = int(std::lround(frame.originalSize.width));
    const int ch = int(std::lround(frame.originalSize.height));
    Raster content(cw, ch);
    // The offset is of the trimmed image's centre from the untrimmed one's, y up.
    content.copyFrom(stored, int(std::lround((cw - w) / 2.0 + frame.offset.x)),
                     int(std::lround((ch - h) / 2.0 - frame.offset.y)));
    return content;
}

}  // namespace

LevelAtlas LevelAtlas::read(const std::string& dir, int level, size_t count,
                            std::vector<Problem>& out) {
    LevelAtlas atlas;
    const std::string file = game::LevelNames::atlasFile(level);
    if (!std::filesystem::exists(dir + "/" + file)) {
        out.push_back({"missing-file", file, "", 0, "the atlas is missing"});
        return atlas;
    }
    auto& files = engine::FileUtils::getInstance();
    auto& frames = engine::SpriteFrameCache::getInstance();
    const std::string previousRoot = files.getSearchRoot();
    files.setSearchRoot(dir);
    // The caches key files by name alone: what they hold of another folder's atlas of the same
    // name (the art's, which the HUD was measured with) would stand in for this one.
    frames.removeSpriteFrames();
    engine::TextureCache::getInstance().removeAllTextures();
    LogCapture capture;
    frames.addSpriteFramesWithFile(file);
    std::vector<std::string> said = capture.take();
    for (int i = 0; i < int(std::min<size_t>(count, kObjects)); ++i) {
        for (const bool icon : {false, true}) {
            const std::string name = (icon ? "disobj" : "mainobj") + std::to_string(i + 1) + ".png";
            const auto frame = frames.getSpriteFrameByName(name);
            if (frame && !frame->texture->isPlaceholder()) {
                (icon ? atlas.icons : atlas.objects)[size_t(i)] = contentOf(*frame);
                continue;
            }
            if (frame) {
                continue;  // the whole sheet is missing: said once below
            }
            // The engine's own word on a frame it skipped says why.
            std::string what = "has no frame " + name;
            for (auto line = said.begin(); line != said.end(); ++line) {
                if (line->find("'" + name + "'") != std::string::npos) {
                    what = std::move(*line);
                    said.erase(line);
                    break;
                }
            }
            out.push_back({"missing-frame", file, "object " + std::to_string(i + 1), 0, what});
        }
    }
    for (std::string& line : said) {
        out.push_back({"missing-file", file, "", 0, std::move(line)});
    }
    frames.removeSpriteFrames();
    engine::TextureCache::getInstance().removeAllTextures();
    files.setSearchRoot(previousRoot);
    return atlas;
}

}  // namespace levelkit
