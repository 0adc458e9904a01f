#include "tools/readpage/picture_regions.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "records/fld_list.h"
#include "tools/readpage/tests/one_bit_picture.h"

namespace quvel::readpage {
namespace {

using fixtures::Bitmap;

constexpr int kDpi = 300;
constexpr int kWidth = 1200, kHeight = 1400;

// Lines of glyph-like boxes 40 pixels wide (about 10 pt at 300 dpi): two
// stems and three bars `stroke` pixels thick, in rows from `top` to
// `bottom`.
void drawText(Bitmap& page, int top, int bottom, int stroke) {
  for (int y0 = top; y0 + 40 <= bottom; y0 += 60) {
    for (int x0 = 40; x0 + 40 <= kWidth - 40; x0 += 44) {
      page.fill(x0 + 6, y0, stroke, 36);
      page.fill(x0 + 28, y0, stroke, 36);
      for (int bar = 0; bar < 3; ++bar) page.fill(x0 + 2, y0 + bar * 16, 34, stroke);
    }
  }
}

// A photograph from (x0, y0), `w` by `h`: a solid dark blob in its top
// quarter, a light halftone (dots of 2 by 2 pixels 4 apart) in its middle
// half and dithered (dots touching only corner to corner, a checkerboard)
// in its bottom quarter. The halftone counts only beside the blob.
void drawPhoto(Bitmap& page, int x0, int y0, int w, int h) {
  page.fill(x0, y0, w, h / 4);
  for (int y = h / 4; y < 3 * h / 4; y += 4) {
    for (int x = 0; x + 2 <= w; x += 4) page.fill(x0 + x, y0 + y, 2, 2);
  }
  for (int y = 3 * h / 4; y < h; ++y) {
    for (int x = (y % 2); x < w; x += 2) page.set(x0 + x, y0 + y);
  }
}

// A light halftone alone, as in drawPhoto.
void drawHalftone(Bitmap& page, int x0, int y0, int w, int h) {
  for (int y = 0; y + 2 <= h; y += 4) {
    for (int x = 0; x + 2 <= w; x += 4) page.fill(x0 + x, y0 + y, 2, 2);
  }
}

bool inside(const PixelRect& r, int x, int y) { return x >= r.left && x < r.right && y >= r.top && y < r.bottom; }

TEST(PictureRegions, FindsPhotographsButNotPrintOrRules) {
  struct Case {
    const char* what;
    int stroke;        // text strokes (pixels); 0 for none
    bool photo;        // a photograph between the text
    bool table;        // a ruled grid over the page
    bool found;
  };
  const Case cases[] = {
      {"plain text", 3, false, false, false},
      {"heavy text", 9, false, false, false},
      {"a ruled table", 3, false, true, false},
      {"text beside a photograph", 3, true, false, true},
  };
  for (const Case& c : cases) {
    Bitmap page(kWidth, kHeight, kDpi);
    drawText(page, 40, 500, c.stroke);
    drawText(page, 1000, kHeight - 40, c.stroke);
    if (c.photo) drawPhoto(page, 300, 560, 600, 400);
    if (c.table) {
      for (int y = 30; y < kHeight; y += 120) page.fill(20, y, kWidth - 40, 3);
      for (int x = 20; x < kWidth; x += 300) page.fill(x, 30, 3, kHeight - 60);
    }
    const std::vector<PixelRect> found = findPictureRegions(page.record());
    ASSERT_EQ(!found.empty(), c.found) << c.what;
    if (!c.found) continue;
    // The photograph's corners and its halftone's far edge lie inside what
    // is found, the text beside it outside.
    bool corners[4] = {};
    for (const PixelRect& r : found) {
      corners[0] |= inside(r, 300, 560);
      corners[1] |= inside(r, 899, 560);
      corners[2] |= inside(r, 300, 959);
      corners[3] |= inside(r, 899, 959);
      EXPECT_TRUE(r.top > 480 && r.bottom < 1000) << c.what;
    }
    for (const bool corner : corners) EXPECT_TRUE(corner) << c.what;
  }
  // A halftone without a dark or dithered part beside it is not taken for
  // a picture: text cells can look as it does.
  Bitmap halftone(kWidth, kHeight, kDpi);
  drawHalftone(halftone, 300, 560, 600, 400);
  EXPECT_TRUE(findPictureRegions(halftone.record()).empty());
}

TEST(PictureRegions, PrintIsMeasuredWithoutThePhotograph) {
  Bitmap text(kWidth, kHeight, kDpi);
  drawText(text, 40, 500, 3);
  drawText(text, 1000, kHeight - 40, 3);
  Bitmap page(kWidth, kHeight, kDpi);
  drawText(page, 40, 500, 3);
  drawText(page, 1000, kHeight - 40, 3);
  drawPhoto(page, 300, 560, 600, 400);

  const StrokeMeasure alone = measureStrokes(text.record());
  const StrokeMeasure whole = measureStrokes(page.record());
  const std::vector<PixelRect> pictures = findPictureRegions(page.record());
  const StrokeMeasure measured = measureTextStrokes(page.record(), pictures);
  // The photograph's dots and blob pull the whole page's measures far off;
  // without it the page measures as its text does, and is left as it was.
  EXPECT_GT(whole.loneShare, 0.1);
  EXPECT_DOUBLE_EQ(measured.width, alone.width);
  EXPECT_DOUBLE_EQ(measured.loneShare, alone.loneShare);
  EXPECT_DOUBLE_EQ(measured.isolatedSpecks, alone.isolatedSpecks);
  EXPECT_DOUBLE_EQ(measureStrokes(page.record()).width, whole.width);
  // Without pictures the page is measured whole.
  EXPECT_DOUBLE_EQ(measureTextStrokes(page.record(), {}).width, whole.width);
}

TEST(PictureRegions, NothingFoundOnPicturesThatCannotHoldOne) {
  Bitmap page(200, 200, kDpi);
  page.fill(0, 0, 200, 200);
  CPICT_INFO noResolution = page.record();
  noResolution.xResolution = 0;
  EXPECT_TRUE(findPictureRegions(noResolution).empty());
  CPICT_INFO grey = page.record();
  grey.bitsPerPixel = 8;
  EXPECT_TRUE(findPictureRegions(grey).empty());
  // A page filled black is one picture: the whole page.
  const std::vector<PixelRect> found = findPictureRegions(page.record());
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].left, 0);
  EXPECT_EQ(found[0].top, 0);
  EXPECT_EQ(found[0].right, 200);
  EXPECT_EQ(found[0].bottom, 200);
}

