/*
 * Exercises reading and writing of INI files on real files in a temporary folder, partly through
 * the free functions and partly through the settings calls with a file given. The tests write
 * exact bytes, make calls, and compare the values read back or the whole file, so line ends and
 * untouched lines count too. The later tests cover input that must be refused and writes that fail
 * midway, where the file has to stay as it was. The store's own profile takes no part beyond being
 * opened.
 */
#include "platform/profile/ini_file.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <filesystem>
#include <string>

#include "platform/profile/setting_calls.h"
#include "platform/profile/tests/profile_test_support.h"

namespace quvel::profile {
namespace {

using namespace quvel::profile::testing;

// "ア" is 83 41 and "ヂ" 83 61: their trail bytes are 'A' and 'a'.
const std::string kKatakanaA = "\x83\x41";
const std::string kKatakanaDi = "\x83\x61";

// The order of the members matters: the file path and the store are built from folder_, and the
// store is destroyed before the folder is.
class IniFileTest : public ::testing::Test {
 protected:
  TempFolder folder_;
  std::filesystem::path file_ = folder_ / "settings.sqv";
  ProfileStore store_{folder_ / "profile.ini"};

  int readInt(std::string_view section, std::string_view key, int defaultValue) {
    return readSettingInt(store_, section, key, defaultValue, &file_);
  }
};

TEST_F(IniFileTest, ReadsValuesByThePrivateProfileRules) {
  writeBytes(file_,
             "; comment\n"
             "lost=before any section\n"
             "[S]\r\n"
             "K= 42 \r\n"
             "Letters=abc\n"
             "Neg=-17x\n"
             "Quoted = \"  spaced  \" \n"
             "Single='x'\n"
             "Half=\"open\n"
             "k=second K is never read\n"
             "[ s ]\n"
             "Other=in the second S\n"
             "[settings]\n"
             "A=1\n"
             "[Settings]\n"
             "B=2\n"
             "[Wide]\n" +
                 kKatakanaA + "=a\n" + kKatakanaDi + "=di\n");
  // The expected values show the rules. Only the first of two sections or keys of the same name is
  // read, so "Other" and "B" give the default. A pair of quotes is removed but a lone one stays.
  // The two katakana keys differ only in trail bytes 41 and 61; folding those would make the
  // second key read "a".
  struct Case {
    const char* section;
    std::string key;
    const char* expected;
  } cases[] = {
      {"S", "K", "42"},          {"s", "k", "42"},           {"S", "Quoted", "  spaced  "},
      {"S", "Single", "x"},      {"S", "Half", "\"open"},    {"S", "Other", "dflt"},
      {"", "lost", "dflt"},      {"SETTINGS", "A", "1"},     {"Settings", "B", "dflt"},
      {"Wide", kKatakanaA, "a"}, {"Wide", kKatakanaDi, "di"}, {"Missing", "K", "dflt"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(readSettingString(store_, c.section, c.key, "dflt", &file_), c.expected) << c.section << "/" << c.key;
  EXPECT_EQ(readInt("S", "K", 7), 42);
  EXPECT_EQ(readInt("S", "Absent", 7), 7);
  // The key exists, so its text is converted and the default 7 plays no part; in "-17x" below, the
  // digits count up to the first other character.
  EXPECT_EQ(readInt("S", "Letters", 7), 0);
  EXPECT_EQ(readInt("S", "Neg", 7), -17);
}

TEST_F(IniFileTest, ReadsCutAt259BytesBetweenCharacters) {
  // 258 single bytes then a double-byte character: the character does not
  // fit whole and is left out; one byte less and it fits.
  const std::string wide = "\x88\x9f";  // 亜
  writeBytes(file_, "[S]\nA=" + std::string(258, 'x') + wide + "\nB=" + std::string(257, 'x') + wide + "\n");
  EXPECT_EQ(iniReadString(file_, "S", "A", ""), std::string(258, 'x'));
  EXPECT_EQ(iniReadString(file_, "S", "B", ""), std::string(257, 'x') + wide);
  // A default is cut by the same limit as a stored value: 300 bytes become 259.
  EXPECT_EQ(iniReadString(file_, "S", "None", std::string(300, 'd')), std::string(259, 'd'));
}

TEST_F(IniFileTest, WritesKeepTheLinesTheyDoNotChange) {
  writeBytes(file_,
             "; kept comment\n"
             "[A]\n"
             "x=1\n"
             "not an entry\n"
             "\n"
             "[B]\n"
             "y = 2\n"
             "y=3\n");
  // The new key goes after the last line of [A] that is not blank, so the empty line still
  // separates the sections. The write also turns the line ends of the whole file into CR LF.
  ASSERT_TRUE(iniWriteString(file_, "a", "new", "n"));
  // Only the first of the two "y" lines changes; it keeps its spelling of the key but loses the
  // blanks around '='.
  ASSERT_TRUE(iniWriteString(file_, "b", "Y", "20"));
  ASSERT_TRUE(iniWriteString(file_, "C", kKatakanaA, "c"));
  EXPECT_EQ(readBytes(file_),
            "; kept comment\r\n"
            "[A]\r\n"
            "x=1\r\n"
            "not an entry\r\n"
            "new=n\r\n"
            "\r\n"
            "[B]\r\n"
            "y=20\r\n"
            "y=3\r\n"
            "\r\n"
            "[C]\r\n" +
                kKatakanaA + "=c\r\n");

  ASSERT_TRUE(iniDeleteKey(file_, "B", "y"));
  EXPECT_EQ(iniReadString(file_, "B", "y", "d"), "3");  // the second one now comes first
  // All lines of the section go, the one that is not an entry included. The comment stays because
  // it stands before the first section.
  ASSERT_TRUE(iniDeleteSection(file_, "a"));
  // Deleting from a section that does not exist counts as success.
  ASSERT_TRUE(iniDeleteKey(file_, "Nowhere", "k"));
  EXPECT_EQ(readBytes(file_),
            "; kept comment\r\n"
            "[B]\r\n"
            "y=3\r\n"
            "\r\n"
            "[C]\r\n" +
                kKatakanaA + "=c\r\n");
}

TEST_F(IniFileTest, MissingFileReadsDefaultsAndAWriteCreatesItButNotItsFolder) {
  EXPECT_EQ(readInt("S", "K", 7), 7);
  EXPECT_EQ(writeSettingInt(store_, "S", "K", -5, &file_), 1);
  EXPECT_EQ(readBytes(file_), "[S]\r\nK=-5\r\n");
  EXPECT_EQ(readInt("S", "K", 7), -5);
  writeBytes(file_, "[S]\nK=12345\n");  // changed by another program: read afresh
  EXPECT_EQ(readInt("S", "K", 7), 12345);

  const std::filesystem::path deeper = folder_ / "no-such-folder" / "x.ini";
  // The write fails because the folder is missing; a profile commit, by contrast, creates the
  // profile's folder.
  EXPECT_EQ(writeSettingString(store_, "S", "K", "v", &deeper), 0);
  EXPECT_FALSE(std::filesystem::exists(deeper.parent_path()));
}

TEST_F(IniFileTest, RefusedFilesReadAsDefaultsAndAreNeverWritten) {
  // The length is given because the text would otherwise end at its NUL: 8 bytes for the two
  // lines, then the NUL and a line feed make 10.
  const std::string withNul = std::string("[S]\nK=1\n\0\n", 10);
  writeBytes(folder_ / "nul.ini", withNul);
  std::filesystem::create_directory(folder_ / "folder.ini");
  // Opening a FIFO for reading normally waits for a writer, so code that opened it without care
  // would hang this test.
  ASSERT_EQ(::mkfifo((folder_ / "fifo.ini").c_str(), 0600), 0);
  {
    std::ofstream big(folder_ / "big.ini", std::ios::binary);
    big << "[S]\nK=1\n";
  }
  std::filesystem::resize_file(folder_ / "big.ini", kMaxIniFileBytes + 1);  // a hole: costs no space

  for (const char* name : {"nul.ini", "folder.ini", "fifo.ini", "big.ini"}) {
    const std::filesystem::path path = folder_ / name;
    // The stamps before and after are compared, which also works for the folder and the FIFO,
    // whose content cannot be compared as bytes.
    const FileStamp before = fileStampOf(path);
    EXPECT_EQ(readSettingInt(store_, "S", "K", 7, &path), 7) << name;
    std::string error;
    EXPECT_FALSE(iniWriteString(path, "S", "K", "2", &error)) << name;
    EXPECT_NE(error.find(path.string()), std::string::npos) << error;
    EXPECT_EQ(fileStampOf(path), before) << name;
  }
  // Nor is a file written that would be refused when read back.
  writeBytes(file_, "[S]\nK=1\n");
  EXPECT_FALSE(replaceIniText(file_, std::string(kMaxIniFileBytes + 1, 'v'), 0666, nullptr));
  EXPECT_EQ(readBytes(file_), "[S]\nK=1\n");
}

TEST_F(IniFileTest, RefusesWhatWouldBreakTheLines) {
  writeBytes(file_, "[S]\nK=1\n");
  // Each case would change the meaning of the lines if written: a line break adds an entry, "S]"
  // closes the header early, "a=b" would read back as key "a" with value "b=v", and ";K" or "[K"
  // would start a comment or a header. Blank names could not be found again.
  struct Case {
    std::string section, key, value;
  } cases[] = {
      {"S", "K", "two\r\nInjected=1"}, {"S", "K", std::string("nul\0", 4)}, {"S]", "K", "v"}, {"S", "a=b", "v"},
      {"S", ";K", "v"},                {"S", "[K", "v"},                    {"S", " ", "v"},  {"", "K", "v"},
  };
  for (const Case& c : cases) EXPECT_FALSE(iniWriteString(file_, c.section, c.key, c.value)) << c.key;
  EXPECT_EQ(readBytes(file_), "[S]\nK=1\n");
  // A ']' that is the trail byte of a double-byte character is no bracket.
  const std::string wideSection = "\x83\x5d";  // ゾ
  ASSERT_TRUE(iniWriteString(file_, wideSection, "K", "v"));
  EXPECT_EQ(iniReadString(file_, wideSection, "K", ""), "v");
}

TEST_F(IniFileTest, AFailedWriteUnderAFileSizeLimitLeavesTheFileAsItWas) {
  writeBytes(file_, "[S]\nK=1\n");
  const std::string before = readBytes(file_);
  // The limit is set in a child process because a lowered hard limit cannot be raised again
  // without privilege and would hamper the tests that follow.
  const int written = runInChild([&] {
    std::signal(SIGXFSZ, SIG_IGN);  // a write past the limit fails instead of ending the process
    const rlimit limit{4096, 4096};
    // 99 tells a failed set-up apart from the 0 that is expected of the write.
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) return 99;
    return writeSettingString(store_, "S", "K", std::string(5000, 'v'), &file_);
  });
  EXPECT_EQ(written, 0);
  EXPECT_EQ(readBytes(file_), before);
  // No temporary file may be left behind. The profile is absent too, since opening a store creates
  // no file.
  EXPECT_EQ(folderNames(folder_.path()), (std::vector<std::string>{"settings.sqv"}));
}

TEST_F(IniFileTest, AWriteThroughALinkReplacesTheFileItNames) {
  writeBytes(folder_ / "real.ini", "[S]\nK=1\n");
  ASSERT_EQ(::chmod((folder_ / "real.ini").c_str(), 0640), 0);
  // The target is relative, so it has to be resolved from the link's folder and not from the
  // working folder.
  std::filesystem::create_symlink("real.ini", file_);
  ASSERT_TRUE(iniWriteString(file_, "S", "K", "2"));
  EXPECT_TRUE(std::filesystem::is_symlink(file_));
  EXPECT_EQ(readBytes(folder_ / "real.ini"), "[S]\r\nK=2\r\n");
  // The replacement must carry over the mode of the file it replaces, here 0640, and not take the
  // one meant for new files.
  EXPECT_EQ(std::filesystem::status(folder_ / "real.ini").permissions(),
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write |
                std::filesystem::perms::group_read);
}

}  // namespace
}  // namespace quvel::profile
