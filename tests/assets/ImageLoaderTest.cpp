/*
 * Checks what an image file turns into: the exact pixels, part of them, or a placeholder with a
 * logged reason. Inputs are the game's assets or files built here byte by byte or with SDL_image,
 * TurboJPEG and libjpeg, so the right answer is known beforehand. Some tests call ImageLoader
 * directly. The others write the file into a temporary folder, point the shared FileUtils search
 * root at it and load through the shared TextureCache. Because both are process-wide, the fixture
 * saves the root, and empties the cache before and after each test.
 */
#include "engine/assets/ImageLoader.h"

#include <SDL2/SDL_image.h>
#include <jpeglib.h>
#include <turbojpeg.h>
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/assets/FileUtils.h"
#include "engine/assets/TextureCache.h"
#include "support/TestPaths.h"
#include "support/TestSupport.h"

namespace {

using engine::ImageLoader;
using Bytes = std::vector<uint8_t>;

// Lets unique_ptr own what SDL hands out as raw pointers, so a surface is freed even when an
// ASSERT leaves a test early.
struct SurfaceFree {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using Surface = std::unique_ptr<SDL_Surface, SurfaceFree>;

// Stream-buffer iterators copy raw bytes without skipping whitespace. A file that cannot be opened
// yields an empty vector, not an error.
Bytes readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Row by row, as pitches may differ.
bool samePixels(const SDL_Surface& a, const SDL_Surface& b, int rows) {
    // Padding at the end of a row is left out of the comparison. Width and pixel size come from a
    // alone, so callers must first know that b has the same format, is at least as wide, and that
    // both have at least that many rows.
    const auto rowBytes = size_t(a.w) * a.format->BytesPerPixel;
    for (int y = 0; y < rows; ++y) {
        if (std::memcmp(static_cast<const uint8_t*>(a.pixels) + y * a.pitch,
                        static_cast<const uint8_t*>(b.pixels) + y * b.pitch, rowBytes) != 0) {
            return false;
        }
    }
    return true;
}

// A failed ASSERT here returns from this helper only, so the calling loop goes on to the next
// file; what names the file in each message. Format and size are settled first because samePixels
// relies on them.
void expectSameImage(const SDL_Surface* ours, SDL_Surface* sdl, const std::string& what) {
    ASSERT_NE(ours, nullptr) << what;
    ASSERT_NE(sdl, nullptr) << what;
    // RGBA32 is an alias whose real format depends on the machine's byte order, so both names come
    // from the same lookup. The std::string makes this a comparison of text, not of pointers.
    ASSERT_EQ(SDL_GetPixelFormatName(ours->format->format),
              std::string(SDL_GetPixelFormatName(SDL_PIXELFORMAT_RGBA32)))
        << what;
    // The conversion makes a new surface, owned here; the caller keeps ownership of sdl.
    const Surface expected(SDL_ConvertSurfaceFormat(sdl, SDL_PIXELFORMAT_RGBA32, 0));
    ASSERT_EQ(ours->w, expected->w) << what;
    ASSERT_EQ(ours->h, expected->h) << what;
    EXPECT_TRUE(samePixels(*ours, *expected, expected->h)) << what;
}

// The game's own images, decoded by the loader's fast paths and by SDL_image, must not differ
// in a single byte once both are RGBA: the fast decoders change nothing a player could see.
TEST(ImageLoaderTest, DecodesEveryGeneratedImageExactlyAsSdlImageDoes) {
    IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
    // Counts the files compared, so that a wrong or empty asset folder fails the test instead of
    // passing with nothing checked.
    int checked = 0;
    for (const auto& entry : std::filesystem::directory_iterator(testsupport::assetDir())) {
        const std::string ext = entry.path().extension().string();
        // The match is case-sensitive and the iterator does not descend into subfolders: only
        // files directly in the asset folder with these exact endings count.
        if (ext != ".png" && ext != ".jpg") {
            continue;
        }
        const std::string path = entry.path().string();
        std::string problem;
        const Surface ours(ImageLoader::decodeFile(path, &problem));
        const Surface sdl(IMG_Load(path.c_str()));
        expectSameImage(ours.get(), sdl.get(), path);
        EXPECT_EQ(problem, "") << path;
        ++checked;
    }
    // Every family of the game's images: menus, atlases, particles and 150 levels' pictures.
    EXPECT_GT(checked, 500);
}

TEST(ImageLoaderTest, ReportsWhyDecodingFailed) {
    std::string problem;
    EXPECT_EQ(ImageLoader::decodeFile("/nonexistent/none.png", &problem), nullptr);
    EXPECT_NE(problem.find("/nonexistent/none.png"), std::string::npos);
    // Emptied so that the first failure's message cannot satisfy the check on the second.
    problem.clear();
    EXPECT_EQ(ImageLoader::decodeMemory({'G', 'I', 'F'}, &problem), nullptr);
    EXPECT_FALSE(problem.empty());
}

enum class Kind { Png, Jpeg };

// A w x h gradient, so that every part of a JPEG holds data, encoded by SDL_image.
Bytes encode(Kind kind, int w, int h, const testsupport::TempDir& dir) {
    // Owned by this function alone; what leaves it is the encoded file's bytes.
    const Surface s(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32));
    for (int y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<Uint32*>(static_cast<uint8_t*>(s->pixels) + y * s->pitch);
        for (int x = 0; x < w; ++x) {
            // Red follows x and green follows y: at width 320, x = 319 gives 319 * 255 / 320 =
            // 254. Alpha runs from 255 down to 192 and repeats every 64 rows, so no pixel is fully
            // transparent.
            row[x] = SDL_MapRGBA(s->format, Uint8(x * 255 / w), Uint8(y * 255 / h),
                                 Uint8((x + y) % 256), Uint8(255 - y % 64));
        }
    }
    // Each call overwrites the same file. That is harmless to earlier results, since the bytes are
    // read back into memory before returning.
    const std::string path = dir.file("encoded");
    const int rc = kind == Kind::Png ? IMG_SavePNG(s.get(), path.c_str())
                                     : IMG_SaveJPG(s.get(), path.c_str(), 90);
    // EXPECT and not ASSERT, because an ASSERT can only be used in a function that returns void.
    EXPECT_EQ(rc, 0) << IMG_GetError();
    return readBytes(path);
}

// Writes the highest byte first, as PNG stores its integers: 320 is 0x140 and becomes 00 00 01 40.
void putBigEndian32(Bytes& out, uint32_t v) {
    for (const int shift : {24, 16, 8, 0}) {
        out.push_back(uint8_t(v >> shift));
    }
}

// Appends length, type, data and checksum. The length counts the data alone, while the checksum
// covers type and data, which is why start is taken after the length is written. An empty IEND
// thus takes 4 + 4 + 0 + 4 = 12 bytes.
void addChunk(Bytes& png, const char* type, const Bytes& data) {
    putBigEndian32(png, uint32_t(data.size()));
    const size_t start = png.size();
    // Copies exactly four letters, leaving the string's terminator out.
    png.insert(png.end(), type, type + 4);
    png.insert(png.end(), data.begin(), data.end());
    putBigEndian32(png, uint32_t(crc32(0, png.data() + start, uInt(png.size() - start))));
}

// The compressed image data and the end chunk that close a PNG.
void addImageData(Bytes& png, const Bytes& raw) {
    // compressBound gives the worst-case size. compress reads packedSize as the room available and
    // replaces it with the bytes used, to which the buffer is then cut.
    Bytes packed(compressBound(uLong(raw.size())));
    uLongf packedSize = packed.size();
    compress(packed.data(), &packedSize, raw.data(), uLong(raw.size()));
    packed.resize(packedSize);
    addChunk(png, "IDAT", packed);
    addChunk(png, "IEND", {});
}

// A well-formed RGBA PNG that claims width x height, with one short row of data: a decoder
// that believes its header allocates the whole image first.
Bytes pngClaiming(uint32_t width, uint32_t height) {
    Bytes png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    Bytes header;
    putBigEndian32(header, width);
    putBigEndian32(header, height);
    // Bit depth 8 and colour type 6 (RGBA), then zeros for compression, filter and interlace
    // method.
    header.insert(header.end(), {8, 6, 0, 0, 0});
    addChunk(png, "IHDR", header);
    // At a width of 100000, one full row would take 1 + 4 * 100000 = 400001 bytes; 64 are
    // supplied.
    addImageData(png, Bytes(64, 0));
    return png;
}

// The encoded JPEG with the frame header's size replaced.
Bytes jpegClaiming(Bytes jpeg, uint16_t width, uint16_t height) {
    // Starts behind the two-byte start marker. The bound keeps the furthest write, i + 8, inside
    // the buffer. The vector is taken by value, so the caller's intact bytes stay as they were.
    for (size_t i = 2; i + 9 < jpeg.size(); ++i) {
        if (jpeg[i] == 0xff && jpeg[i + 1] == 0xc0) {
            // Two length bytes and one precision byte follow the marker, so the size begins at
            // offset 5, height before width. 65000 is 0xfde8 and is stored as fd e8.
            jpeg[i + 5] = uint8_t(height >> 8);
            jpeg[i + 6] = uint8_t(height);
            jpeg[i + 7] = uint8_t(width >> 8);
            jpeg[i + 8] = uint8_t(width);
            return jpeg;
        }
    }
    // Fails the running test but still returns the bytes unchanged, as the function needs a
    // result.
    ADD_FAILURE() << "no baseline frame header";
    return jpeg;
}

// The order matters: nameOf uses these values as indices into its table of names, so a new entry
// must take the same position in both.
enum class Damage { WrongExtension, Truncated, HeaderOnly, HugeHeader, Garbage, Empty };
// What the player sees: the image, the part of it that decoded, or the placeholder.
enum class Shown { Image, TopOfImage, Placeholder };

// One row of the damage table. The kind is how the picture is encoded, which for WrongExtension is
// not what the file name says.
struct DamageCase {
    Kind kind;
    Damage damage;
    Shown shown;
    const char* logged;  // part of the one log line; null: nothing is logged
};

// Becomes part of the test's name, so it must be unique within the suite and hold only letters,
// digits or underscores. Jpeg with HugeHeader gives "JpegHugeHeader".
std::string nameOf(const DamageCase& c) {
    static const char* damages[] = {"WrongExtension", "Truncated", "HeaderOnly",
                                    "HugeHeader",     "Garbage",   "Empty"};
    return std::string(c.kind == Kind::Png ? "Png" : "Jpeg") + damages[int(c.damage)];
}

// GoogleTest finds this by argument type and prints the case by name instead of dumping the
// struct's bytes.
void PrintTo(const DamageCase& c, std::ostream* os) {
    *os << nameOf(c);
}

constexpr int kWidth = 320;
constexpr int kHeight = 240;

// Images loaded the game's way, through the texture cache, from a folder of the test's own.
class AssetFolderTest : public ::testing::Test {
  protected:
    // The old root must be read before it is replaced. The cache is emptied because the damage
    // cases share the names art/picture.png and art/picture.jpg, and each must load its own file.
    void SetUp() override {
        previousRoot_ = engine::FileUtils::getInstance().getSearchRoot();
        engine::FileUtils::getInstance().setSearchRoot(dir_.path().string());
        engine::TextureCache::getInstance().removeAllTextures();
    }
    // Runs even after a failed ASSERT, so later tests get back the root they expect and none of
    // this folder's textures.
    void TearDown() override {
        engine::TextureCache::getInstance().removeAllTextures();
        engine::FileUtils::getInstance().setSearchRoot(previousRoot_);
    }

