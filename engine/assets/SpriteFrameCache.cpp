/*
 * Turns atlas plists into frames that can be looked up by name. An add takes the parsed file,
 * picks one texture for the whole atlas, then reads and checks each entry into a local list; the
 * two frame maps change only when that list holds something. A name used by several atlases
 * belongs to the one added last. Each atlas also keeps its own list of names and frames, so that
 * removing it can tell its frames from those that replaced them.
 */
#include "engine/assets/SpriteFrameCache.h"

#include <charconv>
#include <cmath>
#include <iterator>
#include <optional>
#include <string_view>

#include "engine/assets/FileUtils.h"
#include "engine/assets/TextureCache.h"
#include "engine/assets/Value.h"
#include "engine/services/Log.h"

namespace engine {
namespace {

// Highest metadata format accepted. The number only admits or refuses a file: FrameReader picks
// the layout from the keys an entry has.
constexpr int kNewestFormat = 3;

// Reads TexturePacker's "{x,y}" and "{{x,y},{w,h}}" strings; blanks are allowed between tokens.
class GeometryText {
  public:
    explicit GeometryText(std::string_view text) : text_(text) {}

    // The text must be one pair and nothing more: "{3, -4}" gives (3, -4), while "{3,4}x" fails at
    // atEnd().
    static std::optional<Vec2> vec2(std::string_view text) {
        GeometryText g(text);
        Vec2 v;
        if (!g.pair(v.x, v.y) || !g.atEnd()) {
            return std::nullopt;
        }
        return v;
    }

    // Zero passes here, as an exporter may write it for an unknown size; FrameReader::read deals
    // with it.
    static std::optional<Size> size(std::string_view text) {
        const auto v = vec2(text);
        if (!v || v->x < 0 || v->y < 0) {
            return std::nullopt;
        }
        return Size(v->x, v->y);
    }

    // "{{2,4},{30,20}}" gives origin (2, 4) and size 30 x 20. The origin may be negative at this
    // point; fitsTexture turns such a frame away later.
    static std::optional<Rect> rect(std::string_view text) {
        GeometryText g(text);
        Rect r;
        if (!g.expect('{') || !g.pair(r.origin.x, r.origin.y) || !g.expect(',') ||
            !g.pair(r.size.width, r.size.height) || !g.expect('}') || !g.atEnd() ||
            r.size.width < 0 || r.size.height < 0) {
            return std::nullopt;
        }
        return r;
    }

  private:
    void skipBlanks() {
        while (pos_ < text_.size() && (text_[pos_] == ' ' || text_[pos_] == '\t' ||
                                       text_[pos_] == '\n' || text_[pos_] == '\r')) {
            ++pos_;
        }
    }

    // Blanks before the token are consumed even when it does not match. That does no harm, because
    // the parse is given up at the first failure and never backs up.
    bool expect(char c) {
        skipBlanks();
        if (pos_ < text_.size() && text_[pos_] == c) {
            ++pos_;
            return true;
        }
        return false;
    }

    bool number(float& out) {
        skipBlanks();
        // from_chars accepts a leading minus but not a plus, so the plus is stepped over here.
        if (pos_ < text_.size() && text_[pos_] == '+') {
            ++pos_;
        }
        const char* begin = text_.data() + pos_;
        const char* end = text_.data() + text_.size();
        const auto r = std::from_chars(begin, end, out, std::chars_format::general);
        // from_chars also reads "inf" and "nan", which would slip through the range checks made
        // later.
        if (r.ec != std::errc() || !std::isfinite(out)) {
            return false;
        }
        pos_ += static_cast<size_t>(r.ptr - begin);
        return true;
    }

    // The order of the && chain is the grammar: each step moves pos_ on for the next.
    bool pair(float& a, float& b) {
        return expect('{') && number(a) && expect(',') && number(b) && expect('}');
    }

    bool atEnd() {
        skipBlanks();
        return pos_ == text_.size();
    }

