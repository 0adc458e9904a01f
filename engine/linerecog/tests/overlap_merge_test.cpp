/*
 * Checks how tight and loose merging join a line's character boxes, along x for horizontal lines
 * and along y for vertical ones. Each merge rewrites the line's recg list in place, and the
 * resulting rectangles are compared with the expected unions. The limits come from the shared
 * threshold tables, which the fixture fills before each test.
 */
#include "engine/linerecog/overlap_merge.h"

#include <gtest/gtest.h>

#include "engine/linerecog/fixtures/test_lines.h"
#include "engine/layout/measures/recg_thresholds.h"
#include "records/recg_list.h"

namespace {

using dorvane::testing::boxRects;
using dorvane::testing::TestField;
using quvel::Rect;
using Rects = std::vector<Rect>;

// A field whose model gives E = 40 on a line 40 pixels high: reach 10
// (H1 25 %), widest union 48 (H0 120 %), overlap margin 2 (H2 7 %),
// proximity margin 3 (H3 8 %); vertically V0 105 % = 42, V1 20 % = 8,
// V2 7 % = 2, V3 10 % = 4.
class OverlapMerge : public ::testing::Test {
 protected:
  // The apply calls copy what the init calls wrote, so init comes first.
  void SetUp() override {
    initHRecgThreshold();
    initVRecgThreshold();
    applyHRecgThreshold();
    applyVRecgThreshold();
    field->charWidth = 40;
    field->charHeight = 40;
    field->refHeight = 40;
  }
  TestField field;
};

TEST_F(OverlapMerge, ExpectedWidthScalesWithTheLine) {
  // Across the line the height of 80 counts, 40 * 80 / 40 = 80; along y its width does, 40 * 500 /
  // 40 = 500.
  TextLine* line = field.addLine({0, 0, 499, 79}, {});
  EXPECT_EQ(expectedCharWidth(*field.get(), *line), 80);
  EXPECT_EQ(vExpectedCharHeight(*field.get(), *line), 500);
  field->refHeight = 0;  // taken as the line's own height
  EXPECT_EQ(expectedCharWidth(*field.get(), *line), 40);
  EXPECT_EQ(vExpectedCharHeight(*field.get(), *line), 40);
}

struct MergeCase {
  const char* what;
  Rects boxes;
  Rects merged;
};

// Runs `merge` on a field with one line of each case's boxes.
template <std::size_t N>
void expectMerges(const MergeCase (&cases)[N], int (*merge)(Fld*)) {
  for (const MergeCase& c : cases) {
    TestField f;
    f->charWidth = f->charHeight = f->refHeight = 40;
    TextLine* line = f.addLine({0, 0, 199, 39}, c.boxes);
    EXPECT_EQ(merge(f.get()), 1);
    EXPECT_EQ(boxRects(line), c.merged) << c.what;
    // Merged and untouched boxes alike must carry segKind -1. A case needs at least one box, since
    // recg stays null on a line without them.
    for (Recg* b = line->recg->next; b != line->recg; b = b->next) EXPECT_EQ(b->segKind, -1) << c.what;
  }
}

// The touching characters share 3 pixels and their union of 69 exceeds 48, so they stay apart. The
// last pair shares 10, the full reach, and merges although its union is 61.
TEST_F(OverlapMerge, TightMergeCases) {
  const MergeCase cases[] = {
      {"the three strokes of 三 stacked",
       {{2, 2, 37, 5}, {6, 18, 33, 21}, {0, 34, 39, 38}},
       {{0, 2, 39, 38}}},
      {"a dot partly over a stroke",
       {{0, 10, 30, 39}, {26, 0, 33, 6}},
       {{0, 0, 33, 39}}},
      {"two large characters touching: the union is wider than 1.2 E",
       {{0, 0, 35, 39}, {33, 0, 68, 39}},
       {{0, 0, 35, 39}, {33, 0, 68, 39}}},
      {"disjoint boxes stay, out of order boxes are sorted",
       {{50, 0, 89, 39}, {0, 0, 39, 39}},
       {{0, 0, 39, 39}, {50, 0, 89, 39}}},
      {"the second pass: two large halves overlapping by the reach",
       {{0, 0, 30, 39}, {21, 0, 60, 39}},
       {{0, 0, 60, 39}}},
  };
  expectMerges(cases, mergeOverlapsTight);
}

// The small mark merges at 38 - 35 = 3 but not at 39 - 35 = 4. In the last case the first two
// boxes become 0 to 34; adding the third would make 50 pixels, over 48.
TEST_F(OverlapMerge, LooseMergeCases) {
  const MergeCase cases[] = {
      {"a small mark within the proximity margin", {{0, 0, 35, 39}, {38, 30, 42, 34}}, {{0, 0, 42, 39}}},
      {"a small mark beyond it", {{0, 0, 35, 39}, {39, 30, 43, 34}}, {{0, 0, 35, 39}, {39, 30, 43, 34}}},
      {"two large boxes overlapping by more than the margin",
       {{0, 0, 25, 39}, {22, 0, 45, 39}},
       {{0, 0, 45, 39}}},
      {"two large boxes overlapping by less",
       {{0, 0, 25, 39}, {24, 0, 45, 39}},
       {{0, 0, 25, 39}, {24, 0, 45, 39}}},
      {"the union too wide", {{0, 0, 30, 39}, {31, 0, 34, 3}, {35, 0, 49, 39}},
       {{0, 0, 34, 39}, {35, 0, 49, 39}}},
  };
  expectMerges(cases, mergeOverlapsLoose);
}

TEST_F(OverlapMerge, VerticalTwinsWorkAlongY) {
  // 川 in a vertical line: three strokes side by side across the column.
  TextLine* line = field.addLine({0, 0, 39, 199}, {{0, 0, 5, 39}, {16, 4, 21, 36}, {32, 0, 38, 39}, {0, 50, 39, 89}});
  EXPECT_EQ(vMergeOverlapsTight(field.get()), 1);
  EXPECT_EQ(boxRects(line), (Rects{{0, 0, 38, 39}, {0, 50, 39, 89}}));

  // The edges are 38 - 35 = 3 apart, within V3, and the union from 0 to 41 is 42 pixels high,
  // exactly the V0 limit.
  TextLine* marks = field.addLine({0, 0, 39, 199}, {{0, 0, 39, 35}, {30, 38, 34, 41}});
  EXPECT_EQ(vMergeOverlapsLoose(field.get()), 1);
  EXPECT_EQ(boxRects(marks), (Rects{{0, 0, 39, 41}}));
}

// Having nothing to merge counts as success, and no box list is created for a bare line.
TEST_F(OverlapMerge, NothingToMerge) {
  EXPECT_EQ(mergeOverlapsTight(nullptr), 1);
  EXPECT_EQ(mergeOverlapsLoose(field.get()), 1);  // no lines
  TextLine* bare = field.addLine({0, 0, 9, 9}, {});
  EXPECT_EQ(vMergeOverlapsLoose(field.get()), 1);
  EXPECT_EQ(bare->recg, nullptr);
}

}  // namespace