    // GoogleTest builds a new fixture object for each test, so each has a TempDir of its own,
    // which outlives TearDown.
    testsupport::TempDir dir_;
    std::string previousRoot_;
};

class ImageDamageTest : public AssetFolderTest, public ::testing::WithParamInterface<DamageCase> {
  protected:
    // Produces the bytes to be written to disk. Intact must be longer than 40 bytes for the
    // HeaderOnly case.
    Bytes damaged(const DamageCase& c, const Bytes& intact) const {
        switch (c.damage) {
            // The bytes stay whole; the test supplies the mismatch by choosing the other kind's
            // extension.
            case Damage::WrongExtension:
                return intact;
            case Damage::Truncated:
                return Bytes(intact.begin(), intact.begin() + ptrdiff_t(intact.size() / 2));
            // In a PNG, the signature (8 bytes) and the IHDR chunk (25) end at byte 33, so 40
            // bytes hold a complete header and 7 bytes of the next chunk, but no picture.
            case Damage::HeaderOnly:
                return Bytes(intact.begin(), intact.begin() + 40);
            case Damage::HugeHeader:
                // A JPEG header holds 16 bits a side.
                return c.kind == Kind::Png ? pngClaiming(100000, 100000)
                                           : jpegClaiming(intact, 65000, 65000);
            case Damage::Garbage: {
                // The fixed seed yields the same 4096 bytes on each run, so a failure can be
                // repeated.
                std::mt19937 random(7);
                Bytes noise(4096);
                std::generate(noise.begin(), noise.end(), [&] { return uint8_t(random()); });
                return noise;
            }
            case Damage::Empty:
                return {};
        }
        return {};
    }
};

// Encodes a good picture, damages it, loads it by name through the cache, then checks three things
// in turn: placeholder or not, the single log line, and the pixels compared with the undamaged
// picture.
TEST_P(ImageDamageTest, ShowsWhatCouldBeReadAndLogsOneLineNamingTheFile) {
    const DamageCase& c = GetParam();
    const Bytes intact = encode(c.kind, kWidth, kHeight, dir_);
    const Kind named = c.damage == Damage::WrongExtension
                           ? (c.kind == Kind::Png ? Kind::Jpeg : Kind::Png)
                           : c.kind;
    const std::string name = std::string("art/picture") + (named == Kind::Png ? ".png" : ".jpg");
    // An ofstream does not create missing folders, so art must exist before the write.
    std::filesystem::create_directories(dir_.path() / "art");
    const Bytes bytes = damaged(c, intact);
    // The stream is a temporary, destroyed at the end of the statement, so the file is flushed and
    // closed before the cache reads it.
    std::ofstream(dir_.file(name), std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));

