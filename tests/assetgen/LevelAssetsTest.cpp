// Checks the generated level content of all 150 levels, in the folder the build writes.
#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/LevelNames.h"
#include "engine/assets/FileUtils.h"
#include "engine/assets/PlistReader.h"
#include "engine/assets/SpriteFrameCache.h"
#include "engine/assets/TextureCache.h"
#include "stages/LevelPoints.h"
#include "support/TestPaths.h"
#include "tools/assetgen/DifferenceLevelGenerator.h"
#include "tools/assetgen/HiddenLevelGenerator.h"
#include "tools/assetgen/ObjectLibrary.h"
#include "tools/levelkit/LevelChecker.h"

namespace {

using assetgen::Canvas;
using assetgen::DifferenceLevelGenerator;
using assetgen::HiddenLevelGenerator;
using assetgen::ObjectLibrary;
using assetgen::PixelRect;

// The tests lay the levels out again from this seed and compare them with the files, so it must
// change together with the build's seed.
constexpr uint32_t kBuildSeed = 1;  // the seed the build generates the assets with
constexpr int kLevels = 150;
const std::string kAssets = testsupport::assetDir();

// Pixels are stored row by row without padding, four bytes each in the order red, green, blue,
// alpha. In a picture 512 wide, pixel (3, 2) starts at byte (2 * 512 + 3) * 4 = 4108. Neither
// accessor checks its coordinates.
struct Rgba {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;

    // Lightness from 0 to 255, ignoring alpha. The weights add up to 10000, so white gives 255,
    // while pure green gives 255 * 7152 / 10000 = 182 after truncation.
    int luma(int x, int y) const {
        const uint8_t* p = &pixels[(size_t(y) * size_t(width) + size_t(x)) * 4];
        return (2126 * p[0] + 7152 * p[1] + 722 * p[2]) / 10000;
    }
    const uint8_t* at(int x, int y) const {
        return &pixels[(size_t(y) * size_t(width) + size_t(x)) * 4];
    }
};

// A file that does not decode records a failure and comes back as an empty 0x0 picture, so a
// caller must check the size before reading pixels.
Rgba decode(const std::string& path) {
    Rgba out;
    SDL_Surface* loaded = IMG_Load(path.c_str());
    if (!loaded) {
        ADD_FAILURE() << path << " does not decode: " << IMG_GetError();
        return out;
    }
    // RGBA32 means this byte order on any machine, and gives pictures without alpha, such as
    // JPEGs, a fourth byte too.
    SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    out.width = s->w;
    out.height = s->h;
    out.pixels.resize(size_t(s->w) * size_t(s->h) * 4);
    // Copied row by row because a surface's pitch may be larger than its width times four.
    for (int y = 0; y < s->h; ++y) {
        const auto* row = static_cast<const uint8_t*>(s->pixels) + y * s->pitch;
        std::copy(row, row + s->w * 4, out.pixels.begin() + ptrdiff_t(y) * s->w * 4);
    }
    SDL_FreeSurface(s);
    return out;
}

Rgba pixelsOf(const Canvas& c) {
    return {c.width(), c.height(), c.rgba()};
}

using game::LevelNames;

// The (x, y) entries of a level data file as the stage reads them; the log names what the
// reader left out.
std::vector<std::pair<int, int>> readPoints(const game::LevelPoints& read) {
    // An entry the reader could not use is skipped, which moves the later ones up by one; the size
    // check below reports that, and callers compare sizes again before indexing.
    std::vector<std::pair<int, int>> points;
    for (const auto& target : read.targets) {
        if (target) {
            points.emplace_back(target->x, target->y);
        }
    }
    EXPECT_EQ(points.size(), game::LevelPoints::kPerStage);
    return points;
}

class LevelAssetsTest : public ::testing::Test {
  protected:
    // Runs once for the whole suite, before its first test.
    static void SetUpTestSuite() { IMG_Init(IMG_INIT_JPG | IMG_INIT_PNG); }
    void SetUp() override {
        // The search root is shared by the whole process, so the old one is kept and put back in
        // TearDown.
        previousRoot_ = engine::FileUtils::getInstance().getSearchRoot();
        engine::FileUtils::getInstance().setSearchRoot(kAssets);
    }
    void TearDown() override {
        // Frames refer to their textures, so they are dropped first.
        engine::SpriteFrameCache::getInstance().removeSpriteFrames();
        engine::TextureCache::getInstance().removeAllTextures();
        engine::FileUtils::getInstance().setSearchRoot(previousRoot_);
    }

