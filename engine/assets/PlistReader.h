#pragma once

#include <string>
#include <string_view>

#include "engine/assets/Value.h"

namespace engine {

struct PlistResult {
    Value root;
    bool ok = false;
    // "<sourceName>:<line>: <what>" when !ok.
    std::string error;
};

// Reads Apple XML property lists. Dates stay strings; a DOCTYPE that declares entities is refused
// so that no asset can make the reader expand text.
class PlistReader {
  public:
    static PlistResult parse(std::string_view text, const std::string& sourceName);
    static PlistResult parseFile(const std::string& fullPath);
};

}  // namespace engine
