/*
 * Tests particle emitters from the plist they are read from to the particles they move. The
 * helpers write a plist from a map of numbers plus raw XML for the texture, and the fixture saves
 * it in a temporary folder, creates the emitter from it and puts it on a layer. Time then passes
 * in fixed frames of the director's main loop, so particle counts and positions can be worked out
 * from rate, lifespan and speed. Texture and plist readings are kept in process-wide caches, which
 * have to be emptied wherever a file is rewritten under an old name.
 */
#include "engine/nodes/ParticleSystem.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/assets/FileUtils.h"
#include "engine/assets/Texture.h"
#include "engine/assets/TextureCache.h"
#include "engine/core/Director.h"
#include "engine/core/Layer.h"
#include "engine/core/Scene.h"
#include "engine/nodes/ParticleConfigCache.h"
#include "nodes/ImageFiles.h"
#include "support/TestSupport.h"

namespace {

using engine::Director;
using engine::Layer;
using engine::ParticleEmitterConfig;
using engine::ParticleSystem;
using engine::Scene;
using engine::Vec2;

// The fixed step the tests run with. Emitters meet longer frames just where a test calls the main
// loop itself.
constexpr float kFrame = 1.0f / 60;

using Keys = std::map<std::string, double>;

// The text goes into the XML as it is, so key and value must not contain markup characters.
std::string stringKey(const std::string& key, const std::string& value) {
    return "<key>" + key + "</key><string>" + value + "</string>\n";
}

// An emitter plist: numbers as <real>, then raw XML for the texture (by default spark.png, which
// the fixture writes).
std::string emitterPlist(const Keys& numbers,
                         const std::string& extra = stringKey("textureFileName", "spark.png")) {
    std::string body;
    for (const auto& [key, value] : numbers) {
        // std::to_string writes six decimals, so a value with more is rounded on its way into the
        // plist.
        body += "<key>" + key + "</key><real>" + std::to_string(value) + "</real>\n";
    }
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>\n" + body +
           extra + "</dict></plist>\n";
}

// 50 particles a second living 2 s, going straight up at 100 points/s, no randomness.
Keys steadyEmitter() {
    // A duration of -1 keeps the emitter running without end. The rate follows from 100 particles
    // / 2 s, so the number alive levels off at 50 * 2 = 100, just the maximum.
    return {
        {"maxParticles", 100}, {"duration", -1},          {"particleLifespan", 2},   {"angle", 90},
        {"speed", 100},        {"startParticleSize", 10}, {"finishParticleSize", -1}};
}

// Turns three bytes into four characters and fills up a short last group with '='. The single byte
// 0x4D, for example, gives the six-bit values 19 and 16 and so "TQ==".
std::string base64(const std::vector<uint8_t>& bytes) {
    static const char* const kAlphabet =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    for (size_t i = 0; i < bytes.size(); i += 3) {
        // Bytes missing from the last group count as zero here; the checks further down replace
        // their characters with padding.
        const uint32_t chunk = uint32_t(bytes[i]) << 16 |
                               (i + 1 < bytes.size() ? uint32_t(bytes[i + 1]) << 8 : 0) |
                               (i + 2 < bytes.size() ? uint32_t(bytes[i + 2]) : 0);
        out += kAlphabet[(chunk >> 18) & 63];
        out += kAlphabet[(chunk >> 12) & 63];
        out += i + 1 < bytes.size() ? kAlphabet[(chunk >> 6) & 63] : '=';
        out += i + 2 < bytes.size() ? kAlphabet[chunk & 63] : '=';
        // A full line is 76 characters plus its break, 77 in all, and the size includes the breaks
        // already written. Groups of four divide 76 evenly, so the test hits the end of each full
        // line: at size 76, then at 153.
        if (out.size() % 77 == 76) {
            out += '\n';  // line breaks as exporters write them
        }
    }
    return out;
}

std::vector<uint8_t> gzip(const std::vector<uint8_t>& bytes) {
    z_stream s{};
    // Window bits of 15 ask for the largest window, and adding 16 makes zlib write a gzip header
    // and trailer instead of its own.
    deflateInit2(&s, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
    // Room for the worst case is set aside in advance, so a single deflate call with Z_FINISH can
    // write everything. The vector is cut to the real length afterwards.
    std::vector<uint8_t> out(deflateBound(&s, uLong(bytes.size())) + 32);
    s.next_in = const_cast<Bytef*>(bytes.data());
    s.avail_in = uInt(bytes.size());
    s.next_out = out.data();
    s.avail_out = uInt(out.size());
    deflate(&s, Z_FINISH);
    out.resize(s.total_out);
    deflateEnd(&s);
    return out;
}

// Unlike the touch tests, this fixture sets up the director itself. Scene and layer belong to the
// director's tree and are merely observed here, and root_ keeps the files for as long as the test
// runs.
class ParticleSystemTest : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::FileUtils::getInstance().setSearchRoot(root_.path().string());
        // A fixed seed makes a test that uses randomness repeat exactly from run to run.
        ParticleSystem::setRandomSeed(1234);
        nodetest::writePng(root_.file("spark.png"), 8, 4);
        auto scene = Scene::create();
        // The pointer is taken before the scene is moved into the director, since the unique_ptr
        // is empty afterwards.
        scene_ = scene.get();
        Director::getInstance()->runWithScene(std::move(scene));
        layer_ = scene_->addChild(Layer::create());
    }
    void TearDown() override {
        // The director and both caches outlive a test. The director goes first, so that no running
        // scene is left when the caches are emptied.
        Director::resetInstance();
        engine::TextureCache::getInstance().removeAllTextures();
        engine::ParticleConfigCache::getInstance().clear();
    }