    // Only a view: the string passed in must live until the parse returns. The callers' asString()
    // temporaries do, as they last to the end of the full expression.
    std::string_view text_;
    size_t pos_ = 0;
};

// Keeps the slash, so a file name can be appended directly: "ui/menu.plist" gives "ui/", and a
// bare name gives an empty folder.
std::string folderOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string withPngExtension(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    const size_t dot = path.find_last_of('.');
    // A dot counts only after the last slash: "ui/menu.plist" becomes "ui/menu.png", but
    // "v1.2/menu" becomes "v1.2/menu.png" rather than "v1.png".
    const bool hasExtension =
        dot != std::string::npos && (slash == std::string::npos || dot > slash);
    return (hasExtension ? path.substr(0, dot) : path) + ".png";
}

// The atlas's texture; a name the search path refuses gives the placeholder, reported here with
// the atlas and the key that named it.
std::shared_ptr<Texture> textureFor(const std::string& plistName, const Value& root) {
    if (const Value* metadata = root.find("metadata")) {
        // The first key with a non-empty text decides. When its name is refused, neither the other
        // key nor the ".png" guess is tried.
        for (const char* key : {"textureFileName", "realTextureFileName"}) {
            const Value* file = metadata->find(key);
            if (!file || file->asString().empty()) {
                continue;
            }
            const std::string name = folderOf(plistName) + file->asString();
            if (const char* reason = FileUtils::refusalReason(name)) {
                Log::warning("atlas '%s': %s '%s' refused (%s); frames show a placeholder",
                             plistName.c_str(), key, file->asString().c_str(), reason);
                return Texture::placeholder(name);
            }
            // Never null: the cache answers a missing or broken image with a placeholder, which
            // the caller detects with isPlaceholder().
            return TextureCache::getInstance().addImage(name);
        }
    }
    return TextureCache::getInstance().addImage(withPngExtension(plistName));
}

// One entry's geometry before it is compared with the texture. The rect's size is upright even
// when rotated is set.
struct FrameGeometry {
    Rect rect;
    bool rotated = false;
    Vec2 offset;
    Size originalSize;
};

// Reads one frame entry of any format; on failure says what was wrong in `problem`.
class FrameReader {
  public:
    // Keeps references to both arguments, so they must outlive the reader.
    FrameReader(const Value& entry, std::string& problem) : entry_(entry), problem_(problem) {}

    // The first key found among textureRect, frame and x selects the layout. Any malformed field
    // rejects the whole entry, whereas an absent optional field leaves the default already in
    // place.
    std::optional<FrameGeometry> read() {
        if (entry_.type() != Value::Type::Map) {
            problem_ = "is not a dictionary";
            return std::nullopt;
        }
        FrameGeometry g;
        bool ok = false;
        if (entry_.find("textureRect")) {
            // spriteSize is the upright trimmed size; textureRect repeats it in most exporters.
            ok = rect("textureRect", g.rect) && optionalSize("spriteSize", g.rect.size) &&
                 optionalVec2("spriteOffset", g.offset);
            g.rotated = flag("textureRotated");
            // Must follow the spriteSize step, which may have replaced the rect's size. An entry
            // without spriteSourceSize then counts as untrimmed.
            g.originalSize = g.rect.size;
            ok = ok && optionalSize("spriteSourceSize", g.originalSize);
        } else if (entry_.find("frame")) {
            ok = rect("frame", g.rect) && optionalVec2("offset", g.offset);
            g.rotated = flag("rotated");
            g.originalSize = g.rect.size;
            ok = ok && optionalSize("sourceSize", g.originalSize);
        } else if (entry_.find("x")) {
            ok = numbers(g);
        } else {
            problem_ = "has no frame rectangle";
        }
        if (!ok) {
            return std::nullopt;
        }
        // Some exporters write 0 for an untrimmed source size.
        if (g.originalSize.width == 0 || g.originalSize.height == 0) {
            // One zero side discards both: a source size of {0,40} on a 30 x 20 rect becomes 30 x
            // 20.
            g.originalSize = g.rect.size;
        }
        return g;
    }