    // Capture starts after the file is in place, right before the load whose output is counted.
    const testsupport::LogCapture log;
    const auto texture = engine::TextureCache::getInstance().addImage(name);
    // Even a file that cannot be decoded must yield a texture; failure shows in isPlaceholder, not
    // in a null pointer.
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->isPlaceholder(), c.shown == Shown::Placeholder);
    if (c.logged) {
        // An ASSERT, because the messages below call front(), which needs a line to exist.
        ASSERT_EQ(log.lines().size(), 1u);
        // The closing quote ties the match to the end of the quoted name, extension included.
        EXPECT_TRUE(log.contains(name + "'")) << log.lines().front();
        EXPECT_TRUE(log.contains(c.logged)) << log.lines().front();
    } else {
        EXPECT_TRUE(log.lines().empty()) << log.lines().front();
    }
    if (c.shown == Shown::Placeholder) {
        return;
    }
    // The reference is the intact file's decoding, not the original gradient: JPEG is lossy, so
    // the gradient itself would not match byte for byte.
    const Surface reference(ImageLoader::decodeMemory(intact, nullptr));
    const SDL_Surface* shown = texture->decodedSurface();
    // The size must be the full one even for a truncated JPEG, whose lower rows are missing.
    ASSERT_EQ(shown->w, kWidth);
    ASSERT_EQ(shown->h, kHeight);
    // A truncated JPEG keeps the rows before the cut (and greys the rest).
    EXPECT_TRUE(samePixels(*shown, *reference, c.shown == Shown::Image ? kHeight : 16));
    // Over the full height the two must differ, which shows that the cut really cost some rows and
    // that the case tests partial decoding.
    if (c.shown == Shown::TopOfImage) {
        EXPECT_FALSE(samePixels(*shown, *reference, kHeight));
    }
}

