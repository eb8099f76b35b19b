/*
 * Writes target positions as a property list of two parallel arrays. One loop fills both, so an
 * index names the same point in each: (10, 20), (30, 40) become 10, 30 and 20, 40, stored under
 * keys made from the slot.
 */
#include "tools/assetgen/LevelPointsFile.h"

#include "app/LevelNames.h"
#include "tools/assetgen/PlistWriter.h"

namespace assetgen {
namespace {

PlistNode tree(int slot, const std::vector<std::pair<int, int>>& points) {
    PlistNode xs = PlistNode::array(), ys = PlistNode::array();
    for (const auto& [x, y] : points) {
        xs.push(x);
        ys.push(y);
    }
    return PlistNode::dict()
        .set(game::LevelNames::pointsKeyX(slot), xs)
        .set(game::LevelNames::pointsKeyY(slot), ys);
}

}  // namespace

bool LevelPointsFile::write(const std::string& path, int slot,
                            const std::vector<std::pair<int, int>>& points) {
    return PlistWriter::write(path, tree(slot, points));
}

}  // namespace assetgen
