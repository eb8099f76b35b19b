/*
 * Checks how an engine::Value of one type reads through the accessors of the others. A single
 * table drives one parameterised test: each row holds a value and the answers expected from its
 * five conversions, and the row's label becomes the test's name. A separate test covers the
 * container accessors and the lookup by key, which the table leaves out.
 */
#include "engine/assets/Value.h"

#include <climits>
#include <cstdint>
#include <limits>
#include <ostream>

#include <gtest/gtest.h>

namespace {

using engine::Value;

struct Conversion {
    // Becomes part of the gtest name, so it must be unique in the table and hold only letters,
    // digits and underscores.
    const char* label;
    Value value;
    int asInt;
    int64_t asInt64;
    double asDouble;
    bool asBool;
    const char* asString;
};

// gtest finds this by argument-dependent lookup, so it must stay in the namespace of Conversion.
void PrintTo(const Conversion& c, std::ostream* os) {
    *os << c.label;
}

class ValueConversionTest : public ::testing::TestWithParam<Conversion> {};

TEST_P(ValueConversionTest, ConvertsLikeTheAssetsExpect) {
    const Conversion& c = GetParam();
    EXPECT_EQ(c.value.asInt(), c.asInt);
    EXPECT_EQ(c.value.asInt64(), c.asInt64);
    EXPECT_DOUBLE_EQ(c.value.asDouble(), c.asDouble);
    EXPECT_EQ(c.value.asBool(), c.asBool);
    EXPECT_EQ(c.value.asString(), c.asString);
}

constexpr int64_t kMax64 = std::numeric_limits<int64_t>::max();

// Reals truncate toward zero, so -3.9 gives -3, and clamp at the integer limits, so 1e20 gives
// INT_MAX and kMax64. Strings are read by their numeric prefix: " -7.5e1px" skips the space, stops
// at the p and gives -75. "YES" is true although its number is 0.
INSTANTIATE_TEST_SUITE_P(
    Table, ValueConversionTest,
    ::testing::Values(
        Conversion{"Null", Value(), 0, 0, 0, false, ""},
        Conversion{"True", Value(true), 1, 1, 1, true, "true"},
        Conversion{"HugeInteger", Value(kMax64), INT_MAX, kMax64, 9223372036854775807.0, true,
                   "9223372036854775807"},
        Conversion{"NegativeInteger", Value(int64_t{-5000000000}), INT_MIN, -5000000000,
                   -5000000000.0, true, "-5000000000"},
        Conversion{"NegativeRealTruncates", Value(-3.9), -3, -3, -3.9, true, "-3.9"},
        Conversion{"HalfIsTrue", Value(0.5), 0, 0, 0.5, true, "0.5"},
        Conversion{"HugeRealClampsAndPrintsPlain", Value(1e20), INT_MAX, kMax64, 1e20, true,
                   "100000000000000000000"},
        Conversion{"TinyRealPrintsPlain", Value(0.00001), 0, 0, 0.00001, true, "0.00001"},
        Conversion{"StringWithTrailingWords", Value("42 apples"), 42, 42, 42, true, "42 apples"},
        Conversion{"StringReal", Value(" -7.5e1px"), -75, -75, -75, true, " -7.5e1px"},
        Conversion{"StringLeadingPoint", Value(".25"), 0, 0, 0.25, true, ".25"},
        Conversion{"StringBeyondInt64", Value("99999999999999999999"), INT_MAX, kMax64, 1e20, true,
                   "99999999999999999999"},
        Conversion{"StringWord", Value("abc"), 0, 0, 0, false, "abc"},
        Conversion{"StringInfIsNotANumber", Value("inf"), 0, 0, 0, false, "inf"},
        Conversion{"StringYes", Value("YES"), 0, 0, 0, true, "YES"},
        Conversion{"StringZero", Value("0"), 0, 0, 0, false, "0"}),
    [](const auto& row) { return std::string(row.param.label); });

TEST(ValueTest, ContainerAccessorsGiveEmptyOnesForOtherTypes) {
    const Value number(3);
    EXPECT_TRUE(number.asMap().empty());
    EXPECT_TRUE(number.asVector().empty());
    EXPECT_TRUE(number.asData().empty());
    EXPECT_EQ(number.find("a"), nullptr);

    const Value map(engine::ValueMap{{"a", Value("x")}});
    ASSERT_NE(map.find("a"), nullptr);
    EXPECT_EQ(map.find("a")->asString(), "x");
    EXPECT_EQ(map.find("b"), nullptr);
    EXPECT_EQ(map.type(), Value::Type::Map);
}

}  // namespace
