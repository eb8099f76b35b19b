/*
 * Checks the image decoder from three sides: its pixels against SDL_image on the game's own
 * pictures, its behaviour on damaged files, and its limit on image size. The damage tests encode a
 * gradient, spoil the bytes, save them under an asset name and load them through TextureCache, so
 * they cover the placeholder and the log line as well as the decoding. Helper functions assemble
 * PNG and JPEG headers by hand, because no encoder would write the false sizes needed here.
 */
#include "engine/assets/ImageLoader.h"

#include <SDL2/SDL_image.h>
#include <zlib.h>

#include <algorithm>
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

// Lets unique_ptr release surfaces the SDL way, so a failed assertion that leaves a test early
// does not leak them.
struct SurfaceFree {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using Surface = std::unique_ptr<SDL_Surface, SurfaceFree>;

Bytes readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Row by row, as pitches may differ.
bool samePixels(const SDL_Surface& a, const SDL_Surface& b, int rows) {
    // Only the visible bytes of a row are compared, as any padding up to the pitch has no defined
    // content. Both surfaces need the same width and pixel format, and at least the given number
    // of rows; callers check this first. Passing fewer rows compares just the top of the image.
    const auto rowBytes = size_t(a.w) * a.format->BytesPerPixel;
    for (int y = 0; y < rows; ++y) {
        if (std::memcmp(static_cast<const uint8_t*>(a.pixels) + y * a.pitch,
                        static_cast<const uint8_t*>(b.pixels) + y * b.pitch, rowBytes) != 0) {
            return false;
        }
    }
    return true;
}

// Assertions leave only this helper, so a mismatch in one image does not stop the caller's loop.
// The format names are compared as strings so that a failure prints something readable.
void expectSameImage(const SDL_Surface* ours, SDL_Surface* sdl, const std::string& what) {
    ASSERT_NE(ours, nullptr) << what;
    ASSERT_NE(sdl, nullptr) << what;
    ASSERT_EQ(SDL_GetPixelFormatName(ours->format->format),
              std::string(SDL_GetPixelFormatName(SDL_PIXELFORMAT_RGBA32)))
        << what;
    // SDL_image returns whatever format suits the file, for instance 24 bits for a JPEG, so its
    // surface is converted before the bytes are compared.
    const Surface expected(SDL_ConvertSurfaceFormat(sdl, SDL_PIXELFORMAT_RGBA32, 0));
    ASSERT_EQ(ours->w, expected->w) << what;
    ASSERT_EQ(ours->h, expected->h) << what;
    EXPECT_TRUE(samePixels(*ours, *expected, expected->h)) << what;
}

// The game's own images, decoded by the loader's fast paths and by SDL_image, must not differ
// in a single byte once both are RGBA: the fast decoders change nothing a player could see.
TEST(ImageLoaderTest, DecodesEveryGeneratedImageExactlyAsSdlImageDoes) {
    IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
    int checked = 0;
    for (const auto& entry : std::filesystem::directory_iterator(testsupport::assetDir())) {
        const std::string ext = entry.path().extension().string();
        if (ext != ".png" && ext != ".jpg") {
            continue;
        }
        const std::string path = entry.path().string();
        std::string problem;
        const Surface ours(ImageLoader::decodeFile(path, &problem));
        const Surface sdl(IMG_Load(path.c_str()));
        expectSameImage(ours.get(), sdl.get(), path);
        // Even a successful decode must leave the message empty, as a note about damage would mean
        // that the file was only partly read.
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
    // Cleared so that the second check cannot pass on the first failure's message.
    problem.clear();
    EXPECT_EQ(ImageLoader::decodeMemory({'G', 'I', 'F'}, &problem), nullptr);
    EXPECT_FALSE(problem.empty());
}

enum class Kind { Png, Jpeg };

// A w x h gradient, so that every part of a JPEG holds data, encoded by SDL_image.
Bytes encode(Kind kind, int w, int h, const testsupport::TempDir& dir) {
    const Surface s(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32));
    for (int y = 0; y < h; ++y) {
        // The pitch counts bytes, so the row address is worked out on a byte pointer before it is
        // treated as 32-bit pixels.
        auto* row = reinterpret_cast<Uint32*>(static_cast<uint8_t*>(s->pixels) + y * s->pitch);
        for (int x = 0; x < w; ++x) {
            // Red and green climb across the whole image: with a width of 320, the last column
            // gets 319 * 255 / 320 = 254. Alpha cycles between 255 and 192, so a PNG decoder that
            // drops or premultiplies it would be noticed.
            row[x] = SDL_MapRGBA(s->format, Uint8(x * 255 / w), Uint8(y * 255 / h),
                                 Uint8((x + y) % 256), Uint8(255 - y % 64));
        }
    }
    // Each call overwrites the same file, which is harmless because the bytes are read back before
    // returning. The name needs no extension, as the save function picks the format.
    const std::string path = dir.file("encoded");
    const int rc = kind == Kind::Png ? IMG_SavePNG(s.get(), path.c_str())
                                     : IMG_SaveJPG(s.get(), path.c_str(), 90);
    EXPECT_EQ(rc, 0) << IMG_GetError();
    return readBytes(path);
}

// PNG stores its numbers with the highest byte first: 100000 is 0x000186a0 and goes out as 00 01
// 86 a0.
void putBigEndian32(Bytes& out, uint32_t v) {
    for (const int shift : {24, 16, 8, 0}) {
        out.push_back(uint8_t(v >> shift));
    }
}

// A chunk is the data length, a four-letter type, the data and a checksum. The length counts the
// data alone, while the checksum covers type and data, so its start is noted after the length is
// written. An empty IEND therefore has length 0 and a checksum over its four letters.
void addChunk(Bytes& png, const char* type, const Bytes& data) {
    putBigEndian32(png, uint32_t(data.size()));
    const size_t start = png.size();
    png.insert(png.end(), type, type + 4);
    png.insert(png.end(), data.begin(), data.end());
    putBigEndian32(png, uint32_t(crc32(0, png.data() + start, uInt(png.size() - start))));
}

// A well-formed RGBA PNG that claims width x height, with one short row of data: a decoder
// that believes its header allocates the whole image first.
Bytes pngClaiming(uint32_t width, uint32_t height) {
    Bytes png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    Bytes header;
    putBigEndian32(header, width);
    putBigEndian32(header, height);
    // Eight bits per channel, colour type 6 for RGBA, then the standard compression and filter
    // methods and no interlacing.
    header.insert(header.end(), {8, 6, 0, 0, 0});
    addChunk(png, "IHDR", header);
    // These 64 bytes are far less than one real row, which at a width of 100000 takes 400001 bytes
    // including its filter byte.
    const Bytes row(64, 0);
    // The buffer starts at the largest size zlib could need and is cut to the size actually
    // written, as stray bytes would become part of the chunk.
    Bytes packed(compressBound(uLong(row.size())));
    uLongf packedSize = packed.size();
    compress(packed.data(), &packedSize, row.data(), uLong(row.size()));
    packed.resize(packedSize);
    addChunk(png, "IDAT", packed);
    addChunk(png, "IEND", {});
    return png;
}

// The encoded JPEG with the frame header's size replaced.
Bytes jpegClaiming(Bytes jpeg, uint16_t width, uint16_t height) {
    // Starts behind the two-byte start marker and looks for ff c0, the baseline frame header. Two
    // length bytes and one precision byte follow the marker, which puts the height at offset 5 and
    // the width at offset 7, high byte first: 65000 is stored as fd e8. The loop bound keeps all
    // these offsets inside the data.
    for (size_t i = 2; i + 9 < jpeg.size(); ++i) {
        if (jpeg[i] == 0xff && jpeg[i + 1] == 0xc0) {
            jpeg[i + 5] = uint8_t(height >> 8);
            jpeg[i + 6] = uint8_t(height);
            jpeg[i + 7] = uint8_t(width >> 8);
            jpeg[i + 8] = uint8_t(width);
            return jpeg;
        }
    }
    ADD_FAILURE() << "no baseline frame header";
    return jpeg;
}

enum class Damage { WrongExtension, Truncated, HeaderOnly, HugeHeader, Garbage, Empty };
// What the player sees: the image, the part of it that decoded, or the placeholder.
enum class Shown { Image, TopOfImage, Placeholder };

struct DamageCase {
    Kind kind;
    Damage damage;
    Shown shown;
    const char* logged;  // part of the one log line; null: nothing is logged
};

std::string nameOf(const DamageCase& c) {
    // Indexed by the enum's value, so the order must follow Damage exactly. Together with the kind
    // it forms a unique test name such as PngTruncated.
    static const char* damages[] = {"WrongExtension", "Truncated", "HeaderOnly",
                                    "HugeHeader",     "Garbage",   "Empty"};
    return std::string(c.kind == Kind::Png ? "Png" : "Jpeg") + damages[int(c.damage)];
}

void PrintTo(const DamageCase& c, std::ostream* os) {
    *os << nameOf(c);
}

constexpr int kWidth = 320;
constexpr int kHeight = 240;

class ImageDamageTest : public ::testing::TestWithParam<DamageCase> {
  protected:
    // Cases reuse the names art/picture.png and art/picture.jpg, so the texture cache has to be
    // empty or a case could get the previous one's picture.
    void SetUp() override {
        previousRoot_ = engine::FileUtils::getInstance().getSearchRoot();
        engine::FileUtils::getInstance().setSearchRoot(dir_.path().string());
        engine::TextureCache::getInstance().removeAllTextures();
    }
    void TearDown() override {
        engine::TextureCache::getInstance().removeAllTextures();
        engine::FileUtils::getInstance().setSearchRoot(previousRoot_);
    }

