/*
 * Turns one level data file into target points, and reports as problems a missing file, a parse
 * error, the reader's warnings and a wrong count. The first two end the read with an empty list;
 * after the others, the points that were read are still returned.
 */
#include "tools/levelkit/LevelData.h"

#include <algorithm>
#include <climits>
#include <filesystem>

#include "app/LevelNames.h"
#include "engine/assets/PlistReader.h"
#include "tools/levelkit/LogCapture.h"

namespace levelkit {
namespace {

// A missing key or a value that is not a list counts as no entries.
size_t entries(const engine::Value& root, const std::string& key) {
    const engine::Value* column = root.find(key);
    return column && column->type() == engine::Value::Type::Vector ? column->asVector().size() : 0;
}

}  // namespace

std::vector<std::optional<game::LevelPoints::Point>> LevelData::read(const std::string& dir,
                                                                     const std::string& file,
                                                                     int slot, const char* noun,
                                                                     std::vector<Problem>& out) {
    const std::string path = dir + "/" + file;
    if (!std::filesystem::exists(path)) {
        out.push_back({"missing-file", file, "", 0, "the data file is missing"});
        return {};
    }
    const engine::PlistResult parsed = engine::PlistReader::parseFile(path);
    if (!parsed.ok) {
        out.push_back({"bad-data", file, "", 0, parsed.error});
        return {};
    }
    // Asked for as many targets as the file holds, the reader names only what is wrong with
    // them; the count is this check's own problem. Places are judged below, by their effect.
    const size_t xs = entries(parsed.root, game::LevelNames::pointsKeyX(slot));
    const size_t ys = entries(parsed.root, game::LevelNames::pointsKeyY(slot));
    // The longer column decides, so entries without a partner are put to the reader too; the
    // request is never for zero targets.
    const size_t held = std::max({xs, ys, size_t{1}});
    LogCapture capture;
    game::LevelPoints points = game::LevelPoints::fromValue(parsed.root, file, slot, held,
                                                            {INT_MIN, INT_MAX, INT_MIN, INT_MAX});
    for (std::string& line : capture.take()) {
        out.push_back({"bad-data", file, "", 0, std::move(line)});
    }
    const size_t expected = game::LevelPoints::kPerStage;
    // A target needs both coordinates, so here the shorter column decides: 12 x values and 9 y
    // values ask the reader for 12 targets but count as 9 given.
    const size_t given = std::min(xs, ys);
    if (given != expected) {
        out.push_back({"target-count", file, "", double(given),
                       "gives " + std::to_string(given) + " " + noun + "s; the stage has " +
                           std::to_string(expected) +
                           (given > expected ? " and leaves the rest out" : "")});
    }
    // Only cuts the list down; a short one is not padded, so callers cannot count on the full
    // number of entries.
    if (points.targets.size() > expected) {
        points.targets.resize(expected);
    }
    return points.targets;
}

}  // namespace levelkit
