// The program's user-pattern and one-box exports on a small fixture set in
// a temporary folder.

#include "recog_jpn/user_patterns.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>

#include "classify/fixtures/fixture_dictionary.h"
#include "platform/brennick/brennick.h"
#include "platform/brennick/learn_exchange.h"
#include "recog_jpn/fixtures/fixture_set.h"
#include "recog_jpn/fixtures/learning_set.h"
#include "recog_jpn/kestrun.h"

namespace quvel::kestrun {
namespace {

using testing::fixtureLink;
using testing::fileContents;
using wendrill::testing::TempFolder;

TEST(UserPatternCodes, Cp932StringsBecomeFullWidthCodes) {
  using Codes = std::vector<std::uint16_t>;
  struct Case {
    const char* text;
    std::optional<Codes> codes;
  };
  // Single-byte characters take their full-width codes, the space included (0x8140), and a
  // half-width voicing mark stays a code of its own instead of merging with its letter. At most
  // ten codes come back: of the twelve letters A to L the last is J, 0x8269. A string that cannot
  // be converted gives nullopt, not the codes found up to that point.
  const Case cases[] = {
      {"A", Codes{0x8260}},
      {"a1 ~", Codes{0x8281, 0x8250, 0x8140, 0x8160}},
      {"\xb1\xde", Codes{0x8341, 0x814A}},               // half-width ｱﾞ
      {"\x82\xa0\x93\xfa", Codes{0x82A0, 0x93FA}},       // あ日
      {"\x80\x41", Codes{0x8041}},                       // no single-byte meaning: starts a pair
      {"ABCDEFGHIJKL", Codes{0x8260, 0x8261, 0x8262, 0x8263, 0x8264, 0x8265, 0x8266, 0x8267, 0x8268, 0x8269}},
      {"", Codes{}},
      {"\x01", std::nullopt},                            // a control character has no full-width form
      {"A\x82", std::nullopt},                           // ends inside a pair
  };
  for (const Case& c : cases) EXPECT_EQ(codesOfCp932String(c.text), c.codes) << c.text;
}

class UserPatterns : public ::testing::Test {
 protected:
  UserPatterns() : paths_(folder_.prefix()), exchange_(paths_.folder + "brevik10lrnInfo.lin"), bitmap_(64, 48) {
    // The same four numbers as rect_, so the box handed to the exports is the one the shape was
    // drawn with.
    bitmap_.drawShape(10, 6, 45, 41);
  }
  ~UserPatterns() override { closeRecogDic(); }

  // Each test calls this first, since the constructor writes no files; withUser decides whether
  // the set gets user files. The ASSERT leaves only this helper, so a test goes on after a failed
  // open.
  void open(bool withUser) {
    set_.writeUser = withUser;
    testing::writeFixtureSet(paths_, set_);
    ASSERT_EQ(openDictionarySet(paths_, kEngineCoarse), kRcgOk) << getRecogDicMessage();
  }
  // Gives 1 when the pattern was learned and 0 when it was refused; index receives the number by
  // which the pattern is later removed.
  std::int16_t teach(const char* text, std::int32_t& index) {
    return Rcg_RgstUPT(&index, text, bitmap_.pixels.data(), bitmap_.width, bitmap_.height, rect_.data());
  }
  // The first code read for the box, or 0 when there is none. The tests use it to see whether a
  // taught pattern wins.
  std::uint16_t firstCode() {
    std::array<std::uint16_t, 10> codes{};
    std::array<std::uint16_t, 10> distances{};
    return Rcg_Char_Dist(bitmap_.pixels.data(), bitmap_.width, bitmap_.height, rect_.data(), codes.data(),
                         distances.data(), 10) > 0
               ? codes[0]
               : 0;
  }

