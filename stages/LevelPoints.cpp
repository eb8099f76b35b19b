/*
 * Reads the target positions of a level from a property list and turns them into integer points.
 * objects and differences choose the file and the allowed area, read loads the file, and fromValue
 * pairs the x and y arrays entry by entry through coordinate. Faulty data is logged and does not
 * stop the reading: a bad entry leaves an empty target at its index, and an unusable file gives an
 * empty list.
 */
#include "stages/LevelPoints.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "app/LevelNames.h"
#include "engine/assets/FileUtils.h"
#include "engine/assets/Value.h"
#include "engine/services/Log.h"

namespace game {
namespace {

// A number is passed here just when it is not finite, so nan and infinity are the two cases left
// for it; otherwise the entry's type is described.
std::string describe(const engine::Value& entry, std::optional<double> number) {
    if (number) {
        return std::isnan(*number) ? "nan" : "infinite";
    }
    switch (entry.type()) {
        case engine::Value::Type::String:
            return "'" + entry.asString() + "'";
        case engine::Value::Type::Bool:
            return "a boolean";
        case engine::Value::Type::Vector:
            return "an array";
        case engine::Value::Type::Map:
            return "a dictionary";
        default:
            return "data";
    }
}

// The integer an entry stands for, truncated as the stages have always read them; nullopt,
// after a log line, for anything that is not a finite number.
std::optional<int> coordinate(const engine::Value& entry, const std::string& file,
                              const std::string& key, size_t index, int low, int high) {
    const std::optional<double> number = entry.toNumber();
    if (!number || !std::isfinite(*number)) {
        engine::Log::warning("%s: '%s' entry %zu is %s, not a finite number; target %zu left out",
                             file.c_str(), key.c_str(), index, describe(entry, number).c_str(),
                             index + 1);
        return std::nullopt;
    }
    // The bounds are compared before truncation, so -0.5 with a lower bound of 0 is logged
    // although it becomes 0. The value is kept either way.
    if (*number < low || *number > high) {
        engine::Log::warning("%s: '%s' entry %zu is %g, outside %d to %d", file.c_str(),
                             key.c_str(), index, *number, low, high);
    }
    constexpr double kLowest = std::numeric_limits<int>::min();
    constexpr double kHighest = std::numeric_limits<int>::max();
    // Converting a double beyond the range of int is undefined behaviour, so the value is clamped
    // first. 12.9 becomes 12, and 1e12 becomes the largest int.
    return int(std::clamp(std::trunc(*number), kLowest, kHighest));
}

}  // namespace

LevelPoints LevelPoints::objects(int level, float windowHeight) {
    return read(LevelNames::objectPointsFile(level), LevelNames::slotOf(level), kPerStage,
                {0, 1024, 0, int(windowHeight)});
}

LevelPoints LevelPoints::differences(int level, float windowHeight) {
    return read(LevelNames::diffPointsFile(level), LevelNames::slotOf(level), kPerStage,
                {0, 1023, 0, int(windowHeight)});
}

LevelPoints LevelPoints::read(const std::string& file, int slot, size_t count, const Area& area) {
    const std::optional<engine::Value> root = engine::FileUtils::getInstance().readPlist(file);
    return root ? fromValue(*root, file, slot, count, area) : LevelPoints{};
}

LevelPoints LevelPoints::fromValue(const engine::Value& root, const std::string& file, int slot,
                                   size_t count, const Area& area) {
    LevelPoints points;
    if (root.type() != engine::Value::Type::Map) {
        engine::Log::warning("%s: the level data is not a dictionary", file.c_str());
        return points;
    }
    const std::string keyX = LevelNames::pointsKeyX(slot);
    const std::string keyY = LevelNames::pointsKeyY(slot);
    // A column that is absent or no array stays null and counts as zero entries below, so the loop
    // does not run and the null is not dereferenced.
    const engine::ValueVector* columns[2] = {nullptr, nullptr};
    for (int axis = 0; axis < 2; ++axis) {
        const std::string& key = axis == 0 ? keyX : keyY;
        const engine::Value* column = root.find(key);
        if (column && column->type() != engine::Value::Type::Vector) {
            engine::Log::warning("%s: '%s' is not an array", file.c_str(), key.c_str());
        } else if (column) {
            columns[axis] = &column->asVector();
        }
    }
    const size_t xs = columns[0] ? columns[0]->size() : 0;
    const size_t ys = columns[1] ? columns[1]->size() : 0;
    if (xs < count || ys < count) {
        engine::Log::warning("%s: keys '%s' and '%s' hold %zu and %zu entries, expected %zu",
                             file.c_str(), keyX.c_str(), keyY.c_str(), xs, ys, count);
    }
    if (xs > count || ys > count) {
        engine::Log::warning(
            "%s: keys '%s' and '%s' hold %zu and %zu entries; only the first %zu "
            "are used",
            file.c_str(), keyX.c_str(), keyY.c_str(), xs, ys, count);
    }
    // Targets need both coordinates, so the shorter column decides: 10 x values and 8 y values
    // with a count of 10 give 8 targets.
    const size_t used = std::min({xs, ys, count});
    for (size_t i = 0; i < used; ++i) {
        // Both coordinates are read before either is tested, so a fault in each gets its own log
        // line.
        const auto x = coordinate((*columns[0])[i], file, keyX, i, area.minX, area.maxX);
        const auto y = coordinate((*columns[1])[i], file, keyY, i, area.minY, area.maxY);
        // An empty entry holds the place of a refused target, so the indexes of the later ones
        // still match their target numbers.
        points.targets.push_back(x && y ? std::optional<Point>(Point{*x, *y}) : std::nullopt);
    }
    return points;
}

}  // namespace game
