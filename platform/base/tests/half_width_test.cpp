/*
 * Checks conversion of two-byte Shift-JIS codes to single bytes and back. The Western conversion
 * takes whatever has a single-byte form, while the listed one takes digits and letters by itself
 * and other characters only when its list names them. A code without a counterpart comes back
 * unchanged, which is how the tests recognise "no conversion".
 */
#include "platform/base/half_width.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using quvel::fullWidthForm;
using quvel::listedHalfWidth;
using quvel::westernHalfWidth;

struct Case {
  std::uint16_t code;
  std::uint16_t western;
  const char* what;
};

TEST(HalfWidth, WesternConversion) {
  const Case cases[] = {
      {0x824F, '0', "０"},   {0x8258, '9', "９"},  {0x8260, 'A', "Ａ"},  {0x8279, 'Z', "Ｚ"},
      {0x8281, 'a', "ａ"},   {0x829A, 'z', "ｚ"},  {0x8167, 0x22, "“"}, {0x8171, 0x3C, "〈"},
      {0x8172, 0x3E, "〉"},  {0x8149, '!', "！"},  {0x815F, 0x5C, "＼"}, {0x8140, 0x20, "ideographic space"},
      {0x8341, 0xB1, "ア"},  {0x8142, 0xA1, "。"}, {0x815B, 0xB0, "ー"}, {0x834B, 0x834B, "ガ has no single byte"},
      {0x8ABF, 0x8ABF, "漢"}, {0x8168, 0x8168, "” stays"}, {0x41, 0x41, "already single"},
  };
  for (const Case& c : cases) EXPECT_EQ(westernHalfWidth(c.code), c.western) << c.what;
}

TEST(HalfWidth, ListedConversionTakesOthersOnlyFromTheList) {
  // The list holds ！ (0x8149) as it lies in memory: lead byte low.
  const std::vector<std::uint16_t> list = {0x4981};
  // 0x8149 matches the list entry 0x4981 only after its two bytes are swapped.
  EXPECT_EQ(listedHalfWidth(0x8149, list), '!');
  EXPECT_EQ(listedHalfWidth(0x8341, list), 0x8341);  // ア not listed
  EXPECT_EQ(listedHalfWidth(0x8250, {}), '1');       // digits always
  EXPECT_EQ(listedHalfWidth(0x8260, {}), 'A');
  EXPECT_EQ(listedHalfWidth(0x8149, {}), 0x8149);
}

TEST(HalfWidth, FullWidthFormsGoBackToTheSameByte) {
  EXPECT_EQ(fullWidthForm('a'), 0x8281);
  EXPECT_EQ(fullWidthForm('"'), 0x8167);
  EXPECT_EQ(fullWidthForm(0xB1), 0x8341);  // ｱ
  EXPECT_EQ(fullWidthForm(0x8341), 0x8341);
  // The loop starts after the space, 0x20. A byte that comes back unchanged has no wide form and
  // is skipped; 0x61, for instance, goes to 0x8281 and must return to 0x61.
  for (std::uint16_t b = 0x21; b <= 0xDF; ++b) {
    const std::uint16_t wide = fullWidthForm(b);
    if (wide != b) {
      EXPECT_EQ(westernHalfWidth(wide), b) << b;
    }
  }
}

}  // namespace
