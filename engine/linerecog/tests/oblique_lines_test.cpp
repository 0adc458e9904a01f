// The oblique pass: slant estimates of synthetic slanted strokes, shear and
// unshear of a line, the weighted means and the acceptance margin, and the
// pass itself with a faked layout and line driver.

#include "engine/linerecog/oblique_lines.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/core/bit_rows.h"
#include "engine/core/fixtures/layout_main_function.h"
#include "engine/core/fixtures/synthetic_page.h"
#include "engine/linerecog/fixtures/scripted_recognizer.h"
#include "records/box_corners.h"
#include "records/fld_list.h"
#include "records/recg_list.h"
#include "records/text_line_list.h"
#include "platform/alloc/alloc.h"
#include "platform/imageio/imageio.h"

namespace {

constexpr std::int32_t kLineLeft = 50;
constexpr std::int32_t kLineTop = 40;
constexpr std::int32_t kLineHeight = 100;
constexpr std::int32_t kStrokes = 10;
constexpr std::int32_t kStrokeWidth = 3;
constexpr std::int32_t kStrokePitch = 35;

std::int32_t strokeLeft(int k) { return 60 + kStrokePitch * k; }

// A white 1-bit page at 300 dpi holding ten strokes leaning right by
// `degrees`, and the line around them.
class SlantedPage {
 public:
  explicit SlantedPage(int degrees) {
    EXPECT_TRUE(pagetest::makeBlankPicture(image_, 640, 200));
    const double t = std::tan(degrees * 3.141592653589793 / 180);
    for (int k = 0; k < kStrokes; ++k) {
      for (std::int32_t r = 0; r < kLineHeight; ++r) {
        const auto shift = static_cast<std::int32_t>((kLineHeight - 1 - r) * t);
        for (std::int32_t w = 0; w < kStrokeWidth; ++w) bitSet(bitRow(image_, kLineTop + r), strokeLeft(k) + shift + w);
      }
    }
    line_.x1 = kLineLeft;
    line_.y1 = kLineTop;
    line_.x2 = 449;
    line_.y2 = kLineTop + kLineHeight - 1;
  }
  ~SlantedPage() { ClearCPictInfo(&image_); }
  SlantedPage(const SlantedPage&) = delete;
  SlantedPage& operator=(const SlantedPage&) = delete;

  CPICT_INFO* image() { return &image_; }
  const TextLine& line() const { return line_; }

