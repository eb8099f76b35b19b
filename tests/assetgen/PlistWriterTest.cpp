/*
 * Feeds trees built with PlistWriter's node type through the writer and then through the engine's
 * own PlistReader, and compares the values that come out with the ones put in. Nothing here looks
 * at the XML text itself, so the writer may change its layout freely as long as the reader still
 * gets the same types and values. Scalars run through a parameter table, while containers,
 * replaced keys and files on disk have tests of their own.
 */
#include "tools/assetgen/PlistWriter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "engine/assets/PlistReader.h"
#include "support/TestSupport.h"

namespace {

using assetgen::PlistNode;
using assetgen::PlistWriter;
using engine::PlistReader;
using engine::Value;

// The name passed to the parser only labels its messages. A failed parse is recorded with the
// reader's error and the written XML, but the helper still returns the root, so callers that go on
// to unpack a container check its type first.
Value readBack(const PlistNode& node) {
    const engine::PlistResult r = PlistReader::parse(PlistWriter::toXml(node), "written.plist");
    EXPECT_TRUE(r.ok) << r.error << "\n" << PlistWriter::toXml(node);
    return r.root;
}

// The label becomes the suffix of the test's name, so it has to be unique and made of letters and
// digits only.
struct ScalarCase {
    const char* label;
    PlistNode node;
    Value expected;
};

class PlistWriterScalarTest : public ::testing::TestWithParam<ScalarCase> {};

TEST_P(PlistWriterScalarTest, ReadsBackAsWritten) {
    EXPECT_EQ(readBack(GetParam().node), GetParam().expected);
}

// The reals are picked to lose something in a careless conversion: 1.0 / 3 needs 17 significant
// digits, 5e-324 is the smallest double above zero, and 2.0 is expected back as a real. The data
// cases walk through base64 padding: one byte ff becomes "/w==", two bytes 00 01 become "AAE=",
// and fb ef be become "++++" with no padding.
INSTANTIATE_TEST_SUITE_P(
    Values, PlistWriterScalarTest,
    ::testing::Values(
        ScalarCase{"plain", PlistNode("mainobj1.png"), Value(std::string("mainobj1.png"))},
        ScalarCase{"markup", PlistNode("a < b && c > d"), Value(std::string("a < b && c > d"))},
        ScalarCase{"utf8", PlistNode("caf\xc3\xa9 \xe2\x98\x85"),
                   Value(std::string("caf\xc3\xa9 \xe2\x98\x85"))},
        ScalarCase{"empty", PlistNode(""), Value(std::string())},
        ScalarCase{"spaces", PlistNode("  padded  "), Value(std::string("  padded  "))},
        ScalarCase{"zero", PlistNode(0), Value(int64_t{0})},
        ScalarCase{"negative", PlistNode(-17), Value(int64_t{-17})},
        ScalarCase{"int64max", PlistNode(std::numeric_limits<int64_t>::max()),
                   Value(std::numeric_limits<int64_t>::max())},
        ScalarCase{"int64min", PlistNode(std::numeric_limits<int64_t>::min()),
                   Value(std::numeric_limits<int64_t>::min())},
        ScalarCase{"third", PlistNode(1.0 / 3), Value(1.0 / 3)},
        ScalarCase{"tiny", PlistNode(5e-324), Value(5e-324)},
        ScalarCase{"huge", PlistNode(-1.7e308), Value(-1.7e308)},
        ScalarCase{"integralReal", PlistNode(2.0), Value(2.0)},
        ScalarCase{"infinity", PlistNode(std::numeric_limits<double>::infinity()),
                   Value(std::numeric_limits<double>::infinity())},
        ScalarCase{"true", PlistNode(true), Value(true)},
        ScalarCase{"false", PlistNode(false), Value(false)},
        ScalarCase{"data0", PlistNode(PlistNode::Data{}), Value(std::vector<uint8_t>{})},
        ScalarCase{"data1", PlistNode(PlistNode::Data{0xff}), Value(std::vector<uint8_t>{0xff})},
        ScalarCase{"data2", PlistNode(PlistNode::Data{0, 1}), Value(std::vector<uint8_t>{0, 1})},
        ScalarCase{"data3", PlistNode(PlistNode::Data{0xfb, 0xef, 0xbe}),
                   Value(std::vector<uint8_t>{0xfb, 0xef, 0xbe})}),
    [](const ::testing::TestParamInfo<ScalarCase>& p) { return std::string(p.param.label); });

TEST(PlistWriterTest, NestedContainersKeepTheirShape) {
    PlistNode frames = PlistNode::dict();
    frames.set("mainobj1.png",
               PlistNode::dict().set("frame", "{{2,2},{40,30}}").set("rotated", false));
    const PlistNode root =
        PlistNode::dict()
            .set("frames", frames)
            .set("3-1x", PlistNode::array().push(10).push(1010).push(512))
            .set("empty list", PlistNode::array())
            .set("empty dict", PlistNode::dict())
            .set("nested", PlistNode::array().push(PlistNode::array().push(1.5)));
    const Value v = readBack(root);
    // An assertion rather than an expectation, because the lines below unpack the root as a map.
    ASSERT_EQ(v.type(), Value::Type::Map);
    const engine::ValueMap& m = v.asMap();
    EXPECT_EQ(m.at("frames").asMap().at("mainobj1.png").asMap().at("frame").asString(),
              "{{2,2},{40,30}}");
    EXPECT_FALSE(m.at("frames").asMap().at("mainobj1.png").asMap().at("rotated").asBool());
    const engine::ValueVector& xs = m.at("3-1x").asVector();
    ASSERT_EQ(xs.size(), 3u);
    EXPECT_EQ(xs[1].asInt(), 1010);
    EXPECT_EQ(m.at("empty list").type(), Value::Type::Vector);
    EXPECT_TRUE(m.at("empty list").asVector().empty());
    EXPECT_EQ(m.at("empty dict").type(), Value::Type::Map);
    EXPECT_DOUBLE_EQ(m.at("nested").asVector().at(0).asVector().at(0).asDouble(), 1.5);
}

// The second value also has another type, so neither the old number nor its type may linger.
TEST(PlistWriterTest, SettingAKeyAgainReplacesItsValue) {
    const PlistNode root = PlistNode::dict().set("k", 1).set("k", "two");
    EXPECT_EQ(readBack(root).asMap().at("k").asString(), "two");
}

TEST(PlistWriterTest, WritesAFileAndReportsAnUnwritablePath) {
    testsupport::TempDir dir;
    const std::string path = dir.file("points.plist");
    ASSERT_TRUE(
        PlistWriter::write(path, PlistNode::dict().set("1-1x", PlistNode::array().push(5))));
    const engine::PlistResult r = PlistReader::parseFile(path);
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.root.asMap().at("1-1x").asVector().at(0).asInt(), 5);
    // The parent folders do not exist, and the writer is expected to return false instead of
    // creating them.
    EXPECT_FALSE(PlistWriter::write(dir.file("missing/folder/x.plist"), PlistNode::dict()));
}

}  // namespace
