#include "tools/assetgen/LevelPointsFile.h"

#include "tools/assetgen/PlistWriter.h"

namespace assetgen {
namespace {

PlistNode tree(int slot, const std::vector<std::pair<int, int>>& points) {
    PlistNode xs = PlistNode::array(), ys = PlistNode::array();
    for (const auto& [x, y] : points) {
        xs.push(x);
        ys.push(y);
    }
    const std::string prefix = std::to_string(slot) + "-1";
    return PlistNode::dict().set(prefix + "x", xs).set(prefix + "y", ys);
}

}  // namespace

bool LevelPointsFile::write(const std::string& path, int slot,
                            const std::vector<std::pair<int, int>>& points) {
    return PlistWriter::write(path, tree(slot, points));
}

}  // namespace assetgen
