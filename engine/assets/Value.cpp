/*
 * Implements a tagged value whose accessors convert instead of failing: scalars turn into one
 * another, and asking for a container the value does not hold gives an empty one. Text becomes a
 * number in two ways. The lenient accessors take whatever number the string starts with, and zero
 * if there is none, while toNumber() accepts only a string that is a number throughout.
 */
#include "engine/assets/Value.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace engine {
namespace {

// isReal tells which of the two fields counts. The default, integer 0, is the answer for text
// without a number.
struct Number {
    bool isReal = false;
    int64_t integer = 0;
    double real = 0;
};

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// The number a string starts with (after blanks), as strtod would read it but independent of the
// locale, and without the "inf"/"nan"/hex forms that would turn words into numbers.
Number leadingNumber(const std::string& s) {
    const char* p = s.data();
    const char* const end = p + s.size();
    while (p != end && std::isspace(static_cast<unsigned char>(*p))) {
        ++p;
    }
    const char* start = p;
    if (p != end && (*p == '+' || *p == '-')) {
        ++p;
    }
    const bool digitFirst = p != end && isDigit(*p);
    const bool pointFirst = p + 1 < end && *p == '.' && isDigit(p[1]);
    if (!digitFirst && !pointFirst) {
        return {};
    }
    // from_chars takes a minus sign but not a plus.
    if (*start == '+') {
        ++start;
    }
    Number n;
    const auto asInteger = std::from_chars(start, end, n.integer);
    const bool fractional =
        asInteger.ptr != end &&
        (*asInteger.ptr == '.' || *asInteger.ptr == 'e' || *asInteger.ptr == 'E');
    // Plain integers stop here and stay exact, even above 2^53 where a double would round them.
    // "12px" gives 12; "1.5", ".5" and integers too large for int64_t go on to be read as reals.
    if (asInteger.ec == std::errc() && !fractional) {
        return n;
    }
    n.isReal = true;
    if (std::from_chars(start, end, n.real, std::chars_format::general).ec ==
        std::errc::result_out_of_range) {
        // from_chars leaves the value untouched here; strtod gives the infinity or the zero.
        n.real = std::strtod(std::string(start, end).c_str(), nullptr);
    }
    return n;
}

// A string that holds one number and nothing else, in the forms leadingNumber reads.
std::optional<double> wholeNumber(const std::string& s) {
    const auto blank = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
    const char* begin = s.data();
    const char* end = begin + s.size();
    while (begin != end && blank(*begin)) {
        ++begin;
    }
    while (end != begin && blank(end[-1])) {
        --end;
    }
    // Looks past the sign only to check that a number follows, which shuts out "inf" and "nan";
    // begin still includes a minus for the parse.
    const char* p = begin != end && (*begin == '+' || *begin == '-') ? begin + 1 : begin;
    if (!(p != end && (isDigit(*p) || (*p == '.' && p + 1 != end && isDigit(p[1]))))) {
        return std::nullopt;
    }
    if (*begin == '+') {
        ++begin;
    }
    double d = 0;
    const auto r = std::from_chars(begin, end, d, std::chars_format::general);
    // Trailing text fails: " 12 " gives 12, "12px" nothing. An out-of-range number such as "1e999"
    // passes, because from_chars moves ptr past it too, and is settled below.
    if (r.ptr != end) {
        return std::nullopt;
    }
    if (r.ec == std::errc::result_out_of_range) {
        d = std::strtod(std::string(begin, end).c_str(), nullptr);
    }
    return d;
}

// Converting an out-of-range double to an integer is undefined, so the limits are tested first.
// 2^63 is exact as a double but one above the largest int64_t, hence >= there; -2^63 does fit,
// hence the strict < below.
int64_t clampToInt64(double d) {
    constexpr double kTwoTo63 = 9223372036854775808.0;
    if (std::isnan(d)) {
        return 0;
    }
    if (d >= kTwoTo63) {
        return std::numeric_limits<int64_t>::max();
    }
    if (d < -kTwoTo63) {
        return std::numeric_limits<int64_t>::min();
    }
    return static_cast<int64_t>(d);
}

// Writes no exponent: 3.0 gives "3" and 0.25 gives "0.25".
std::string realText(double d) {
    if (std::isnan(d)) {
        return "nan";
    }
    if (std::isinf(d)) {
        return d < 0 ? "-inf" : "inf";
    }
    // Fixed notation of 1e308 or 1e-308 needs a little over 300 characters.
    std::array<char, 400> buffer{};
    const auto r =
        std::to_chars(buffer.data(), buffer.data() + buffer.size(), d, std::chars_format::fixed);
    return std::string(buffer.data(), r.ptr);
}

// `b` must be in lower case already, as only the characters of `a` are lowered. The size test
// comes first because std::equal reads as many characters from bv as `a` has.
bool equalsIgnoringCase(const std::string& a, const char* b) {
    const std::string_view bv(b);
    return a.size() == bv.size() && std::equal(a.begin(), a.end(), bv.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == y;
           });
}

}  // namespace