// Both kinds go through all six damages. Truncation is where their outcomes part: half a PNG gives
// the placeholder, half a JPEG its top rows. The HugeHeader text names the side limit, so those
// files must be refused for their size and not by a general decoding error.
INSTANTIATE_TEST_SUITE_P(
    Files, ImageDamageTest,
    ::testing::Values(
        DamageCase{Kind::Png, Damage::WrongExtension, Shown::Image,
                   "is named as JPEG but holds PNG data"},
        DamageCase{Kind::Jpeg, Damage::WrongExtension, Shown::Image,
                   "is named as PNG but holds JPEG data"},
        DamageCase{Kind::Png, Damage::Truncated, Shown::Placeholder, "cannot decode image"},
        DamageCase{Kind::Jpeg, Damage::Truncated, Shown::TopOfImage, "is damaged"},
        DamageCase{Kind::Png, Damage::HeaderOnly, Shown::Placeholder, "cannot decode image"},
        DamageCase{Kind::Jpeg, Damage::HeaderOnly, Shown::Placeholder, "cannot decode image"},
        DamageCase{Kind::Png, Damage::HugeHeader, Shown::Placeholder, "more than 8192 on a side"},
        DamageCase{Kind::Jpeg, Damage::HugeHeader, Shown::Placeholder, "more than 8192 on a side"},
        DamageCase{Kind::Png, Damage::Garbage, Shown::Placeholder, "cannot decode image"},
        DamageCase{Kind::Jpeg, Damage::Garbage, Shown::Placeholder, "cannot decode image"},
        DamageCase{Kind::Png, Damage::Empty, Shown::Placeholder, "cannot decode image"},
        DamageCase{Kind::Jpeg, Damage::Empty, Shown::Placeholder, "cannot decode image"}),
    [](const ::testing::TestParamInfo<DamageCase>& test) { return nameOf(test.param); });