    // Writes the plist under the temporary root, then creates the emitter and hands it to the
    // layer. The name may contain a folder, which is made if needed. The returned pointer is valid
    // until the emitter leaves the tree.
    ParticleSystem* add(const std::string& name, const std::string& plist) {
        std::filesystem::create_directories(std::filesystem::path(root_.file(name)).parent_path());
        testsupport::writeFile(root_.file(name), plist);
        // A new file under an old name: what an earlier case read is stale.
        engine::ParticleConfigCache::getInstance().clear();
        return layer_->addChild(ParticleSystem::create(name));
    }
    static void run(float seconds) {
        // Rounds to whole frames, because the quotient in floating point may fall just short of
        // the number meant: 0.5 s is 30 frames and 1.1 s is 66.
        for (int i = 0; i < int(std::lround(seconds / kFrame)); ++i) {
            Director::getInstance()->mainLoop(kFrame);
        }
    }

    testsupport::TempDir root_;
    Scene* scene_ = nullptr;
    Layer* layer_ = nullptr;
};

TEST_F(ParticleSystemTest, ReadsEveryEmitterKey) {
    using Field = std::function<float(const ParticleEmitterConfig&)>;
    // Pairs a plist key with the config field it must end up in. The spellings differ in places,
    // such as radialAccelVariance and radialAccelerationVariance, so the pairs are written out.
    const std::vector<std::pair<std::string, Field>> fields = {
        {"maxParticles", [](auto& c) { return float(c.maxParticles); }},
        {"duration", [](auto& c) { return c.duration; }},
        {"angle", [](auto& c) { return c.angle; }},
        {"angleVariance", [](auto& c) { return c.angleVariance; }},
        {"speed", [](auto& c) { return c.speed; }},
        {"speedVariance", [](auto& c) { return c.speedVariance; }},
        {"gravityx", [](auto& c) { return c.gravity.x; }},
        {"gravityy", [](auto& c) { return c.gravity.y; }},
        {"radialAcceleration", [](auto& c) { return c.radialAcceleration; }},
        {"radialAccelVariance", [](auto& c) { return c.radialAccelerationVariance; }},
        {"tangentialAcceleration", [](auto& c) { return c.tangentialAcceleration; }},
        {"tangentialAccelVariance", [](auto& c) { return c.tangentialAccelerationVariance; }},
        {"particleLifespan", [](auto& c) { return c.lifespan; }},
        {"particleLifespanVariance", [](auto& c) { return c.lifespanVariance; }},
        {"startParticleSize", [](auto& c) { return c.startSize; }},
        {"startParticleSizeVariance", [](auto& c) { return c.startSizeVariance; }},
        {"finishParticleSize", [](auto& c) { return c.finishSize; }},
        {"finishParticleSizeVariance", [](auto& c) { return c.finishSizeVariance; }},
        {"startColorRed", [](auto& c) { return c.startColor.r; }},
        {"startColorGreen", [](auto& c) { return c.startColor.g; }},
        {"startColorBlue", [](auto& c) { return c.startColor.b; }},
        {"startColorAlpha", [](auto& c) { return c.startColor.a; }},
        {"startColorVarianceRed", [](auto& c) { return c.startColorVariance.r; }},
        {"startColorVarianceAlpha", [](auto& c) { return c.startColorVariance.a; }},
        {"finishColorRed", [](auto& c) { return c.finishColor.r; }},
        {"finishColorBlue", [](auto& c) { return c.finishColor.b; }},
        {"finishColorVarianceGreen", [](auto& c) { return c.finishColorVariance.g; }},
        {"rotationStart", [](auto& c) { return c.rotationStart; }},
        {"rotationStartVariance", [](auto& c) { return c.rotationStartVariance; }},
        {"rotationEnd", [](auto& c) { return c.rotationEnd; }},
        {"rotationEndVariance", [](auto& c) { return c.rotationEndVariance; }},
        {"sourcePositionVariancex", [](auto& c) { return c.sourcePositionVariance.x; }},
        {"sourcePositionVariancey", [](auto& c) { return c.sourcePositionVariance.y; }},
        {"maxRadius", [](auto& c) { return c.maxRadius; }},
        {"maxRadiusVariance", [](auto& c) { return c.maxRadiusVariance; }},
        {"minRadius", [](auto& c) { return c.minRadius; }},
        {"minRadiusVariance", [](auto& c) { return c.minRadiusVariance; }},
        {"rotatePerSecond", [](auto& c) { return c.rotatePerSecond; }},
        {"rotatePerSecondVariance", [](auto& c) { return c.rotatePerSecondVariance; }},
        {"blendFuncSource", [](auto& c) { return float(c.blendSource); }},
        {"blendFuncDestination", [](auto& c) { return float(c.blendDestination); }},
    };
    // Distinct values show a key read into the wrong field; colour components stay within 0..1.
    const auto valueOf = [&fields](size_t i) {
        // The value is the row number plus one, divided by 64 for colours. startColorRed in row 18
        // gets 19/64 = 0.296875, which fits exactly in the six decimals of the plist, so no
        // rounding blurs the comparison.
        return fields[i].first.find("Color") != std::string::npos ? double(i + 1) / 64
                                                                  : double(i + 1);
    };
    Keys keys;
    for (size_t i = 0; i < fields.size(); ++i) {
        keys[fields[i].first] = valueOf(i);
    }
    // These keys stay out of the table because they do not end up as plain numbers in the config:
    // the types are compared with enum values, and the source position becomes the node's own
    // position.
    keys["emitterType"] = 1;
    keys["positionType"] = 2;
    keys["sourcePositionx"] = 160;
    keys["sourcePositiony"] = 240;
    ParticleSystem* ps = add("all.plist", emitterPlist(keys));

    const ParticleEmitterConfig& c = ps->getConfig();
    for (size_t i = 0; i < fields.size(); ++i) {
        EXPECT_FLOAT_EQ(fields[i].second(c), float(valueOf(i))) << fields[i].first;
    }
    EXPECT_EQ(c.emitterType, ParticleSystem::EmitterType::Radius);
    EXPECT_EQ(ps->getPositionType(), ParticleSystem::PositionType::Grouped);
    EXPECT_EQ(c.textureFileName, "spark.png");
    EXPECT_EQ(ps->getPosition(), Vec2(160, 240));
    // maxParticles is row 0 of the table and particleLifespan row 12, so their values are 1 and
    // 13.
    EXPECT_FLOAT_EQ(ps->getEmissionRate(), 1.0f / 13.0f);  // maxParticles / particleLifespan

    engine::NodeDescription d;
    ps->describe(d);
    EXPECT_EQ(d.type, "ParticleSystem");
    // An emitter describes itself by its plist, not by the texture the plist names.
    EXPECT_EQ(d.image, "all.plist");
}

