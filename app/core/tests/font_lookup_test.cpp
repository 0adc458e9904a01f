// Fonts by face name and the font description's stored layout.

#include "app/core/font_lookup.h"

#include <gtest/gtest.h>

#include <string>

#include "app/core/log_font.h"
#include "platform/base/cp932.h"

namespace quvel::app {
namespace {

// Tests two things: finding an installed font by the start of its face name, and turning a font
// description into fixed-offset bytes and back. The expected names are written in UTF-8 here,
// while the font calls take and return CP932, so Japanese text goes through this helper first. A
// literal with no CP932 form makes value() throw, which fails the test at once. The lookup tests
// depend on IPA Mincho and Noto Sans CJK being installed; the record tests need no fonts.
std::string sjis(std::string_view utf8) { return utf8ToCp932(utf8).value(); }

TEST(FontLookup, FindsRegularOutlineFacesByAnyFamilyNamePrefix) {
  struct Case {
    std::string name;  // UTF-8
    int expected;
  } const cases[] = {
      {"", 0},
      {"ipam", 1},           // IPAMincho, letter case ignored
      {"IPAMINCHO", 1},
      {"IPA明朝", 1},        // the Japanese family name of the same face
      {"Noto Sans CJK", 1},  // CFF outlines in a collection
      {"NoSuchFace", 0},
      {"@MS UI Gothic", 0},
      {"明朝IPA", 0},  // a prefix, not any part of the name
  };
  // Printing the UTF-8 name on failure identifies the row, since the argument actually passed is
  // CP932.
  for (const Case& c : cases) EXPECT_EQ(IsFontAvailable(sjis(c.name)), c.expected) << c.name;
}

TEST(FontLookup, DescribesTheFaceFound) {
  LogFont font;
  ASSERT_EQ(GetFontLogFont(sjis("IPA明"), font), 1);
  EXPECT_EQ(font.faceName, sjis("IPA明朝"));  // the family name that matched
  EXPECT_EQ(font.weight, kFontWeightRegular);
  EXPECT_EQ(font.italic, 0);
  EXPECT_EQ(font.charSet, kShiftJisCharset);
  EXPECT_EQ(font.height, 0);

  // A failed lookup must not write to its output, so a caller can keep a previous description.
  LogFont untouched;
  untouched.faceName = "kept";
  EXPECT_EQ(GetFontLogFont("NoSuchFace", untouched), 0);
  EXPECT_EQ(GetFontLogFont("", untouched), 0);
  EXPECT_EQ(untouched.faceName, "kept");
}

// The first five fields take four bytes each, low byte first: 900 is 0x384, stored as 84 03 00 00,
// and -900 is stored as 7C FC FF FF. Eight single-byte fields follow, which puts the name at 5 x 4
// + 8 = 28.
TEST(LogFontRecord, WritesEachFieldAtItsOffset) {
  LogFont font;
  font.height = -16;
  font.width = 7;
  font.escapement = 900;
  font.orientation = -900;
  font.weight = 700;
  font.italic = 1;
  font.underline = 2;
  font.strikeOut = 3;
  font.charSet = kShiftJisCharset;
  font.outPrecision = 3;
  font.clipPrecision = 2;
  font.quality = 1;
  font.pitchAndFamily = 0x31;
  font.faceName = "IPAMincho";
  const auto bytes = logFontBytes(font);
  const std::uint8_t head[28] = {0xF0, 0xFF, 0xFF, 0xFF, 7, 0, 0, 0, 0x84, 3, 0, 0, 0x7C, 0xFC, 0xFF, 0xFF,
                                 0xBC, 2, 0, 0, 1, 2, 3, 128, 3, 2, 1, 0x31};
  EXPECT_TRUE(std::equal(std::begin(head), std::end(head), bytes.begin()));
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&bytes[28])), "IPAMincho");
  // The nine letters of the name end at offset 37; from there to the end the record must be zero,
  // leaving no stray bytes.
  EXPECT_TRUE(std::all_of(bytes.begin() + 28 + 9, bytes.end(), [](std::uint8_t b) { return b == 0; }));
  EXPECT_EQ(parseLogFont(bytes), font);
}

TEST(LogFontRecord, FaceNamesAreCutBetweenCharactersAt31Bytes) {
  const std::string thirty(30, 'A');
  EXPECT_EQ(faceNameCut(thirty + sjis("明")), thirty);  // the double-byte character would end at 32
  EXPECT_EQ(faceNameCut(thirty + "BC"), thirty + "B");
  LogFont font;
  font.faceName = thirty + sjis("明");
  const auto bytes = logFontBytes(font);
  // The dropped character leaves no lead byte behind: the byte right after the thirty letters is
  // already the terminator.
  EXPECT_EQ(bytes[28 + 30], 0);
  EXPECT_EQ(parseLogFont(bytes).faceName, thirty);
}

// The figures amount to 96 pixels per inch: 12 points x 96 / 72 = 16 pixels, and 10.5 points give
// 14. Heights made from point sizes are negative, but the way back ignores the sign.
TEST(LogFontRecord, HeightsAndPointSizesOnTheScreen) {
  EXPECT_EQ(logFontHeightOfTenths(120), -16);
  EXPECT_EQ(logFontHeightOfTenths(105), -14);
  EXPECT_EQ(tenthsOfLogFontHeight(-16), 120);
  EXPECT_EQ(tenthsOfLogFontHeight(16), 120);
}

}  // namespace
}  // namespace quvel::app