// Ints, so that channels print as numbers rather than characters, and computed values fit the
// braces without narrowing.
struct Rgba {
    int r, g, b, a;
};

std::ostream& operator<<(std::ostream& os, const Rgba& c) {
    return os << "(" << c.r << ", " << c.g << ", " << c.b << ", " << c.a << ")";
}

// An image file of some colour space and the colours a player must see at some of its pixels.
struct ColourCase {
    // Serves as file name and test name alike, so it must be unique and free of punctuation.
    std::string name;
    const char* extension;
    Bytes bytes;
    std::vector<std::pair<std::pair<int, int>, Rgba>> expected;  // (x, y) → colour
    // Zero where 8-bit or palette values pass through unchanged, 1 where depths are rescaled and
    // rounding may differ, 3 or 4 for JPEG loss.
    int tolerance;                                               // per channel
};

void PrintTo(const ColourCase& c, std::ostream* os) {
    *os << c.name;
}

// Samples as the bit depth packs them: big-endian, high bits first.
void packSamples(Bytes& row, const std::vector<uint32_t>& samples, int depth) {
    // Samples gather in bits until a byte is full. Depths 1, 2, 4 and 8 divide 8, so held reaches
    // exactly 8. At depth 4, {3, 0, 2, 1, 3} becomes 30 21 30 in hex. A sample must fit its depth,
    // or it would spill into its neighbour.
    uint32_t bits = 0;
    int held = 0;
    for (const uint32_t v : samples) {
        if (depth == 16) {
            row.insert(row.end(), {uint8_t(v >> 8), uint8_t(v)});
            continue;
        }
        bits = (bits << depth) | v;
        held += depth;
        if (held == 8) {
            row.push_back(uint8_t(bits));
            bits = 0;
            held = 0;
        }
    }
    // A PNG row ends on a whole byte, with leftover samples in the high bits. At depth 1, {0, 1,
    // 1, 0, 1} leaves 01101, shifted by 3 to 01101000.
    if (held > 0) {
        row.push_back(uint8_t(bits << (8 - held)));
    }
}

// A PNG of any layout, each row's samples given in order, with the palette and transparency
// chunks its colour type may carry.
Bytes pngOf(int colourType, int depth, int width, const std::vector<std::vector<uint32_t>>& rows,
            const Bytes& palette = {}, const Bytes& transparency = {}) {
    Bytes png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    Bytes header;
    // The height is the number of rows, but the width is taken on trust: each row must hold width
    // times the colour type's channel count in samples.
    putBigEndian32(header, uint32_t(width));
    putBigEndian32(header, uint32_t(rows.size()));
    header.insert(header.end(), {uint8_t(depth), uint8_t(colourType), 0, 0, 0});
    addChunk(png, "IHDR", header);
    // An empty argument means no chunk at all. PNG requires this order: PLTE before tRNS, and both
    // before the image data.
    if (!palette.empty()) {
        addChunk(png, "PLTE", palette);
    }
    if (!transparency.empty()) {
        addChunk(png, "tRNS", transparency);
    }
    Bytes raw;
    for (const auto& samples : rows) {
        // Each row opens with its filter type; 0 means the samples are stored as they are.
        raw.push_back(0);
        packSamples(raw, samples, depth);
    }
    addImageData(png, raw);
    return png;
}

// Greys of every value a bit depth holds, the lowest and the highest among them.
ColourCase grey(int depth) {
    // The largest sample of the depth, which stands for white: 3 at depth 2, 15 at depth 4.
    const uint32_t top = depth == 16 ? 0xffff : (1u << depth) - 1;
    const std::vector<uint32_t> samples = {0, top, top / 3, top / 2, top - 1};
    ColourCase c{"Grey" + std::to_string(depth), ".png", pngOf(0, depth, 5, {samples}), {}, 1};
    for (int x = 0; x < 5; ++x) {
        // Scales to 8 bits, rounding down: at depth 2, sample 1 gives 255 / 3 = 85. At depth 16,
        // 65534 gives 254 where rounding to nearest gives 255, hence the tolerance of 1.
        const int v = int(samples[size_t(x)] * 255 / top);
        c.expected.push_back({{x, 0}, {v, v, v, 255}});
    }
    return c;
}

