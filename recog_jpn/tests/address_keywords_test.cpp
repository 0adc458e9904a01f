/*
 * Builds small circular lists of recognised boxes by hand and checks which address keyword id is
 * read from a box's candidates and the boxes after it. The list's sentinel marks where matching
 * must stop. A last test loads a fixture dictionary from a temporary folder and checks the rank
 * pair written for an id.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <initializer_list>
#include <vector>

#include "classify/fixtures/fixture_dictionary.h"
#include "records/records.h"
#include "recog_jpn/address_keywords.h"
#include "recog_jpn/fixtures/fixture_set.h"
#include "recog_jpn/kestrun.h"

namespace quvel::kestrun {
namespace {

// kEye is the code right after kMe. A follower box holding only kEye must not complete the keyword
// that kCho starts, while {kEye, kMe} does.
constexpr std::uint16_t kCity = 0x8E73, kCloth = 0x8BD0, kTown = 0x92AC, kVillage = 0x91BA, kCho = 0x929A,
                        kMe = 0x96DA, kEye = 0x96DA + 1, kKen = 0x8CA7;

// A circular list of boxes through a sentinel, one box per candidate list.
class BoxList {
 public:
  // boxes_ gets its full size first because the links are raw pointers into it, and growing it
  // later would leave them dangling. A candidate list must fit the record's codes array.
  explicit BoxList(std::initializer_list<std::vector<std::uint16_t>> boxes) : boxes_(boxes.size()) {
    Recg* prev = &head_;
    std::size_t i = 0;
    for (const auto& codes : boxes) {
      Recg& b = boxes_[i++];
      for (std::size_t j = 0; j < codes.size(); ++j) b.codes[j] = codes[j];
      b.candidateCount = static_cast<std::int16_t>(codes.size());
      b.prev = prev;
      prev->next = &b;
      prev = &b;
    }
    prev->next = &head_;
    head_.prev = prev;
  }
  // A copy's links would still point into the source's boxes and sentinel.
  BoxList(const BoxList&) = delete;
  BoxList& operator=(const BoxList&) = delete;
  const Recg* box(std::size_t i) const { return &boxes_[i]; }
  const Recg* head() const { return &head_; }
  int id(std::size_t i = 0) const { return getAddressKeywordID(box(i), nullptr, head()); }

 private:
  Recg head_{};
  std::vector<Recg> boxes_;
};

TEST(AddressKeywords, KeywordOfABoxAndItsFollowers) {
  EXPECT_EQ(BoxList({{kCloth, kKen + 2, kCity}}).id(), 4) << "third candidate decides";
  EXPECT_EQ(BoxList({{kCho}, {kEye, kMe}}).id(), 9);
  EXPECT_EQ(BoxList({{kCho}}).id(), -1) << "丁 at the end of the list";
  EXPECT_EQ(BoxList({{kCho}, {kEye}}).id(), -1);
  EXPECT_EQ(BoxList({{kCho, kTown}, {kEye}}).id(), 7) << "丁 fails, the next candidate reads 町";
  EXPECT_EQ(BoxList({{kVillage, kTown}}).id(), 8) << "the earlier candidate decides";
  EXPECT_EQ(BoxList({{kTown, kVillage}}).id(), 7);
  EXPECT_EQ(BoxList({{}}).id(), -1);
  EXPECT_EQ(getAddressKeywordID(nullptr, nullptr, nullptr), -1);
  // A count above the record's room reads only the candidates it holds.
  BoxList many({{kCloth}});
  // The cast is valid because the boxes themselves are not const; only the accessor is.
  const_cast<Recg*>(many.box(0))->candidateCount = 300;
  EXPECT_EQ(many.id(), -1);
}

TEST(AddressKeywords, TailMatchStopsAtTheHead) {
  const BoxList list({{kCho}, {kMe}});
  EXPECT_EQ(matchKeywordTail(9, 1, list.box(1), list.head()), 1);
  // Keyword 9 has two characters, so from position 2 nothing is left to match and the head is
  // accepted.
  EXPECT_EQ(matchKeywordTail(9, 2, list.head(), list.head()), 1);
  // Here one character is still due, but the list has ended.
  EXPECT_EQ(matchKeywordTail(9, 1, list.head(), list.head()), 0);
  EXPECT_EQ(matchKeywordTail(10, 1, list.box(1), list.head()), 0);
}

TEST(AddressKeywords, RanksAfterInitialisation) {
  // The 0xEE filler makes an unwanted write visible.
  std::array<std::uint8_t, 2> out = {0xEE, 0xEE};
  wendrill::testing::TempFolder folder;
  const DictionarySetPaths paths(folder.prefix());
  testing::writeFixtureSet(paths, testing::smallFixtureSet());
  ASSERT_EQ(RecogDataInitialize(paths.templates.c_str(), paths.fine.c_str()), kRcgOk);
  getKeywordRank(5, out.data());
  EXPECT_EQ(out, (std::array<std::uint8_t, 2>{5, 4}));
  getKeywordRank(9, out.data());
  EXPECT_EQ(out, (std::array<std::uint8_t, 2>{1, 1}));
  // Outside the table nothing is written.
  out = {0xEE, 0xEE};
  for (std::int32_t id : {-1, 10, 0x7FFFFFFF}) getKeywordRank(id, out.data());
  EXPECT_EQ(out, (std::array<std::uint8_t, 2>{0xEE, 0xEE}));
  // Id 0 is in range, so this call exercises only the null output.
  getKeywordRank(0, nullptr);
  closeRecogDic();
}

}  // namespace
}  // namespace quvel::kestrun
