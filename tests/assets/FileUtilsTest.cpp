/*
 * Points the FileUtils singleton at a temporary asset folder and checks how names become paths:
 * names that climb out of the root are refused with a log line, absent files are reported quietly,
 * and a missing-file handler gets a chance to supply them. The remaining tests read bytes and
 * property lists through the same lookup. The singleton outlives every test, so the fixture
 * restores both the root and the handler.
 */
#include "engine/assets/FileUtils.h"

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/TestSupport.h"

namespace {

using engine::FileUtils;

// The search root is a folder inside the temp dir, with a file beside it that only an escaping
// name could reach.
class FileUtilsTest : public ::testing::Test {
  protected:
    // Creating "levels" creates the root above it as well. The file "x" lands next to the root, so
    // "../x" would reach a real file if the check on names failed, and a mere missing file cannot
    // make the refusal tests pass.
    void SetUp() override {
        previousRoot_ = files().getSearchRoot();
        std::filesystem::create_directories(root_ / "levels");
        files().setSearchRoot(root_.string());
        testsupport::writeFile(dir_.file("x"), "outside the assets");
    }
    // Handlers set by a test capture its local variables by reference, so one left in the
    // singleton would later write to variables that no longer exist.
    void TearDown() override {
        files().setSearchRoot(previousRoot_);
        files().setMissingFileHandler(nullptr);
    }

    static FileUtils& files() { return FileUtils::getInstance(); }
    void write(const std::string& name, const std::string& content) {
        testsupport::writeFile((root_ / name).string(), content);
    }