ColourCase palette(int depth, bool translucent) {
    const Bytes colours = {200, 40, 40, 10, 160, 90, 30, 60, 220, 250, 250, 240};
    const Bytes alphas = {255, 0, 128, 64};
    std::vector<uint32_t> indices = {0, 1, 1, 0, 1};
    // One bit can only select entries 0 and 1; deeper images use all four. The transparency list
    // is cut to match, one alpha per usable entry.
    if (depth > 1) {
        indices = {3, 0, 2, 1, 3};
    }
    ColourCase c{
        std::string(translucent ? "TranslucentPalette" : "Palette") + std::to_string(depth),
        ".png",
        pngOf(3, depth, 5, {indices}, colours,
              translucent ? Bytes(alphas.begin(), alphas.begin() + (depth > 1 ? 4 : 2)) : Bytes{}),
        {},
        0};
    for (int x = 0; x < 5; ++x) {
        // Three bytes per palette entry: index 3 reads bytes 9 to 11, (250, 250, 240), with alpha
        // 64 if translucent. A lookup involves no rounding, so the tolerance is 0.
        const size_t i = indices[size_t(x)];
        c.expected.push_back({{x, 0},
                              {colours[3 * i], colours[3 * i + 1], colours[3 * i + 2],
                               translucent ? alphas[i] : 255}});
    }
    return c;
}

// Two blocks of flat colour, 16 x 16 each, given as the ink an Adobe file keeps: 255 is none.
const std::array<std::array<uint8_t, 4>, 2> kAdobeInk = {
    {{160, 207, 213, 255}, {191, 64, 48, 160}}};

// Gives 32 x 16 pixels of four bytes, either as Adobe stores them or as real ink amounts: 160
// becomes 95, and a black of 255 (none) becomes 0. The colour changes at x = 16, on a JPEG block
// edge, so the flat areas do not bleed into each other.
std::vector<uint8_t> cmykPixels(bool inverted) {
    std::vector<uint8_t> pixels;
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 32; ++x) {
            for (const uint8_t v : kAdobeInk[x < 16 ? 0 : 1]) {
                pixels.push_back(inverted ? v : uint8_t(255 - v));
            }
        }
    }
    return pixels;
}

// Samples each block at its middle, (8, 8) and (24, 8). Every colour channel is dimmed by black:
// in the second block 191 * 160 / 255 = 119, 64 gives 40 and 48 gives 30.
std::vector<std::pair<std::pair<int, int>, Rgba>> cmykColours() {
    std::vector<std::pair<std::pair<int, int>, Rgba>> out;
    for (int block = 0; block < 2; ++block) {
        const auto& s = kAdobeInk[size_t(block)];
        out.push_back(
            {{8 + 16 * block, 8}, {s[0] * s[3] / 255, s[1] * s[3] / 255, s[2] * s[3] / 255, 255}});
    }
    return out;
}

// A 32 x 16 JPEG of those pixels through TurboJPEG.
Bytes turboJpeg(const std::vector<uint8_t>& pixels, TJPF format, TJSAMP subsampling) {
    // A null buffer with size 0 makes TurboJPEG allocate the output, so it is copied and then
    // released with tjFree. The pitch of 0 means rows without padding; 95 is the quality.
    tjhandle tj = tjInitCompress();
    unsigned char* out = nullptr;
    unsigned long size = 0;
    EXPECT_EQ(tjCompress2(tj, pixels.data(), 32, 0, 16, format, &out, &size, subsampling, 95, 0), 0)
        << tjGetErrorStr2(tj);
    Bytes bytes(out, out + size);
    tjFree(out);
    tjDestroy(tj);
    return bytes;
}

// As an art tool exports for print: TurboJPEG writes YCCK with Adobe's marker.
Bytes ycckJpeg() {
    // Inverted values go with Adobe's marker, and 4:4:4 keeps the colour channels at full
    // resolution.
    return turboJpeg(cmykPixels(true), TJPF_CMYK, TJSAMP_444);
}