 private:
  CPICT_INFO image_{};
  TextLine line_{};
};

class Oblique : public ::testing::Test {
 protected:
  Oblique() { initTanTable(); }
};

TEST_F(Oblique, TangentTableRunsToFortyDegrees) {
  EXPECT_DOUBLE_EQ(tanTable()[0], 0.0);
  EXPECT_NEAR(tanTable()[40], 0.8391, 1e-4);
  EXPECT_NEAR(tanTable()[20], 0.36397, 1e-5);
}

TEST_F(Oblique, SlantOfLeaningStrokes) {
  for (const int degrees : {0, 3, 4, 12, 25, 40}) {
    SlantedPage page(degrees);
    int slant = -1;
    ASSERT_EQ(estimateSlant(page.line(), page.image(), &slant), 1);
    EXPECT_EQ(slant, degrees);
  }
}

TEST_F(Oblique, SlantTablesOutOfMemorySkipTheLine) {
  SlantedPage page(12);
  int slant = -1;
  for (const unsigned long nth : {1UL, 2UL}) {
    quvel::alloc::FailNthAllocation fail(nth);
    EXPECT_EQ(estimateSlant(page.line(), page.image(), &slant), -111);
  }
}

// Sheared by its own slant, every stroke stands upright and keeps its
// width: each inked column is black over the whole height of the line, with
// no one-pixel steps where the rounding of the shift changes.
TEST_F(Oblique, ShearStandsTheStrokesUpright) {
  // (At 40 degrees the last stroke leans out of the line's rectangle.)
  for (const int degrees : {4, 12, 25, 33}) {
    SCOPED_TRACE(degrees);
    SlantedPage page(degrees);
    CPICT_INFO sheared;
    ASSERT_EQ(shearLineImage(page.line(), degrees, page.image(), &sheared), 1);
    EXPECT_EQ(sheared.height, kLineHeight);
    EXPECT_EQ(sheared.width, static_cast<int>(kLineHeight * tanTable()[40]) + (449 - kLineLeft) + 2);
    EXPECT_EQ(sheared.workResolution, 300);
    std::vector<int> columns(static_cast<std::size_t>(sheared.width), 0);
    for (std::int32_t y = 0; y < sheared.height; ++y) {
      for (std::int32_t x = 0; x < sheared.width; ++x) columns[static_cast<std::size_t>(x)] += bitIsSet(bitRow(sheared, y), x);
    }
    int inked = 0;
    for (int c : columns) {
      if (c == 0) continue;
      ++inked;
      EXPECT_EQ(c, kLineHeight);
    }
    EXPECT_EQ(inked, kStrokes * kStrokeWidth);
    int slant = -1;
    TextLine whole{};
    whole.x2 = sheared.width - 1;
    whole.y2 = sheared.height - 1;
    ASSERT_EQ(estimateSlant(whole, &sheared, &slant), 1);
    EXPECT_EQ(slant, 0);
    ClearCPictInfo(&sheared);
  }
}

// A box around the first upright stroke of the sheared image comes back
// around the slanted stroke on the page.
TEST_F(Oblique, UnshearMapsBoxesBackOntoThePage) {
  SlantedPage page(12);
  CPICT_INFO sheared;
  ASSERT_EQ(shearLineImage(page.line(), 12, page.image(), &sheared), 1);
  TextLine* lines = nullptr;
  TextLine* line = createTextLine(&lines);
  line->x2 = sheared.width - 1;
  line->y2 = sheared.height - 1;
  const std::int32_t upright = strokeLeft(0) - kLineLeft + static_cast<std::int32_t>(99 * tanTable()[12]);
  Recg* box = createRecg(&line->chosen);
  box->x1 = upright - 2;
  box->x2 = upright + kStrokeWidth + 1;
  box->y2 = kLineHeight - 1;
  Recg* code = createRecg(&line->chosen);
  code->segKind = 30;
  ASSERT_EQ(unshearBoxes(line, &sheared, 12, kLineLeft, kLineTop), 1);
  const std::int32_t lean = static_cast<std::int32_t>(99 * tanTable()[12]);
  EXPECT_NEAR(box->x1, strokeLeft(0), 2);
  EXPECT_NEAR(box->x2, strokeLeft(0) + lean + kStrokeWidth - 1, 2);
  EXPECT_EQ(box->y1, kLineTop);
  EXPECT_EQ(box->y2, kLineTop + kLineHeight - 1);
  EXPECT_EQ(code->x1, 0);
  EXPECT_EQ(code->x2, 0);
  freeTextLineList(&lines);
  ClearCPictInfo(&sheared);
}

Recg* addBox(TextLine* line, std::uint16_t code, std::uint16_t distance) {
  Recg* r = createRecg(&line->chosen);
  r->codes[0] = code;
  r->distances[0] = distance;
  r->candidateCount = 1;
  return r;
}

TEST_F(Oblique, MeansWeighSymbolsAndLeaveOutInsertedSpaces) {
  TextLine line{};
  addBox(&line, 0x82A0, 500);  // あ
  addBox(&line, 0x8140, 0);    // inserted space: not in the old mean
  addBox(&line, 0x8142, 500);  // 。 weighs 1.2
  addBox(&line, 0x8261, 500);  // Ａ weighs 1.2 in a mixed-Western field only
  std::int32_t mean = 0;
  std::int32_t count = 0;
  obliqueOldMean(line.chosen, false, &mean, &count);
  EXPECT_EQ(count, 3);
  EXPECT_EQ(mean, (500 + 600 + 500) / 3);
  obliqueOldMean(line.chosen, true, &mean, &count);
  EXPECT_EQ(mean, (500 + 600 + 600) / 3);
  obliqueNewMean(line.chosen, &mean, &count);
  EXPECT_EQ(count, 4);
  EXPECT_EQ(mean, (500 + 0 + 600 + 500) / 4);
  obliqueNewMean(nullptr, &mean, &count);
  EXPECT_EQ(mean, 5000);
  EXPECT_EQ(count, 0);
  freeRecgList(&line.chosen);
}

TEST_F(Oblique, NewReadingNeedsAMarginThatGrowsWithTheSlant) {
  struct Case {
    ObliqueMeans means;
    int slant;
    bool accepted;
  };
  // At 4 degrees and a new mean of 500 the margin is 4 x 75.5668.
  const Case cases[] = {
      {{803, 5, 500, 5}, 4, true},
      {{802, 5, 500, 5}, 4, false},
      {{1199, 5, 900, 5}, 20, false},   // short line: the margin at 20 degrees is never met
      {{1200, 5, 1190, 5}, 20, true},   // a poor old reading is replaced by any not worse
      {{900, 3, 900, 10}, 20, true},    // ten boxes: not worse is enough
      {{900, 10, 900, 3}, 20, true},
      {{900, 20, 901, 20}, 4, false},   // worse on average: kept
      {{1500, 20, 1501, 20}, 40, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(obliqueReadingAccepted(c.means, c.slant), c.accepted)
        << c.means.oldMean << " " << c.means.newMean << " at " << c.slant;
  }
}

// ---- The pass, with the layout and the line driver faked -------------------------

struct FakeLayout {
  static inline int calls = 0;
  static inline int result = 1;
  static inline bool makeField = true;
  static inline AreaAttributes area{};
  static inline quvel::Rect areaRect{};
  static int layout(LayoutFlds* flds, CPICT_INFO* image, CPICT_INFO*, KeisenLists*, std::int16_t, CPICT_INFO*) {
    ++calls;
    const Fld* a = flds->list[kLayoutAreas]->next;
    area = a->attr;
    areaRect = {a->x1, a->y1, a->x2, a->y2};
    freeFldList(&flds->list[kLayoutAreas]);
    if (result != 1 || !makeField) return result;
    Fld* f = createFld(&flds->list[kLayoutFields]);
    if (f == nullptr) return -111;
    f->attr = area;
    f->attr.kind = kFldKindText;
    f->attr.direction = kDirectionHorizontal;
    f->x2 = image->width - 1;
    f->y2 = image->height - 1;
    TextLine* line = createTextLine(&f->lines);
    if (line == nullptr) return -111;
    line->x2 = image->width - 1;
    line->y2 = image->height - 1;
    Recg* box = createRecg(&line->recg);
    if (box == nullptr) return -111;
    box->x2 = 20;
    box->y2 = image->height - 1;
    return 1;
  }
};

// Reads every line as twelve boxes at `distance`, each over the first
// stroke's upright position.
struct FakeDriver {
  static inline std::uint16_t distance = 300;
  static std::int16_t drive(const CPICT_INFO*, Fld* field, std::uint32_t, std::int32_t) {
    for (TextLine* line = field->lines->next; line != field->lines; line = line->next) {
      freeRecgList(&line->chosen);
      for (int i = 0; i < 12; ++i) {
        Recg* r = createRecg(&line->chosen);
        if (r == nullptr) return -111;
        r->x1 = 0;
        r->x2 = 40;
        r->y2 = line->y2;
        r->codes[0] = 0x82A0;
        r->distances[0] = distance;
        r->candidateCount = 1;
      }
    }
    return 1;
  }
};

class ObliquePass : public Oblique {
 protected:
  ObliquePass() {
    FakeLayout::calls = 0;
    FakeLayout::result = 1;
    FakeLayout::makeField = true;
    FakeDriver::distance = 300;
    recognizer_.setLineDriver(FakeDriver::drive);
  }
  ~ObliquePass() override { freeFldList(&fields_); }

  // A field with the page's line, read as twelve boxes at distance 900.
  Fld* fieldOver(const SlantedPage& page) {
    Fld* f = createFld(&fields_);
    f->attr.kind = kFldKindText;
    TextLine* line = createTextLine(&f->lines);
    const TextLine& source = page.line();
    dorvane::copyCorners(*line, source);
    for (int i = 0; i < 12; ++i) addBox(line, 0x82A0, 900);
    return f;
  }

  // The recogniser's page, its lines laid out by the fake layout.
  PageContext context() const { return recognizer_.context(layout_); }

  dorvane::testing::ScriptedRecognizer recognizer_;
  dorvane::testing::LayoutMainFunction layout_{FakeLayout::layout};
  Fld* fields_ = nullptr;
};

TEST_F(ObliquePass, LinesUpToThreeDegreesAreLeftAlone) {
  struct Case {
    int degrees;
    int layouts;
  };
  for (const Case c : {Case{0, 0}, Case{3, 0}, Case{4, 1}, Case{12, 1}}) {
    FakeLayout::calls = 0;
    FakeLayout::makeField = false;
    SlantedPage page(c.degrees);
    Fld* f = fieldOver(page);
    const TextLine* before = f->lines->next;
    ASSERT_EQ(recognizeObliqueLines(context(), page.image(), f, 0), 1);
    EXPECT_EQ(FakeLayout::calls, c.layouts) << c.degrees << " degrees";
    EXPECT_EQ(f->lines->next, before);
    freeFldList(&fields_);
  }
}

TEST_F(ObliquePass, ShearedLineIsLaidOutAsOneTextArea) {
  SlantedPage page(12);
  Fld* f = fieldOver(page);
  f->attr.ignoreDottedSeparators = 1;
  f->attr.checkSmallText = 1;
  f->attr.mixedRatio = 3;
  FakeLayout::makeField = false;
  ASSERT_EQ(recognizeObliqueLines(context(), page.image(), f, 0), 1);
  ASSERT_EQ(FakeLayout::calls, 1);
  EXPECT_EQ(FakeLayout::area.code, kAreaCodeTextOnly);
  EXPECT_EQ(FakeLayout::area.ignoreDottedSeparators, 0);
  EXPECT_EQ(FakeLayout::area.checkSmallText, 0);
  EXPECT_EQ(FakeLayout::area.oneField, 1);
  EXPECT_EQ(FakeLayout::area.mixedRatio, 3);
  const quvel::Rect whole{0, 0, static_cast<int>(kLineHeight * tanTable()[40]) + (449 - kLineLeft) + 1,
                          kLineHeight - 1};
  EXPECT_EQ(FakeLayout::areaRect, whole);
}

TEST_F(ObliquePass, BetterReadingReplacesTheLineInPageCoordinates) {
  SlantedPage page(12);
  Fld* f = fieldOver(page);
  TextLine* second = createTextLine(&f->lines);  // upright and empty: stays
  ASSERT_EQ(recognizeObliqueLines(context(), page.image(), f, 0), 1);
  ASSERT_EQ(numberOfTextLines(f->lines), 2);
  const TextLine* line = f->lines->next;
  EXPECT_EQ(line->next, second);
  ASSERT_EQ(numberOfRecgs(line->chosen), 12);
  EXPECT_EQ(line->chosen->next->distances[0], 300);
  EXPECT_EQ(line->x1, kLineLeft);
  EXPECT_EQ(line->y1, kLineTop);
  // The boxes lie on the first stroke of the page.
  EXPECT_NEAR(line->chosen->next->x1, strokeLeft(0), 2);
  EXPECT_EQ(line->chosen->next->y1, kLineTop);
}

TEST_F(ObliquePass, WorseReadingKeepsTheOldLine) {
  SlantedPage page(12);
  Fld* f = fieldOver(page);
  FakeDriver::distance = 901;
  const TextLine* before = f->lines->next;
  ASSERT_EQ(recognizeObliqueLines(context(), page.image(), f, 0), 1);
  EXPECT_EQ(FakeLayout::calls, 1);
  EXPECT_EQ(f->lines->next, before);
  EXPECT_EQ(f->lines->next->chosen->next->distances[0], 900);
}

TEST_F(ObliquePass, LayoutOutOfMemoryEndsThePass) {
  SlantedPage page(12);
  Fld* f = fieldOver(page);
  createTextLine(&f->lines);
  FakeLayout::result = -111;
  EXPECT_EQ(recognizeObliqueLines(context(), page.image(), f, 0), -111);
  EXPECT_EQ(FakeLayout::calls, 1);
  EXPECT_EQ(numberOfTextLines(f->lines), 2);
}

// Whichever allocation of the pass fails, the pass ends or skips the line
// without a leak (the sanitizer build checks) and the field stays whole.
TEST_F(ObliquePass, EveryAllocationFailureLeavesAWholeField) {
  for (unsigned long nth = 1;; ++nth) {
    SlantedPage page(12);
    Fld* f = fieldOver(page);
    const unsigned long before = quvel::alloc::allocCount();
    int result = 0;
    {
      quvel::alloc::FailNthAllocation fail(nth);
      result = recognizeObliqueLines(context(), page.image(), f, 0);
    }
    const bool reached = quvel::alloc::allocCount() - before >= nth;
    EXPECT_TRUE(result == 1 || result == 0 || result == -111) << "allocation " << nth << ": " << result;
    ASSERT_EQ(numberOfTextLines(f->lines), 1);
    EXPECT_GT(numberOfRecgs(f->lines->next->chosen), 0);
    freeFldList(&fields_);
    if (!reached) break;
  }
}

}  // namespace
