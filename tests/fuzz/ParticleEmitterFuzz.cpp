/*
 * Fuzzes particle emitter settings in two stages. The input is parsed and turned into a config,
 * whose numbers must lie within fixed limits; a particle system is then built from that config and
 * stepped for 30 frames, with its particles checked after each one. Input that fails to parse or
 * gives no config stops early, in the second case only after its log lines were checked. Limits on
 * the settings alone would not show whether the simulation can still divide by zero or overflow,
 * which is why it is run as well.
 */
#include <cmath>

#include "engine/assets/PlistReader.h"
#include "engine/assets/Texture.h"
#include "engine/nodes/ParticleEmitterConfig.h"
#include "engine/nodes/ParticleSystem.h"
#include "fuzz/FuzzTargets.h"

namespace fuzz {
namespace {

using engine::ParticleEmitterConfig;

const std::string kSource = "fuzz.plist";
constexpr int kFrames = 30;

// Both ends are allowed. NaN and the infinities fail whatever the limits are.
bool within(float v, float low, float high) {
    return std::isfinite(v) && v >= low && v <= high;
}

// Spans are grouped by kind of value, and a failure names the group rather than the single field.
void checkConfig(const ParticleEmitterConfig& c) {
    check(c.maxParticles >= 0 && c.maxParticles <= ParticleEmitterConfig::kMaxParticlesLimit,
          "maxParticles out of range");
    // Here -1 is a legal value, while the lifespans below may not go under 0.
    check(within(c.duration, -1, 3600), "duration out of range");
    check(within(c.lifespan, 0, 3600) && within(c.lifespanVariance, 0, 3600),
          "lifespan out of range");
    // The finish size is left out of this list because it may go down to -1, unlike the other
    // sizes.
    for (const float size : {c.startSize, c.startSizeVariance, c.finishSizeVariance}) {
        check(within(size, 0, 4096), "size out of range");
    }
    check(within(c.finishSize, -1, 4096), "finishSize out of range");
    for (const engine::Color4F& colour :
         {c.startColor, c.startColorVariance, c.finishColor, c.finishColorVariance}) {
        for (const float v : {colour.r, colour.g, colour.b, colour.a}) {
            check(within(v, 0, 1), "colour out of range");
        }
    }
    for (const float degrees :
         {c.angle, c.angleVariance, c.rotationStart, c.rotationStartVariance, c.rotationEnd,
          c.rotationEndVariance, c.rotatePerSecond, c.rotatePerSecondVariance}) {
        // 36000 degrees are 100 full turns either way.
        check(within(degrees, -36000, 36000), "angle out of range");
    }
    for (const float d : {c.sourcePosition.x, c.sourcePosition.y, c.sourcePositionVariance.x,
                          c.sourcePositionVariance.y, c.gravity.x, c.gravity.y, c.speed,
                          c.speedVariance, c.radialAcceleration, c.radialAccelerationVariance,
                          c.tangentialAcceleration, c.tangentialAccelerationVariance, c.maxRadius,
                          c.maxRadiusVariance, c.minRadius, c.minRadiusVariance}) {
        check(within(d, -100000, 100000), "distance out of range");
    }
}

// Only finiteness is asked for; positions and sizes may take any finite value while the system
// runs.
void checkParticles(const engine::ParticleSystem& system) {
    for (const engine::ParticleSystem::Particle& p : system.particles()) {
        for (const float v :
             {p.pos.x, p.pos.y, p.startPos.x, p.startPos.y, p.color.r, p.color.g, p.color.b,
              p.color.a, p.size, p.rotation, p.timeToLive, p.velocity.x, p.velocity.y, p.radius}) {
            check(std::isfinite(v), "a particle went non-finite");
        }
    }
}

}  // namespace

// Any emitter file reads into values within the documented spans, every complaint names the
// file, and half a second of emission keeps every particle finite.
int particleEmitter(const uint8_t* data, size_t size) {
    const engine::PlistResult parsed = engine::PlistReader::parse(text(data, size), kSource);
    if (!parsed.ok) {
        return 0;
    }
    // Lives until the function returns, so lines logged by the simulation stay off standard error
    // too, though only those from reading the config are checked for the file name.
    const LogLines log;
    std::optional<ParticleEmitterConfig> config =
        ParticleEmitterConfig::fromValue(parsed.root, kSource);
    log.checkAllName(kSource);
    if (!config) {
        return 0;
    }
    // Has to come before the system is built, because the config is moved into it.
    checkConfig(*config);
    engine::ParticleSystem system(kSource, std::move(*config),
                                  engine::Texture::placeholder(kSource));
    system.resetSystem();
    // A step of no time must be survived as well; the particles are first looked at after the
    // next, timed step.
    system.update(0);
    for (int frame = 0; frame < kFrames; ++frame) {
        system.update(1.0f / 60);
        // Checking after each frame stops at the first one that goes wrong, before the bad value
        // spreads through later frames.
        checkParticles(system);
    }
    return 0;
}

}  // namespace fuzz