// Plain CMYK through libjpeg, with Adobe's marker (inverted ink) or without (ink as it is).
Bytes cmykJpeg(bool adobe) {
    jpeg_compress_struct c{};
    jpeg_error_mgr errors{};
    // The error handler must be in place before the compressor is created, as creation itself may
    // report through it.
    c.err = jpeg_std_error(&errors);
    jpeg_create_compress(&c);
    unsigned char* out = nullptr;
    unsigned long size = 0;
    // With out null, libjpeg allocates the buffer with malloc. The pointer and size are final only
    // after jpeg_finish_compress, and the buffer outlives the compressor, so it is copied and
    // freed at the end.
    jpeg_mem_dest(&c, &out, &size);
    c.image_width = 32;
    c.image_height = 16;
    c.input_components = 4;
    c.in_color_space = JCS_CMYK;
    // Takes its choices from in_color_space, which must therefore be set first. For CMYK it also
    // switches the Adobe marker on, so write_Adobe_marker has to be set after this call.
    jpeg_set_defaults(&c);
    jpeg_set_quality(&c, 95, TRUE);
    c.write_Adobe_marker = adobe ? TRUE : FALSE;
    jpeg_start_compress(&c, TRUE);
    // Marker and inversion change together, so both files mean the same picture and share
    // cmykColours.
    std::vector<uint8_t> pixels = cmykPixels(adobe);
    // jpeg_write_scanlines advances next_scanline, which ends the loop; row 3 starts at byte 3 *
    // 32 * 4 = 384.
    while (c.next_scanline < c.image_height) {
        JSAMPROW row = pixels.data() + size_t(c.next_scanline) * 32 * 4;
        jpeg_write_scanlines(&c, &row, 1);
    }
    jpeg_finish_compress(&c);
    jpeg_destroy_compress(&c);
    Bytes bytes(out, out + size);
    std::free(out);
    return bytes;
}

Bytes greyJpeg() {
    std::vector<uint8_t> pixels;
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 32; ++x) {
            pixels.push_back(x < 16 ? 40 : 190);
        }
    }
    return turboJpeg(pixels, TJPF_GRAY, TJSAMP_GRAY);
}

std::vector<ColourCase> colourCases() {
    std::vector<ColourCase> cases;
    for (const int depth : {1, 2, 4, 8, 16}) {
        cases.push_back(grey(depth));
    }
    // Stops at 8, the deepest palette index PNG allows.
    for (const int depth : {1, 2, 4, 8}) {
        cases.push_back(palette(depth, false));
        cases.push_back(palette(depth, true));
    }
    cases.push_back({"GreyAlpha8",
                     ".png",
                     pngOf(4, 8, 2, {{30, 255, 220, 100}}),
                     {{{0, 0}, {30, 30, 30, 255}}, {{1, 0}, {220, 220, 220, 100}}},
                     0});
    // The same colours as GreyAlpha8 in the high bytes: 0x1e is 30, 0xdc is 220, 0x64 is 100.
    // Dropping the low byte gives 30 and exact scaling 29.9, so one step either way is accepted.
    cases.push_back({"GreyAlpha16",
                     ".png",
                     pngOf(4, 16, 2, {{0x1e00, 0xffff, 0xdc00, 0x6400}}),
                     {{{0, 0}, {30, 30, 30, 255}}, {{1, 0}, {220, 220, 220, 100}}},
                     1});
    cases.push_back({"Rgb16",
                     ".png",
                     pngOf(2, 16, 1, {{0xa000, 0xcf00, 0xd500}}),
                     {{{0, 0}, {160, 207, 213, 255}}},
                     1});
    cases.push_back({"Rgba16",
                     ".png",
                     pngOf(6, 16, 1, {{0xa000, 0xcf00, 0xd500, 0x8000}}),
                     {{{0, 0}, {160, 207, 213, 128}}},
                     1});
    // One grey, or one colour, marked transparent.
    cases.push_back({"GreyKeyed8",
                     ".png",
                     pngOf(0, 8, 2, {{90, 91}}, {}, {0, 90}),
                     {{{0, 0}, {0, 0, 0, 0}}, {{1, 0}, {91, 91, 91, 255}}},
                     0});
    // The key is written as three 16-bit values even at depth 8. The second pixel differs from it
    // by one step of blue and must stay opaque, so a near match does not count.
    cases.push_back({"RgbKeyed8",
                     ".png",
                     pngOf(2, 8, 2, {{10, 20, 30, 10, 20, 31}}, {}, {0, 10, 0, 20, 0, 30}),
                     {{{0, 0}, {0, 0, 0, 0}}, {{1, 0}, {10, 20, 31, 255}}},
                     0});
    // This file and the next two encode one picture in three ways, so they share the expected
    // colours.
    cases.push_back({"AdobeYcckJpeg", ".jpg", ycckJpeg(), cmykColours(), 4});
    cases.push_back({"AdobeCmykJpeg", ".jpg", cmykJpeg(true), cmykColours(), 4});
    cases.push_back({"CmykJpeg", ".jpg", cmykJpeg(false), cmykColours(), 4});
    cases.push_back({"GreyJpeg",
                     ".jpg",
                     greyJpeg(),
                     {{{8, 8}, {40, 40, 40, 255}}, {{24, 8}, {190, 190, 190, 255}}},
                     3});
    return cases;
}

