#include "engine/nodes/ParticleEmitterConfig.h"

#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/assets/Value.h"
#include "engine/services/Log.h"

namespace engine {
namespace {

// An inflated image bigger than this is taken for a damaged or hostile file.
constexpr size_t kMaxInflatedBytes = 64u << 20;

std::optional<float> numberAt(const Value& map, const char* key) {
    const Value* v = map.find(key);
    if (!v) {
        return std::nullopt;
    }
    switch (v->type()) {
        case Value::Type::Bool:
        case Value::Type::Integer:
        case Value::Type::Real:
        case Value::Type::String: {
            const float f = v->asFloat();
            if (std::isfinite(f)) {
                return f;
            }
            return std::nullopt;
        }
        default:
            return std::nullopt;
    }
}

void read(const Value& map, const char* key, float& out) {
    if (const auto f = numberAt(map, key)) {
        out = *f;
    }
}

void read(const Value& map, const char* key, int& out) {
    if (const auto f = numberAt(map, key)) {
        out = int(std::clamp(*f, float(std::numeric_limits<int>::min() / 2),
                             float(std::numeric_limits<int>::max() / 2)));
    }
}

void readColor(const Value& map, const std::string& prefix, const std::string& suffix,
               Color4F& out) {
    read(map, (prefix + "Red" + suffix).c_str(), out.r);
    read(map, (prefix + "Green" + suffix).c_str(), out.g);
    read(map, (prefix + "Blue" + suffix).c_str(), out.b);
    read(map, (prefix + "Alpha" + suffix).c_str(), out.a);
}

std::optional<std::vector<uint8_t>> decodeBase64(const std::string& text) {
    std::vector<uint8_t> out;
    out.reserve(text.size() * 3 / 4);
    uint32_t bits = 0;
    int count = 0;
    bool padding = false;
    for (const char ch : text) {
        int value = -1;
        if (ch >= 'A' && ch <= 'Z') {
            value = ch - 'A';
        } else if (ch >= 'a' && ch <= 'z') {
            value = ch - 'a' + 26;
        } else if (ch >= '0' && ch <= '9') {
            value = ch - '0' + 52;
        } else if (ch == '+') {
            value = 62;
        } else if (ch == '/') {
            value = 63;
        } else if (ch == '=') {
            padding = true;
            continue;
        } else if (ch == ' ' || ch == '\n' || ch == '\r' || ch == '\t') {
            continue;
        } else {
            return std::nullopt;
        }
        if (padding) {
            return std::nullopt;
        }
        bits = (bits << 6) | uint32_t(value);
        if (++count == 4) {
            out.push_back(uint8_t(bits >> 16));
            out.push_back(uint8_t(bits >> 8));
            out.push_back(uint8_t(bits));
            bits = 0;
            count = 0;
        }
    }
    if (count == 1) {
        return std::nullopt;
    }
    if (count == 2) {
        out.push_back(uint8_t(bits >> 4));
    } else if (count == 3) {
        out.push_back(uint8_t(bits >> 10));
        out.push_back(uint8_t(bits >> 2));
    }
    return out;
}

bool isCompressed(const std::vector<uint8_t>& bytes) {
    if (bytes.size() < 2) {
        return false;
    }
    const bool gzip = bytes[0] == 0x1f && bytes[1] == 0x8b;
    // A zlib stream: deflate method, and the header check bits make a multiple of 31.
    const bool zlib = (bytes[0] & 0x0f) == 8 && ((bytes[0] << 8) | bytes[1]) % 31 == 0;
    return gzip || zlib;
}

std::optional<std::vector<uint8_t>> inflateBytes(const std::vector<uint8_t>& in,
                                                 std::string& error) {
    z_stream stream{};
    // 15 + 32: the largest window, with gzip or zlib headers detected automatically.
    if (inflateInit2(&stream, 15 + 32) != Z_OK) {
        error = "cannot start zlib";
        return std::nullopt;
    }
    std::vector<uint8_t> out(std::max<size_t>(in.size() * 4, 4096));
    stream.next_in = const_cast<Bytef*>(in.data());
    stream.avail_in = uInt(in.size());
    int status = Z_OK;
    while (status == Z_OK) {
        if (stream.total_out == out.size()) {
            if (out.size() >= kMaxInflatedBytes) {
                error = "image larger than the limit";
                break;
            }
            out.resize(std::min(out.size() * 2, kMaxInflatedBytes));
        }
        stream.next_out = out.data() + stream.total_out;
        stream.avail_out = uInt(out.size() - stream.total_out);
        status = inflate(&stream, Z_NO_FLUSH);
        if (status == Z_BUF_ERROR && stream.avail_in == 0) {
            error = "truncated data";
            break;
        }
        if (status == Z_BUF_ERROR) {
            status = Z_OK;
        }
    }
    if (status != Z_STREAM_END && error.empty()) {
        error = stream.msg ? stream.msg : "corrupt data";
    }
    const size_t produced = stream.total_out;
    inflateEnd(&stream);
    if (status != Z_STREAM_END) {
        return std::nullopt;
    }
    out.resize(produced);
    return out;
}

std::vector<uint8_t> embeddedImage(const Value& map, const std::string& sourceName) {
    const Value* v = map.find("textureImageData");
    if (!v) {
        return {};
    }
    std::optional<std::vector<uint8_t>> bytes;
    if (v->type() == Value::Type::Data) {
        bytes = v->asData();
    } else if (v->type() == Value::Type::String) {
        bytes = decodeBase64(v->asString());
    }
    if (!bytes) {
        Log::warning("particle plist '%s': textureImageData is not base64", sourceName.c_str());
        return {};
    }
    if (bytes->empty() || !isCompressed(*bytes)) {
        return std::move(*bytes);
    }
    std::string error;
    auto inflated = inflateBytes(*bytes, error);
    if (!inflated) {
        Log::warning("particle plist '%s': cannot inflate textureImageData: %s", sourceName.c_str(),
                     error.c_str());
        return {};
    }
    return std::move(*inflated);
}

}  // namespace

std::optional<ParticleEmitterConfig> ParticleEmitterConfig::fromValue(
    const Value& root, const std::string& sourceName) {
    if (root.type() != Value::Type::Map) {
        Log::warning("particle plist '%s': the root is not a dictionary", sourceName.c_str());
        return std::nullopt;
    }
    ParticleEmitterConfig c;
    read(root, "maxParticles", c.maxParticles);
    if (c.maxParticles > kMaxParticlesLimit) {
        Log::warning("particle plist '%s': maxParticles %d clamped to %d", sourceName.c_str(),
                     c.maxParticles, kMaxParticlesLimit);
    }
    c.maxParticles = std::clamp(c.maxParticles, 0, kMaxParticlesLimit);
    read(root, "duration", c.duration);

    int type = 0;
    read(root, "emitterType", type);
    c.emitterType = type == 1 ? EmitterType::Radius : EmitterType::Gravity;
    int position = 0;
    read(root, "positionType", position);
    c.positionType = position == 1   ? PositionType::Relative
                     : position == 2 ? PositionType::Grouped
                                     : PositionType::Free;

    read(root, "angle", c.angle);
    read(root, "angleVariance", c.angleVariance);
    read(root, "particleLifespan", c.lifespan);
    read(root, "particleLifespanVariance", c.lifespanVariance);
    read(root, "startParticleSize", c.startSize);
    read(root, "startParticleSizeVariance", c.startSizeVariance);
    read(root, "finishParticleSize", c.finishSize);
    read(root, "finishParticleSizeVariance", c.finishSizeVariance);
    readColor(root, "startColor", "", c.startColor);
    readColor(root, "startColorVariance", "", c.startColorVariance);
    readColor(root, "finishColor", "", c.finishColor);
    readColor(root, "finishColorVariance", "", c.finishColorVariance);
    read(root, "rotationStart", c.rotationStart);
    read(root, "rotationStartVariance", c.rotationStartVariance);
    read(root, "rotationEnd", c.rotationEnd);
    read(root, "rotationEndVariance", c.rotationEndVariance);
    read(root, "sourcePositionx", c.sourcePosition.x);
    read(root, "sourcePositiony", c.sourcePosition.y);
    read(root, "sourcePositionVariancex", c.sourcePositionVariance.x);
    read(root, "sourcePositionVariancey", c.sourcePositionVariance.y);

    read(root, "gravityx", c.gravity.x);
    read(root, "gravityy", c.gravity.y);
    read(root, "speed", c.speed);
    read(root, "speedVariance", c.speedVariance);
    read(root, "radialAcceleration", c.radialAcceleration);
    // Particle Designer writes the short variance keys; other exporters spell them out.
    read(root, "radialAccelVariance", c.radialAccelerationVariance);
    read(root, "radialAccelerationVariance", c.radialAccelerationVariance);
    read(root, "tangentialAcceleration", c.tangentialAcceleration);
    read(root, "tangentialAccelVariance", c.tangentialAccelerationVariance);
    read(root, "tangentialAccelerationVariance", c.tangentialAccelerationVariance);

    read(root, "maxRadius", c.maxRadius);
    read(root, "maxRadiusVariance", c.maxRadiusVariance);
    read(root, "minRadius", c.minRadius);
    read(root, "minRadiusVariance", c.minRadiusVariance);
    read(root, "rotatePerSecond", c.rotatePerSecond);
    read(root, "rotatePerSecondVariance", c.rotatePerSecondVariance);

    read(root, "blendFuncSource", c.blendSource);
    read(root, "blendFuncDestination", c.blendDestination);

    if (const Value* name = root.find("textureFileName")) {
        c.textureFileName = name->asString();
    }
    c.textureImageData = embeddedImage(root, sourceName);
    return c;
}

}  // namespace engine
