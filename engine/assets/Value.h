#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace engine {

class Value;
using ValueVector = std::vector<Value>;
using ValueMap = std::map<std::string, Value>;

// One node of a property list. The as*() accessors convert leniently, because asset files written
// by hand mix "3", 3 and 3.0 for the same field.
class Value {
  public:
    enum class Type { Null, Bool, Integer, Real, String, Data, Vector, Map };

    Value() = default;
    Value(bool v);
    Value(int v);
    Value(int64_t v);
    Value(double v);
    Value(std::string v);
    Value(const char* v);
    Value(std::vector<uint8_t> data);
    Value(ValueVector v);
    Value(ValueMap v);

    Type type() const;
    bool isNull() const { return type() == Type::Null; }

    // Strings count as true when they read "true"/"yes" (any case) or a non-zero number.
    bool asBool() const;
    // Out-of-range numbers clamp; reals truncate toward zero; strings read their leading number.
    int asInt() const;
    int64_t asInt64() const;
    float asFloat() const;
    double asDouble() const;
    // The number an Integer or a Real holds, or a String that is one decimal number and nothing
    // else (blanks around it aside); nullopt for every other value. For data that must be a
    // number, where the lenient readers above would turn a word into 0. NaN and infinities pass
    // through: callers range-check.
    std::optional<double> toNumber() const;
    // Numbers in plain decimal (never exponent notation); "" for Null, Data, Vector and Map.
    std::string asString() const;

    // A shared empty container when the type differs.
    const ValueVector& asVector() const;
    const ValueMap& asMap() const;
    const std::vector<uint8_t>& asData() const;

    // nullptr unless this is a Map holding the key.
    const Value* find(const std::string& key) const;

    bool operator==(const Value& other) const;

  private:
    std::variant<std::monostate, bool, int64_t, double, std::string, std::vector<uint8_t>,
                 ValueVector, ValueMap>
        data_;
};

}  // namespace engine
