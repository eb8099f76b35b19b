#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace assetgen {

// One value of an Apple property list. Dictionaries keep their keys sorted, so the same tree
// always writes the same bytes.
class PlistNode {
  public:
    using Dict = std::map<std::string, PlistNode>;
    using Array = std::vector<PlistNode>;
    using Data = std::vector<uint8_t>;

    PlistNode() : value_(Dict{}) {}
    PlistNode(const char* s) : value_(std::string(s)) {}
    PlistNode(std::string s) : value_(std::move(s)) {}
    PlistNode(int i) : value_(int64_t{i}) {}
    PlistNode(int64_t i) : value_(i) {}
    PlistNode(double d) : value_(d) {}
    PlistNode(bool b) : value_(b) {}
    PlistNode(Data bytes) : value_(std::move(bytes)) {}

    static PlistNode dict() { return PlistNode(Dict{}); }
    static PlistNode array() { return PlistNode(Array{}); }

    // Both return *this so that trees can be built in one expression. Setting on a non-dict, or
    // pushing onto a non-array, first turns the node into one.
    PlistNode& set(const std::string& key, PlistNode value);
    PlistNode& push(PlistNode value);

    const std::variant<Dict, Array, std::string, int64_t, double, bool, Data>& value() const {
        return value_;
    }

  private:
    explicit PlistNode(Dict d) : value_(std::move(d)) {}
    explicit PlistNode(Array a) : value_(std::move(a)) {}

    std::variant<Dict, Array, std::string, int64_t, double, bool, Data> value_;
};

class PlistWriter {
  public:
    static std::string toXml(const PlistNode& root);
    // False (with a message on stderr naming the path) when the file cannot be written.
    static bool write(const std::string& path, const PlistNode& root);
};

}  // namespace assetgen
