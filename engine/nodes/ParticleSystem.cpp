/*
 * Runs and draws one particle emitter as a scene node. create takes the config and texture from
 * their caches; each update moves the live particles, emits new ones for the time passed and, if
 * asked, removes the finished node; draw turns the visible particles into textured quads. A
 * particle's place is its birth origin plus an offset, both in a space chosen by positionType, and
 * particleToNodeTransform leads back from there. Systems share a seed and a counter, so the order
 * in which they are built decides their random sequences.
 */
#include "engine/nodes/ParticleSystem.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "engine/assets/FileUtils.h"
#include "engine/assets/Texture.h"
#include "engine/assets/TextureCache.h"
#include "engine/nodes/ParticleConfigCache.h"
#include "engine/render/DrawContext.h"
#include "engine/services/Log.h"

namespace engine {
namespace {

constexpr float kRadiansPerDegree = 3.14159265358979323846f / 180.0f;

uint32_t gSeed = 0x5eed1e55u;
// Goes into each new system's seed, so two systems of one plist are seeded differently while the
// same build order repeats the same seeds.
uint32_t gSystemsSinceSeed = 0;

std::string folderOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// An embedded image wins over a named file, which is looked for beside the plist. A null texture
// and a placeholder both count as failure and are noted, so that later systems of this plist stop
// at the first check.
std::shared_ptr<Texture> loadTexture(const ParticleEmitterConfig& config,
                                     const std::string& plistName) {
    ParticleConfigCache& configs = ParticleConfigCache::getInstance();
    if (configs.textureFailed(plistName)) {
        return Texture::placeholder(plistName);
    }
    TextureCache& cache = TextureCache::getInstance();
    const std::string name = folderOf(plistName) + config.textureFileName;
    std::shared_ptr<Texture> texture;
    if (!config.textureImageData.empty()) {
        const std::string& key =
            config.textureFileName.empty() ? plistName : config.textureFileName;
        texture = cache.addImageData(key, config.textureImageData);
    } else if (config.textureFileName.empty()) {
        Log::warning("particle plist '%s' names no texture", plistName.c_str());
    } else if (const char* reason = FileUtils::refusalReason(name)) {
        Log::warning("particle plist '%s': textureFileName '%s' refused (%s)", plistName.c_str(),
                     config.textureFileName.c_str(), reason);
    } else {
        texture = cache.addImage(name);
    }
    if (!texture || texture->isPlaceholder()) {
        configs.noteTextureFailed(plistName);
    }
    return texture ? texture : Texture::placeholder(plistName);
}

Color4F clampColor(Color4F c) {
    return {std::clamp(c.r, 0.0f, 1.0f), std::clamp(c.g, 0.0f, 1.0f), std::clamp(c.b, 0.0f, 1.0f),
            std::clamp(c.a, 0.0f, 1.0f)};
}

}  // namespace

std::unique_ptr<ParticleSystem> ParticleSystem::create(const std::string& plistName) {
    const auto config = ParticleConfigCache::getInstance().configFor(plistName);
    if (!config) {
        // The default config has maxParticles 0 and so emits nothing; callers get a working node
        // instead of null.
        return std::make_unique<ParticleSystem>(plistName, ParticleEmitterConfig{},
                                                Texture::placeholder(plistName));
    }
    auto texture = loadTexture(*config, plistName);
    // The constructor gets a copy of the config, so dropping the image bytes there leaves the
    // cached one whole.
    return std::make_unique<ParticleSystem>(plistName, *config, std::move(texture));
}

ParticleSystem::ParticleSystem(std::string plistName, ParticleEmitterConfig config,
                               std::shared_ptr<Texture> texture)
    : plistName_(std::move(plistName)), config_(std::move(config)), texture_(std::move(texture)) {
    std::seed_seq seed{gSeed, gSystemsSinceSeed++};
    random_.seed(seed);
    if (!texture_) {
        texture_ = Texture::placeholder(plistName_);
    }
    if (config_.maxParticles > 0 && config_.lifespan > 0) {
        // This rate keeps the emitter about full, replacing particles as they die: 100 particles
        // living 2 s need 50 a second.
        emissionRate_ = float(config_.maxParticles) / config_.lifespan;
    }
    particles_.reserve(size_t(config_.maxParticles));
    setPosition(config_.sourcePosition);
    // The embedded image lives on in the texture; its bytes would only hold memory.
    config_.textureImageData.clear();
    config_.textureImageData.shrink_to_fit();
}

// Affects systems built from now on; existing ones keep their generators. Restarting the counter
// makes the next systems repeat the seeds that followed an earlier call with the same value.
void ParticleSystem::setRandomSeed(uint32_t seed) {
    gSeed = seed;
    gSystemsSinceSeed = 0;
}

// The generator is not reseeded, so a restarted effect goes on with new random numbers.
void ParticleSystem::resetSystem() {
    active_ = true;
    elapsed_ = 0;
    emitCounter_ = 0;
    particles_.clear();
}

void ParticleSystem::stopSystem() {
    active_ = false;
    emitCounter_ = 0;
}

void ParticleSystem::onEnter() {
    Node::onEnter();
    scheduleUpdate();
}

void ParticleSystem::update(float dt) {
    // Moving comes before emitting, so that a particle is first drawn where it was born instead of
    // a frame further on.
    advance(dt);
    if (active_) {
        emit(dt);
    }
    // This stays last, so that nothing here touches the node once it has left its parent.
    if (autoRemove_ && !active_ && particles_.empty()) {
        removeFromParent();
    }
}

// Moves the survivors and packs them to the front in the same pass, keeping their order. If the
// second of three has expired, the third is copied to slot 1 and the size becomes 2.
void ParticleSystem::advance(float dt) {
    const bool gravityMode = config_.emitterType == EmitterType::Gravity;
    size_t kept = 0;
    for (size_t i = 0; i < particles_.size(); ++i) {
        Particle& p = particles_[i];
        p.timeToLive -= dt;
        if (p.timeToLive <= 0) {
            continue;
        }
        if (gravityMode) {
            Vec2 radial;
            const float distance = p.pos.length();
            // A particle exactly on its origin has no outward direction, and dividing by its
            // distance would give NaN.
            if (distance > 0) {
                radial = p.pos / distance;
            }
            // Tangential acceleration turns counterclockwise for positive values.
            const Vec2 tangential{-radial.y, radial.x};
            const Vec2 acceleration =
                config_.gravity + radial * p.radialAccel + tangential * p.tangentialAccel;
            // Velocity changes first and its new value moves the particle: from rest, an
            // acceleration of -100 over 0.1 s gives a velocity of -10 and a step of -1.
            p.velocity += acceleration * dt;
            p.pos += p.velocity * dt;
        } else {
            p.angle += p.radiansPerSecond * dt;
            p.radius = std::max(0.0f, p.radius + p.deltaRadius * dt);
            p.pos = Vec2(std::cos(p.angle), std::sin(p.angle)) * p.radius;
        }
        p.color = clampColor({p.color.r + p.deltaColor.r * dt, p.color.g + p.deltaColor.g * dt,
                              p.color.b + p.deltaColor.b * dt, p.color.a + p.deltaColor.a * dt});
        p.size = std::max(0.0f, p.size + p.deltaSize * dt);
        p.rotation += p.deltaRotation * dt;
        if (kept != i) {
            particles_[kept] = p;
        }
        ++kept;
    }
    particles_.resize(kept);
}

void ParticleSystem::emit(float dt) {
    const size_t capacity = size_t(config_.maxParticles);
    // Only the part of the frame inside the emission time counts, so a timed burst emits the
    // same count whatever the frame rate.
    double emitTime = dt;
    if (config_.duration > 0) {
        // With a duration of 1 s, 0.95 s elapsed and a frame of 0.1 s, only 0.05 s counts. The
        // lower bound covers a system already past its end.
        emitTime = std::clamp(double(config_.duration) - elapsed_, 0.0, double(dt));
    }
    elapsed_ += double(dt);
    // While the system is full no further emission time is gathered, so a long full spell does not
    // end in a burst.
    if (emissionRate_ > 0 && particles_.size() < capacity) {
        const double interval = 1.0 / double(emissionRate_);
        emitCounter_ += emitTime;
        const Vec2 origin = emissionOrigin();
        // The remainder carries over to the next frame: at 50 a second the interval is 0.02 s, so
        // 0.05 s emits two particles and leaves 0.01 s. The interval is spent even when
        // addParticle adds nothing, which keeps the loop finite.
        while (particles_.size() < capacity && emitCounter_ >= interval) {
            addParticle(origin);
            emitCounter_ -= interval;
        }
    }
    if (config_.duration > 0 && elapsed_ >= double(config_.duration)) {
        stopSystem();
    }
}

// The node's origin in the space its particles are kept in: world for Free, parent for Relative,
// the node itself for Grouped. The cases must match those of particleToNodeTransform.
Vec2 ParticleSystem::emissionOrigin() const {
    switch (config_.positionType) {
        case PositionType::Free:
            return getNodeToWorldTransform().apply(Vec2());
        case PositionType::Relative:
            return getNodeToParentTransform().apply(Vec2());
        case PositionType::Grouped:
            break;
    }
    return {};
}

// Random numbers are drawn in a fixed order, so adding, removing or moving a draw changes what
// follows for a given seed. Rates of change are per second, spread over the life drawn first:
// alpha going from 1 to 0 in 2 s changes by -0.5 a second.
void ParticleSystem::addParticle(Vec2 origin) {
    const ParticleEmitterConfig& c = config_;
    const float life = c.lifespan + c.lifespanVariance * randomMinus1To1();
    // A lifespan of 1 with variance 2 can come out negative. Such a particle is dropped, as the
    // divisions by life below need a positive value.
    if (life <= 0) {
        return;
    }
    Particle p;
    p.timeToLive = life;
    p.startPos = origin;

    const auto vary = [this](Color4F base, Color4F variance) {
        const float r = base.r + variance.r * randomMinus1To1();
        const float g = base.g + variance.g * randomMinus1To1();
        const float b = base.b + variance.b * randomMinus1To1();
        const float a = base.a + variance.a * randomMinus1To1();
        return clampColor({r, g, b, a});
    };
    p.color = vary(c.startColor, c.startColorVariance);
    const Color4F finish = vary(c.finishColor, c.finishColorVariance);
    p.deltaColor = {(finish.r - p.color.r) / life, (finish.g - p.color.g) / life,
                    (finish.b - p.color.b) / life, (finish.a - p.color.a) / life};

    p.size = std::max(0.0f, c.startSize + c.startSizeVariance * randomMinus1To1());
    if (c.finishSize >= 0) {
        const float finishSize =
            std::max(0.0f, c.finishSize + c.finishSizeVariance * randomMinus1To1());
        p.deltaSize = (finishSize - p.size) / life;
    }
    p.rotation = c.rotationStart + c.rotationStartVariance * randomMinus1To1();
    const float endRotation = c.rotationEnd + c.rotationEndVariance * randomMinus1To1();
    p.deltaRotation = (endRotation - p.rotation) / life;

    const float angle = (c.angle + c.angleVariance * randomMinus1To1()) * kRadiansPerDegree;
    if (c.emitterType == EmitterType::Gravity) {
        p.pos = {c.sourcePositionVariance.x * randomMinus1To1(),
                 c.sourcePositionVariance.y * randomMinus1To1()};
        const float speed = c.speed + c.speedVariance * randomMinus1To1();
        p.velocity = Vec2(std::cos(angle), std::sin(angle)) * speed;
        p.radialAccel = c.radialAcceleration + c.radialAccelerationVariance * randomMinus1To1();
        p.tangentialAccel =
            c.tangentialAcceleration + c.tangentialAccelerationVariance * randomMinus1To1();
    } else {
        p.angle = angle;
        p.radius = std::max(0.0f, c.maxRadius + c.maxRadiusVariance * randomMinus1To1());
        const float endRadius =
            std::max(0.0f, c.minRadius + c.minRadiusVariance * randomMinus1To1());
        p.deltaRadius = (endRadius - p.radius) / life;
        p.radiansPerSecond =
            (c.rotatePerSecond + c.rotatePerSecondVariance * randomMinus1To1()) * kRadiansPerDegree;
        p.pos = Vec2(std::cos(angle), std::sin(angle)) * p.radius;
    }
    particles_.push_back(p);
}

// The shifted value runs from 0 to 16777215, giving -1 up to just under 1: 0 gives -1 and 8388608
// gives 0.
float ParticleSystem::randomMinus1To1() {
    // The top 24 bits map exactly onto floats; the result is the same on every platform.
    return float(random_() >> 8) * (2.0f / 16777216.0f) - 1.0f;
}

// Undoes the transform used in emissionOrigin. The result is empty when that transform has no
// inverse, such as at scale 0, and then draw skips the system.
std::optional<AffineTransform> ParticleSystem::particleToNodeTransform() const {
    switch (config_.positionType) {
        case PositionType::Free:
            return getNodeToWorldTransform().inverse();
        case PositionType::Relative:
            return getNodeToParentTransform().inverse();
        case PositionType::Grouped:
            break;
    }
    return AffineTransform::identity();
}

std::vector<Vec2> ParticleSystem::particlePositionsInNodeSpace() const {
    std::vector<Vec2> out;
    const std::optional<AffineTransform> toNode = particleToNodeTransform();
    if (!toNode) {
        return out;
    }
    out.reserve(particles_.size());
    for (const Particle& p : particles_) {
        out.push_back(toNode->apply(p.startPos + p.pos));
    }
    return out;
}

void ParticleSystem::draw(DrawContext& context) const {
    const std::optional<AffineTransform> toNode = particleToNodeTransform();
    if (!toNode || particles_.empty() || context.opacity() == 0) {
        return;
    }
    constexpr int kQuadIndices[6] = {0, 1, 2, 0, 2, 3};
    // Bottom-left, bottom-right, top-right, top-left of a unit square about the centre, and
    // where each lands in the texture (rows run down).
    constexpr Vec2 kCorners[4] = {{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}};
    constexpr Vec2 kUv[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
    const AffineTransform& toFrame = context.toFrame();
    const BlendMode blend = blendModeForFactors(config_.blendSource, config_.blendDestination);
    const float opacity = float(context.opacity()) / 255.0f;
    // Rounds to nearest, so 0.5 becomes 128. Particle colours were held within 0 to 1 by
    // clampColor, which keeps them inside a byte.
    const auto channel = [](float v) { return uint8_t(std::lround(v * 255.0f)); };
    for (const Particle& p : particles_) {
        const Color4B color{channel(p.color.r), channel(p.color.g), channel(p.color.b),
                            channel(p.color.a * opacity)};
        // Alpha is tested after rounding, so a particle too faint to show costs no quad.
        if (p.size <= 0 || color.a == 0) {
            continue;
        }
        const Vec2 centre = toNode->apply(p.startPos + p.pos);
        const float radians = p.rotation * kRadiansPerDegree;
        const float c = std::cos(radians) * p.size;
        const float s = std::sin(radians) * p.size;
        DrawList::Vertex v[4];
        for (int i = 0; i < 4; ++i) {
            // Clockwise in a y-up space.
            const Vec2 k = kCorners[i];
            // At 90 degrees c is about 0 and s is the size, which carries the top-right corner to
            // the bottom right.
            const Vec2 local{centre.x + k.x * c + k.y * s, centre.y - k.x * s + k.y * c};
            const Vec2 f = toFrame.apply(local);
            v[i] = {f.x, f.y, color, kUv[i].x, kUv[i].y};
        }
        context.list().addTriangles(texture_.get(), blend, v, 4, kQuadIndices, 6);
    }
}

void ParticleSystem::describe(NodeDescription& out) const {
    Node::describe(out);
    out.image = plistName_;
}

}  // namespace engine
