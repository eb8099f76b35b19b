#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Node.h"
#include "engine/core/Vec2.h"
#include "engine/nodes/ParticleEmitterConfig.h"

namespace engine {

class Texture;

// A Particle Designer emitter. It emits maxParticles / particleLifespan particles a second while
// active and moves them every frame it runs.
//
// Where a particle is drawn depends on the position type; its place is startPos + pos:
//   Free:     startPos is the emitter's origin in world space when the particle was born, so the
//             particle stays behind when the emitter moves; startPos + pos is a world point.
//   Relative: startPos is the emitter's origin in its parent's space at birth; startPos + pos is
//             in the parent's space.
//   Grouped:  startPos is zero; pos is in the emitter's own space.
// particlePositionsInNodeSpace() does that conversion for all particles at once (none while the
// emitter's transform is degenerate: nothing of it shows then).
//
// The plist's sourcePosition becomes the emitter's initial position; particles are born at its
// origin (plus sourcePositionVariance in gravity mode).
class ParticleSystem : public Node {
  public:
    using EmitterType = ParticleEmitterConfig::EmitterType;
    using PositionType = ParticleEmitterConfig::PositionType;

    struct Particle {
        Vec2 pos;
        Vec2 startPos;
        Color4F color;
        float size = 0;
        float rotation = 0;  // degrees, clockwise
        float timeToLive = 0;

        Color4F deltaColor{0, 0, 0, 0};
        float deltaSize = 0;
        float deltaRotation = 0;
        // Gravity mode.
        Vec2 velocity;
        float radialAccel = 0;
        float tangentialAccel = 0;
        // Radius mode, in radians.
        float angle = 0;
        float radiansPerSecond = 0;
        float radius = 0;
        float deltaRadius = 0;
    };

    // A missing or malformed plist is logged and gives a system that emits nothing; a missing
    // texture gives the placeholder.
    static std::unique_ptr<ParticleSystem> create(const std::string& plistName);
    ParticleSystem(std::string plistName, ParticleEmitterConfig config,
                   std::shared_ptr<Texture> texture);

    // Every system draws from its own generator, seeded from this seed and the number of
    // systems made since it was set, so runs repeat and the game's rand() is left alone.
    static void setRandomSeed(uint32_t seed);

    // Restarts emission and the elapsed time, dropping live particles.
    void resetSystem();
    // Stops emitting; live particles finish their lives.
    void stopSystem();
    bool isActive() const { return active_; }
    size_t getParticleCount() const { return particles_.size(); }
    int getTotalParticles() const { return config_.maxParticles; }
    float getEmissionRate() const { return emissionRate_; }
    // Removes the system from its parent once it is inactive and empty.
    void setAutoRemoveOnFinish(bool remove) { autoRemove_ = remove; }
    bool isAutoRemoveOnFinish() const { return autoRemove_; }

    const std::vector<Particle>& particles() const { return particles_; }
    std::vector<Vec2> particlePositionsInNodeSpace() const;
    const std::shared_ptr<Texture>& getTexture() const { return texture_; }
    // OpenGL blend factors as the plist gives them (770/1 is additive).
    int getBlendSource() const { return config_.blendSource; }
    int getBlendDestination() const { return config_.blendDestination; }
    PositionType getPositionType() const { return config_.positionType; }
    void setPositionType(PositionType type) { config_.positionType = type; }
    const ParticleEmitterConfig& getConfig() const { return config_; }
    const std::string& getPlistName() const { return plistName_; }

    void onEnter() override;
    void update(float dt) override;
    // Each live particle as a square of the whole texture, centred on it and turned by its
    // rotation, in the blend the emitter's factors ask for.
    void draw(DrawContext& context) const override;

    const char* typeName() const override { return "ParticleSystem"; }
    void describe(NodeDescription& out) const override;

  private:
    // Maps startPos + pos into the node's space; empty while the emitter's transform is
    // degenerate.
    std::optional<AffineTransform> particleToNodeTransform() const;
    void advance(float dt);
    void emit(float dt);
    void addParticle(Vec2 origin);
    Vec2 emissionOrigin() const;
    // Uniform in [-1, 1).
    float randomMinus1To1();

    std::string plistName_;
    ParticleEmitterConfig config_;
    std::shared_ptr<Texture> texture_;
    std::mt19937 random_;
    std::vector<Particle> particles_;
    float emissionRate_ = 0;
    double emitCounter_ = 0;
    double elapsed_ = 0;
    bool active_ = true;
    bool autoRemove_ = false;
};

}  // namespace engine