TEST_F(ParticleSystemTest, EmittersOfOnePlistShareOneReadingOfIt) {
    const ParticleSystem* first = add("steady.plist", emitterPlist(steadyEmitter()));
    // With the file gone, the second emitter can get its settings from the cache alone; an attempt
    // to read again would fail and leave a line in the log.
    std::filesystem::remove(root_.file("steady.plist"));
    const testsupport::LogCapture log;
    // Created directly, because add would write the file again and clear the cache.
    const ParticleSystem* second = layer_->addChild(ParticleSystem::create("steady.plist"));
    EXPECT_EQ(second->getTotalParticles(), first->getTotalParticles());
    EXPECT_EQ(second->getTexture(), first->getTexture());
    EXPECT_TRUE(log.lines().empty());
    EXPECT_EQ(engine::ParticleConfigCache::getInstance().count(), 1u);
}

TEST_F(ParticleSystemTest, EmitsAtMaxParticlesOverLifespanUpToTheTotal) {
    ParticleSystem* ps = add("steady.plist", emitterPlist(steadyEmitter()));
    EXPECT_EQ(ps->getTotalParticles(), 100);
    run(1);
    EXPECT_NEAR(double(ps->getParticleCount()), 50, 1);
    // Samples every frame for three more seconds, well past the 2 s after which births and deaths
    // balance, so that a brief overshoot of the maximum would be seen too.
    size_t most = 0;
    for (int i = 0; i < 180; ++i) {
        run(kFrame);
        most = std::max(most, ps->getParticleCount());
    }
    EXPECT_LE(most, 100u);
    // A little below 100 is allowed, since births and deaths fall on frame boundaries and need not
    // match in a given frame.
    EXPECT_GE(ps->getParticleCount(), 98u);
    EXPECT_TRUE(ps->isActive());
}

