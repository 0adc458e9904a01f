/*
 * Builds small dictionary images, serialises them and checks which ones the two context dictionary
 * readers accept. A test passes an image, or bytes it has altered itself, to the fixture, which
 * runs both readers, requires them to agree and returns their shared result code. The tables
 * converted from the bytes stay in the fixture, so a test can inspect them after the call. The
 * refusal tests damage a valid image or its bytes, then expect the bad-file code and, in most
 * cases, an empty index.
 */
#include "recog_jpn/context_dictionary.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <functional>

#include "classify/fixtures/fixture_dictionary.h"
#include "recog_jpn/kestrun.h"
#include "recog_jpn/fixtures/fixture_set.h"

namespace quvel::kestrun {
namespace {

// The four-iterator std::equal also returns false when the lengths differ. Records are compared as
// raw bytes, so any padding inside T counts as well.
template <typename T>
bool sameRecords(std::span<const T> a, std::span<const T> b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const T& x, const T& y) {
    return std::memcmp(&x, &y, sizeof(T)) == 0;
  });
}

// Compares all kMaxTrieLevels slots, not just those below the level counts, so a table left behind
// in an unused level shows up as a difference.
bool sameTables(const ContextDictionary& a, const ContextDictionary& b) {
  if (a.forwardLevelCount != b.forwardLevelCount || a.backwardLevelCount != b.backwardLevelCount) return false;
  for (int level = 0; level < kMaxTrieLevels; ++level)
    if (!sameRecords(a.forward[level], b.forward[level]) || !sameRecords(a.backward[level], b.backward[level]))
      return false;
  return sameRecords(a.index, b.index) && sameRecords(a.wordList, b.wordList) && sameRecords(a.words, b.words);
}

