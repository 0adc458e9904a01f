/*
 * Pins the byte layouts of the three pattern formats by serialising records, checking single bytes
 * at computed offsets and parsing the result back. Further cases shorten or alter valid blocks to
 * see them refused, cut code strings at the 20-byte limit, and compare ink boxes with expected
 * ones.
 */
#include "app/userpattern/pattern_records.h"

#include <gtest/gtest.h>

namespace quvel::app {
namespace {

// Sets the listed (x, y) pixels, each 0 to 63; the OR lets pixels that share a byte add up.
PatternImage imageWithInk(std::initializer_list<std::pair<int, int>> pixels) {
  PatternImage image{};
  for (auto [x, y] : pixels) image[static_cast<std::size_t>(y) * 8 + x / 8] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
  return image;
}

TEST(PatternRecords, RecordFieldsSitAtTheirOffsetsLittleEndian) {
  PatternRecord r;
  r.id = 0x1234;
  r.setCode("\x88\x9f");  // 亜
  r.enabled = 1;
  r.image = imageWithInk({{0, 0}, {63, 63}});
  const auto block = serialisePatternBlock({PatternRecord{}, r});
  ASSERT_EQ(block.size(), 2u + 2 * 536);
  EXPECT_EQ(block[0], 2);
  EXPECT_EQ(block[1], 0);
  // Skips the count and the empty first record, so the offsets below also prove the 536-byte
  // stride.
  const std::uint8_t* p = block.data() + 2 + 536;
  EXPECT_EQ(p[0], 0x34);
  EXPECT_EQ(p[1], 0x12);
  EXPECT_EQ(p[2], 0x88);
  EXPECT_EQ(p[3], 0x9f);
  EXPECT_EQ(p[4], 0);
  // The flag follows the 2-byte id and 20-byte code, at 22; the image starts at 24.
  EXPECT_EQ(p[22], 1);
  EXPECT_EQ(p[24], 0x80);
  // Pixel (63, 63) is in byte 24 + 63 * 8 + 7 = 535, bit 0x80 >> 7.
  EXPECT_EQ(p[535], 0x01);
  auto back = parsePatternBlock(block);
  ASSERT_TRUE(back);
  ASSERT_EQ(back->size(), 2u);
  EXPECT_EQ((*back)[1].codeString(), "\x88\x9f");
  EXPECT_EQ((*back)[1].image, r.image);
}

TEST(PatternRecords, ReadersRefuseCountsTheBytesDoNotHold) {
  auto block = serialisePatternBlock({PatternRecord{}, PatternRecord{}});
  // The count still says 2, but 1073 of the 1074 bytes remain.
  block.pop_back();
  EXPECT_FALSE(parsePatternBlock(block));
  EXPECT_FALSE(parsePatternBlock(std::vector<std::uint8_t>{1}));
  EXPECT_TRUE(parsePatternBlock(std::vector<std::uint8_t>{0, 0}));

  auto old = serialiseOldPatternBlock({OldPatternRecord{}});
  old.pop_back();
  EXPECT_FALSE(parseOldPatternBlock(old));

  auto flat = serialiseFlatPatternFile({FlatPatternRecord{}});
  EXPECT_TRUE(parseFlatPatternFile(flat));
  flat.pop_back();
  EXPECT_FALSE(parseFlatPatternFile(flat));
  // Header and zero count alone, so only the changed tag can cause the refusal.
  flat = serialiseFlatPatternFile({});
  flat[0] = 'U';
  EXPECT_FALSE(parseFlatPatternFile(flat)) << "another tag";
}

TEST(PatternRecords, OlderLayoutsKeepTheirFieldsWhereTheyWere) {
  FlatPatternRecord f;
  f.enabled = 1;
  f.code = 0x889f;
  f.image = imageWithInk({{10, 20}});
  const auto flat = serialiseFlatPatternFile({f});
  ASSERT_EQ(flat.size(), 20u + 2 + 726);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(flat.data())), "usrPattenV30");
  // The record starts at 20 + 2 = 22; its code is little-endian, low byte first.
  EXPECT_EQ(flat[22 + 110], 0x9f);
  EXPECT_EQ(flat[22 + 111], 0x88);
  // Pixel (10, 20) is byte 1 of row 20, bit 0x80 >> 2 = 0x20.
  EXPECT_EQ(flat[22 + 212 + 20 * 8 + 1], 0x20);
  const auto back = parseFlatPatternFile(flat);
  ASSERT_TRUE(back);
  EXPECT_EQ(codeStringOfBytes((*back)[0].code >> 8, (*back)[0].code & 0xFF), "\x88\x9f");
}

TEST(PatternRecords, CodeStringsAreCutAtACharacterBoundary) {
  PatternRecord r;
  // 9 double-byte characters and one single byte: 19 bytes fit.
  std::string text;
  for (int i = 0; i < 9; ++i) text += "\x82\xa0";
  r.setCode(text + "A");
  EXPECT_EQ(r.codeString(), text + "A");
  // Ten double-byte characters fill the field; an eleventh is cut, and so
  // is a double-byte character that would reach byte 21.
  r.setCode(text + "\x82\xa0\x82\xa0");
  // All 20 bytes are used, so codeString must stop at the field's end without a zero byte.
  EXPECT_EQ(r.codeString(), text + "\x82\xa0");
  r.setCode(text + "A\x82\xa0");
  // The last character would need bytes 20 and 21, so 19 bytes stay.
  EXPECT_EQ(r.codeString(), text + "A");
  // A zero byte ends the string, and a lead byte before it is no character.
  r.setCode(std::string("A\x88\0B", 4));
  EXPECT_EQ(r.codeString(), "A");
}

TEST(PatternRecords, InkBoxBoundsTheSetBits) {
  struct Case {
    PatternImage image;
    int left, right;
    std::optional<InkBox> box;
  };
  const Case cases[] = {
      {PatternImage{}, 0, 63, std::nullopt},
      {imageWithInk({{5, 7}}), 0, 63, InkBox{5, 7, 5, 7}},
      {imageWithInk({{0, 0}, {63, 63}}), 0, 63, InkBox{0, 0, 63, 63}},
      {imageWithInk({{3, 10}, {40, 2}, {20, 50}}), 0, 63, InkBox{3, 2, 40, 50}},
      // columns outside [left, right] choose no rows
      {imageWithInk({{3, 10}, {40, 2}, {20, 50}}), 10, 30, InkBox{20, 50, 20, 50}},
      {imageWithInk({{3, 10}}), 10, 30, std::nullopt},
  };
  for (const Case& c : cases) {
    const auto box = inkBox(c.image, c.left, c.right);
    ASSERT_EQ(box.has_value(), c.box.has_value());
    // The assertion above made both sides agree, so c.box holds a value past this point.
    if (!box) continue;
    EXPECT_EQ(box->left, c.box->left);
    EXPECT_EQ(box->top, c.box->top);
    EXPECT_EQ(box->right, c.box->right);
    EXPECT_EQ(box->bottom, c.box->bottom);
  }
}

}  // namespace
}  // namespace quvel::app