// Each row: the emitter, and where its first particle is after living 1 s.
TEST_F(ParticleSystemTest, MovesParticlesInGravityAndRadiusModes) {
    struct Case {
        const char* what;
        Keys keys;
        std::function<void(Vec2)> check;
    };
    // In the radial row the particle covers 100 t + 50 t^2 = 150 in one second. In the radius row
    // it has gone from radius 100 halfway to 0 and turned by 90 degrees, which puts it at (0, 50).
    const Case cases[] = {
        {"gravity pulls down a particle going up",
         {{"angle", 90}, {"speed", 100}, {"gravityy", -100}},
         [](Vec2 p) {
             EXPECT_NEAR(p.x, 0, 1e-3);
             EXPECT_NEAR(p.y, 50, 1.5);  // 100 t - 50 t^2
         }},
        {"radial acceleration pushes away from the origin",
         {{"angle", 0}, {"speed", 100}, {"radialAcceleration", 100}},
         [](Vec2 p) {
             EXPECT_NEAR(p.x, 150, 3);
             EXPECT_NEAR(p.y, 0, 1e-3);
         }},
        {"tangential acceleration turns counterclockwise",
         {{"angle", 0}, {"speed", 100}, {"tangentialAcceleration", 100}},
         [](Vec2 p) {
             EXPECT_GT(p.y, 20);
             EXPECT_LT(p.x, 100);
         }},
        {"radius mode circles inwards from max to min radius",
         {{"emitterType", 1}, {"maxRadius", 100}, {"minRadius", 0}, {"rotatePerSecond", 90}},
         [](Vec2 p) {
             EXPECT_NEAR(p.x, 0, 0.5);
             EXPECT_NEAR(p.y, 50, 0.5);
         }},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Works on a copy of the row's keys. The insert that follows does not overwrite a key that
        // is already there, so a row's own settings win over the common ones.
        Keys keys = c.keys;
        // 60 a second: the first particle is born in the first frame.
        keys.insert({{"maxParticles", 120},
                     {"particleLifespan", 2},
                     {"positionType", 2},
                     {"startColorRed", 1},
                     {"startColorGreen", 0},
                     {"startColorBlue", 0},
                     {"startColorAlpha", 1},
                     {"finishColorRed", 0},
                     {"finishColorGreen", 0},
                     {"finishColorBlue", 1},
                     {"finishColorAlpha", 0},
                     {"startParticleSize", 10},
                     {"finishParticleSize", 30},
                     {"rotationStart", 0},
                     {"rotationEnd", 90}});
        ParticleSystem* ps = add("move" + std::to_string(n++) + ".plist", emitterPlist(keys));
        run(kFrame);
        ASSERT_EQ(ps->getParticleCount(), 1u);
        // Tests for the presence of the key, which just the radius row sets.
        if (keys.count("emitterType")) {
            EXPECT_NEAR(ps->particles()[0].pos.x, 100, 1e-3);  // born at max radius, angle 0
        }
        // One second is half of the 2 s life, so each fading value must be halfway: red from 1 to
        // 0 gives 0.5, size from 10 to 30 gives 20, rotation from 0 to 90 gives 45.
        run(1);
        // No particle has died yet, so the first one born is still at the front.
        const ParticleSystem::Particle& p = ps->particles().front();
        EXPECT_NEAR(p.timeToLive, 1, 1e-3);
        c.check(p.pos);
        EXPECT_NEAR(p.color.r, 0.5, 0.01);
        EXPECT_NEAR(p.color.b, 0.5, 0.01);
        EXPECT_NEAR(p.color.a, 0.5, 0.01);
        EXPECT_NEAR(p.size, 20, 0.05);
        EXPECT_NEAR(p.rotation, 45, 0.1);
        ps->removeFromParent();
    }
}