Value::Value(bool v) : data_(v) {}
Value::Value(int v) : data_(int64_t{v}) {}
Value::Value(int64_t v) : data_(v) {}
Value::Value(double v) : data_(v) {}
Value::Value(std::string v) : data_(std::move(v)) {}
// Without this overload a string literal would choose the bool constructor, since pointer to bool
// is a built-in conversion and beats one to std::string.
Value::Value(const char* v) : data_(std::string(v ? v : "")) {}
Value::Value(std::vector<uint8_t> data) : data_(std::move(data)) {}
Value::Value(ValueVector v) : data_(std::move(v)) {}
Value::Value(ValueMap v) : data_(std::move(v)) {}

Value::Type Value::type() const {
    // The variant's alternatives are declared in the order of Type.
    return static_cast<Type>(data_.index());
}

bool Value::asBool() const {
    switch (type()) {
        case Type::Bool:
            return std::get<bool>(data_);
        case Type::Integer:
            return std::get<int64_t>(data_) != 0;
        case Type::Real:
            return std::get<double>(data_) != 0;
        case Type::String: {
            const std::string& s = std::get<std::string>(data_);
            if (equalsIgnoringCase(s, "true") || equalsIgnoringCase(s, "yes")) {
                return true;
            }
            const Number n = leadingNumber(s);
            // "1" and "0.5" are true; "0", "no" and an empty string are false.
            return n.isReal ? n.real != 0 : n.integer != 0;
        }
        default:
            return false;
    }
}

int64_t Value::asInt64() const {
    switch (type()) {
        case Type::Bool:
            return std::get<bool>(data_) ? 1 : 0;
        case Type::Integer:
            return std::get<int64_t>(data_);
        case Type::Real:
            return clampToInt64(std::get<double>(data_));
        case Type::String: {
            const Number n = leadingNumber(std::get<std::string>(data_));
            // Reals lose their fraction towards zero: "-3.9" gives -3. An integer too long for
            // int64_t arrives as a real and is clamped.
            return n.isReal ? clampToInt64(n.real) : n.integer;
        }
        default:
            return 0;
    }
}

int Value::asInt() const {
    // Saturates instead of wrapping: 3000000000 gives 2147483647.
    return static_cast<int>(std::clamp<int64_t>(asInt64(), std::numeric_limits<int>::min(),
                                                std::numeric_limits<int>::max()));
}

double Value::asDouble() const {
    switch (type()) {
        case Type::Bool:
            return std::get<bool>(data_) ? 1 : 0;
        case Type::Integer:
            return static_cast<double>(std::get<int64_t>(data_));
        case Type::Real:
            return std::get<double>(data_);
        case Type::String: {
            const Number n = leadingNumber(std::get<std::string>(data_));
            return n.isReal ? n.real : static_cast<double>(n.integer);
        }
        default:
            return 0;
    }
}

// Lets a caller tell a real zero from no number at all, which asDouble() cannot. Booleans do not
// count as numbers here.
std::optional<double> Value::toNumber() const {
    switch (type()) {
        case Type::Integer:
            return static_cast<double>(std::get<int64_t>(data_));
        case Type::Real:
            return std::get<double>(data_);
        case Type::String:
            return wholeNumber(std::get<std::string>(data_));
        default:
            return std::nullopt;
    }
}

float Value::asFloat() const {
    return static_cast<float>(asDouble());
}

std::string Value::asString() const {
    switch (type()) {
        case Type::Bool:
            return std::get<bool>(data_) ? "true" : "false";
        case Type::Integer:
            return std::to_string(std::get<int64_t>(data_));
        case Type::Real:
            return realText(std::get<double>(data_));
        case Type::String:
            return std::get<std::string>(data_);
        default:
            return {};
    }
}

// The reference points into this value and lasts no longer than its contents, except for the
// shared empty vector, which is never destroyed before program exit.
const ValueVector& Value::asVector() const {
    static const ValueVector empty;
    const auto* v = std::get_if<ValueVector>(&data_);
    return v ? *v : empty;
}

const ValueMap& Value::asMap() const {
    static const ValueMap empty;
    const auto* m = std::get_if<ValueMap>(&data_);
    return m ? *m : empty;
}

const std::vector<uint8_t>& Value::asData() const {
    static const std::vector<uint8_t> empty;
    const auto* d = std::get_if<std::vector<uint8_t>>(&data_);
    return d ? *d : empty;
}

// Gives nullptr both for a missing key and for a value that is not a map, so callers need a single
// check. The pointer refers to the entry inside this value.
const Value* Value::find(const std::string& key) const {
    const auto* m = std::get_if<ValueMap>(&data_);
    if (!m) {
        return nullptr;
    }
    const auto it = m->find(key);
    return it == m->end() ? nullptr : &it->second;
}

bool Value::operator==(const Value& other) const {
    // The held types must match as well: integer 1, real 1.0 and the string "1" are all different.
    return data_ == other.data_;
}

}  // namespace engine
