/*
 * Builds five emitter trees and four white textures, and queues one job for each output file. An
 * emitter function takes the tree from baseEmitter and sets keys on top of it, which works because
 * PlistNode::set replaces an earlier value. The trees are complete when addParticleJobs returns,
 * while a texture is drawn only when its job runs. Jobs carry their own inputs and write separate
 * files, so none needs another to run first.
 */
#include "tools/assetgen/ParticleGenerator.h"

#include <cmath>

#include "tools/assetgen/AssetCatalog.h"
#include "tools/assetgen/Canvas.h"
#include "tools/assetgen/FlatPainter.h"
#include "tools/assetgen/Generators.h"

namespace assetgen {
namespace {

constexpr int kGlOne = 1;
constexpr int kGlSrcAlpha = 770;
constexpr int kGlOneMinusSrcAlpha = 771;
constexpr double kPi = 3.14159265358979323846;

struct Rgba {
    double r, g, b, a;
};

// One colour is four separate keys in the plist: the prefix "startColor" yields startColorRed,
// startColorGreen, startColorBlue and startColorAlpha.
void setColor(PlistNode& d, const std::string& prefix, Rgba c) {
    d.set(prefix + "Red", c.r).set(prefix + "Green", c.g).set(prefix + "Blue", c.b);
    d.set(prefix + "Alpha", c.a);
}

// Every key the engine reads, zeroed, so that each emitter below states only what it uses.
PlistNode baseEmitter(const char* texture, int maxParticles, double duration, double lifespan,
                      double lifespanVariance) {
    // startParticleSize, finishParticleSize, startColor and finishColor get no default here, so
    // each emitter has to set them itself.
    PlistNode d = PlistNode::dict();
    d.set("configName", std::string(texture));
    d.set("textureFileName", std::string(texture));
    d.set("maxParticles", maxParticles).set("duration", duration).set("emitterType", 0);
    d.set("particleLifespan", lifespan).set("particleLifespanVariance", lifespanVariance);
    for (const char* key : {"angle",
                            "angleVariance",
                            "speed",
                            "speedVariance",
                            "gravityx",
                            "gravityy",
                            "radialAcceleration",
                            "radialAccelVariance",
                            "tangentialAcceleration",
                            "tangentialAccelVariance",
                            "sourcePositionx",
                            "sourcePositiony",
                            "sourcePositionVariancex",
                            "sourcePositionVariancey",
                            "startParticleSizeVariance",
                            "finishParticleSizeVariance",
                            "rotationStart",
                            "rotationStartVariance",
                            "rotationEnd",
                            "rotationEndVariance",
                            "maxRadius",
                            "maxRadiusVariance",
                            "minRadius",
                            "minRadiusVariance",
                            "rotatePerSecond",
                            "rotatePerSecondVariance"}) {
        d.set(key, 0.0);
    }
    setColor(d, "startColorVariance", {0, 0, 0, 0});
    setColor(d, "finishColorVariance", {0, 0, 0, 0});
    // Additive blending is the default: overlapping particles add up and get brighter, as a glow
    // should.
    d.set("blendFuncSource", kGlSrcAlpha).set("blendFuncDestination", kGlOne);
    return d;
}

// A duration of -1 is the format's mark for emitting without end. With 40 particles living about 4
// s, some 10 are born each second. Alpha starts between 0.25 and 0.55 and ends at 0, so they fade
// rather than vanish.
PlistNode lightDrift() {
    PlistNode d = baseEmitter(AssetCatalog::kLightTexture, 40, -1, 4.0, 1.5);
    d.set("angle", 90.0).set("angleVariance", 40.0).set("speed", 10.0).set("speedVariance", 6.0);
    d.set("gravityy", 1.5);
    d.set("sourcePositionVariancex", 115.0).set("sourcePositionVariancey", 45.0);
    d.set("startParticleSize", 26.0).set("startParticleSizeVariance", 14.0);
    d.set("finishParticleSize", 40.0).set("finishParticleSizeVariance", 10.0);
    setColor(d, "startColor", {1.0, 0.95, 0.80, 0.40});
    setColor(d, "startColorVariance", {0.0, 0.05, 0.2, 0.15});
    setColor(d, "finishColor", {0.7, 0.95, 1.0, 0.0});
    return d;
}

// All particles leave within the 0.3 s of emission: maxParticles / lifespan is the rate.
PlistNode burst() {
    // 70 / 0.35 gives 200 particles per second, so 0.3 s of emission makes about 60, below the cap
    // of 70.
    PlistNode d = baseEmitter(AssetCatalog::kBurstTexture, 70, 0.3, 0.35, 0.12);
    d.set("angle", 90.0)
        .set("angleVariance", 180.0)
        .set("speed", 340.0)
        .set("speedVariance", 110.0);
    d.set("gravityy", -250.0).set("radialAcceleration", -300.0);
    d.set("sourcePositionVariancex", 8.0).set("sourcePositionVariancey", 8.0);
    d.set("startParticleSize", 24.0).set("startParticleSizeVariance", 8.0);
    d.set("finishParticleSize", 4.0);
    setColor(d, "startColor", {1.0, 0.90, 0.45, 1.0});
    setColor(d, "startColorVariance", {0.0, 0.1, 0.3, 0.0});
    setColor(d, "finishColor", {1.0, 0.45, 0.20, 0.0});
    return d;
}

PlistNode sparkleRing() {
    PlistNode d = baseEmitter(AssetCatalog::kSparkleTexture, 36, -1, 1.2, 0.3);
    // Type 1 is the radial mode, where the radius and rotatePerSecond keys steer the particles and
    // the speed and gravity keys have no effect. Particles start 46 to 54 from the centre, move in
    // to 40 and turn about 168 degrees in a life of 1.2 s.
    d.set("emitterType", 1);
    d.set("maxRadius", 50.0).set("maxRadiusVariance", 4.0).set("minRadius", 40.0);
    d.set("rotatePerSecond", 140.0).set("rotatePerSecondVariance", 25.0);
    d.set("angleVariance", 180.0);
    d.set("startParticleSize", 18.0).set("startParticleSizeVariance", 6.0);
    d.set("finishParticleSize", 6.0);
    d.set("rotationStartVariance", 180.0).set("rotationEnd", 180.0);
    setColor(d, "startColor", {1.0, 0.95, 0.55, 1.0});
    setColor(d, "startColorVariance", {0.0, 0.05, 0.3, 0.0});
    setColor(d, "finishColor", {1.0, 1.0, 1.0, 0.0});
    return d;
}

// 24 / 0.8 is 30 particles per second, so half a second gives about 15. They shrink to nothing as
// well as fade.
PlistNode twinkle() {
    PlistNode d = baseEmitter(AssetCatalog::kSparkleTexture, 24, 0.5, 0.8, 0.3);
    d.set("angle", 90.0).set("angleVariance", 180.0).set("speed", 90.0).set("speedVariance", 30.0);
    d.set("sourcePositionVariancex", 14.0).set("sourcePositionVariancey", 14.0);
    d.set("startParticleSize", 26.0).set("startParticleSizeVariance", 8.0);
    d.set("finishParticleSize", 0.0);
    d.set("rotationStartVariance", 90.0).set("rotationEnd", 120.0).set("rotationEndVariance", 60.0);
    setColor(d, "startColor", {1.0, 0.92, 0.50, 1.0});
    setColor(d, "finishColor", {1.0, 1.0, 1.0, 0.0});
    return d;
}

// Angles of 25 to 155 degrees all point upwards. At speed 430, gravity stops a piece sent straight
// up after about 0.83 s (430 / 520), and it falls for the rest of its life.
PlistNode confetti() {
    PlistNode d = baseEmitter(AssetCatalog::kConfettiTexture, 150, 1.5, 1.6, 0.5);
    d.set("angle", 90.0).set("angleVariance", 65.0).set("speed", 430.0).set("speedVariance", 120.0);
    d.set("gravityy", -520.0);
    d.set("sourcePositionVariancex", 200.0).set("sourcePositionVariancey", 20.0);
    d.set("startParticleSize", 18.0).set("startParticleSizeVariance", 6.0);
    d.set("finishParticleSize", 14.0);
    d.set("rotationStartVariance", 180.0)
        .set("rotationEnd", 360.0)
        .set("rotationEndVariance", 360.0);
    setColor(d, "startColor", {0.6, 0.6, 0.6, 1.0});
    // Each channel varies on its own from 0.2 to 1.0, which gives mixed hues rather than greys.
    setColor(d, "startColorVariance", {0.4, 0.4, 0.4, 0.0});
    setColor(d, "finishColor", {0.6, 0.6, 0.6, 0.2});
    setColor(d, "finishColorVariance", {0.4, 0.4, 0.4, 0.0});
    // Replaces the additive default from baseEmitter, so pieces cover what is behind them instead
    // of adding light to it.
    d.set("blendFuncDestination", kGlOneMinusSrcAlpha);
    return d;
}

// The canvas must be square, since half the width serves as centre and radius on both axes. All
// stops are white and only alpha falls: 1 at the centre, 0.6 at `core` (a fraction of the radius)
// and 0 at the rim. Corners stay clear because the gradient extends its last stop beyond the rim.
void softDot(Canvas& c, double core) {
    const double r = c.width() / 2.0;
    cairo_pattern_t* g = cairo_pattern_create_radial(r, r, 0, r, r, r);
    cairo_pattern_add_color_stop_rgba(g, 0, 1, 1, 1, 1);
    cairo_pattern_add_color_stop_rgba(g, core, 1, 1, 1, 0.6);
    cairo_pattern_add_color_stop_rgba(g, 1, 1, 1, 1, 0);
    cairo_set_source(c.cr(), g);
    cairo_paint(c.cr());
    cairo_pattern_destroy(g);
}

void sparkle(Canvas& c) {
    softDot(c, 0.15);
    cairo_t* cr = c.cr();
    const double r = c.width() / 2.0;
    cairo_move_to(cr, r, 0);
    // Steps of 45 degrees from the top: even steps reach the edge and odd ones only 0.16 of the
    // way, which makes a four-pointed star. On a 32-pixel canvas the radii are 16 and 2.56. Step 8
    // lands back on the start.
    for (int i = 1; i <= 8; ++i) {
        const double a = -kPi / 2 + i * kPi / 4;
        const double radius = i % 2 == 0 ? r : r * 0.16;
        cairo_line_to(cr, r + radius * std::cos(a), r + radius * std::sin(a));
    }
    cairo_close_path(cr);
    cairo_set_source_rgba(cr, 1, 1, 1, 1);
    cairo_fill(cr);
}

}  // namespace

std::vector<ParticleGenerator::Emitter> ParticleGenerator::emitters() {
    return {
        {"lightParti.plist", lightDrift()},         {"balstParticle.plist", burst()},
        {"StarRoundParticle.plist", sparkleRing()}, {"StarBack.plist", twinkle()},
        {"exx_particale_.plist", confetti()},
    };
}

bool ParticleGenerator::writeEmitter(const Emitter& emitter, const std::string& outDir) {
    return PlistWriter::write(outDir + "/" + emitter.fileName, emitter.plist);
}

bool ParticleGenerator::writeTexture(const std::string& name, const std::string& outDir) {
    if (name == AssetCatalog::kLightTexture) {
        Canvas c(64, 64);
        softDot(c, 0.35);
        return c.savePng(outDir + "/" + name);
    }
    if (name == AssetCatalog::kBurstTexture) {
        Canvas c(32, 32);
        softDot(c, 0.5);
        return c.savePng(outDir + "/" + name);
    }
    if (name == AssetCatalog::kSparkleTexture) {
        Canvas c(32, 32);
        sparkle(c);
        return c.savePng(outDir + "/" + name);
    }
    // Reached by any name not matched above, not just the confetti one, so a new texture needs its
    // own branch.
    Canvas c(16, 16);
    FlatPainter::roundedRect(c.cr(), 1, 3, 14, 10, 2);
    cairo_set_source_rgba(c.cr(), 1, 1, 1, 1);
    cairo_fill(c.cr());
    return c.savePng(outDir + "/" + name);
}

void addParticleJobs(JobList& jobs, const GeneratorOptions& options) {
    for (ParticleGenerator::Emitter& e : ParticleGenerator::emitters()) {
        // Copied first, because the capture below moves e away and its fileName can't be relied on
        // afterwards.
        const std::string name = e.fileName;
        // options is captured by value, so the job doesn't need the caller's object to be alive
        // when it runs.
        jobs.push_back({name, [e = std::move(e), options] {
                            return ParticleGenerator::writeEmitter(e, options.outDir);
                        }});
    }
    for (const char* texture : {AssetCatalog::kLightTexture, AssetCatalog::kBurstTexture,
                                AssetCatalog::kSparkleTexture, AssetCatalog::kConfettiTexture}) {
        // Captures the pointer and not the text, so the catalog's names must outlive the jobs.
        jobs.push_back({texture, [texture, options] {
                            return ParticleGenerator::writeTexture(texture, options.outDir);
                        }});
    }
}

}  // namespace assetgen