TEST_F(ParticleSystemTest, TimedEmitterStopsEmittingAndParticlesLiveOut) {
    Keys keys = steadyEmitter();
    keys["duration"] = 0.5;
    ParticleSystem* ps = add("burst.plist", emitterPlist(keys));
    run(0.5);
    EXPECT_FALSE(ps->isActive());
    const size_t emitted = ps->getParticleCount();
    // 0.5 s at 50 a second.
    EXPECT_NEAR(double(emitted), 25, 1);
    // At 1.5 s the oldest particle is not yet 2 s old and no new ones may appear, so the count
    // must be exactly the same.
    run(1);
    EXPECT_EQ(ps->getParticleCount(), emitted);
    // This reaches 2.6 s. The last particle was born at about 0.5 s and dies at about 2.5 s.
    run(1.1f);
    EXPECT_EQ(ps->getParticleCount(), 0u);
    EXPECT_EQ(ps->getParent(), layer_);  // no auto-removal unless asked

    // A reset must also start the duration afresh, or the emitter would stop again immediately.
    ps->resetSystem();
    EXPECT_TRUE(ps->isActive());
    run(0.5);
    EXPECT_NEAR(double(ps->getParticleCount()), 25, 1);

    // Long frames that overshoot the duration emit no more than short ones.
    ps->resetSystem();
    // Three frames of 0.2 s make 0.6 s. The last one may emit just for the 0.1 s left of the
    // duration, so the total is 25 and not 30.
    for (int i = 0; i < 3; ++i) {
        Director::getInstance()->mainLoop(0.2f);
    }
    EXPECT_FALSE(ps->isActive());
    EXPECT_NEAR(double(ps->getParticleCount()), 25, 1);
}

TEST_F(ParticleSystemTest, StopLetsParticlesFinishAndResetStartsAgain) {
    ParticleSystem* ps = add("steady.plist", emitterPlist(steadyEmitter()));
    run(1);
    ps->stopSystem();
    EXPECT_FALSE(ps->isActive());
    const size_t live = ps->getParticleCount();
    run(1.5f);  // those born in the first half second have died, the others live on
    EXPECT_NEAR(double(ps->getParticleCount()), double(live) / 2, 1);
    // Now at 3.1 s, past the end of particles born just before the stop at 1 s.
    run(0.6f);
    EXPECT_EQ(ps->getParticleCount(), 0u);

    // Time spent stopped must not be made up for later: after the reset, one second gives 50
    // particles, not more.
    run(1);
    ps->resetSystem();
    EXPECT_EQ(ps->getParticleCount(), 0u);
    run(1);
    EXPECT_NEAR(double(ps->getParticleCount()), 50, 1);

    // Here particles are alive when the reset comes, and they must vanish at once, without waiting
    // for a frame.
    ps->resetSystem();
    EXPECT_EQ(ps->getParticleCount(), 0u);
}