    // Must stay above root_, whose initialiser uses it; members are initialised in order of
    // declaration.
    testsupport::TempDir dir_;
    std::filesystem::path root_ = dir_.path() / "assets";
    std::string previousRoot_;
};

class FileUtilsRefusalTest : public FileUtilsTest,
                             public ::testing::WithParamInterface<std::string> {};

// The same name goes through lookup, existence check and reading, as none of the three may bypass
// the refusal.
TEST_P(FileUtilsRefusalTest, RefusesNamesLeavingTheRoot) {
    const std::string& name = GetParam();
    const testsupport::LogCapture log;
    EXPECT_EQ(files().fullPathForFilename(name), std::nullopt);
    EXPECT_FALSE(files().isFileExist(name));
    EXPECT_FALSE(files().getDataFromFile(name));
    EXPECT_TRUE(log.contains("refused asset name '" + name + "': ")) << name;
}

// "levels/../../x" steps back to the root and then one further. The backslash forms are refused on
// every platform, and so are the empty name and "a/..", which ends at the root itself and names no
// file.
INSTANTIATE_TEST_SUITE_P(Names, FileUtilsRefusalTest,
                         ::testing::Values("/etc/passwd", "../x", "a/../../x", "a/..", "", "..",
                                           "levels/../../x", "..\\x", "levels\\..\\..\\x"));

// Only a path part that is exactly ".." means the parent, so "..hidden.." is an ordinary name, and
// a leading "./" is accepted too.
TEST_F(FileUtilsTest, FindsFilesInTheRootAndItsFolders) {
    write("a.txt", "A");
    write("levels/..hidden..", "dots inside a name are not a parent folder");
    const testsupport::LogCapture log;
    EXPECT_EQ(files().fullPathForFilename("a.txt"), (root_ / "a.txt").string());
    EXPECT_TRUE(files().isFileExist("levels/..hidden.."));
    EXPECT_TRUE(files().isFileExist("./a.txt"));
    EXPECT_TRUE(log.lines().empty());
}

// An absent file is a normal answer and stays out of the log, in contrast to a refused name. The
// folder "levels" does exist but does not count as a file.
TEST_F(FileUtilsTest, MissingFilesAndFoldersAreNotFoundAndNotLogged) {
    const testsupport::LogCapture log;
    EXPECT_EQ(files().fullPathForFilename("none.png"), std::nullopt);
    EXPECT_FALSE(files().isFileExist("levels"));
    EXPECT_EQ(files().getStringFromFile("levels/none.txt"), std::nullopt);
    EXPECT_TRUE(log.lines().empty());
}

// A host that brings files on demand is asked only for plain names it does not have yet, and the
// file counts as found once the handler has put it in place.
TEST_F(FileUtilsTest, AsksTheMissingFileHandlerForAbsentNamesOnly) {
    write("here.txt", "present");
    std::vector<std::string> asked;
    files().setMissingFileHandler([&](const std::string& name) {
        asked.push_back(name);
        if (name == "levels/fetched.txt") {
            write(name, "arrived");
        }
        // Returns true for "claimed.txt" without writing it, which the lookup has to notice by
        // checking the disk again.
        return name != "unavailable.txt";
    });
    const testsupport::LogCapture log;
    EXPECT_EQ(files().getStringFromFile("levels/fetched.txt"), "arrived");
    EXPECT_EQ(files().getStringFromFile("here.txt"), "present");
    EXPECT_EQ(files().fullPathForFilename("unavailable.txt"), std::nullopt);
    // Claiming success without the file is no success.
    EXPECT_EQ(files().fullPathForFilename("claimed.txt"), std::nullopt);
    EXPECT_EQ(files().fullPathForFilename("../x"), std::nullopt);
    // Neither "here.txt", which was present, nor "../x", which was refused, reached the handler.
    EXPECT_EQ(asked,
              (std::vector<std::string>{"levels/fetched.txt", "unavailable.txt", "claimed.txt"}));
    // The fetched file is now on disk, so this lookup finds it without a fourth request.
    EXPECT_TRUE(files().isFileExist("levels/fetched.txt"));
    EXPECT_EQ(asked.size(), 3u);
}

TEST_F(FileUtilsTest, ReadsBytesExactly) {
    // The length is given because the text contains a zero byte, where a plain C string would end
    // after "a". The line ending and the byte ff show that nothing is translated on the way.
    const std::string bytes("a\0b\r\n\xff", 6);
    write("levels/blob.bin", bytes);
    write("empty.txt", "");
    EXPECT_EQ(files().getStringFromFile("levels/blob.bin"), bytes);
    const auto data = files().getDataFromFile("levels/blob.bin");
    ASSERT_TRUE(data);
    EXPECT_EQ(std::string(data->begin(), data->end()), bytes);
    // An empty file yields an empty string, which differs from the nullopt of a missing one.
    EXPECT_EQ(files().getStringFromFile("empty.txt"), "");
}

TEST_F(FileUtilsTest, ValueMapFromAGoodPlist) {
    write("levels/a.plist",
          "<plist><dict><key>name</key><string>park</string><key>spots</key><integer>5</integer>"
          "</dict></plist>");
    const engine::ValueMap map = files().getValueMapFromFile("levels/a.plist");
    ASSERT_EQ(map.size(), 2u);
    EXPECT_EQ(map.at("name").asString(), "park");
    EXPECT_EQ(map.at("spots").asInt(), 5);
}

// Absent file, broken syntax and a root of the wrong type all give an empty map, so only the log
// tells them apart. In bad.plist the key sits on the third line, hence the ":3:" in the message.
TEST_F(FileUtilsTest, ValueMapFromABadPlistIsEmptyAndLogged) {
    write("levels/bad.plist", "<plist>\n<dict>\n<key>a</key>\n</dict></plist>");
    write("list.plist", "<plist><array/></plist>");
    struct Case {
        const char* name;
        const char* logged;
    };
    for (const Case& c : {Case{"levels/none.plist", "missing property list 'levels/none.plist'"},
                          Case{"levels/bad.plist", "levels/bad.plist:3: key 'a' without a value"},
                          Case{"list.plist", "property list 'list.plist' is not a dictionary"}}) {
        // A fresh capture per case keeps an earlier message from satisfying a later check.
        const testsupport::LogCapture log;
        EXPECT_TRUE(files().getValueMapFromFile(c.name).empty()) << c.name;
        EXPECT_TRUE(log.contains(c.logged)) << c.name;
    }
    const testsupport::LogCapture log;
    // The lower-level call reports the same failure as nullopt, so a caller can tell it from an
    // empty dictionary.
    EXPECT_EQ(files().readPlist("levels/bad.plist"), std::nullopt);
    EXPECT_TRUE(log.contains("levels/bad.plist:3:"));
}

}  // namespace
