#include "recog_jpn/box_reading_memo.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/brennick/char_kind.h"
#include "platform/brennick/common_state.h"
#include "recog_jpn/dictionary_set.h"
#include "recog_jpn/fixtures/test_picture.h"

namespace quvel::kestrun {
namespace {

// A small mark drawn at (x, y) of a fresh picture.
void drawMark(test::TestPicture& p, std::int32_t x, std::int32_t y) {
  p.fill(x, y, 9, 2);
  p.fill(x + 4, y, 2, 13);
  p.set(x + 1, y + 12);
}

TEST(BoxPixelHash, FollowsThePixelsInsideTheBoxWhereverTheBoxLies) {
  test::TestPicture a(80, 40), b(80, 40);
  drawMark(a, 3, 5);
  drawMark(b, 45, 20);  // another byte phase and row
  const std::uint64_t hashA = boxPixelHash(a.record, 3, 5, 9, 13, 0);
  EXPECT_EQ(boxPixelHash(b.record, 45, 20, 9, 13, 0), hashA);
  EXPECT_EQ(boxPixelHash(b.record, 45, 20, 9, 13, 1), boxPixelHash(a.record, 3, 5, 9, 13, 1));
  EXPECT_NE(boxPixelHash(a.record, 3, 5, 9, 13, 1), hashA);  // the second hash is another

  b.fill(30, 0, 14, 40);   // ink left of the box, in its first byte
  b.fill(55, 18, 20, 22);  // and right of it and below, in its last byte
  EXPECT_EQ(boxPixelHash(b.record, 45, 20, 9, 13, 0), hashA);

  struct Case {
    const char* what;
    std::int32_t x, y, width, height;
  };
  const Case others[] = {{"wider", 3, 5, 10, 13}, {"taller", 3, 5, 9, 14}, {"shifted", 2, 5, 9, 13},
                         {"shorter", 3, 5, 9, 12}, {"narrower", 3, 5, 8, 13}};
  for (const Case& c : others) EXPECT_NE(boxPixelHash(a.record, c.x, c.y, c.width, c.height, 0), hashA) << c.what;
  a.set(7, 17, false);  // one pixel of the mark
  EXPECT_NE(boxPixelHash(a.record, 3, 5, 9, 13, 0), hashA);
}

TEST(BoxPixelHash, TellsAPatternFromTheSamePatternOneColumnOver) {
  // The same byte value under the box's mask at two bit phases holds two
  // patterns.
  test::TestPicture a(32, 4), b(32, 4);
  a.set(1, 0);  // box at x = 0: its second pixel
  b.set(9, 0);  // box at x = 9: its first pixel; the same bit of its byte
  EXPECT_NE(boxPixelHash(a.record, 0, 0, 7, 1, 0), boxPixelHash(b.record, 9, 0, 7, 1, 0));
  b.set(9, 0, false);
  b.set(10, 0);  // now its second pixel
  EXPECT_EQ(boxPixelHash(a.record, 0, 0, 7, 1, 0), boxPixelHash(b.record, 9, 0, 7, 1, 0));
}

TEST(BoxPixelHash, BothHashesInOnePassAreTheTwoSeeds) {
  test::TestPicture p(80, 40);
  drawMark(p, 3, 5);
  drawMark(p, 45, 20);
  p.fill(60, 0, 20, 40);
  struct Case {
    std::int32_t x, y, width, height;
  };
  // Byte phases 0 to 7, widths within one byte, across bytes and past eight
  // bytes (a row of more than one word), a single pixel, the whole picture.
  const Case boxes[] = {{0, 0, 1, 1},  {3, 5, 9, 13},  {45, 20, 9, 13}, {7, 2, 8, 30}, {1, 0, 70, 40},
                        {0, 0, 80, 40}, {62, 3, 17, 1}, {40, 10, 64 - 40 + 1, 5}};
  for (const Case& c : boxes) {
    const BoxPixelHashes both = boxPixelHashes(p.record, c.x, c.y, c.width, c.height);
    EXPECT_EQ(both.first, boxPixelHash(p.record, c.x, c.y, c.width, c.height, 0)) << c.x << "," << c.y;
    EXPECT_EQ(both.second, boxPixelHash(p.record, c.x, c.y, c.width, c.height, 1)) << c.x << "," << c.y;
  }
}

TEST(BoxReading, WritesBackOnlyTheFieldsTheReadingWrote) {
  Recg read{};
  for (int k = 0; k < kRecgCandidates; ++k) {
    read.codes[k] = static_cast<std::uint16_t>(0x8200 + k);
    read.distances[k] = static_cast<std::uint16_t>(100 + k);
    read.flags[k] = 1;
    read.confidence[k] = static_cast<std::uint8_t>(k);
  }
  read.candidateCount = 8;
  read.learned = 1;
  const BoxReading reading = boxReadingOf(read, BoxReadingExtent{8, 7, false});

  Recg other{};
  for (int k = 0; k < kRecgCandidates; ++k) {
    other.codes[k] = 0x1111;
    other.distances[k] = 0x2222;
    other.flags[k] = 9;
    other.confidence[k] = 0x55;
  }
  other.learned = 7;
  applyBoxReading(reading, other);
  for (int k = 0; k < kRecgCandidates; ++k) {
    EXPECT_EQ(other.codes[k], k < 8 ? 0x8200 + k : 0x1111) << k;
    EXPECT_EQ(other.distances[k], k < 8 ? 100 + k : 0x2222) << k;
    EXPECT_EQ(other.flags[k], k < 7 ? 1 : 9) << k;
    EXPECT_EQ(other.confidence[k], k) << k;  // always written
  }
  EXPECT_EQ(other.candidateCount, 8);
  EXPECT_EQ(other.learned, 7);
}

TEST(BoxReadingMemo, FindsByTheWholeKeyAndEmptiesWhenFull) {
  BoxReadingMemo memo;
  Recg r{};
  r.candidateCount = 3;
  const BoxReading reading = boxReadingOf(r, BoxReadingExtent{});
  memo.keep({1, 2, 3}, reading);
  ASSERT_NE(memo.find({1, 2, 3}), nullptr);
  EXPECT_EQ(memo.find({1, 2, 3})->candidateCount, 3);
  EXPECT_EQ(memo.find({1, 2, 4}), nullptr);
  EXPECT_EQ(memo.find({1, 9, 3}), nullptr);
  for (std::uint64_t i = 0; memo.size() < BoxReadingMemo::kCapacity; ++i) memo.keep({i + 10, 0, 0}, reading);
  memo.keep({5, 5, 5}, reading);
  EXPECT_EQ(memo.size(), 1u);
  EXPECT_NE(memo.find({5, 5, 5}), nullptr);
}

TEST(BoxFeatureMemo, KeepsABoxAfreshAndDropsTheBoxesNotAskedForAGeneration) {
  BoxFeatureMemo memo;
  BoxFeatures& kept = memo.keep({1, 2, 0});
  kept.fineMade = true;
  kept.projection = {1.0f, 2.0f};
  kept.offers.coarseKept = true;
  kept.offers.fine = {{3, 40.0f}, {4, 50.0f}};
  memo.countOffers(0, offerCount(kept.offers));
  EXPECT_EQ(memo.offerRoom(), BoxFeatureMemo::kOfferCapacity - 2);
  // Found by the whole key only: the same pixels at another zoom level, or
  // under another second hash, are other boxes.
  EXPECT_EQ(memo.find({1, 2, 0}), &kept);
  EXPECT_EQ(memo.find({1, 2, 1}), nullptr);
  EXPECT_EQ(memo.find({1, 3, 0}), nullptr);

  // A box kept again starts empty: nothing of its earlier features or
  // offers is served, and its offers give their room back.
  BoxFeatures& again = memo.keep({1, 2, 0});
  EXPECT_FALSE(again.fineMade);
  EXPECT_TRUE(again.projection.empty());
  EXPECT_FALSE(again.offers.coarseKept);
  EXPECT_EQ(offerCount(again.offers), 0u);
  EXPECT_EQ(memo.offerRoom(), BoxFeatureMemo::kOfferCapacity);

  // A full generation becomes the older one; a box asked for there moves
  // to the newer one, with its record and its offers.
  again.offers.fine = {{5, 60.0f}};
  memo.countOffers(0, 1);
  const std::uint64_t n = BoxFeatureMemo::kGeneration;
  for (std::uint64_t i = 0; i + 1 < n; ++i) memo.keep({i + 10, 0, 0});
  ASSERT_EQ(memo.size(), n);
  memo.keep({5, 5, 5});  // the first generation is full: it becomes the older
  EXPECT_EQ(memo.size(), n + 1);
  EXPECT_EQ(memo.find({1, 2, 0}), &again);
  EXPECT_EQ(memo.offerRoom(), BoxFeatureMemo::kOfferCapacity - 1);
  for (std::uint64_t i = 0; i + 2 < n; ++i) memo.keep({i + 10, 1, 0});
  memo.keep({6, 6, 6});  // the second is full: the first is dropped
  EXPECT_EQ(memo.size(), n + 1);
  EXPECT_EQ(memo.find({10, 0, 0}), nullptr);
  EXPECT_EQ(memo.find({1, 2, 0}), &again);
  EXPECT_NE(memo.find({5, 5, 5}), nullptr);
  EXPECT_EQ(memo.offerRoom(), BoxFeatureMemo::kOfferCapacity - 1);
  memo.clear();
  EXPECT_EQ(memo.size(), 0u);
  EXPECT_EQ(memo.offerRoom(), BoxFeatureMemo::kOfferCapacity);
}

TEST(KindMapFingerprint, FollowsTheMapsBuildsAndDirectWritesAfterForgetting) {
  ASSERT_EQ(setRecogCharKind(kKindAll, 0), 1);
  std::uint8_t* map = getRcgAttrtbl();
  ASSERT_NE(map, nullptr);
  DictionarySet set;
  KindMapPrints& prints = set.kindMapPrints;
  const std::uint64_t all = prints.fingerprint(map);
  EXPECT_EQ(prints.fingerprint(map), all);

  // Rebuilt in place with other codes: another fingerprint.
  ASSERT_EQ(setRecogCharKind(kKindKanji, 0), 1);
  ASSERT_EQ(getRcgAttrtbl(), map);
  const std::uint64_t kanji = prints.fingerprint(map);
  EXPECT_NE(kanji, all);

  // Another map of the same codes at another address: the same fingerprint.
  std::vector<std::uint8_t> copy(map, map + 65536);
  EXPECT_EQ(prints.fingerprint(copy.data()), kanji);

  // A direct write is seen once the set's memos are emptied.
  map[0x82A0] = map[0x82A0] != 0 ? 0 : 1;
  forgetBoxReadings(set);
  EXPECT_NE(prints.fingerprint(map), kanji);
  ASSERT_EQ(setRecogCharKind(kKindAll, 0), 1);
  EXPECT_EQ(prints.fingerprint(map), all);
}

TEST(ForgetBoxReadings, EmptiesTheSetsReadingsAndFeatures) {
  DictionarySet set;
  set.boxReadings.keep({1, 2, 3}, boxReadingOf(Recg{}, BoxReadingExtent{}));
  set.boxFeatures.keep({1, 2, 0}).status = 1;
  forgetBoxReadings(set);
  EXPECT_EQ(set.boxReadings.find({1, 2, 3}), nullptr);
  EXPECT_EQ(set.boxFeatures.find({1, 2, 0}), nullptr);
}

}  // namespace
}  // namespace quvel::kestrun