TEST(PictureRegions, OnlyTextFieldsWhollyInsideAPictureAreNamed) {
  struct FieldCase {
    std::uint8_t kind;
    int x1, y1, x2, y2;  // in the engine's pixels, half those of the pictures
  };
  const FieldCase fields[] = {
      {kFldKindText, 10, 10, 400, 40},     // 1: body text above the picture
      {kFldKindText, 110, 110, 150, 140},  // 2: dots of the picture read as text
      {kFldKindPicture, 100, 100, 300, 250},
      {kFldKindText, 280, 200, 320, 230},  // 4: reaches past the picture's edge
      {kFldKindTable, 120, 120, 200, 200},
      {kFldKindText, 200, 230, 298, 248},  // 6: inside, at the bottom right corner
      {kFldKindText, 500, 500, 600, 600},  // 7: inside the second picture
  };
  Fld* list = nullptr;
  for (const FieldCase& c : fields) {
    Fld* f = createFld(&list);
    ASSERT_NE(f, nullptr);
    f->attr.kind = c.kind;
    f->x1 = c.x1, f->y1 = c.y1, f->x2 = c.x2, f->y2 = c.y2;
  }
  const PixelRect pictures[] = {{200, 200, 600, 500}, {990, 990, 1300, 1300}};
  EXPECT_EQ(textFieldsInside(list, pictures, 2.0, 2.0), (std::vector<int>{2, 6, 7}));
  // Taken at the pictures' own scale, other fields fall inside them.
  EXPECT_EQ(textFieldsInside(list, pictures, 1.0, 1.0), (std::vector<int>{4, 6}));
  EXPECT_TRUE(textFieldsInside(list, {}, 2.0, 2.0).empty());
  EXPECT_TRUE(textFieldsInside(nullptr, pictures, 2.0, 2.0).empty());
  freeFldList(&list);
}

}  // namespace
}  // namespace quvel::readpage