  private:
    std::string previousRoot_;
};

TEST(ObjectLibraryTest, KindsAreManyNamedAndFitTheirSquare) {
    ASSERT_GE(ObjectLibrary::kindCount(), 40);
    std::set<std::string> names;
    for (int kind = 0; kind < ObjectLibrary::kindCount(); ++kind) {
        SCOPED_TRACE(std::string(ObjectLibrary::name(kind)));
        names.insert(std::string(ObjectLibrary::name(kind)));
        for (const double size : {24.0, 80.0, 300.0}) {
            assetgen::ObjectStyle style;
            style.outlineWidth = 2;
            const PixelRect box = ObjectLibrary::footprint(kind, 500, 500, size, style);
            // The outline and a pixel of antialiasing may stick out of the square.
            const int limit = int(size) + 8;
            EXPECT_LE(box.width, limit) << size;
            EXPECT_LE(box.height, limit) << size;
            EXPECT_GE(std::max(box.width, box.height), int(size * 0.6)) << size;
            // The centre is x plus half the width rounded down, so a box 31 wide around 500 starts
            // at 485.
            EXPECT_EQ(box.x + box.width / 2, 500);
            EXPECT_EQ(box.y + box.height / 2, 500);
        }
    }
    EXPECT_EQ(int(names.size()), ObjectLibrary::kindCount());
}

TEST_F(LevelAssetsTest, HiddenTargetsAreDistinctFairlyPlacedAndApart) {
    for (int level = 1; level <= kLevels; ++level) {
        SCOPED_TRACE("level " + std::to_string(level));
        const auto layout = HiddenLevelGenerator::layout(kBuildSeed, level);
        ASSERT_EQ(layout.targets.size(), 10u);
        std::set<int> kinds;
        std::vector<PixelRect> boxes;
        for (const auto& t : layout.targets) {
            kinds.insert(t.kind);
            const PixelRect box = ObjectLibrary::footprint(t);
            // Inside the picture, and where the stage's clamps (at least 130 below the top,
            // 150 above the bottom) leave the centre where it is.
            EXPECT_TRUE(HiddenLevelGenerator::kTargetArea.contains(box)) << t.x << "," << t.y;
            // With y counted from the top, this leaves 141 to 607 for the centre, ten pixels clear
            // of either clamp.
            EXPECT_GT(t.y, 130 + 10);
            EXPECT_LT(t.y, 768 - 150 - 10);
            EXPECT_GE(std::max(box.width, box.height), 40);
            EXPECT_LE(std::max(box.width, box.height), 90);
            // Compares with the boxes before it only, so each pair is checked once, with a margin
            // of 8 pixels.
            for (const PixelRect& other : boxes) {
                EXPECT_FALSE(other.near(box, 8)) << "object at " << t.x << "," << t.y;
            }
            boxes.push_back(box);
        }
        // The set drops repeated kinds, so ten entries mean that no two targets are of the same
        // kind.
        EXPECT_EQ(kinds.size(), 10u);
        for (const auto& d : layout.decoys) {
            EXPECT_EQ(kinds.count(d.kind), 0u) << "a decoy shares the kind of a target";
        }
    }
}

TEST_F(LevelAssetsTest, HiddenLevelFilesMatchTheLayout) {
    auto& frames = engine::SpriteFrameCache::getInstance();
    for (int level = 1; level <= kLevels; ++level) {
        SCOPED_TRACE("level " + std::to_string(level));
        // Decoded straight from its full path, while the atlas below is found through the search
        // root set in SetUp.
        const Rgba picture = decode(kAssets + "/" + LevelNames::pictureFile(level));
        EXPECT_EQ(picture.width, 1024);
        EXPECT_EQ(picture.height, 768);

        const auto layout = HiddenLevelGenerator::layout(kBuildSeed, level);
        const auto points = readPoints(game::LevelPoints::objects(level, 768));
        // Stops here on a short list, since the loop below indexes both lists together.
        ASSERT_EQ(points.size(), layout.targets.size());

        const std::string atlas = LevelNames::atlasFile(level);
        ASSERT_TRUE(frames.addSpriteFramesWithFile(atlas)) << atlas;
        for (size_t i = 0; i < layout.targets.size(); ++i) {
            const auto& t = layout.targets[i];
            EXPECT_EQ(points[i], std::make_pair(t.x, t.y));
            // Frame names count from 1, so target 0 is "mainobj1.png" in the scene and
            // "disobj1.png" as its icon.
            const auto main =
                frames.getSpriteFrameByName("mainobj" + std::to_string(i + 1) + ".png");
            const auto icon =
                frames.getSpriteFrameByName("disobj" + std::to_string(i + 1) + ".png");
            ASSERT_TRUE(main && icon) << "frame " << i + 1 << " missing from " << atlas;
            // Finding the frame is not enough; it must also have a real texture behind it.
            EXPECT_FALSE(main->texture->isPlaceholder()) << atlas;
            // The sprite's rectangle is centred on the data point, so it covers the object.
            const PixelRect box = ObjectLibrary::footprint(t);
            EXPECT_EQ(main->rect.size.width, float(box.width));
            EXPECT_EQ(main->rect.size.height, float(box.height));
            EXPECT_EQ(icon->rect.size.width, float(HiddenLevelGenerator::kIconWidth));
            EXPECT_EQ(icon->rect.size.height, float(HiddenLevelGenerator::kIconHeight));
        }
        // Every level uses the same frame names, so this level's frames must go before the next
        // atlas is loaded, or the next level could be checked against them. Dropping the textures
        // also keeps 150 atlases from piling up in memory.
        frames.removeSpriteFramesFromFile(atlas);
        engine::TextureCache::getInstance().removeAllTextures();
    }
}

// The game lays the object's sprite over the picture; where the sprite is opaque the picture
// must already show exactly those pixels, or the object would jump when it is found.
TEST_F(LevelAssetsTest, TargetSpritesAreCutFromThePicture) {
    // Rendering and comparing pixels is slow, so a few levels from the first to the last stand for
    // all.
    for (const int level : {1, 37, 90, 150}) {
        SCOPED_TRACE("level " + std::to_string(level));
        const auto layout = HiddenLevelGenerator::layout(kBuildSeed, level);
        Canvas pictureCanvas(1024, 768);
        HiddenLevelGenerator::renderPicture(layout, pictureCanvas);
        const Rgba picture = pixelsOf(pictureCanvas);
        for (const auto& t : layout.targets) {
            const PixelRect box = ObjectLibrary::footprint(t);
            // The object is drawn alone on a canvas the size of its footprint, so sprite pixel (x,
            // y) belongs over picture pixel (box.x + x, box.y + y).
            Canvas spriteCanvas(box.width, box.height);
            HiddenLevelGenerator::renderTarget(t, spriteCanvas);
            const Rgba sprite = pixelsOf(spriteCanvas);
            int opaque = 0, mismatched = 0;
            for (int y = 0; y < sprite.height; ++y) {
                for (int x = 0; x < sprite.width; ++x) {
                    // Partly transparent edge pixels are mixed with the background in the picture
                    // and cannot be equal to the sprite's.
                    if (sprite.at(x, y)[3] != 255) {
                        continue;
                    }
                    ++opaque;
                    // Compares red, green and blue only.
                    mismatched += !std::equal(sprite.at(x, y), sprite.at(x, y) + 3,
                                              picture.at(box.x + x, box.y + y));
                }
            }
            // Without this an empty sprite would pass, having no pixels to mismatch. A box of 60
            // by 50 needs more than 600 opaque pixels.
            EXPECT_GT(opaque, box.width * box.height / 5) << ObjectLibrary::name(t.kind);
            EXPECT_EQ(mismatched, 0) << ObjectLibrary::name(t.kind);
        }
    }
}

// A thumbnail averages the pixels each of its own covers: one-pixel stripes come out grey, not
// as whichever stripe a point sample would hit, and areas keep their colour up to the edge.
TEST(ThumbnailTest, AveragesThePictureDownToTheThumbnailSize) {
    Canvas picture(HiddenLevelGenerator::kWidth, HiddenLevelGenerator::kHeight);
    picture.fill({0, 0, 1});
    cairo_t* cr = picture.cr();
    cairo_set_source_rgb(cr, 1, 1, 1);
    // Adds a white stripe on every other column of the left half to one path, which the single
    // fill then paints. The right half stays plain blue.
    for (int x = 0; x < picture.width() / 2; x += 2) {
        cairo_rectangle(cr, x, 0, 1, picture.height());
    }
    cairo_fill(cr);
    Canvas thumbnail(HiddenLevelGenerator::kThumbnailWidth, HiddenLevelGenerator::kThumbnailHeight);
    HiddenLevelGenerator::renderThumbnail(picture, thumbnail);
    const Rgba t = pixelsOf(thumbnail);
    // The picture is the same all the way down, so every seventh row is enough.
    for (int y = 0; y < t.height; y += 7) {
        for (int x = 0; x < t.width; ++x) {
            // Two columns on either side of the middle are left out, since a thumbnail pixel there
            // may cover both halves.
            if (x < t.width / 2 - 2) {
                // Half the stripes are white: grey, and alike across the row.
                EXPECT_NEAR(t.at(x, y)[0], 128, 12) << x << "," << y;
            } else if (x > t.width / 2 + 2) {
                EXPECT_EQ(t.at(x, y)[2], 255) << x << "," << y;
                EXPECT_EQ(t.at(x, y)[0], 0) << x << "," << y;
            }
        }
    }
}

// The selection screens show the thumbnail files where the pictures used to be: each must be
// its own level's picture scaled down (within what JPEG changes).
TEST_F(LevelAssetsTest, ThumbnailsAreTheirLevelsPicturesScaledDown) {
    for (int level = 1; level <= kLevels; ++level) {
        SCOPED_TRACE("level " + std::to_string(level));
        const Rgba thumbnail = decode(kAssets + "/" + LevelNames::thumbnailFile(level));
        ASSERT_EQ(thumbnail.width, HiddenLevelGenerator::kThumbnailWidth);
        ASSERT_EQ(thumbnail.height, HiddenLevelGenerator::kThumbnailHeight);
        // The content of five levels across the chapters; the size of all.
        if (level % 37 != 1) {
            continue;
        }
        Canvas picture(HiddenLevelGenerator::kWidth, HiddenLevelGenerator::kHeight);
        HiddenLevelGenerator::renderPicture(HiddenLevelGenerator::layout(kBuildSeed, level),
                                            picture);
        Canvas expectedCanvas(thumbnail.width, thumbnail.height);
        HiddenLevelGenerator::renderThumbnail(picture, expectedCanvas);
        const Rgba expected = pixelsOf(expectedCanvas);
        // Sums the differences of red, green and blue over all pixels; dividing by the number of
        // values gives the mean error per channel.
        long error = 0;
        for (int y = 0; y < thumbnail.height; ++y) {
            for (int x = 0; x < thumbnail.width; ++x) {
                for (int c = 0; c < 3; ++c) {
                    error += std::abs(thumbnail.at(x, y)[c] - expected.at(x, y)[c]);
                }
            }
        }
        // JPEG leaves up to seven levels; another level's picture is off by forty or more.
        EXPECT_LT(double(error) / (thumbnail.width * thumbnail.height * 3), 10.0);
    }
}

// The hit areas of a level's spots in half coordinates, with a mask of the pixels they cover.
struct HitAreas {
    std::vector<PixelRect> areas;
    // One byte per pixel of a half, row by row, set to 1 where any hit area covers it.
    std::vector<uint8_t> mask = std::vector<uint8_t>(512 * 768, 0);

