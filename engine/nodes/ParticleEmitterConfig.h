#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Vec2.h"

namespace engine {

class Value;

// An emitter as Particle Designer saves it. Angles are in degrees, counterclockwise from +x for
// emission and clockwise for particle rotation, as the tool shows them. The defaults describe an
// emitter that emits nothing.
struct ParticleEmitterConfig {
    enum class EmitterType { Gravity, Radius };
    // Where live particles stay when the emitter moves: Free leaves them where they were born in
    // the world, Relative moves them with the emitter's parent, Grouped moves them with the
    // emitter.
    enum class PositionType { Free, Relative, Grouped };

    static constexpr int kGlSrcAlpha = 770;
    static constexpr int kGlOneMinusSrcAlpha = 771;
    // Bigger counts are clamped: a damaged file must not make us allocate without limit.
    static constexpr int kMaxParticlesLimit = 10000;

    int maxParticles = 0;
    float duration = -1;  // seconds of emission; not positive: forever
    EmitterType emitterType = EmitterType::Gravity;
    PositionType positionType = PositionType::Free;

    float angle = 0;
    float angleVariance = 0;
    float lifespan = 0;
    float lifespanVariance = 0;
    float startSize = 0;
    float startSizeVariance = 0;
    float finishSize = -1;  // -1: the start size throughout
    float finishSizeVariance = 0;
    Color4F startColor;
    Color4F startColorVariance{0, 0, 0, 0};
    Color4F finishColor;
    Color4F finishColorVariance{0, 0, 0, 0};
    float rotationStart = 0;
    float rotationStartVariance = 0;
    float rotationEnd = 0;
    float rotationEndVariance = 0;
    Vec2 sourcePosition;
    Vec2 sourcePositionVariance;

    // Gravity mode.
    Vec2 gravity;
    float speed = 0;
    float speedVariance = 0;
    float radialAcceleration = 0;
    float radialAccelerationVariance = 0;
    float tangentialAcceleration = 0;
    float tangentialAccelerationVariance = 0;

    // Radius mode: particles circle the emitter, their radius going from max to min over life.
    float maxRadius = 0;
    float maxRadiusVariance = 0;
    float minRadius = 0;
    float minRadiusVariance = 0;
    float rotatePerSecond = 0;
    float rotatePerSecondVariance = 0;

    int blendSource = kGlSrcAlpha;
    int blendDestination = kGlOneMinusSrcAlpha;

    std::string textureFileName;
    // The embedded image, already decoded from base64 and inflated; empty when there is none or
    // it could not be read (logged).
    std::vector<uint8_t> textureImageData;

    // Reads the emitter dictionary; nullopt (logged with sourceName) when root is not a
    // dictionary. Absent keys keep their defaults, and so do keys that hold no finite number.
    // Values outside these spans are clamped into them: times within -1 to 3600 s (lifespans
    // from 0), angles and turns within +-36000 degrees, sizes 0 to 4096 (finish size from -1),
    // colour components 0 to 1, distances, speeds and accelerations within +-100000 points,
    // variances from 0, at most kMaxParticlesLimit particles. An emitter or position type
    // outside its enum is refused. Every refused or clamped value is logged with sourceName and
    // its key.
    static std::optional<ParticleEmitterConfig> fromValue(const Value& root,
                                                          const std::string& sourceName);
};

}  // namespace engine