TEST_F(ParticleSystemTest, AutoRemoveTakesAFinishedSystemOutOfTheTree) {
    Keys keys = steadyEmitter();
    keys["duration"] = 0.2;
    ParticleSystem* ps = add("burst.plist", emitterPlist(keys));
    ps->setAutoRemoveOnFinish(true);
    // Emission ends at 0.2 s, so the last particles live until about 2.2 s. The emitter must still
    // be there at 2 s and be gone at 2.5 s.
    run(2);
    EXPECT_EQ(layer_->getChildrenCount(), 1u);  // still has particles
    run(0.5);
    // The layer is asked rather than the emitter, since ps must not be used once it has been
    // removed.
    EXPECT_EQ(layer_->getChildrenCount(), 0u);
}

TEST_F(ParticleSystemTest, SameSeedGivesSameParticlesAndLeavesRandAlone) {
    Keys keys = steadyEmitter();
    // Without these variances the particles would not depend on the random numbers, and two seeds
    // would give the same result.
    keys.insert({{"angleVariance", 180},
                 {"speedVariance", 50},
                 {"particleLifespanVariance", 0.5},
                 {"startColorVarianceRed", 0.5},
                 {"startParticleSizeVariance", 5}});
    const std::string plist = emitterPlist(keys);
    // Seeds, plays a new emitter for half a second and flattens its particles into one list of
    // numbers, so that two runs can be compared as a whole.
    const auto sample = [&](uint32_t seed) {
        ParticleSystem::setRandomSeed(seed);
        ParticleSystem* ps = add("random.plist", plist);
        run(0.5);
        std::vector<float> values;
        for (const auto& p : ps->particles()) {
            values.insert(values.end(), {p.pos.x, p.pos.y, p.color.r, p.size, p.timeToLive});
        }
        ps->removeFromParent();
        return values;
    };
    // Notes what rand returns first after this seed, then seeds it the same way again. If creating
    // or running the emitter drew from rand, the value after the first sample would differ.
    std::srand(99);
    const int expectedRand = std::rand();
    std::srand(99);
    const std::vector<float> first = sample(7);
    EXPECT_EQ(std::rand(), expectedRand);

    EXPECT_FALSE(first.empty());
    // Exact equality of floats is right here, because the same numbers go through the same steps.
    EXPECT_EQ(sample(7), first);
    EXPECT_NE(sample(8), first);
}

TEST_F(ParticleSystemTest, PositionTypeDecidesWhetherLiveParticlesFollowTheEmitter) {
    struct Case {
        int positionType;
        Vec2 inNodeSpace;  // after the emitter moved by (100, 0) and its parent by (0, 50)
    };
    // The parent starts away from the world's origin, so its space and the world's differ.
    constexpr Vec2 kParentStart{0, 30};
    // The emitter goes from (300, 230) to (400, 280) in the world. A particle fixed in the world
    // (type 0) is then at (-100, -50) from it. One that moves with the parent (type 1) lags just
    // by the emitter's own 100. One tied to the emitter (type 2) stays at (0, 0).
    const Case cases[] = {{0, {-100, -50}}, {1, {-100, 0}}, {2, {0, 0}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.positionType);
        // The row before left the layer moved, so its start position is set again.
        layer_->setPosition(kParentStart);
        Keys keys = steadyEmitter();
        // At speed 0 the particles stay where they were born, so an offset can come just from
        // moving the nodes.
        keys["speed"] = 0;
        keys["positionType"] = c.positionType;
        ParticleSystem* ps = add("still.plist", emitterPlist(keys));
        ps->setPosition(300, 200);
        run(0.1f);
        ps->setPosition(400, 200);
        layer_->setPosition(kParentStart + Vec2(0, 50));
        // No frame runs after the moves; the positions must be right from the nodes' current
        // transforms.
        const std::vector<Vec2> positions = ps->particlePositionsInNodeSpace();
        ASSERT_FALSE(positions.empty());
        EXPECT_NEAR(positions.front().x, c.inNodeSpace.x, 1e-3);
        EXPECT_NEAR(positions.front().y, c.inNodeSpace.y, 1e-3);
        ps->removeFromParent();
    }
}