  private:
    // Always returns false, so a failing check can record its message and give its result in one
    // statement.
    bool bad(const char* key, const Value& v) {
        problem_ = std::string("has a bad ") + key + " '" + v.asString() + "'";
        return false;
    }

    bool rect(const char* key, Rect& out) {
        const Value* v = entry_.find(key);
        const auto r = v ? GeometryText::rect(v->asString()) : std::nullopt;
        if (!r) {
            // An absent key would leave the problem text empty, but read() calls this only after
            // finding the key.
            return v ? bad(key, *v) : false;
        }
        out = *r;
        return true;
    }

    // Absent counts as success and leaves `out` untouched; only text that is present and malformed
    // fails.
    bool optionalVec2(const char* key, Vec2& out) {
        const Value* v = entry_.find(key);
        if (!v) {
            return true;
        }
        const auto parsed = GeometryText::vec2(v->asString());
        if (!parsed) {
            return bad(key, *v);
        }
        out = *parsed;
        return true;
    }

    bool optionalSize(const char* key, Size& out) {
        const Value* v = entry_.find(key);
        if (!v) {
            return true;
        }
        const auto parsed = GeometryText::size(v->asString());
        if (!parsed) {
            return bad(key, *v);
        }
        out = *parsed;
        return true;
    }

    bool flag(const char* key) const {
        const Value* v = entry_.find(key);
        return v && v->asBool();
    }

    // A missing key reads as 0, so format 0 entries may leave out fields such as the offsets.
    float number(const char* key) const {
        const Value* v = entry_.find(key);
        return v ? v->asFloat() : 0.0f;
    }

    // Format 0 spells the geometry out as separate numbers, each of which must be finite as a
    // float (a width or height also not negative).
    bool numbers(FrameGeometry& g) {
        // The order matters: the code below picks values by index, and 2 and 3 are the width and
        // height.
        constexpr const char* kKeys[] = {"x",       "y",       "width",         "height",
                                         "offsetX", "offsetY", "originalWidth", "originalHeight"};
        float v[std::size(kKeys)];
        for (size_t i = 0; i < std::size(kKeys); ++i) {
            v[i] = number(kKeys[i]);
            const bool isSize = i == 2 || i == 3;
            if (!std::isfinite(v[i]) || (isSize && v[i] < 0)) {
                // The dereference relies on number() giving 0 for a missing key. Zero passes both
                // tests, so a value that fails them came from a key that exists.
                return bad(kKeys[i], *entry_.find(kKeys[i]));
            }
        }
        g.rect = Rect(v[0], v[1], v[2], v[3]);
        g.offset = Vec2(v[4], v[5]);
        // Negative source sizes are taken by magnitude: -64 becomes 64.
        g.originalSize = Size(std::fabs(v[6]), std::fabs(v[7]));
        return true;
    }