  TempFolder folder_;
  DictionarySetPaths paths_;
  std::string exchange_;
  DictionarySetImage set_ = testing::learningFixtureSet();
  // A reference, so it shows the set's present state after an exchange has closed and opened it
  // again.
  DictionarySet& s_ = dictionarySet();
  testing::CallerBitmap bitmap_;
  // In the order x1, y1, x2, y2.
  std::array<std::int32_t, 4> rect_ = {10, 6, 45, 41};
};

TEST_F(UserPatterns, TeachingLearnsTheFullWidthCode) {
  open(false);
  std::int32_t index = -1;
  ASSERT_EQ(teach("A", index), 1);
  EXPECT_EQ(index, 0);
  ASSERT_EQ(s_.learning.templates.size(), 1u);
  EXPECT_EQ(s_.learning.templates[0].code, 0x8260);
  EXPECT_EQ(firstCode(), 0x8260);

  // Two characters: one pseudo code for the pair.
  ASSERT_EQ(teach("\x82\xa0\x82\xa2", index), 1);
  EXPECT_EQ(index, 1);
  // The template holds a single code, so a text of two characters is marked as standing for a
  // pair.
  EXPECT_EQ(s_.learning.templates[1].codeFlags, kCodeIsPseudo);

  EXPECT_EQ(teach("\x01", index), 0);
  rect_ = {10, 6, 64, 41};  // past the bitmap
  EXPECT_EQ(teach("A", index), 0);
  // Neither refused call may leave a template behind; the two taught above remain.
  EXPECT_EQ(s_.learning.templates.size(), 2u);
}

TEST_F(UserPatterns, OneBoxReadingsWriteWhatFits) {
  open(false);
  std::array<std::uint8_t, 65536> callerMap{};
  *getRcgAttrTblList() = callerMap.data();  // the caller's own kind map, nothing allowed

  // Marks the entries a call has not touched, so that a write past the capacity shows.
  constexpr std::uint16_t kUnwritten = 0xEEEE;
  std::array<std::uint16_t, 10> all{};
  all.fill(kUnwritten);
  rcg__.kindRestriction = 5;
  const std::int16_t count = Rcg_Onechar(bitmap_.pixels.data(), bitmap_.width, bitmap_.height, rect_.data(), all.data(), 10);
  // The caller's map allows nothing, so getting readings at all shows that the call is not limited
  // by it. Seven or more also make sure that a capacity of 3 really cuts the list.
  ASSERT_GE(count, 7);
  // The restriction set before the call is gone after it, while the caller's map is current again.
  EXPECT_EQ(rcg__.kindRestriction, 0);
  EXPECT_EQ(getRcgAttrtbl(), callerMap.data());

  struct Case {
    std::int16_t capacity;
    std::int16_t written;
  };
  // A capacity of 3 gives the first three of the full list, 0 and -1 give none, and 10 gives all
  // that were found, which may be fewer than ten.
  for (const Case& c : {Case{3, 3}, Case{0, 0}, Case{-1, 0}, Case{10, count}}) {
    SCOPED_TRACE(c.capacity);
    std::array<std::uint16_t, 10> codes, distances;
    std::array<std::uint8_t, 10> confidence;
    codes.fill(kUnwritten);
    EXPECT_EQ(Rcg_Onechar(bitmap_.pixels.data(), bitmap_.width, bitmap_.height, rect_.data(), codes.data(), c.capacity),
              c.written);
    for (int k = 0; k < 10; ++k) EXPECT_EQ(codes[k], k < c.written ? all[k] : kUnwritten) << k;
    codes.fill(kUnwritten);
    distances.fill(kUnwritten);
    EXPECT_EQ(Rcg_Char_Dist(bitmap_.pixels.data(), bitmap_.width, bitmap_.height, rect_.data(), codes.data(),
                            distances.data(), c.capacity),
              c.written);
    for (int k = 0; k < 10; ++k) {
      EXPECT_EQ(codes[k], k < c.written ? all[k] : kUnwritten) << k;
      // Tests both directions: with 3 written, distances 0 to 2 must have changed and 3 to 9 must
      // still hold the mark.
      EXPECT_EQ(distances[k] == kUnwritten, k >= c.written) << k;
    }
    confidence.fill(0xEE);
    EXPECT_EQ(Rcg_Onechar_Conf(bitmap_.pixels.data(), bitmap_.width, bitmap_.height, rect_.data(), codes.data(),
                               confidence.data(), c.capacity),
              c.written);
    // Only the bytes past the written ones are tested; nothing is expected of the confidences
    // themselves.
    for (int k = c.written; k < 10; ++k) EXPECT_EQ(confidence[k], 0xEE) << k;
    EXPECT_EQ(getRcgAttrtbl(), callerMap.data());
  }

  // Bitmaps and rectangles that do not make a box give 0 and leave the
  // caller's map current.
  struct Bad {
    const char* what;
    const std::uint8_t* pixels;
    std::int16_t width, height;
    std::array<std::int32_t, 4> rect;
  };
  const std::uint8_t* p = bitmap_.pixels.data();
  // Columns run from 0 to 63 and rows from 0 to 47, so 64 and 48 are the first values outside. In
  // the last case y1 is 0xFFFF, which is -1 as a signed 16-bit number.
  const Bad bad[] = {
      {"no pixels", nullptr, 64, 48, {10, 6, 45, 41}},
      {"width 0", p, 0, 48, {0, 0, 0, 0}},
      {"x2 past the width", p, 64, 48, {10, 6, 64, 41}},
      {"y2 past the height", p, 64, 48, {10, 6, 45, 48}},
      {"x1 > x2", p, 64, 48, {45, 6, 10, 41}},
      {"negative low 16 bits", p, 64, 48, {0x1000A, 0xFFFF, 45, 41}},
  };
  for (const Bad& b : bad) {
    std::array<std::uint16_t, 10> codes{};
    EXPECT_EQ(Rcg_Onechar(b.pixels, b.width, b.height, b.rect.data(), codes.data(), 10), 0) << b.what;
    EXPECT_EQ(getRcgAttrtbl(), callerMap.data()) << b.what;
  }
  // The low 16 bits of each value count: 0x1000A is 10.
  const std::array<std::int32_t, 4> high = {0x1000A, 0x20006, 45, 41};
  std::array<std::uint16_t, 10> codes{};
  // 0x20006 likewise counts as 6, so this is the box {10, 6, 45, 41} again and must give the same
  // number of readings.
  EXPECT_EQ(Rcg_Onechar(p, 64, 48, high.data(), codes.data(), 10), count);
  (void)setRecogCharKind(kKindAll, 0);
}

TEST_F(UserPatterns, EnableDisableAndRemove) {
  open(true);
  // User patterns follow the system's learned templates in one list, so user pattern 0 stands at
  // systemCount.
  const std::size_t first = s_.learning.systemCount;
  EXPECT_EQ(Rcg_ModifyUPT(0, 0), 1);
  // Disabling adds a flag and keeps the template, which is why it can be enabled again.
  EXPECT_EQ(s_.learning.templates[first].flags, kTemplateLearned | kTemplateDisabled);
  EXPECT_EQ(Rcg_ModifyUPT(0, 2), 1);  // any non-zero value enables
  EXPECT_EQ(s_.learning.templates[first].flags, kTemplateLearned);
  EXPECT_EQ(Rcg_RemoveUPT(0), 1);
  // The pattern is already gone, so a second removal reports 0, as does changing an index without
  // a pattern.
  EXPECT_EQ(Rcg_RemoveUPT(0), 0);
  EXPECT_EQ(Rcg_ModifyUPT(7, 1), 0);
}

TEST_F(UserPatterns, ExportRemoveAndChangeBringAPatternBack) {
  open(false);
  EXPECT_EQ(Rcg_ExportUPT(exchange_.c_str()), -1);  // no user files yet
  const std::uint16_t before = firstCode();
  // The shape must read as something else at first, or the later 0x8EA0 would not show that
  // teaching had any effect.
  ASSERT_NE(before, 0x8EA0);
  std::int32_t index = -1;
  ASSERT_EQ(teach("\x8e\xa0", index), 1);
  EXPECT_EQ(firstCode(), 0x8EA0);

  // Exported before the removal, so the file still holds the pattern that the change below brings
  // back.
  ASSERT_EQ(Rcg_ExportUPT(exchange_.c_str()), 0);
  ASSERT_EQ(Rcg_RemoveUPT(index), 1);
  EXPECT_EQ(firstCode(), before);
  ASSERT_EQ(Rcg_ChangeUPT(0, nullptr, exchange_.c_str()), 1);
  EXPECT_TRUE(s_.open);
  EXPECT_EQ(firstCode(), 0x8EA0);
}

TEST_F(UserPatterns, AnEmptyExchangeFileIsAnEmptyUserDictionary) {
  open(false);
  const std::uint16_t before = firstCode();
  std::int32_t index = -1;
  ASSERT_EQ(teach("\x8e\xa0", index), 1);
  ASSERT_EQ(firstCode(), 0x8EA0);
  writeDictionaryFile(exchange_, {});
  ASSERT_EQ(Rcg_ChangeUPT(0, nullptr, exchange_.c_str()), 1);
  EXPECT_TRUE(s_.open);
  // The taught pattern is gone: the exchange replaces the user dictionary and does not add to it.
  EXPECT_EQ(firstCode(), before);
  EXPECT_TRUE(fileContents(paths_.userTemplates).empty());
  EXPECT_TRUE(fileContents(paths_.userIndex).empty());
  // Learning goes on from there, and its export comes back.
  ASSERT_EQ(teach("\x8e\xa0", index), 1);
  // Export returned -1 where no user files existed; here it succeeds, since teaching has started
  // from the emptied ones.
  ASSERT_EQ(Rcg_ExportUPT(exchange_.c_str()), 0);
  ASSERT_EQ(Rcg_ChangeUPT(0, nullptr, exchange_.c_str()), 1);
  EXPECT_EQ(firstCode(), 0x8EA0);
}

TEST_F(UserPatterns, AnExchangeFileThatDoesNotFitChangesNothing) {
  open(true);
  std::int32_t index = -1;
  ASSERT_EQ(teach("A", index), 1);
  ASSERT_EQ(Rcg_ExportUPT(exchange_.c_str()), 0);
  // Kept in memory, because the cases below overwrite the exchange file.
  const auto good = fileContents(exchange_);
  // An exchange from a set with more green clusters.
  brennick::LearnExchange foreign;
  ASSERT_EQ(brennick::parseLearnExchange(good, foreign), kRcgOk);
  // Overwrites the first link record only. The rest is as exported, so the refusal must come from
  // that link not fitting the open set.
  writeClusterLink(fixtureLink(9, 0, kLinkLearned), foreign.links.data());
  brennick::LearnExchange otherVersion;
  ASSERT_EQ(brennick::parseLearnExchange(good, otherVersion), kRcgOk);
  otherVersion.featureVersion += 1;

  struct Case {
    const char* what;
    std::vector<std::uint8_t> bytes;
  };
  const Case cases[] = {
      {"damaged", std::vector<std::uint8_t>(good.begin(), good.end() - 5)},
      {"from another set", brennick::serialiseLearnExchange(foreign)},
      {"of other feature code", brennick::serialiseLearnExchange(otherVersion)},
  };
  // Both the files and the set in memory are noted, since a refused exchange must leave each as it
  // was.
  const auto templatesBefore = fileContents(paths_.userTemplates);
  const auto indexBefore = fileContents(paths_.userIndex);
  const std::size_t learnedBefore = s_.learning.templates.size();
  const std::size_t linksBefore = s_.greenLinks.count();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    writeDictionaryFile(exchange_, c.bytes);
    EXPECT_EQ(Rcg_ChangeUPT(0, nullptr, exchange_.c_str()), 0);
    EXPECT_EQ(fileContents(paths_.userTemplates), templatesBefore);
    EXPECT_EQ(fileContents(paths_.userIndex), indexBefore);
    EXPECT_TRUE(s_.open);
    EXPECT_EQ(s_.learning.templates.size(), learnedBefore);
    EXPECT_EQ(s_.greenLinks.count(), linksBefore);
    // The pattern taught as "A" still wins, so the set is not just open but still uses what it
    // learned.
    EXPECT_EQ(firstCode(), 0x8260);
  }
  // A missing exchange file is refused in the same way as a bad one.
  std::filesystem::remove(exchange_);
  EXPECT_EQ(Rcg_ChangeUPT(0, nullptr, exchange_.c_str()), 0);
  EXPECT_EQ(fileContents(paths_.userTemplates), templatesBefore);
}

TEST(UserPatternPaths, FilesBesideTheExchangeAndInTheDataFolder) {
  // The folder, with its non-ASCII part, is kept as given, and the "_temp" of the exchange name
  // does not reach the names of the user files.
  const UserLearningPaths user = userLearningPathsBeside("/home/u/ユーザー/brevik10lrnInfo_temp.lin");
  EXPECT_EQ(user.templates, "/home/u/ユーザー/brevik10lrn.lin");
  EXPECT_EQ(user.index, "/home/u/ユーザー/brevik10lrnspl.lin");
  const std::int32_t numbers[] = {1, 12, 1234};
  const SystemLearningPaths sys = systemLearningPaths("/opt/quvel/share/quvel", numbers, 3);
  // Numbers are padded to three digits and longer ones written in full: 1 gives 001, 12 gives 012
  // and 1234 stays 1234.
  EXPECT_EQ(sys.templates, (std::vector<std::string>{"/opt/quvel/share/quvel/AppData/sysApp001.dat",
                                                      "/opt/quvel/share/quvel/AppData/sysApp012.dat",
                                                      "/opt/quvel/share/quvel/AppData/sysApp1234.dat"}));
  // An index file shares its number with the template file at the same position and differs only
  // in the extension.
  EXPECT_EQ(sys.index[1], "/opt/quvel/share/quvel/AppData/sysApp012.inx");
}

}  // namespace
}  // namespace quvel::kestrun