class ImageColourTest : public AssetFolderTest, public ::testing::WithParamInterface<ColourCase> {};

// Whatever the colour space a file is saved in, the texture holds the colours the file means: a
// fully transparent pixel may hold any colour.
TEST_P(ImageColourTest, DrawsTheColoursTheFileMeans) {
    const ColourCase& c = GetParam();
    const std::string name = c.name + c.extension;
    // Built from a range, the string keeps zero bytes that a C string would end at.
    testsupport::writeFile(dir_.file(name), std::string(c.bytes.begin(), c.bytes.end()));
    const testsupport::LogCapture log;
    const auto texture = engine::TextureCache::getInstance().addImage(name);
    ASSERT_FALSE(texture->isPlaceholder()) << testing::PrintToString(log.lines());
    EXPECT_TRUE(log.lines().empty()) << testing::PrintToString(log.lines());
    const SDL_Surface* s = texture->surface();
    // RGBA32 means R, G, B, A in memory order on any machine, which the byte-wise reads below
    // depend on.
    ASSERT_EQ(s->format->format, Uint32(SDL_PIXELFORMAT_RGBA32));
    for (const auto& [at, want] : c.expected) {
        // first is x and second is y, at four bytes per pixel.
        const auto* p =
            static_cast<const uint8_t*>(s->pixels) + at.second * s->pitch + at.first * 4;
        const Rgba got{p[0], p[1], p[2], p[3]};
        // Where alpha must be 0, only alpha is compared, and exactly; otherwise all four channels
        // must lie within the tolerance.
        const bool same = want.a == 0 ? got.a == 0
                                      : std::abs(got.r - want.r) <= c.tolerance &&
                                            std::abs(got.g - want.g) <= c.tolerance &&
                                            std::abs(got.b - want.b) <= c.tolerance &&
                                            std::abs(got.a - want.a) <= c.tolerance;
        EXPECT_TRUE(same) << "pixel (" << at.first << ", " << at.second << ") is " << got
                          << ", not " << want;
    }
}

INSTANTIATE_TEST_SUITE_P(ColourSpaces, ImageColourTest, ::testing::ValuesIn(colourCases()),
                         [](const auto& test) { return test.param.name; });

// The limit lies between two real images, one pixel apart.
TEST(ImageLoaderTest, DecodesUpToTheSideLimitAndRefusesBeyond) {
    // Two pixels on the short side keep these images small: at the limit, 8192 x 2 takes 64 KB as
    // RGBA. The width is tried at the limit and the height one beyond it.
    const testsupport::TempDir dir;
    for (const Kind kind : {Kind::Png, Kind::Jpeg}) {
        std::string problem;
        const Surface atLimit(
            ImageLoader::decodeMemory(encode(kind, ImageLoader::kMaxSide, 2, dir), &problem));
        ASSERT_NE(atLimit, nullptr) << problem;
        EXPECT_EQ(atLimit->w, ImageLoader::kMaxSide);

        // A complete, undamaged image, so only its size can be the reason for refusal. The
        // expected text spells out 8192, here and in the damage table, while the sizes use
        // kMaxSide: changing the limit touches both.
        const Bytes beyond = encode(kind, 2, ImageLoader::kMaxSide + 1, dir);
        EXPECT_EQ(ImageLoader::decodeMemory(beyond, &problem), nullptr);
        EXPECT_NE(problem.find("more than 8192 on a side"), std::string::npos) << problem;
    }
}

}  // namespace