    // Returns a spoiled copy and leaves the intact bytes alone, because the test decodes those
    // later as its reference.
    Bytes damaged(const DamageCase& c, const Bytes& intact) const {
        switch (c.damage) {
            case Damage::WrongExtension:
                return intact;
            case Damage::Truncated:
                return Bytes(intact.begin(), intact.begin() + ptrdiff_t(intact.size() / 2));
            case Damage::HeaderOnly:
                // For a PNG, 40 bytes hold the 8-byte signature, the 25-byte IHDR chunk and 7
                // bytes of the next chunk: the size is known but there are no pixels.
                return Bytes(intact.begin(), intact.begin() + 40);
            // Both sizes are well above the 8192 limit. At 100000 x 100000 the RGBA pixels alone
            // would take 40 GB, so the refusal has to come from the header, before any allocation.
            case Damage::HugeHeader:
                // A JPEG header holds 16 bits a side.
                return c.kind == Kind::Png ? pngClaiming(100000, 100000)
                                           : jpegClaiming(intact, 65000, 65000);
            case Damage::Garbage: {
                // The seed is fixed and the standard defines this generator's output, so the noise
                // is the same on every run.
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

    testsupport::TempDir dir_;
    std::string previousRoot_;
};

TEST_P(ImageDamageTest, ShowsWhatCouldBeReadAndLogsOneLineNamingTheFile) {
    const DamageCase& c = GetParam();
    const Bytes intact = encode(c.kind, kWidth, kHeight, dir_);
    // Only the WrongExtension case saves the data under the other format's extension; its bytes
    // stay intact.
    const Kind named = c.damage == Damage::WrongExtension
                           ? (c.kind == Kind::Png ? Kind::Jpeg : Kind::Png)
                           : c.kind;
    const std::string name = std::string("art/picture") + (named == Kind::Png ? ".png" : ".jpg");
    std::filesystem::create_directories(dir_.path() / "art");
    const Bytes bytes = damaged(c, intact);
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // the texture cache reads it.
    std::ofstream(dir_.file(name), std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));

    // Started only now, so that the log holds nothing but what loading the texture writes.
    const testsupport::LogCapture log;
    const auto texture = engine::TextureCache::getInstance().addImage(name);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->isPlaceholder(), c.shown == Shown::Placeholder);
    if (c.logged) {
        // Asserted, as front() below needs a line to exist.
        ASSERT_EQ(log.lines().size(), 1u);
        EXPECT_TRUE(log.contains(name + "'")) << log.lines().front();
        EXPECT_TRUE(log.contains(c.logged)) << log.lines().front();
    } else {
        EXPECT_TRUE(log.lines().empty()) << log.lines().front();
    }
    // A placeholder has no decoded picture to compare with the original.
    if (c.shown == Shown::Placeholder) {
        return;
    }
    // The reference comes from the same loader, so a JPEG's compression losses are equal on both
    // sides and an exact comparison is fair.
    const Surface reference(ImageLoader::decodeMemory(intact, nullptr));
    const SDL_Surface* shown = texture->decodedSurface();
    ASSERT_EQ(shown->w, kWidth);
    ASSERT_EQ(shown->h, kHeight);
    // A truncated JPEG keeps the rows before the cut (and greys the rest).
    EXPECT_TRUE(samePixels(*shown, *reference, c.shown == Shown::Image ? kHeight : 16));
    // A whole-image comparison must fail here; otherwise the cut removed nothing and the case
    // would prove little.
    if (c.shown == Shown::TopOfImage) {
        EXPECT_FALSE(samePixels(*shown, *reference, kHeight));
    }
}

// Half a file is treated differently by format: a cut PNG is given up for a placeholder, while a
// cut JPEG still shows its top rows and is logged as damaged. A wrong extension costs nothing but
// a log line, as the data decides which decoder runs.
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

// The limit lies between two real images, one pixel apart.
TEST(ImageLoaderTest, DecodesUpToTheSideLimitAndRefusesBeyond) {
    const testsupport::TempDir dir;
    // The width is tried at the limit and the height one beyond it, so both sides of the image are
    // covered. The other side is 2 pixels, which keeps these images small, so a refusal can only
    // be due to the long side.
    for (const Kind kind : {Kind::Png, Kind::Jpeg}) {
        std::string problem;
        const Surface atLimit(
            ImageLoader::decodeMemory(encode(kind, ImageLoader::kMaxSide, 2, dir), &problem));
        ASSERT_NE(atLimit, nullptr) << problem;
        EXPECT_EQ(atLimit->w, ImageLoader::kMaxSide);

        const Bytes beyond = encode(kind, 2, ImageLoader::kMaxSide + 1, dir);
        EXPECT_EQ(ImageLoader::decodeMemory(beyond, &problem), nullptr);
        EXPECT_NE(problem.find("more than 8192 on a side"), std::string::npos) << problem;
    }
}

}  // namespace