// Every case is read both ways: converted from bytes the caller keeps, and
// from a file whose tables are used where they lie. Both must give the
// same answer and the same tables.
class ContextDictionaryRead : public ::testing::Test {
 protected:
  std::int16_t parse(const ContextDictionaryImage& c) { return parseBytes(contextDictionaryBytes(c)); }
  // dictionary_ is reused from call to call while mapped starts fresh. After a refusal the
  // comparison therefore also proves that nothing from an earlier successful parse survives in
  // dictionary_.
  std::int16_t parseBytes(const std::vector<std::uint8_t>& bytes) {
    const std::int16_t parsed = parseContextDictionary(bytes, dictionary_);
    {
      // The inner scope closes the stream, so all bytes are written before the file is read back.
      // Truncation matters because successive cases in one test reuse the path, and a longer
      // earlier file would otherwise leave its tail.
      std::ofstream out(path_, std::ios::binary | std::ios::trunc);
      out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    ContextDictionary mapped;
    EXPECT_EQ(readContextDictionary(path_, mapped), parsed);
    EXPECT_TRUE(sameTables(mapped, dictionary_));
    return parsed;
  }
  ContextDictionaryImage fixture_ = testing::smallFixtureSet().context;
  ContextDictionary dictionary_;
  // Must stay declared before path_, whose initialiser calls folder_.prefix(); members are
  // initialised in declaration order.
  wendrill::testing::TempFolder folder_;
  std::string path_ = folder_.prefix() + "brevik10deepblue.lin";
};

TEST_F(ContextDictionaryRead, LoadsTheTriesAsStored) {
  ASSERT_EQ(parse(fixture_), kRcgOk);
  ASSERT_EQ(dictionary_.index.size(), 1u);
  EXPECT_EQ(dictionary_.index[0].code, 0x8341);
  EXPECT_EQ(dictionary_.index[0].forwardCount, 1);
  EXPECT_EQ(dictionary_.forwardLevelCount, 3);
  EXPECT_EQ(dictionary_.backwardLevelCount, 0);
  ASSERT_EQ(dictionary_.forward[1].size(), 2u);
  // Trie codes are compared as signed 16-bit values: 0x8345 becomes -31931, which the plain
  // literal 33605 would not equal.
  EXPECT_EQ(dictionary_.forward[1][1].code, static_cast<std::int16_t>(0x8345));
  // At a word end, start is a position in the word list: 1 leads to wordList[1], which holds 1,
  // and so to words[1] with length 3.
  EXPECT_EQ(dictionary_.forward[2][0].start, 1);
  EXPECT_EQ(dictionary_.wordList[1], 1u);
  ASSERT_EQ(dictionary_.words.size(), 2u);
  EXPECT_EQ(dictionary_.words[1].length, 3);
  EXPECT_EQ(dictionary_.words[1].flags(), 2);
}

// An index entry whose counts are all zero refers to no trie level, so it is valid without any. A
// nonzero count with no levels is refused, as a case further down shows.
TEST_F(ContextDictionaryRead, WithoutLevelsOnlyTheIndexAndWordsLoad) {
  ContextDictionaryImage c;
  c.index = {{0x8341, 0, 0, 0, 0, 0}};
  c.wordList = {0};
  c.words = {{1, {}}};
  ASSERT_EQ(parse(c), kRcgOk);
  EXPECT_EQ(dictionary_.forwardLevelCount, 0);
  EXPECT_EQ(dictionary_.backwardLevelCount, 0);
  EXPECT_TRUE(dictionary_.forward[0].empty());
  EXPECT_EQ(dictionary_.index.size(), 1u);
  EXPECT_EQ(dictionary_.words.size(), 1u);
}

TEST_F(ContextDictionaryRead, EveryCutFileIsShort) {
  const auto bytes = contextDictionaryBytes(fixture_);
  // Starts at 0, so the empty file is covered, and stops one byte short of the full length, which
  // would parse.
  for (std::size_t size = 0; size < bytes.size(); ++size) {
    const std::vector<std::uint8_t> cut(bytes.begin(), bytes.begin() + size);
    ASSERT_EQ(parseBytes(cut), kRcgBadFile) << size;
    ASSERT_TRUE(dictionary_.index.empty()) << size;
  }
}

TEST_F(ContextDictionaryRead, PointersOutsideTheFileAreRefused) {
  struct Case {
    const char* what;
    std::function<void(ContextDictionaryImage&)> change;
  };
  const Case cases[] = {
      {"21 forward levels", [](ContextDictionaryImage& c) { c.forward.resize(21); }},
      {"21 backward levels", [](ContextDictionaryImage& c) { c.backward.resize(21); }},
      {"index past the first level", [](ContextDictionaryImage& c) { c.index[0].forwardStart = 1; }},
      {"index count past the first level", [](ContextDictionaryImage& c) { c.index[0].forwardCount = 2; }},
      {"backward entry without backward levels", [](ContextDictionaryImage& c) { c.index[0].backwardCount = 1; }},
      {"children past the next level", [](ContextDictionaryImage& c) { c.forward[0][0].count = 3; }},
      {"negative child start", [](ContextDictionaryImage& c) { c.forward[1][1].start = -1; }},
      {"children below the last level",
       [](ContextDictionaryImage& c) {
         c.forward[2][0] = {static_cast<std::int16_t>(0x8346), 1, 0};
       }},
      {"negative child count", [](ContextDictionaryImage& c) { c.forward[0][0].count = -1; }},
      {"word end past the word list", [](ContextDictionaryImage& c) { c.forward[2][0].start = 2; }},
      {"word end with a positive count", [](ContextDictionaryImage& c) { c.forward[1][0].count = 1; }},
      {"word-list entry past the word table", [](ContextDictionaryImage& c) { c.wordList[1] = 2; }},
  };
  for (const auto& c : cases) {
    // A fresh copy for each case keeps one case's damage out of the next.
    ContextDictionaryImage f = fixture_;
    c.change(f);
    EXPECT_EQ(parse(f), kRcgBadFile) << c.what;
    EXPECT_TRUE(dictionary_.index.empty()) << c.what;
  }
}

TEST_F(ContextDictionaryRead, LevelCountsAreCheckedAsSigned) {
  auto bytes = contextDictionaryBytes(fixture_);
  // F sits after N and the index entries: make it -1.
  const std::size_t levelField = 4 + 16 * fixture_.index.size();
  bytes[levelField] = 0xFF;
  bytes[levelField + 1] = 0xFF;
  EXPECT_EQ(parseBytes(bytes), kRcgBadFile);
}

// Another file of the set read as the context dictionary: zero counts at
// the start parse as an empty dictionary, and bytes follow. Neither is
// taken.
TEST_F(ContextDictionaryRead, EmptyOrFollowedDictionariesAreRefused) {
  EXPECT_EQ(parse(ContextDictionaryImage{}), kRcgBadFile);
  EXPECT_EQ(parseBytes(std::vector<std::uint8_t>(65536, 0)), kRcgBadFile);
  auto bytes = contextDictionaryBytes(fixture_);
  // A single extra byte is enough for refusal: the data must end exactly where the last table
  // does.
  bytes.push_back(0);
  EXPECT_EQ(parseBytes(bytes), kRcgBadFile);
  EXPECT_TRUE(dictionary_.index.empty());
}

// A missing file is no dictionary.
TEST_F(ContextDictionaryRead, AMissingFileCannotBeOpened) {
  // Calls the reader directly because the fixture's parse helpers always write the file first.
  ContextDictionary read;
  EXPECT_EQ(readContextDictionary(folder_.prefix() + "none.lin", read), kRcgCannotOpen);
  EXPECT_TRUE(read.index.empty());
}

}  // namespace
}  // namespace quvel::kestrun
