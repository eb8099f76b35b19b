/*
 * Checks the property list parser through two tables of documents and two separate tests. One
 * table pairs a text with the value tree it must yield, the other pairs a broken text with the
 * source line and a piece of the message it must report. Both go through PlistReader::parse, while
 * the separate tests cover extreme nesting and reading from disk with parseFile. Texts are built
 * by plain concatenation, so the newlines written in a row decide the line number expected for it.
 */
#include "engine/assets/PlistReader.h"

#include <cmath>
#include <limits>
#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "support/TestSupport.h"

namespace {

using engine::PlistReader;
using engine::Value;
using engine::ValueMap;
using engine::ValueVector;

const std::string kHead =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
    "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n";

// Adds no newline and escapes nothing, so the body must already be XML and begins on the same line
// as the opening tag.
std::string plist(const std::string& body) {
    return "<plist version=\"1.0\">" + body + "</plist>";
}

struct ValidCase {
    const char* label;
    std::string text;
    Value expected;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// ValidCase. A failure then shows the label instead of a dump of the struct's bytes.
void PrintTo(const ValidCase& c, std::ostream* os) {
    *os << c.label;
}

class PlistReaderValidTest : public ::testing::TestWithParam<ValidCase> {};

TEST_P(PlistReaderValidTest, ReadsTheDocument) {
    const ValidCase& c = GetParam();
    const engine::PlistResult r = PlistReader::parse(c.text, "doc.plist");
    // Ends the test on failure and prints the parser's message, since comparing the tree would
    // only add noise.
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_TRUE(r.error.empty());
    EXPECT_EQ(r.root, c.expected);
}

// Some rows fix less obvious rules. Base64 may be broken by blanks and lack padding: SGVs, bG8h
// and IQ give 3, 3 and 1 bytes, together Hello!!. Dates come back as plain strings. A comment
// inside a string does not split it, so a and b join to ab. Blanks are kept in strings but dropped
// around numbers, and entities inside CDATA stay literal. Labels become test names, so they must
// be unique and free of blanks and punctuation.
INSTANTIATE_TEST_SUITE_P(
    Documents, PlistReaderValidTest,
    ::testing::Values(
        ValidCase{"EveryValueType",
                  kHead + plist("<dict>"
                                "<key>s</key><string>hello</string>"
                                "<key>i</key><integer>-42</integer>"
                                "<key>r</key><real>2.5</real>"
                                "<key>t</key><true/>"
                                "<key>f</key><false/>"
                                "<key>d</key><data>AAEC/w==</data>"
                                "<key>when</key><date>2024-01-02T03:04:05Z</date>"
                                "</dict>"),
                  Value(ValueMap{{"s", Value("hello")},
                                 {"i", Value(-42)},
                                 {"r", Value(2.5)},
                                 {"t", Value(true)},
                                 {"f", Value(false)},
                                 {"d", Value(std::vector<uint8_t>{0, 1, 2, 255})},
                                 {"when", Value("2024-01-02T03:04:05Z")}})},
        ValidCase{
            "Nested",
            plist("<dict><key>levels</key><array>"
                  "<dict><key>n</key><integer>1</integer></dict>"
                  "<array><array/><dict/></array>"
                  "</array></dict>"),
            Value(ValueMap{{"levels", Value(ValueVector{Value(ValueMap{{"n", Value(1)}}),
                                                        Value(ValueVector{Value(ValueVector{}),
                                                                          Value(ValueMap{})})})}})},
        ValidCase{"LayoutAndComments",
                  kHead + "<!-- exported -->\n<plist>\n  <array>\n    <!-- first -->\n"
                          "    <string>a<!-- split -->b</string>\n  </array>\n</plist>\n",
                  Value(ValueVector{Value("ab")})},
        ValidCase{"CdataAndEntities",
                  plist("<array><string><![CDATA[<b>&amp;</b>]]> &amp; &lt;&gt;&quot;&apos;"
                        "&#65;&#x42;</string></array>"),
                  Value(ValueVector{Value("<b>&amp;</b> & <>\"'AB")})},
        ValidCase{"BlanksInStringsAreKept", plist("<string>  two\n lines </string>"),
                  Value("  two\n lines ")},
        ValidCase{"Utf8BomAndText", "\xEF\xBB\xBF" + plist("<string>caf\xC3\xA9</string>"),
                  Value("caf\xC3\xA9")},
        ValidCase{"Base64WithBlanksAndNoPadding", plist("<data>\n\tSGVs\n\tbG8h\n\tIQ\n</data>"),
                  Value(std::vector<uint8_t>{'H', 'e', 'l', 'l', 'o', '!', '!'})},
        ValidCase{"EmptyLeaves", plist("<array><string/><data></data><array/><dict/></array>"),
                  Value(ValueVector{Value(""), Value(std::vector<uint8_t>{}), Value(ValueVector{}),
                                    Value(ValueMap{})})},
        ValidCase{
            "IntegerLimitsAndHex",
            plist("<array><integer>9223372036854775807</integer>"
                  "<integer>-9223372036854775808</integer>"
                  "<integer> 0x1F </integer><integer>+7</integer></array>"),
            Value(ValueVector{Value(std::numeric_limits<int64_t>::max()),
                              Value(std::numeric_limits<int64_t>::min()), Value(31), Value(7)})},
        ValidCase{"RealForms",
                  plist("<array><real>1e3</real><real> -0.125 </real><real>+infinity</real>"
                        "<real>7</real></array>"),
                  Value(ValueVector{Value(1000.0), Value(-0.125),
                                    Value(std::numeric_limits<double>::infinity()), Value(7.0)})},
        ValidCase{"LaterDuplicateKeyWins",
                  plist("<dict><key>a</key><integer>1</integer><key>a</key><integer>2</integer>"
                        "</dict>"),
                  Value(ValueMap{{"a", Value(2)}})},
        ValidCase{"EmptyPlistIsNull", kHead + "<plist/>", Value()}),
    [](const auto& row) { return std::string(row.param.label); });

// The line counts from 1. The last field is a fragment of the message, so the wording around it
// can change without breaking the row.
struct BrokenCase {
    const char* label;
    std::string text;
    int line;
    const char* what;
};

void PrintTo(const BrokenCase& c, std::ostream* os) {
    *os << c.label;
}

class PlistReaderBrokenTest : public ::testing::TestWithParam<BrokenCase> {};

TEST_P(PlistReaderBrokenTest, ReportsSourceLineAndFault) {
    const BrokenCase& c = GetParam();
    const engine::PlistResult r = PlistReader::parse(c.text, "levels/broken.plist");
    EXPECT_FALSE(r.ok);
    // A failed parse must not hand out a half-built tree.
    EXPECT_TRUE(r.root.isNull());
    const std::string prefix = "levels/broken.plist:" + std::to_string(c.line) + ": ";
    // Searching backwards from position 0 can match only at the very start, which makes this a
    // starts-with test.
    EXPECT_EQ(r.error.rfind(prefix, 0), 0u) << r.error;
    EXPECT_NE(r.error.find(c.what), std::string::npos) << r.error;
}

INSTANTIATE_TEST_SUITE_P(
    Documents, PlistReaderBrokenTest,
    ::testing::Values(
        BrokenCase{"UnclosedAtEnd", "<plist>\n<dict>\n<key>a</key>\n<string>x</string>", 4,
                   "not well-formed XML"},
        BrokenCase{"MismatchedClose", "<plist>\n<array>\n<string>x</array>\n</plist>", 3,
                   "not well-formed XML"},
        BrokenCase{"BadInteger",
                   kHead + "<plist>\n<array>\n<integer>12x</integer>\n</array>\n</plist>", 5,
                   "bad integer '12x'"},
        BrokenCase{"BadIntegerOnItsOwnLine", "<plist>\n<integer>\n  \n  7.5\n</integer></plist>", 4,
                   "bad integer '7.5'"},
        BrokenCase{"IntegerOverflow", "<plist><integer>9223372036854775808</integer></plist>", 1,
                   "bad integer"},
        BrokenCase{"EmptyInteger", "<plist>\n<integer/></plist>", 2, "bad integer ''"},
        BrokenCase{"BadReal", "<plist>\n\n<real>1.2.3</real></plist>", 3, "bad real '1.2.3'"},
        BrokenCase{"KeyWithoutValueAtEnd",
                   "<plist><dict>\n<key>a</key><true/>\n<key>lonely</key>\n</dict></plist>", 3,
                   "key 'lonely' without a value"},
        BrokenCase{"KeyFollowedByKey",
                   "<plist><dict>\n<key>a</key>\n<key>b</key><true/></dict></plist>", 2,
                   "key 'a' without a value"},
        BrokenCase{"ValueWithoutKey",
                   "<plist><dict>\n<key>a</key><true/>\n<string>x</string></dict></plist>", 3,
                   "<string> without a key"},
        BrokenCase{"EntityDeclaration",
                   "<?xml version=\"1.0\"?>\n<!DOCTYPE plist [\n  <!ENTITY boom \"x\">\n]>\n"
                   "<plist><string>&boom;</string></plist>",
                   3, "entities"},
        BrokenCase{"WrongRoot", "<?xml version=\"1.0\"?>\n<dict/>", 2, "not <plist>"},
        BrokenCase{"UnknownElement", "<plist>\n<array>\n<integr>1</integr></array></plist>", 3,
                   "unknown element <integr>"},
        BrokenCase{"KeyOutsideDict", "<plist><array>\n<key>a</key></array></plist>", 2,
                   "<key> outside a <dict>"},
        BrokenCase{"BadBase64", "<plist><data>\nAAAA\nAA*A\n</data></plist>", 3,
                   "bad base64 character '*'"},
        BrokenCase{"TruncatedBase64", "<plist><data>AAAAA</data></plist>", 1, "bad base64"},
        BrokenCase{"TextInDict", "<plist><dict>\n\n  stray</dict></plist>", 3,
                   "unexpected text in <dict>"},
        BrokenCase{"ElementInString", "<plist>\n<string>a<b/></string></plist>", 2,
                   "unexpected element <b>"},
        BrokenCase{"TwoValues", "<plist>\n<true/>\n<false/></plist>", 3, "more than one value"},
        BrokenCase{"BinaryGarbage", std::string("bplist00\x01\x02\0\xff\xfe", 13), 1,
                   "not well-formed XML"},
        BrokenCase{"EmptyText", "", 1, "empty document"},
        BrokenCase{"OnlyBlanks", " \n\t", 1, "empty document"}),
    [](const auto& row) { return std::string(row.param.label); });

// The tags balance, so the refusal has to come from a depth limit and not from malformed XML. A
// parser that recursed per element without a limit could overflow the stack here and take the
// whole test run down.
TEST(PlistReaderTest, DeepNestingIsRefusedWithoutExhaustingTheStack) {
    std::string text = "<plist>";
    for (int i = 0; i < 100000; ++i) {
        text += "<array>";
    }
    for (int i = 0; i < 100000; ++i) {
        text += "</array>";
    }
    text += "</plist>";
    const engine::PlistResult r = PlistReader::parse(text, "deep.plist");
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.error.find("deep.plist:1: nested deeper"), std::string::npos) << r.error;
}

TEST(PlistReaderTest, ParseFileNamesThePathInErrors) {
    const testsupport::TempDir dir;
    const std::string good = dir.file("good.plist");
    testsupport::writeFile(good, plist("<integer>3</integer>"));
    const engine::PlistResult ok = PlistReader::parseFile(good);
    ASSERT_TRUE(ok.ok) << ok.error;
    EXPECT_EQ(ok.root, Value(3));

    const std::string bad = dir.file("bad.plist");
    testsupport::writeFile(bad, "<plist>\n<real>x</real></plist>");
    // The path handed to parseFile takes the place of the document name that parse gets as its
    // second argument.
    EXPECT_EQ(PlistReader::parseFile(bad).error.rfind(bad + ":2: bad real", 0), 0u);

    // With no text to point into, no line number is expected; the path just has to appear
    // somewhere in the message.
    const engine::PlistResult missing = PlistReader::parseFile(dir.file("none.plist"));
    EXPECT_FALSE(missing.ok);
    EXPECT_NE(missing.error.find(dir.file("none.plist")), std::string::npos) << missing.error;
}

}  // namespace
