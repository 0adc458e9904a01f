/*
 * Draws short texts in real fonts and checks the picture together with the truth kept for each
 * character: its cell, its ink box and its line. Most tests turn UTF-8 text into codes, render a
 * line or a page, and compare the boxes with each other or with sizes worked out by hand. Others
 * check the conversion of the pictures to image records and the text form of the truth. Tests that
 * need a font are skipped when it isn't installed.
 */
#include "tools/dictbuild/text_render.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "platform/imageio/imageio.h"
#include "tools/dictbuild/page_text.h"
#include "tools/dictbuild/picture_output.h"
#include "tools/dictbuild/tests/test_fonts.h"

namespace quvel::dictbuild {
namespace {

// Edges are inclusive. Slack widens the outer box on all four sides: with 3, an outer box starting
// at x = 10 accepts ink from x = 7.
bool inside(const Rect& inner, const Rect& outer, int slack = 0) {
  return inner.x1 >= outer.x1 - slack && inner.y1 >= outer.y1 - slack && inner.x2 <= outer.x2 + slack &&
         inner.y2 <= outer.y2 + slack;
}

// Places the run so that its cells begin 10 pixels from the left and top. Vertical text is
// positioned by the centre of its column, horizontal text by its baseline, hence the half em in
// one case and the ascender in the other.
std::vector<PlacedChar> placeLine(FontFace& face, const std::vector<std::uint16_t>& codes, double em, bool vertical) {
  const auto run = shapeCodes(face, codes, vertical);
  return vertical ? placeRun(face, run, em, true, 10 + em / 2, 10, 0, 0)
                  : placeRun(face, run, em, false, 10, 10 + face.ascender() * em, 0, 0);
}

TEST(TextRenderTest, LineTruthIsEachCharactersOwnInk) {
  REQUIRE_FACE(face, "ipa-gothic");
  // 日本語のテキスト、ＯＣＲ
  const std::vector<std::uint16_t> codes = codesFromUtf8("日本語のテキスト、ＯＣＲ");
  const double em = 40;
  const std::vector<PlacedChar> placed = placeLine(*face, codes, em, false);
  // Twelve full-width characters at 40 pixels give 20 + 480 = 500, which leaves 10 pixels on each
  // side; the height is 40 plus the same two margins.
  const int width = 20 + static_cast<int>(em) * static_cast<int>(codes.size()), height = 60;
  const RenderedText line = renderPlaced(*face, placed, em, width, height, Degradation{}, false);
  ASSERT_EQ(line.chars.size(), codes.size());
  for (std::size_t i = 0; i < placed.size(); ++i) {
    // The same character drawn alone at the same place has the same ink.
    const RenderedText alone = renderPlaced(*face, std::span(&placed[i], 1), em, width, height, Degradation{}, false);
    ASSERT_TRUE(line.chars[i].ink.has_value()) << i;
    EXPECT_EQ(line.chars[i].ink, alone.chars[0].ink) << i;
    EXPECT_EQ(line.chars[i].code, codes[i]);
    EXPECT_TRUE(inside(*line.chars[i].ink, line.chars[i].cell)) << i;
    if (i > 0) {
      // Without tracking the cells touch. Edges are inclusive, so a cell from 10 to 49 is followed
      // by one starting at 50.
      EXPECT_EQ(line.chars[i].cell.x1, line.chars[i - 1].cell.x2 + 1) << i;
    }
  }
  // Clean text: every black pixel belongs to a character.
  for (int y = 0; y < line.bits.height; ++y) {
    for (int x = 0; x < line.bits.width; ++x) {
      if (line.bits.black(x, y)) {
        // Owner 0 means no character; the others are the character's index plus one.
        ASSERT_NE(line.bits.owner[line.bits.index(x, y)], 0) << x << "," << y;
      }
    }
  }
}

TEST(TextRenderTest, VerticalLineUsesVerticalForms) {
  REQUIRE_FACE(face, "ipa-gothic");
  const std::vector<std::uint16_t> codes = codesFromUtf8("「縦ー」");
  // One style serves both directions; only the vertical flag changes between the two renderings,
  // so any difference comes from it.
  LineStyle style;
  style.emPx = 48;
  style.vertical = true;
  const RenderedText v = renderLine(*face, codes, style, 8, Degradation{}, false);
  style.vertical = false;
  const RenderedText h = renderLine(*face, codes, style, 8, Degradation{}, false);
  ASSERT_EQ(v.chars.size(), 4u);
  for (std::size_t i = 1; i < v.chars.size(); ++i) EXPECT_GT(v.chars[i].cell.y1, v.chars[i - 1].cell.y1);
  const Rect bar = *v.chars[2].ink;
  // Index 2 is the long vowel mark, which has to turn with the writing direction: over three times
  // as tall as wide here, and the reverse in the horizontal line.
  EXPECT_GT(bar.y2 - bar.y1, 3 * (bar.x2 - bar.x1));  // ー stands upright
  const Rect flat = *h.chars[2].ink;
  EXPECT_GT(flat.x2 - flat.x1, 3 * (flat.y2 - flat.y1));
  // The bracket has a glyph of its own for vertical text, while the kanji uses the same glyph in
  // both directions.
  EXPECT_NE(face->verticalGlyphIndex(U'「'), face->glyphIndex(U'「'));
  EXPECT_EQ(face->verticalGlyphIndex(U'縦'), face->glyphIndex(U'縦'));
}

TEST(TextRenderTest, PagesBreakLinesAndKeepWhatFits) {
  REQUIRE_FACE(face, "ipa-gothic");
  // At 200 dpi the page is 600 by 400 pixels with margins of 50, so a line is 500 pixels long. An
  // em is 12 * 200 / 72 = 33.3 pixels, which makes 15 characters a line.
  PageSpec pageSetup;
  pageSetup.dpi = 200;
  pageSetup.widthInch = 3;
  pageSetup.heightInch = 2;
  pageSetup.marginInch = 0.25;
  pageSetup.pointSize = 12;
  std::string text;
  for (int i = 0; i < 30; ++i) text += "漢";
  text += "\nかな";
  const std::vector<std::uint16_t> codes = codesFromUtf8(text);
  const RenderedText page = renderPage(*face, codes, pageSetup, Degradation{}, false);
  EXPECT_EQ(page.bits.width, 600);
  EXPECT_EQ(page.bits.height, 400);
  // The count of placed codes includes the newline: 30 + 1 + 2 = 33, against 32 drawn characters.
  EXPECT_EQ(page.placed, codes.size());
  ASSERT_EQ(page.chars.size(), codes.size() - 1);  // the newline draws nothing
  // 2.5 inches of 12-point text: 30 characters take two lines, かな the third.
  EXPECT_EQ(page.chars.front().line, 0);
  EXPECT_EQ(page.chars[29].line, 1);
  EXPECT_EQ(page.chars.back().line, 2);
  const int margin = 50;
  for (const CharTruth& c : page.chars) {
    ASSERT_TRUE(c.ink.has_value());
    // The last pixel inside the margin is 549 across and 349 down, because the edges are
    // inclusive.
    EXPECT_TRUE(inside(*c.ink, Rect{margin, margin, 600 - margin - 1, 400 - margin - 1}));
  }
  // More than a page: the rest is left out and said so.
  std::string longText;
  for (int i = 0; i < 400; ++i) longText += "字";
  const std::vector<std::uint16_t> many = codesFromUtf8(longText);
  const RenderedText full = renderPage(*face, many, pageSetup, Degradation{}, false);
  EXPECT_LT(full.placed, many.size());
  // This text has no newline, so the codes used up and the characters drawn are equal in number.
  EXPECT_EQ(full.chars.size(), full.placed);
  pageSetup.vertical = true;
  const RenderedText vertical = renderPage(*face, codes, pageSetup, Degradation{}, false);
  ASSERT_FALSE(vertical.chars.empty());
  EXPECT_GT(vertical.chars.front().cell.x1, vertical.chars.back().cell.x1);  // columns run right to left
}

TEST(TextRenderTest, DegradedLineKeepsTruthInOrder) {
  REQUIRE_FACE(face, "ipa-mincho");
  const std::vector<std::uint16_t> codes = codesFromUtf8("東京都千代田区");
  LineStyle style;
  style.emPx = 36;
  Degradation d;
  d.rotationHundredths = 150;
  d.blurTenths = 8;
  d.threshold = 110;
  d.speckle = 3;
  d.scanPercent = 70;
  d.seed = 42;
  const RenderedText line = renderLine(*face, codes, style, 10, d, true);
  ASSERT_EQ(line.chars.size(), codes.size());
  // The grey picture is kept because the last argument of renderLine is true.
  EXPECT_EQ(line.grey.width, line.bits.width);
  for (std::size_t i = 0; i < line.chars.size(); ++i) {
    ASSERT_TRUE(line.chars[i].ink.has_value()) << i;
    // The cell follows only the geometry of the scan, while the ink is measured on the degraded
    // pixels, so it may spill over by a few pixels.
    EXPECT_TRUE(inside(*line.chars[i].ink, line.chars[i].cell, 3)) << i;
    if (i > 0) {
      EXPECT_GT(line.chars[i].ink->x1, line.chars[i - 1].ink->x1);
    }
  }
  // The same degradation gives the same picture.
  const RenderedText again = renderLine(*face, codes, style, 10, d, true);
  EXPECT_EQ(again.bits.bits, line.bits.bits);
}

TEST(TextRenderTest, PictureRecords) {
  REQUIRE_FACE(face, "ipa-gothic");
  LineStyle style;
  style.emPx = 24;
  const RenderedText line = renderLine(*face, codesFromUtf8("試験"), style, 4, Degradation{}, true);
  PictureRecord bits, grey;
  ASSERT_EQ(bitImageToPicture(line.bits, 300, *bits.get()), kImgOk);
  ASSERT_EQ(greyRasterToPicture(line.grey, 300, *grey.get()), kImgOk);
  EXPECT_EQ(bits.get()->bitsPerPixel, 1);
  EXPECT_EQ(grey.get()->bitsPerPixel, 8);
  EXPECT_EQ(bits.get()->xResolution, 300);
  for (int y = 0; y < line.bits.height; ++y) {
    for (int x = 0; x < line.bits.width; ++x) {
      // One bit a pixel with the leftmost in the highest bit: x = 10 is in byte 1, shifted right
      // by 5. Rows must be stepped by bytesPerRow, which may include padding.
      const bool black = (bits.get()->pixels[y * bits.get()->bytesPerRow + x / 8] >> (7 - x % 8)) & 1;
      ASSERT_EQ(black, line.bits.black(x, y));
      // The grey record runs the other way round: full ink, 255, becomes 0, and bare paper becomes
      // 255.
      ASSERT_EQ(grey.get()->pixels[y * grey.get()->bytesPerRow + x], 255 - line.grey.ink[line.grey.index(x, y)]);
    }
  }
  // A PNG file of the 1-bit picture reads back with the same pixels.
  const std::string path = (std::filesystem::temp_directory_path() /
                            ("dictbuild_line_" + std::to_string(::getpid()) + ".png")).string();
  std::string error;
  ASSERT_TRUE(saveBitPng(line.bits, 300, path, &error)) << error;
  PictureRecord back;
  // The record is given a bare pointer into `path`, so that string has to stay alive and unchanged
  // until the load is done.
  back.get()->filePath = path.c_str();
  ASSERT_EQ(LoadImageFileProc(back.get(), 1, 0), kImgOk);
  // Removed before the size and pixel checks, so a failure there leaves no file behind.
  std::filesystem::remove(path);
  ASSERT_EQ(back.get()->width, line.bits.width);
  ASSERT_EQ(back.get()->height, line.bits.height);
  for (int y = 0; y < line.bits.height; ++y) {
    for (int x = 0; x < line.bits.width; ++x) {
      const bool black = (back.get()->pixels[y * back.get()->bytesPerRow + x / 8] >> (7 - x % 8)) & 1;
      ASSERT_EQ(black, line.bits.black(x, y)) << x << "," << y;
    }
  }
  EXPECT_FALSE(saveBitPng(line.bits, 300, "/nonexistent-folder/x.png", &error));
  EXPECT_NE(error.find("/nonexistent-folder/x.png"), std::string::npos);
}

TEST(TextRenderTest, TextAndTruthTables) {
  // The carriage return disappears and the line feed becomes kNewlineCode, so a Windows line end
  // yields one newline.
  EXPECT_EQ(codesFromUtf8("あA\r\nー"), (std::vector<std::uint16_t>{0x82A0, 0x41, kNewlineCode, 0x815B}));
  // A four-byte character gives one question mark, not one for each byte.
  EXPECT_EQ(codesFromUtf8("\xF0\x9F\x98\x80"), (std::vector<std::uint16_t>{'?'}));  // no CP932 code
  CharTruth t;
  t.code = 0x82A0;
  t.line = 2;
  t.cell = Rect{1, 2, 3, 4};
  t.ink = Rect{5, 6, 7, 8};
  CharTruth blank;
  // The blank has a code but no ink, so its four ink columns hold a dash instead of numbers, and
  // its cell stays at zeros.
  blank.code = 0x8140;
  const std::string table = truthTable({t, blank});
  EXPECT_NE(table.find("82A0\tあ\t2\t1\t2\t3\t4\t5\t6\t7\t8\t0\n"), std::string::npos);
  EXPECT_NE(table.find("8140\t\u3000\t0\t0\t0\t0\t0\t-\t-\t-\t-\t0\n"), std::string::npos);
}

}  // namespace
}  // namespace quvel::dictbuild
