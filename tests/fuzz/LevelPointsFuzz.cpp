/*
 * Fuzzes the reading of target points from a property list and works out independently what the
 * result should be. Input that does not parse ends the run early, since only the step from parsed
 * value to points is under test here. The check then reads the two coordinate columns itself,
 * derives how many targets there should be and which are kept, and looks in the captured log for
 * the complaints that must be there. The first broken property throws a Finding.
 */
#include <algorithm>
#include <cmath>
#include <tuple>

#include "engine/assets/PlistReader.h"
#include "fuzz/FuzzTargets.h"
#include "stages/LevelPoints.h"

namespace fuzz {
namespace {

const std::string kSource = "3_ObjectPoints.plist";
constexpr int kSlot = 3;
constexpr size_t kCount = 10;
constexpr game::LevelPoints::Area kArea{0, 1024, 0, 768};

// A missing key and a value that is not an array both give null, so the checks treat the two
// alike.
const engine::ValueVector* column(const engine::Value& root, const char* key) {
    const engine::Value* v = root.find(key);
    return v && v->type() == engine::Value::Type::Vector ? &v->asVector() : nullptr;
}

bool usable(const engine::Value& entry) {
    const auto number = entry.toNumber();
    return number && std::isfinite(*number);
}

// Dereferences the number unchecked, so the entry must have passed usable first. Both limits count
// as inside: 1024 is still on the picture, 1025 is not.
bool outside(const engine::Value& entry, int low, int high) {
    const double v = *entry.toNumber();
    return v < low || v > high;
}

}  // namespace

// Any data file gives at most ten targets, one per pair of entries, each made of two finite
// numbers; every refused entry and every coordinate off the picture is logged with the file and
// the key.
int levelPoints(const uint8_t* data, size_t size) {
    const engine::PlistResult parsed = engine::PlistReader::parse(text(data, size), kSource);
    if (!parsed.ok) {
        return 0;
    }
    // Capturing starts after the parse, so only lines logged while the points are built have to
    // name the file.
    const LogLines log;
    const game::LevelPoints points =
        game::LevelPoints::fromValue(parsed.root, kSource, kSlot, kCount, kArea);
    log.checkAllName(kSource);

    const engine::ValueVector* xs = column(parsed.root, "3-1x");
    const engine::ValueVector* ys = column(parsed.root, "3-1y");
    // The shorter column decides, up to ten: 12 x entries and 9 y entries make 9 pairs.
    const size_t pairs = xs && ys ? std::min({xs->size(), ys->size(), kCount}) : 0;
    check(points.targets.size() == pairs, "not one target per pair of entries");
    const bool dictionary = parsed.root.type() == engine::Value::Type::Map;
    check(dictionary || log.contains("not a dictionary"), "a root of another kind went unreported");
    // Surplus entries must be reported as well: 12 x and 10 y entries still make ten pairs, but
    // the x column is too long.
    if (dictionary &&
        (pairs < kCount || (xs && xs->size() > kCount) || (ys && ys->size() > kCount))) {
        check(log.contains("entries"), "a wrong number of entries went unreported");
    }
    for (size_t i = 0; i < pairs; ++i) {
        const engine::Value& x = (*xs)[i];
        const engine::Value& y = (*ys)[i];
        // The blank at the end keeps entry 1 from being found in a line about entry 12.
        const std::string entry = " entry " + std::to_string(i) + " ";
        // Being off the picture does not drop a target; it only has to be logged, which the loop
        // below checks.
        check(points.targets[i].has_value() == (usable(x) && usable(y)),
              "target " + std::to_string(i) + " kept or refused wrongly");
        for (const auto& [value, key, low, high] :
             {std::tuple{&x, "'3-1x'", kArea.minX, kArea.maxX},
              std::tuple{&y, "'3-1y'", kArea.minY, kArea.maxY}}) {
            if (!usable(*value) || outside(*value, low, high)) {
                check(log.contains(std::string(key) + entry),
                      "a bad " + std::string(key) + entry + "went unreported");
            }
        }
        if (points.targets[i]) {
            // The expected x is limited to the range of a 32-bit int and then cut toward zero:
            // 12.9 gives 12, and 3000000000 gives 2147483647.
            check(double(points.targets[i]->x) ==
                      std::trunc(std::clamp(*x.toNumber(), -2147483648.0, 2147483647.0)),
                  "x read wrongly");
        }
    }
    return 0;
}

}  // namespace fuzz
