/*
 * Turns a parsed plist dictionary into a ParticleEmitterConfig. fromValue starts from the defaults
 * and overwrites them key by key: plain numbers run through a table that pairs each key with its
 * field and span, enumerations and integers have readers of their own, and an embedded image is
 * decoded from base64 and inflated when it is compressed. A bad value costs only itself, being
 * clamped or replaced by a default with a log line; a root that is not a dictionary refuses the
 * whole config.
 */
#include "engine/nodes/ParticleEmitterConfig.h"

#include <zlib.h>

#include <algorithm>
#include <cmath>

#include "engine/assets/Value.h"
#include "engine/services/Log.h"

namespace engine {
namespace {

// An inflated image bigger than this is taken for a damaged or hostile file.
constexpr size_t kMaxInflatedBytes = 64u << 20;

// One numeric key: where it goes and the values it may take. Bigger spans than any effect needs,
// small enough that a particle's arithmetic over its whole life stays finite.
struct NumericKey {
    const char* key;
    // A function rather than a member pointer, because a member pointer cannot reach into a nested
    // member such as startColor.r.
    float& (*field)(ParticleEmitterConfig&);
    float low;
    float high;
};

constexpr float kMaxSeconds = 3600;
constexpr float kMaxDegrees = 36000;
constexpr float kMaxDistance = 100000;
constexpr float kMaxSize = 4096;

#define HS_FIELD(expr) [](ParticleEmitterConfig& c) -> float& { return c.expr; }

// Rows are applied in this order. Where two spellings lead to one field, as with
// radialAccelVariance and radialAccelerationVariance, the later row wins if a plist holds usable
// values for both.
const NumericKey kNumericKeys[] = {
    {"duration", HS_FIELD(duration), -1, kMaxSeconds},
    {"angle", HS_FIELD(angle), -kMaxDegrees, kMaxDegrees},
    {"angleVariance", HS_FIELD(angleVariance), 0, kMaxDegrees},
    {"particleLifespan", HS_FIELD(lifespan), 0, kMaxSeconds},
    {"particleLifespanVariance", HS_FIELD(lifespanVariance), 0, kMaxSeconds},
    {"startParticleSize", HS_FIELD(startSize), 0, kMaxSize},
    {"startParticleSizeVariance", HS_FIELD(startSizeVariance), 0, kMaxSize},
    {"finishParticleSize", HS_FIELD(finishSize), -1, kMaxSize},
    {"finishParticleSizeVariance", HS_FIELD(finishSizeVariance), 0, kMaxSize},
    {"startColorRed", HS_FIELD(startColor.r), 0, 1},
    {"startColorGreen", HS_FIELD(startColor.g), 0, 1},
    {"startColorBlue", HS_FIELD(startColor.b), 0, 1},
    {"startColorAlpha", HS_FIELD(startColor.a), 0, 1},
    {"startColorVarianceRed", HS_FIELD(startColorVariance.r), 0, 1},
    {"startColorVarianceGreen", HS_FIELD(startColorVariance.g), 0, 1},
    {"startColorVarianceBlue", HS_FIELD(startColorVariance.b), 0, 1},
    {"startColorVarianceAlpha", HS_FIELD(startColorVariance.a), 0, 1},
    {"finishColorRed", HS_FIELD(finishColor.r), 0, 1},
    {"finishColorGreen", HS_FIELD(finishColor.g), 0, 1},
    {"finishColorBlue", HS_FIELD(finishColor.b), 0, 1},
    {"finishColorAlpha", HS_FIELD(finishColor.a), 0, 1},
    {"finishColorVarianceRed", HS_FIELD(finishColorVariance.r), 0, 1},
    {"finishColorVarianceGreen", HS_FIELD(finishColorVariance.g), 0, 1},
    {"finishColorVarianceBlue", HS_FIELD(finishColorVariance.b), 0, 1},
    {"finishColorVarianceAlpha", HS_FIELD(finishColorVariance.a), 0, 1},
    {"rotationStart", HS_FIELD(rotationStart), -kMaxDegrees, kMaxDegrees},
    {"rotationStartVariance", HS_FIELD(rotationStartVariance), 0, kMaxDegrees},
    {"rotationEnd", HS_FIELD(rotationEnd), -kMaxDegrees, kMaxDegrees},
    {"rotationEndVariance", HS_FIELD(rotationEndVariance), 0, kMaxDegrees},
    {"sourcePositionx", HS_FIELD(sourcePosition.x), -kMaxDistance, kMaxDistance},
    {"sourcePositiony", HS_FIELD(sourcePosition.y), -kMaxDistance, kMaxDistance},
    {"sourcePositionVariancex", HS_FIELD(sourcePositionVariance.x), 0, kMaxDistance},
    {"sourcePositionVariancey", HS_FIELD(sourcePositionVariance.y), 0, kMaxDistance},
    {"gravityx", HS_FIELD(gravity.x), -kMaxDistance, kMaxDistance},
    {"gravityy", HS_FIELD(gravity.y), -kMaxDistance, kMaxDistance},
    {"speed", HS_FIELD(speed), -kMaxDistance, kMaxDistance},
    {"speedVariance", HS_FIELD(speedVariance), 0, kMaxDistance},
    {"radialAcceleration", HS_FIELD(radialAcceleration), -kMaxDistance, kMaxDistance},
    // Particle Designer writes the short variance keys; other exporters spell them out.
    {"radialAccelVariance", HS_FIELD(radialAccelerationVariance), 0, kMaxDistance},
    {"radialAccelerationVariance", HS_FIELD(radialAccelerationVariance), 0, kMaxDistance},
    {"tangentialAcceleration", HS_FIELD(tangentialAcceleration), -kMaxDistance, kMaxDistance},
    {"tangentialAccelVariance", HS_FIELD(tangentialAccelerationVariance), 0, kMaxDistance},
    {"tangentialAccelerationVariance", HS_FIELD(tangentialAccelerationVariance), 0, kMaxDistance},
    {"maxRadius", HS_FIELD(maxRadius), 0, kMaxDistance},
    {"maxRadiusVariance", HS_FIELD(maxRadiusVariance), 0, kMaxDistance},
    {"minRadius", HS_FIELD(minRadius), 0, kMaxDistance},
    {"minRadiusVariance", HS_FIELD(minRadiusVariance), 0, kMaxDistance},
    {"rotatePerSecond", HS_FIELD(rotatePerSecond), -kMaxDegrees, kMaxDegrees},
    {"rotatePerSecondVariance", HS_FIELD(rotatePerSecondVariance), 0, kMaxDegrees},
};

#undef HS_FIELD

// The value of a numeric key, clamped into [low, high]; nullopt when the key is absent. A value
// that is no finite number is refused and one outside the span clamped, each with a log line.
std::optional<double> numberAt(const Value& map, const char* key, double low, double high,
                               const std::string& sourceName) {
    const Value* v = map.find(key);
    if (!v) {
        return std::nullopt;
    }
    const std::optional<double> number = v->toNumber();
    // NaN has to stop here: it would slip through both comparisons of the span check below and
    // reach the config.
    if (!number || !std::isfinite(*number)) {
        Log::warning("particle plist '%s': '%s' holds '%s', not a finite number; ignored",
                     sourceName.c_str(), key, v->asString().c_str());
        return std::nullopt;
    }
    if (*number < low || *number > high) {
        const double clamped = std::clamp(*number, low, high);
        Log::warning("particle plist '%s': '%s' %g is outside %g to %g; %g used",
                     sourceName.c_str(), key, *number, low, high, clamped);
        return clamped;
    }
    return number;
}

// An enumeration key: one of 0 to count - 1, or the default after a log line.
int readChoice(const Value& map, const char* key, int count, const std::string& sourceName) {
    const Value* v = map.find(key);
    if (!v) {
        return 0;
    }
    const std::optional<double> number = v->toNumber();
    // The range test is written as a negation so that NaN, which fails both comparisons, is
    // refused too. With count 3, the value 2 passes while 3, -1 and 1.5 give 0. The test must
    // precede the cast, since converting an out-of-range double to int is undefined.
    if (!number || !(*number >= 0 && *number < count) || *number != std::trunc(*number)) {
        Log::warning("particle plist '%s': '%s' holds '%s', not one of 0 to %d; 0 used",
                     sourceName.c_str(), key, v->asString().c_str(), count - 1);
        return 0;
    }
    return int(*number);
}

// An integer key: the number truncated toward zero.
void readInteger(const Value& map, const char* key, int low, int high, int& out,
                 const std::string& sourceName) {
    // Nothing is written for an absent or refused key, so out keeps the default it came with. The
    // clamp has already brought the value between two ints, so the cast cannot overflow: 99.7
    // becomes 99.
    if (const auto number = numberAt(map, key, low, high, sourceName)) {
        out = int(*number);
    }
}

// Each character adds six bits to an accumulator, and four of them make 24 bits, written out as
// three bytes: TWFu has the values 19, 22, 5 and 46, which give 0x4d616e, the text Man. Whitespace
// is skipped wherever it stands; a character outside the alphabet refuses the whole text.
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
            // Padding carries no bits. It only marks the end; the tail is worked out from the
            // characters left over.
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
    // A single leftover character holds six bits, too few for a byte.
    if (count == 1) {
        return std::nullopt;
    }
    // Two leftovers hold 12 bits, of which the low 4 are filler: TQ gives 1232, and 1232 >> 4 is
    // 77, the letter M. Three hold 18 bits, two bytes and 2 bits of filler.
    if (count == 2) {
        out.push_back(uint8_t(bits >> 4));
    } else if (count == 3) {
        out.push_back(uint8_t(bits >> 10));
        out.push_back(uint8_t(bits >> 2));
    }
    return out;
}

// Tells compressed bytes from a plain image by the first two bytes. 0x78 0x9c passes as zlib,
// since the low four bits of 0x78 are 8 and 0x789c is 30876, or 31 * 996. A PNG starts with 0x89,
// whose low bits are 9, and so is left alone.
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
    // Zeroed because zlib reads the allocator and input fields during initialisation; null
    // allocators select its own.
    z_stream stream{};
    // 15 + 32: the largest window, with gzip or zlib headers detected automatically.
    if (inflateInit2(&stream, 15 + 32) != Z_OK) {
        error = "cannot start zlib";
        return std::nullopt;
    }
    // Four times the input is a first guess, with a floor of 4096 for tiny inputs; the loop
    // doubles it as needed.
    std::vector<uint8_t> out(std::max<size_t>(in.size() * 4, 4096));
    stream.next_in = const_cast<Bytef*>(in.data());
    stream.avail_in = uInt(in.size());
    int status = Z_OK;
    while (status == Z_OK) {
        // The buffer grows only once it is full, and the limit is tested at that point. Breaking
        // out leaves status at Z_OK, which the check after the loop counts as a failure.
        if (stream.total_out == out.size()) {
            if (out.size() >= kMaxInflatedBytes) {
                error = "image larger than the limit";
                break;
            }
            out.resize(std::min(out.size() * 2, kMaxInflatedBytes));
        }
        // Recomputed on each pass, because resize may have moved the buffer.
        stream.next_out = out.data() + stream.total_out;
        stream.avail_out = uInt(out.size() - stream.total_out);
        status = inflate(&stream, Z_NO_FLUSH);
        // Z_BUF_ERROR says that no progress was possible. With the input used up, the stream ended
        // early; otherwise the loop goes on, and the next pass can grow a full buffer.
        if (status == Z_BUF_ERROR && stream.avail_in == 0) {
            error = "truncated data";
            break;
        }
        if (status == Z_BUF_ERROR) {
            status = Z_OK;
        }
    }
    // Keeps a message set inside the loop. zlib may leave msg null, for instance when a stream
    // asks for a preset dictionary.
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

// Plist data is taken as it is and a string goes through base64; a value of another type leaves
// bytes unset and ends in the same warning as bad base64. An empty result counts as no embedded
// image, and loadTexture then turns to textureFileName.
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
        // The move is needed: what an optional holds is no local variable, so a plain return would
        // copy the image.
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
    // A count of 25000 becomes 10000. The floor of 0 matters to ParticleSystem, which converts the
    // count to size_t.
    readInteger(root, "maxParticles", 0, kMaxParticlesLimit, c.maxParticles, sourceName);
    for (const NumericKey& k : kNumericKeys) {
        if (const auto number = numberAt(root, k.key, k.low, k.high, sourceName)) {
            k.field(c) = float(*number);
        }
    }
    // A missing or refused type reads as 0 and so falls to Gravity.
    c.emitterType = readChoice(root, "emitterType", 2, sourceName) == 1 ? EmitterType::Radius
                                                                        : EmitterType::Gravity;
    const int position = readChoice(root, "positionType", 3, sourceName);
    c.positionType = position == 1   ? PositionType::Relative
                     : position == 2 ? PositionType::Grouped
                                     : PositionType::Free;
    // Blend factors are OpenGL enums; the renderer maps the ones it does not know.
    constexpr int kFactorLimit = 0xffff;
    readInteger(root, "blendFuncSource", 0, kFactorLimit, c.blendSource, sourceName);
    readInteger(root, "blendFuncDestination", 0, kFactorLimit, c.blendDestination, sourceName);

    if (const Value* name = root.find("textureFileName")) {
        c.textureFileName = name->asString();
    }
    c.textureImageData = embeddedImage(root, sourceName);
    return c;
}

}  // namespace engine