TEST_F(ParticleSystemTest, FindsItsTextureEmbeddedOrNextToThePlist) {
    std::filesystem::create_directories(root_.path() / "fx");
    // The scratch image stays in the root under a name that no row asks for.
    const std::vector<uint8_t> png = nodetest::pngBytes(root_.file("scratch.png"), 8, 4);
    nodetest::writePng(root_.file("fx/ember.png"), 8, 4);
    // Half of the stream keeps a valid start but breaks off in the middle of the data.
    std::vector<uint8_t> brokenGzip = gzip(png);
    brokenGzip.resize(brokenGzip.size() / 2);
    struct Case {
        const char* what;
        std::string textureKeys;
        bool found;
        std::string logged;
    };
    // Rows with embedded data name image files that were never written, so the picture can come
    // from the plist alone. For a missing file the log must name its path in the plist's folder;
    // for bad data it must name the plist.
    const Case cases[] = {
        {"gzip-compressed, base64",
         stringKey("textureFileName", "gz.png") + stringKey("textureImageData", base64(gzip(png))),
         true, ""},
        {"raw image, base64",
         stringKey("textureFileName", "raw.png") + stringKey("textureImageData", base64(png)), true,
         ""},
        {"file in the plist's folder", stringKey("textureFileName", "ember.png"), true, ""},
        {"missing file", stringKey("textureFileName", "nothing.png"), false, "fx/nothing.png"},
        {"truncated gzip",
         stringKey("textureFileName", "none.png") +
             stringKey("textureImageData", base64(brokenGzip)),
         false, "fx/emitter.plist"},
        {"not base64", stringKey("textureImageData", "#not*base64#"), false, "fx/emitter.plist"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A texture left from an earlier row could otherwise be handed out again.
        engine::TextureCache::getInstance().removeAllTextures();
        testsupport::LogCapture log;
        ParticleSystem* ps = add("fx/emitter.plist", emitterPlist(steadyEmitter(), c.textureKeys));
        // Even on failure there must be a texture: a placeholder, told apart by its flag.
        ASSERT_TRUE(ps->getTexture());
        EXPECT_EQ(ps->getTexture()->isPlaceholder(), !c.found);
        if (c.found) {
            // All images written in this test are 8 x 4, so the size shows that the real picture
            // was decoded.
            EXPECT_EQ(ps->getTexture()->width(), 8);
            EXPECT_EQ(ps->getTexture()->height(), 4);
        } else {
            EXPECT_TRUE(log.contains(c.logged));
        }
        ps->removeFromParent();
    }
}

TEST_F(ParticleSystemTest, UnreadablePlistIsLoggedAndGivesAQuietSystem) {
    struct Case {
        const char* name;
        const char* content;  // null: no file
    };
    // The three ways to fail are no file at all, XML that breaks off, and a well-formed plist
    // whose top level is an array instead of a dictionary.
    const Case cases[] = {
        {"absent.plist", nullptr},
        {"garbage.plist", "<plist><dict><key>maxParticles</key>"},
        {"array.plist", "<plist version=\"1.0\"><array><integer>1</integer></array></plist>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.content) {
            testsupport::writeFile(root_.file(c.name), c.content);
        }
        testsupport::LogCapture log;
        // Created directly, since add would write a file even for the row that must not have one.
        ParticleSystem* ps = layer_->addChild(ParticleSystem::create(c.name));
        EXPECT_TRUE(log.contains(c.name));
        // A full second of frames shows that a system without settings emits nothing and can still
        // be updated.
        run(1);
        EXPECT_EQ(ps->getParticleCount(), 0u);
        ASSERT_TRUE(ps->getTexture());
        ps->removeFromParent();
    }
}

}  // namespace
