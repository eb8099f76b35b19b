/*
 * Writes one damaged property list at a time into a temporary asset folder, loads it through the
 * real particle, atlas or level code, and checks two things: the bad value is clamped, dropped or
 * replaced as the table says, and exactly one log line names both the file and the key. Small
 * helpers build the XML around the damage, so the rest of each file stays valid. The file
 * utilities and caches are process-wide singletons, which is why the fixture sets them up and puts
 * them back around each case.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/assets/FileUtils.h"
#include "engine/assets/SpriteFrameCache.h"
#include "engine/assets/Texture.h"
#include "engine/assets/TextureCache.h"
#include "engine/nodes/ParticleSystem.h"
#include "nodes/ImageFiles.h"
#include "stages/LevelPoints.h"
#include "support/TestSupport.h"

namespace {

using engine::ParticleEmitterConfig;
using engine::ParticleSystem;
using game::LevelPoints;

// Takes the raw inside of the root dictionary and does no escaping, so callers can plant any
// markup they like.
std::string plist(const std::string& dictBody) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>\n" +
           dictBody + "</dict></plist>\n";
}

// An emitter that draws spark.png, with one key of raw XML added.
std::string emitter(const std::string& damage) {
    return plist(
        "<key>maxParticles</key><integer>20</integer>"
        "<key>particleLifespan</key><real>1</real>"
        "<key>textureFileName</key><string>spark.png</string>" +
        damage);
}

// An entry starting with '<' goes in as raw XML and anything else is wrapped as an integer, so
// {"1", "<real>nan</real>"} gives an array of integer 1 and a real NaN. Entries must not be empty,
// as front() needs a character.
std::string numbers(const std::vector<std::string>& entries) {
    std::string out = "<array>";
    for (const std::string& e : entries) {
        out += e.front() == '<' ? e : "<integer>" + e + "</integer>";
    }
    return out + "</array>";
}

// Ten targets of slot 3, entry `at` of the x or y array replaced.
std::string levelData(char axis, size_t at, const std::string& entry) {
    // Undamaged x values run from 10 to 910 and y values from 140 to 500, all inside the bounds
    // used by loadLevel, so the replaced entry is the only one out of line.
    std::vector<std::string> xs = {"10",  "110", "210", "310", "410",
                                   "510", "610", "710", "810", "910"};
    std::vector<std::string> ys = {"140", "180", "220", "260", "300",
                                   "340", "380", "420", "460", "500"};
    (axis == 'x' ? xs : ys)[at] = entry;
    return plist("<key>3-1x</key>" + numbers(xs) + "<key>3-1y</key>" + numbers(ys));
}

const std::string kParticles = "fx.plist";
const std::string kAtlas = "atlas.plist";
const std::string kLevel = "3_ObjectPoints.plist";

ParticleEmitterConfig loadEmitter() {
    return ParticleSystem::create(kParticles)->getConfig();
}

// Asks for slot 3, matching the "3-1x" and "3-1y" keys above, with ten targets expected and 1024
// by 768 as the far bounds.
LevelPoints loadLevel() {
    return LevelPoints::read(kLevel, 3, 10, {0, 1024, 0, 768});
}

// One row of the table. The check is a function because each kind of file is loaded and inspected
// in its own way.
struct Damage {
    const char* name;
    std::string file;
    std::string content;
    // What the one log line names besides the file.
    std::string key;
    // Loads the file and checks that the damaged value is clamped or refused.
    std::function<void()> check;
};

// GoogleTest finds this by argument lookup and prints the case's name instead of the raw bytes of
// the struct.
void PrintTo(const Damage& d, std::ostream* os) {
    *os << d.name;
}

class DamagedAssetTest : public ::testing::TestWithParam<Damage> {
  protected:
    // The old root is read before it is replaced, so TearDown can restore it. Both images are real
    // files, so a case that damages something else does not also report a missing picture.
    void SetUp() override {
        previousRoot_ = engine::FileUtils::getInstance().getSearchRoot();
        engine::FileUtils::getInstance().setSearchRoot(dir_.path().string());
        nodetest::writePng(dir_.file("spark.png"), 8, 8);
        nodetest::writePng(dir_.file("atlas.png"), 32, 32);
    }
    // Cases share the names atlas.plist, atlas.png and spark.png, so anything left in the caches
    // could be handed to a later case in place of its own files. This runs before dir_ is
    // destroyed, so the search root never points at a folder whose owner is gone.
    void TearDown() override {
        engine::SpriteFrameCache::getInstance().removeSpriteFrames();
        engine::TextureCache::getInstance().removeAllTextures();
        engine::FileUtils::getInstance().setSearchRoot(previousRoot_);
    }

    testsupport::TempDir dir_;
    std::string previousRoot_;
};

// The capture starts before the load. Only lines holding both the file and the key are counted:
// zero means the damage passed silently, two means it was reported twice, and unrelated lines do
// not matter.
TEST_P(DamagedAssetTest, IsLoggedOnceWithFileAndKeyAndNotUsed) {
    const Damage& d = GetParam();
    testsupport::writeFile(dir_.file(d.file), d.content);
    testsupport::LogCapture log;
    // A failed assertion inside the check leaves only that function, so the log is still examined
    // afterwards.
    d.check();
    const auto& lines = log.lines();
    const auto naming = std::count_if(lines.begin(), lines.end(), [&d](const std::string& line) {
        return line.find(d.file) != std::string::npos && line.find(d.key) != std::string::npos;
    });
    EXPECT_EQ(naming, 1) << ::testing::PrintToString(lines);
}

// Each row pairs one kind of damage with the value expected in its place. 1e39 is finite as a
// double but beyond the largest float, about 3.4e38, and must end at the 3600 limit instead of
// infinity. Keys are quoted in the expected text where the log quotes them, so 'speed' cannot
// match inside a longer key.
INSTANTIATE_TEST_SUITE_P(
    FileTimesDamage, DamagedAssetTest,
    ::testing::Values(
        Damage{"ParticleNaN", kParticles, emitter("<key>speed</key><real>nan</real>"), "'speed'",
               [] { EXPECT_EQ(loadEmitter().speed, 0.0f); }},
        Damage{"ParticleInfiniteAsFloat", kParticles,
               emitter("<key>particleLifespanVariance</key><real>1e39</real>"),
               "'particleLifespanVariance'",
               [] { EXPECT_EQ(loadEmitter().lifespanVariance, 3600.0f); }},
        Damage{"ParticleNegativeCount", kParticles,
               plist("<key>maxParticles</key><integer>-5</integer>"), "'maxParticles'",
               [] { EXPECT_EQ(loadEmitter().maxParticles, 0); }},
        Damage{"ParticleWordForANumber", kParticles,
               emitter("<key>startParticleSize</key><string>huge</string>"), "'startParticleSize'",
               [] { EXPECT_EQ(loadEmitter().startSize, 0.0f); }},
        Damage{"ParticleColourBeyondOne", kParticles,
               emitter("<key>startColorRed</key><real>19</real>"), "'startColorRed'",
               [] { EXPECT_EQ(loadEmitter().startColor.r, 1.0f); }},
        Damage{"ParticleUnknownEmitterType", kParticles,
               emitter("<key>emitterType</key><integer>7</integer>"), "'emitterType'",
               [] {
                   // Type 7 matches no known emitter, and the config falls back to gravity.
                   EXPECT_EQ(loadEmitter().emitterType,
                             ParticleEmitterConfig::EmitterType::Gravity);
               }},
        Damage{
            "ParticleTextureOutsideTheAssets", kParticles,
            plist("<key>textureFileName</key><string>../../secret.png</string>"), "textureFileName",
            [] { EXPECT_TRUE(ParticleSystem::create(kParticles)->getTexture()->isPlaceholder()); }},
        Damage{"AtlasTextureOutsideTheAssets", kAtlas,
               plist("<key>frames</key><dict><key>a.png</key><dict><key>frame</key>"
                     "<string>{{0,0},{4,4}}</string></dict></dict><key>metadata</key><dict>"
                     "<key>textureFileName</key><string>/etc/passwd</string></dict>"),
               "textureFileName",
               [] {
                   // A refused texture does not fail the whole atlas: loading still succeeds and
                   // the frame can be looked up, but it draws from a placeholder.
                   auto& cache = engine::SpriteFrameCache::getInstance();
                   EXPECT_TRUE(cache.addSpriteFramesWithFile(kAtlas));
                   EXPECT_TRUE(cache.getSpriteFrameByName("a.png")->texture->isPlaceholder());
               }},
        Damage{"LevelCoordinateOffThePicture", kLevel, levelData('x', 2, "5000"), "'3-1x' entry 2",
               [] {
                   // Unlike a NaN, a coordinate outside the bounds is reported yet kept, so 5000
                   // arrives unchanged.
                   const LevelPoints p = loadLevel();
                   ASSERT_EQ(p.targets.size(), 10u);
                   EXPECT_EQ(p.targets[2]->x, 5000) << "left to the stage's placement";
               }},
        Damage{"LevelNaNEntry", kLevel, levelData('y', 4, "<real>nan</real>"), "'3-1y' entry 4",
               [] {
                   // The bad entry leaves an empty slot instead of being removed, so entry 5 keeps
                   // its index and the list still has ten targets.
                   const LevelPoints p = loadLevel();
                   ASSERT_EQ(p.targets.size(), 10u);
                   EXPECT_FALSE(p.targets[4]);
                   EXPECT_TRUE(p.targets[5]);
               }},
        Damage{"LevelWordEntry", kLevel, levelData('x', 0, "<string>left</string>"),
               "'3-1x' entry 0", [] { EXPECT_FALSE(loadLevel().targets.at(0)); }},
        Damage{"LevelTwelveEntries", kLevel,
               plist("<key>3-1x</key>" +
                     numbers({"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12"}) +
                     "<key>3-1y</key>" +
                     numbers({"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12"})),
               "only the first 10", [] { EXPECT_EQ(loadLevel().targets.size(), 10u); }},
        Damage{"LevelKeyNotAnArray", kLevel,
               plist("<key>3-1x</key><dict/><key>3-1y</key>" + numbers({"1"})), "'3-1x' is not",
               [] { EXPECT_TRUE(loadLevel().targets.empty()); }}),
    [](const auto& param) { return std::string(param.param.name); });

}  // namespace
