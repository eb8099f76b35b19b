#pragma once

#include <set>
#include <string>

namespace levelkit {

// The levels a folder holds a stage of, told by the names of their files: a stage is there when
// any of its files is (its data file, its picture, its atlas), so that a stage missing some of
// them is checked and the rest reported.
struct LevelFolder {
    std::set<int> hidden;
    std::set<int> difference;

    static LevelFolder scan(const std::string& dir);
};

}  // namespace levelkit
