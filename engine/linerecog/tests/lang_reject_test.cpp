/*
 * Checks the dictionary of character frequencies, pair counts and triple counts, and the marking
 * of unlikely characters in a recognised line that relies on it. Each test alters a small table
 * set, turns it into bytes and loads it through a temporary file or parses it from memory. The
 * marking tests then build a line of single-candidate boxes, run the marker and read the mark bits
 * back as a string of 0s and 1s. The loaded dictionary and the reject mode are shared by the whole
 * process, so a marking test must load the tables and set the mode before it calls the marker.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/layout/fixtures/region_model_fixture.h"
#include "engine/layout/measures/recognition_switches.h"
#include "engine/linerecog/fixtures/lang_reject_fixture.h"
#include "engine/linerecog/fixtures/test_lines.h"
#include "engine/linerecog/lang_reject_dictionary.h"
#include "engine/linerecog/lang_reject_format.h"
#include "engine/linerecog/lang_reject_marks.h"
#include "records/recg_list.h"
#include "platform/alloc/alloc.h"

namespace dorvane {
namespace {

using namespace dorvane::testing;
using regiontest::TempFolder;
using Bytes = std::vector<std::uint8_t>;

// kUnlisted has no entry in the small dictionary: its index reads back as kLangRejectNoIndex and
// its frequency as 0.
constexpr std::uint16_t kSpace = 0x8140, kUnlisted = 0x88A0;

// gtest builds a new fixture for each test, so changes to content_ stay within one test. The
// loaded tables and the reject mode live outside the fixture, which is why the destructor resets
// both.
class LangRejectDic : public ::testing::Test {
 protected:
  ~LangRejectDic() override {
    freeLangRejectDic();
    SetRejectoutRecog(0);
  }
  // Writes `bytes` as the dictionary file and loads it.
  int load(const Bytes& bytes) {
    // The same file name is rewritten on each call, so a test can load several variants in turn.
    folder_.write("LangRjct.dic", bytes);
    return loadLangRejectDic(path().c_str());
  }
  int load(const LangRejectContent& c) { return load(langRejectBytes(c)); }
  std::string path() const { return folder_.file("LangRjct.dic"); }

  TempFolder folder_;
  LangRejectContent content_ = smallLangRejectContent();
};

TEST_F(LangRejectDic, WritesAndLoadsTheTables) {
  fixtureFrequency(content_, kRjHon) = 7;
  // Counts read where they lie in the file: negative and four-byte values.
  fixtureBigram(content_, kRjI, kRjNichi) = -7;
  // Group 3, position 1. The value fills all four bytes, so a narrower read would lose part of it.
  fixtureTrigram(content_, 3, 1, kRjMaru, kRjMaru, kRjMaru) = 0x12345678;
  std::string error;
  ASSERT_TRUE(writeLangRejectDic(path(), content_, error)) << error;
  ASSERT_EQ(loadLangRejectDic(path().c_str()), kLangRejectOk);
  const LangRejectTables& t = loadedLangRejectDic();
  ASSERT_TRUE(t.loaded());
  EXPECT_EQ(t.codeIndex[kRjU], 2);
  EXPECT_EQ(t.codeIndex[kRjMaru], 8);
  EXPECT_EQ(t.codeIndex[kUnlisted], kLangRejectNoIndex);
  EXPECT_EQ(t.frequency[kRjHon], 7);
  EXPECT_EQ(t.frequency[kUnlisted], 0);
  // Nine listed codes give a 9 by 9 pair table.
  EXPECT_EQ(t.rows * t.columns, 81);
  EXPECT_EQ(t.groupSizes, (std::array<std::int32_t, 4>{3, 1, 1, 1}));
  EXPECT_EQ(t.trigrams[0][2].size(), 9u * 9u * 9u);
  EXPECT_EQ(t.trigrams[3][0].size(), 7u * 7u * 7u);
  // The pair table is stored by rows: the first character's index times the column count, plus the
  // second character's index.
  EXPECT_EQ(t.bigram[static_cast<std::size_t>(fixtureIndex(kRjI) * t.columns + fixtureIndex(kRjNichi))], -7);
  // A pair the test did not touch keeps the fixture's default count of 50; untouched triples hold
  // 1000.
  EXPECT_EQ(t.bigram[0], 50);
  EXPECT_EQ(t.trigrams[3][1][0], 0x12345678);  // 。 is the first of its group's class
  EXPECT_EQ(t.trigrams[3][1][t.trigrams[3][1].size() - 1], 1000);
  EXPECT_EQ(freeLangRejectDic(), 1);
  EXPECT_FALSE(loadedLangRejectDic().loaded());
}

TEST_F(LangRejectDic, RefusesWhatTheLayoutDoesNotAllow) {
  using Change = std::function<void(LangRejectContent&)>;
  struct Case {
    const char* name;
    Change change;
  };
  // Each change breaks one rule of a valid set. Indices run from 0 to 8 and a class range includes
  // its last index, so 9 is the first value out of range. With 8 rows the table is cut to 72
  // values, so its size still agrees with rows times columns and the fault is having fewer rows
  // than the 9 codes.
  const Case cases[] = {
      {"version 1", [](LangRejectContent& c) { c.version = 1; }},
      {"group count 3", [](LangRejectContent& c) { c.groupCount = 3; }},
      {"bigram one row short", [](LangRejectContent& c) { c.bigram.resize(c.bigram.size() - 9); }},
      {"bigram rows below N", [](LangRejectContent& c) { c.rows = 8, c.bigram.resize(72); }},
      {"index at N", [](LangRejectContent& c) { c.entries[3].index = 9; }},
      {"negative index", [](LangRejectContent& c) { c.entries[0].index = -1; }},
      {"five classes", [](LangRejectContent& c) { c.classes.pop_back(); }},
      {"range past N", [](LangRejectContent& c) { c.classes[5].last = 9; }},
      {"range before its first", [](LangRejectContent& c) { c.classes[2] = {5, 4}; }},
      {"class byte outside its range", [](LangRejectContent& c) { c.classOf[4] = 1; }},
      {"class byte above C", [](LangRejectContent& c) { c.classOf[8] = 6; }},
      {"group size not its class's", [](LangRejectContent& c) { c.groupSizes[0] = 2; }},
      {"trigram table short", [](LangRejectContent& c) { c.trigrams[3][2].pop_back(); }},
      {"trailing value", [](LangRejectContent& c) { c.trigrams[3][2].push_back(0); }},
      {"no entries", [](LangRejectContent& c) { c.entries.clear(); }},
  };
  for (const Case& c : cases) {
    // A good set is loaded first, so the check below proves that a refused file also drops the
    // tables that were loaded before it.
    ASSERT_EQ(load(content_), kLangRejectOk) << c.name;
    LangRejectContent bad = content_;
    c.change(bad);
    EXPECT_EQ(load(bad), kLangRejectBadFile) << c.name;
    EXPECT_FALSE(loadedLangRejectDic().loaded()) << c.name;
    std::string error;
    // The writer must refuse the same contents as the loader, and leave no file behind.
    EXPECT_FALSE(writeLangRejectDic(folder_.file("written.dic"), bad, error)) << c.name;
    EXPECT_FALSE(std::filesystem::exists(folder_.file("written.dic"))) << c.name;
  }
  Bytes bytes = langRejectBytes(content_);
  bytes[0] = 'l';
  EXPECT_EQ(load(bytes), kLangRejectBadFile);
  bytes = langRejectBytes(content_);
  // Cut files are refused at several lengths, from empty to one byte short of whole.
  for (std::size_t size : {std::size_t{0}, std::size_t{21}, std::size_t{30}, bytes.size() / 2, bytes.size() - 1})
    EXPECT_EQ(load(Bytes(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(size))), kLangRejectBadFile)
        << size;
  // A file above the size limit is refused before its counts are read.
  folder_.write("LangRjct.dic", langRejectBytes(content_));
  std::filesystem::resize_file(path(), kLangRejectMaxFileBytes + 1);
  EXPECT_EQ(loadLangRejectDic(path().c_str()), kLangRejectBadFile);
  EXPECT_EQ(loadLangRejectDic(folder_.file("missing.dic").c_str()), kLangRejectCannotOpen);
  // A folder has to report the same result as a missing file, although on Linux fopen can succeed
  // on a folder and only the read fails.
  EXPECT_EQ(loadLangRejectDic(folder_.path().c_str()), kLangRejectCannotOpen);
  EXPECT_EQ(loadLangRejectDic(nullptr), kLangRejectCannotOpen);
}

TEST_F(LangRejectDic, TablesParsedFromMemoryOutliveTheBytes) {
  fixtureBigram(content_, kRjA, kRjA) = 99;
  LangRejectTables tables;
  {
    // The bytes are freed at the end of this block, so tables that still pointed into them would
    // dangle in the checks below.
    const Bytes bytes = langRejectBytes(content_);
    ASSERT_EQ(parseLangRejectDic(bytes, tables), kLangRejectOk);
  }
  const Bytes junk(langRejectBytes(content_).size(), 0xEE);  // likely to reuse the freed block
  // Index times (columns + 1) is the diagonal cell, the pair of a character with itself.
  EXPECT_EQ(tables.bigram[static_cast<std::size_t>(fixtureIndex(kRjA) * (tables.columns + 1))], 99);
  LangRejectTables moved = std::move(tables);
  EXPECT_EQ(moved.trigrams[0][0][0], 1000);
  EXPECT_EQ(junk[0], 0xEE);
}

TEST_F(LangRejectDic, OutOfMemoryLeavesNothingLoaded) {
  folder_.write("LangRjct.dic", langRejectBytes(content_));
  // Fails the first allocation, then the second and so on, until the load succeeds because nth
  // lies beyond the allocations it makes.
  for (unsigned long nth = 1;; ++nth) {
    int result;
    {
      // The guard covers just the load and ends before the result is checked.
      quvel::alloc::FailNthAllocation fail(nth);
      result = loadLangRejectDic(path().c_str());
    }
    if (result == kLangRejectOk) break;
    ASSERT_EQ(result, kLangRejectNoMemory) << nth;
    EXPECT_FALSE(loadedLangRejectDic().loaded()) << nth;
    // Stops the loop if the load keeps failing.
    ASSERT_LT(nth, 100u);
  }
}

// A field of one line whose chosen list reads `codes`.
class ChosenLine {
 public:
  explicit ChosenLine(std::initializer_list<std::uint16_t> codes) {
    // The line gets no work boxes; the marker is given its characters through the chosen list.
    line_ = field_.addLine({0, 0, 400, 39}, {});
    for (std::uint16_t code : codes) {
      Recg* box = createRecg(&line_->chosen);
      box->codes[0] = code;
      box->candidateCount = 1;
    }
  }
  Fld* field() const { return field_.get(); }
  // "1" for each marked character, "0" for the others.
  std::string marks() const {
    std::string s;
    // The list is circular with a head that holds no character, so the walk starts after the head
    // and ends on reaching it again.
    for (const Recg* r = line_->chosen->next; r != line_->chosen; r = r->next)
      s += (r->confidence[0] & kUnlikelyCharMark) != 0 ? '1' : '0';
    return s;
  }

 private:
  TestField field_;
  TextLine* line_;
};

TEST_F(LangRejectDic, MarksByBigramsAndTrigrams) {
  struct Case {
    const char* name;
    std::function<void(LangRejectContent&)> change;
    std::initializer_list<std::uint16_t> line;
    const char* marks;
  };
  // The second number given to fixtureTrigram is how many characters follow the judged one: 2
  // judges the first of the triple, 1 the middle, 0 the last. A rare pair is blamed on the
  // character outside the other pair: with A-I at 9 and I-U at 50, A is marked, but with I-U at 10
  // nothing is. The expected strings fix the limits from both sides, such as 99 against 100 for
  // hiragana and 74 against 75 for katakana.
  const Case cases[] = {
      {"nothing rare", [](LangRejectContent&) {}, {kRjA, kRjI, kRjU, kRjNichi, kRjMaru}, "00000"},
      {"rare first pair marks x", [](LangRejectContent& c) { fixtureBigram(c, kRjA, kRjI) = 9; }, {kRjA, kRjI, kRjU}, "100"},
      {"rare first pair next to a pair seen 10 times",
       [](LangRejectContent& c) { fixtureBigram(c, kRjA, kRjI) = 9, fixtureBigram(c, kRjI, kRjU) = 10; },
       {kRjA, kRjI, kRjU}, "000"},
      {"rare last pair marks z", [](LangRejectContent& c) { fixtureBigram(c, kRjI, kRjU) = 0; }, {kRjA, kRjI, kRjU}, "001"},
      {"two characters are never examined", [](LangRejectContent& c) { fixtureBigram(c, kRjA, kRjI) = 0; }, {kRjA, kRjI}, "00"},
      {"a rare character is never marked",
       [](LangRejectContent& c) { fixtureBigram(c, kRjA, kRjI) = 0, fixtureFrequency(c, kRjA) = 4; }, {kRjA, kRjI, kRjU}, "000"},
      {"full-width space in the window", [](LangRejectContent& c) { fixtureBigram(c, kRjA, kRjI) = 0; },
       {kRjA, kRjI, kSpace}, "000"},
      {"unlisted code in the window", [](LangRejectContent& c) { fixtureBigram(c, kRjA, kRjI) = 0; },
       {kRjA, kRjI, kUnlisted}, "000"},
      {"hiragana trigram below 100 marks x", [](LangRejectContent& c) { fixtureTrigram(c, 0, 2, kRjA, kRjI, kRjU) = 99; },
       {kRjA, kRjI, kRjU}, "100"},
      {"hiragana trigram of 100", [](LangRejectContent& c) { fixtureTrigram(c, 0, 2, kRjA, kRjI, kRjU) = 100; },
       {kRjA, kRjI, kRjU}, "000"},
      {"trigram needs the next pair above 30",
       [](LangRejectContent& c) { fixtureTrigram(c, 0, 2, kRjA, kRjI, kRjU) = 0, fixtureBigram(c, kRjI, kRjU) = 30; },
       {kRjA, kRjI, kRjU}, "000"},
      {"katakana trigram below 75 marks z",
       [](LangRejectContent& c) { fixtureTrigram(c, 1, 0, kRjA, kRjI, kRjKataA) = 74; }, {kRjA, kRjI, kRjKataA}, "001"},
      {"katakana trigram of 75", [](LangRejectContent& c) { fixtureTrigram(c, 1, 0, kRjA, kRjI, kRjKataA) = 75; },
       {kRjA, kRjI, kRjKataA}, "000"},
      {"digit and punctuation groups",
       [](LangRejectContent& c) {
         // The window One-A-I marks the digit as its first character and the next window,
         // A-I-Maru, marks the full stop as its last, which gives 1001.
         fixtureTrigram(c, 2, 2, kRjOne, kRjA, kRjI) = 0;
         fixtureTrigram(c, 3, 0, kRjA, kRjI, kRjMaru) = 0;
       },
       {kRjOne, kRjA, kRjI, kRjMaru}, "1001"},
      {"kanji have no trigram group", [](LangRejectContent& c) { c.trigrams[0][2].assign(c.trigrams[0][2].size(), 0); },
       {kRjNichi, kRjHon, kRjNichi}, "000"},
      {"middle trigram from the third window",
       [](LangRejectContent& c) { fixtureTrigram(c, 0, 1, kRjI, kRjU, kRjA) = 0; }, {kRjA, kRjI, kRjU, kRjA, kRjI}, "00100"},
      {"middle trigram needs its two predecessors",
       [](LangRejectContent& c) { fixtureTrigram(c, 0, 1, kRjI, kRjU, kRjA) = 0; }, {kSpace, kRjI, kRjU, kRjA, kRjI}, "00000"},
  };
  SetRejectoutRecog(2);
  for (const Case& c : cases) {
    // Changes go into a copy, so no case inherits the rare pairs of the one before.
    LangRejectContent changed = content_;
    c.change(changed);
    ASSERT_EQ(load(changed), kLangRejectOk) << c.name;
    ChosenLine line(c.line);
    // The return value is 0 whether or not characters were marked; the result is in the mark bits.
    EXPECT_EQ(markUnlikelyChars(line.field()), 0);
    EXPECT_EQ(line.marks(), c.marks) << c.name;
  }
}

TEST_F(LangRejectDic, MarksOnlyInModeTwoWithADictionary) {
  // In mode 2 this pair would mark the first character, so the zeros below come from the mode or
  // from the freed dictionary.
  fixtureBigram(content_, kRjA, kRjI) = 0;
  ASSERT_EQ(load(content_), kLangRejectOk);
  for (unsigned mode : {0u, 1u}) {
    SetRejectoutRecog(mode);
    ChosenLine line({kRjA, kRjI, kRjU});
    markUnlikelyChars(line.field());
    EXPECT_EQ(line.marks(), "000") << mode;
  }
  SetRejectoutRecog(2);
  freeLangRejectDic();
  ChosenLine line({kRjA, kRjI, kRjU});
  markUnlikelyChars(line.field());
  EXPECT_EQ(line.marks(), "000");
  // A null field is accepted and also gives 0.
  EXPECT_EQ(markUnlikelyChars(nullptr), 0);
}

}  // namespace
}  // namespace dorvane