    explicit HitAreas(const assetgen::DifferenceLevelLayout& layout) {
        const int half = DifferenceLevelGenerator::kHitArea / 2;
        for (const auto& s : layout.spots) {
            // The remainder folds both halves onto one: a spot at x = 700 on the right half lands
            // at 188, just as one at 188 on the left does.
            const PixelRect a{s.x % 512 - half, s.y - half, 2 * half, 2 * half};
            areas.push_back(a);
            // Clipped to the half so that the mask is never written out of bounds; the rectangle
            // kept in areas is not clipped.
            for (int y = std::max(a.y, 0); y < std::min(a.bottom(), 768); ++y) {
                for (int x = std::max(a.x, 0); x < std::min(a.right(), 512); ++x) {
                    mask[size_t(y) * 512 + size_t(x)] = 1;
                }
            }
        }
    }
    // Does no range check: x must be within 0 to 511 and y within 0 to 767.
    bool inside(int x, int y) const { return mask[size_t(y) * 512 + size_t(x)] != 0; }
};

TEST_F(LevelAssetsTest, DifferenceSpotsAreApartAndClearOfTheHudAndEdges) {
    for (int level = 1; level <= kLevels; ++level) {
        SCOPED_TRACE("level " + std::to_string(level));
        const auto layout = DifferenceLevelGenerator::layout(kBuildSeed, level);
        ASSERT_EQ(layout.spots.size(), 10u);
        const HitAreas hits(layout);
        for (size_t i = 0; i < hits.areas.size(); ++i) {
            const auto& s = layout.spots[i];
            EXPECT_GE(s.x, 0);
            EXPECT_LT(s.x, 1024);
            const int hx = s.x % 512;
            // Allows 64 to 448 within a half. On the right half x = 576 folds to 64 and passes,
            // while 575 folds to 63 and fails.
            EXPECT_GE(hx, 40 + 24) << "too close to an outer edge or the divider";
            EXPECT_LE(hx, 512 - 40 - 24) << "too close to an outer edge or the divider";
            EXPECT_GE(s.y, 120);
            EXPECT_LE(s.y, 560);
            for (size_t j = 0; j < i; ++j) {
                // If two areas overlapped, one tap could fall into both.
                EXPECT_FALSE(hits.areas[i].near(hits.areas[j], 0)) << "spots " << i << ", " << j;
            }
        }
    }
}

// Before encoding: the halves are equal pixel for pixel outside the hit areas, and inside
// each one enough pixels change in lightness to be seen without telling hues apart.
TEST_F(LevelAssetsTest, HalvesDifferOnlyInsideTheHitAreas) {
    for (int level = 1; level <= kLevels; ++level) {
        SCOPED_TRACE("level " + std::to_string(level));
        const auto layout = DifferenceLevelGenerator::layout(kBuildSeed, level);
        Canvas leftCanvas(512, 768), rightCanvas(512, 768);
        DifferenceLevelGenerator::renderHalves(layout, leftCanvas, rightCanvas);
        const Rgba left = pixelsOf(leftCanvas), right = pixelsOf(rightCanvas);
        const HitAreas hits(layout);
        int strayPixels = 0;
        for (int y = 0; y < 768; ++y) {
            for (int x = 0; x < 512; ++x) {
                // Compares all four bytes and only counts here, so a bad level reports one total
                // instead of a failure for each pixel.
                if (!hits.inside(x, y) &&
                    !std::equal(left.at(x, y), left.at(x, y) + 4, right.at(x, y))) {
                    ++strayPixels;
                }
            }
        }
        EXPECT_EQ(strayPixels, 0);
        for (size_t i = 0; i < hits.areas.size(); ++i) {
            const PixelRect& a = hits.areas[i];
            int changed = 0;
            // Walks the unclipped rectangles, so it relies on the spots keeping the distance from
            // the edges that the test above demands.
            for (int y = a.y; y < a.bottom(); ++y) {
                for (int x = a.x; x < a.right(); ++x) {
                    // The comparison adds 1 or 0, counting pixels whose lightness moves by 40 or
                    // more. A change of hue at equal lightness adds nothing.
                    changed += std::abs(left.luma(x, y) - right.luma(x, y)) >= 40;
                }
            }
            EXPECT_GE(changed, 60)
                << "spot " << i << " at " << layout.spots[i].x << "," << layout.spots[i].y;
        }
    }
}

// After encoding: the data files hold the layout's points, and JPEG noise outside the areas
// stays far below the differences inside them.
TEST_F(LevelAssetsTest, DifferencePicturesAndPointsMatchTheLayout) {
    for (int level = 1; level <= kLevels; ++level) {
        SCOPED_TRACE("level " + std::to_string(level));
        const auto layout = DifferenceLevelGenerator::layout(kBuildSeed, level);
        const auto points = readPoints(game::LevelPoints::differences(level, 768));
        // The points are indexed alongside the spots below, so a short list ends the test here.
        ASSERT_EQ(points.size(), layout.spots.size());
        for (size_t i = 0; i < points.size(); ++i) {
            EXPECT_EQ(points[i], std::make_pair(layout.spots[i].x, layout.spots[i].y));
        }
        const Rgba picture = decode(kAssets + "/" + LevelNames::diffPictureFile(level));
        ASSERT_EQ(picture.width, 1024);
        ASSERT_EQ(picture.height, 768);
        const HitAreas hits(layout);
        int worstOutside = 0;
        // Both halves now come from one file: column x on the left is compared with x + 512 on the
        // right, so the width checked above must hold.
        for (int y = 0; y < 768; ++y) {
            for (int x = 0; x < 512; ++x) {
                if (!hits.inside(x, y)) {
                    worstOutside = std::max(
                        worstOutside, std::abs(picture.luma(x, y) - picture.luma(x + 512, y)));
                }
            }
        }
        EXPECT_LE(worstOutside, 24);
        for (const PixelRect& a : hits.areas) {
            int changed = 0;
            for (int y = a.y; y < a.bottom(); ++y) {
                for (int x = a.x; x < a.right(); ++x) {
                    // Counts steps above 48, twice the noise allowed outside the areas, so that
                    // compression noise alone is not taken for a difference.
                    changed += std::abs(picture.luma(x, y) - picture.luma(x + 512, y)) > 2 * 24;
                }
            }
            EXPECT_GE(changed, 40) << "spot at " << a.x + a.width / 2 << "," << a.y + a.height / 2;
        }
    }
}

// Every generated stage as a player meets it, by the level kit's own check: targets on the
// picture and clear of the HUD at every frame shape, hit areas over their drawings and apart,
// differences that show and nothing else that does, fingertip sizes, thumbnails and frames.
TEST(GeneratedLevelsTest, EveryStagePassesTheLevelKitsCheck) {
    levelkit::LevelChecker::Options options;
    options.dir = kAssets;
    std::string problem;
    const auto result = levelkit::LevelChecker::run(options, &problem);
    ASSERT_TRUE(result) << problem;
    EXPECT_EQ(result->stages.size(), size_t(2 * kLevels));
    for (const auto& stage : result->stages) {
        for (const auto& p : stage.problems) {
            ADD_FAILURE() << "level " << stage.level << " stage " << stage.stage << ": " << p.name
                          << " in " << p.file << " " << p.target << ": " << p.what;
        }
    }
}

}  // namespace