    const Value& entry_;
    std::string& problem_;
};

// A rotated frame covers its upright size with the sides swapped: 30 x 20 at (2, 4) needs a
// texture at least 22 wide and 34 tall. Touching the far edge is allowed.
bool fitsTexture(const FrameGeometry& g, const Texture& texture) {
    const float w = g.rotated ? g.rect.size.height : g.rect.size.width;
    const float h = g.rotated ? g.rect.size.width : g.rect.size.height;
    return g.rect.origin.x >= 0 && g.rect.origin.y >= 0 &&
           g.rect.origin.x + w <= static_cast<float>(texture.width()) &&
           g.rect.origin.y + h <= static_cast<float>(texture.height());
}

}  // namespace

SpriteFrameCache& SpriteFrameCache::getInstance() {
    static SpriteFrameCache instance;
    return instance;
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plistName) {
    // Returns without touching frames_, so names that another atlas has since taken over are not
    // taken back.
    if (framesByFile_.count(plistName)) {
        return true;
    }
    // Points into parsedAtlases_, whose map nodes stay put when others are inserted; it is valid
    // until removeSpriteFrames() clears them.
    const Value* root = parsedAtlas(plistName);
    if (!root) {
        return false;
    }
    const Value* frames = root->find("frames");
    if (!frames || frames->asMap().empty()) {
        Log::warning("atlas '%s' has no frames", plistName.c_str());
        return false;
    }
    const Value* metadata = root->find("metadata");
    const Value* format = metadata ? metadata->find("format") : nullptr;
    // A file without metadata or without a format is let through.
    if (format && (format->asInt() < 0 || format->asInt() > kNewestFormat)) {
        Log::warning("atlas '%s' has unsupported format %s", plistName.c_str(),
                     format->asString().c_str());
        return false;
    }
    // Loaded only after the checks on the file have passed, so a rejected atlas costs no image
    // decoding.
    std::shared_ptr<Texture> texture = textureFor(plistName, *root);

    NamedFrames added;
    for (const auto& [name, entry] : frames->asMap()) {
        std::string problem;
        std::optional<FrameGeometry> g = FrameReader(entry, problem).read();
        if (!g) {
            Log::warning("atlas '%s': frame '%s' %s; skipped", plistName.c_str(), name.c_str(),
                         problem.c_str());
            continue;
        }
        if (texture->isPlaceholder()) {
            // The frames stay at their sizes, each showing the whole placeholder.
            g->rect = Rect(Vec2(), texture->size());
            g->rotated = false;
        } else if (!fitsTexture(*g, *texture)) {
            Log::warning("atlas '%s': frame '%s' lies outside its %dx%d texture '%s'; skipped",
                         plistName.c_str(), name.c_str(), texture->width(), texture->height(),
                         texture->name().c_str());
            continue;
        }
        auto frame =
            SpriteFrame::create(texture, g->rect, g->rotated, g->offset, g->originalSize, name);
        // Aliases share this same frame object, so removal can recognise every name of the frame
        // by comparing pointers.
        added.emplace_back(name, frame);
        if (const Value* aliases = entry.find("aliases")) {
            for (const Value& alias : aliases->asVector()) {
                if (!alias.asString().empty()) {
                    added.emplace_back(alias.asString(), frame);
                }
            }
        }
    }
    if (added.empty()) {
        Log::warning("atlas '%s' has no usable frames", plistName.c_str());
        return false;
    }
    // Later entries overwrite earlier ones, whether from another atlas or from this list.
    for (const auto& [name, frame] : added) {
        frames_[name] = frame;
    }
    // Comes after the loop above, as the move empties the list. This entry is also what marks the
    // atlas as loaded.
    framesByFile_[plistName] = std::move(added);
    return true;
}

const Value* SpriteFrameCache::parsedAtlas(const std::string& plistName) {
    if (const auto it = parsedAtlases_.find(plistName); it != parsedAtlases_.end()) {
        return &it->second;
    }
    std::optional<Value> root = FileUtils::getInstance().readPlist(plistName);
    // A failed read is not remembered, so the next add tries the file again.
    return root ? &parsedAtlases_.emplace(plistName, std::move(*root)).first->second : nullptr;
}

void SpriteFrameCache::removeSpriteFramesFromFile(const std::string& plistName) {
    const auto file = framesByFile_.find(plistName);
    if (file == framesByFile_.end()) {
        return;
    }
    for (const auto& [name, frame] : file->second) {
        const auto it = frames_.find(name);
        // If atlases A and B both add "coin", B last, removing A finds B's frame here and leaves
        // it. Removing B instead erases "coin" altogether; A's frame does not come back.
        if (it != frames_.end() && it->second == frame) {
            frames_.erase(it);
        }
    }
    // Erased last, because the loop reads the list stored in this entry.
    framesByFile_.erase(file);
}

std::shared_ptr<SpriteFrame> SpriteFrameCache::getSpriteFrameByName(const std::string& name) const {
    const auto it = frames_.find(name);
    return it == frames_.end() ? nullptr : it->second;
}

void SpriteFrameCache::removeSpriteFrames() {
    frames_.clear();
    // Needed along with frames_: an atlas still listed here would make its next add return early
    // with no frames in place.
    framesByFile_.clear();
    parsedAtlases_.clear();
}

}  // namespace engine
