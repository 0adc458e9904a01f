// The writing direction decision on component lists made by the tests,
// with the trial layouts of the state faked.

#include "engine/layout/regions/writing_direction.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/layout/tests/component_grid.h"
#include "engine/layout/tests/trial_double.h"
#include "records/fld_list.h"
#include "records/outline_lists.h"
#include "records/text_line_list.h"
#include "platform/alloc/alloc.h"

namespace {

using layouttest::addBox;
using layouttest::addGrid;
using layouttest::Grid;

// Characters of 40 pixels written across (gaps 10 in a row, 60 between
// rows) or down (the other way round).
constexpr Grid kAcross{100, 100, 20, 12, 40, 40, 50, 100};
constexpr Grid kDown{100, 100, 12, 20, 40, 40, 100, 50};

class WritingDirection : public layouttest::AreaTest {
 protected:
  void SetUp() override {
    AreaTest::SetUp();
    state.trialLayout = &trials_;
  }
  layouttest::TrialDouble trials_;

  // The direction byte after the decision on `grid` in `rect`.
  int decide(const Grid& grid, const quvel::Rect& rect, std::uint8_t code = kAreaCodeText,
             std::uint8_t european = 0) {
    clearLayoutState(state);
    state.attrs.code = code;
    state.attrs.european = european;
    state.attrs.direction = kDirectionUndecided;
    addGrid(&state.outlines, grid);
    EXPECT_EQ(decideWritingDirection(state, rect), 1);
    return state.attrs.direction;
  }

  static inline int lineSpreadCalls_ = 0;
  static inline int singleColumnSeen_ = -1;

  // The line spread answers `direction`; its calls are counted from 0.
  void lineSpreadAnswers(std::int16_t direction) {
    lineSpreadCalls_ = 0;
    trials_.lineSpread = [direction](std::int16_t* d, const quvel::Rect&, int, LayoutState&) {
      ++lineSpreadCalls_;
      *d = direction;
      return 1;
    };
  }
};

constexpr quvel::Rect kPage{0, 0, 1999, 1999};

TEST_F(WritingDirection, CallerAreas) {
  struct Case {
    const char* name;
    Grid grid;
    quvel::Rect rect;
    std::uint8_t european;
    int direction;
  };
  const Case cases[] = {
      {"written across", kAcross, kPage, 0, kDirectionDecidedHorizontal},
      {"written down", kDown, kPage, 0, kDirectionDecidedVertical},
      {"more than ten times wider than high, whatever it holds", kDown, {0, 0, 1999, 180}, 0,
       kDirectionDecidedHorizontal},
      {"more than ten times higher than wide", kAcross, {0, 0, 180, 1999}, 0, kDirectionDecidedVertical},
      {"European and undecided: across before any test", kDown, kPage, 1, kDirectionHorizontal},
      {"no horizontal neighbour: by shape, at least as high as wide", {100, 100, 1, 20, 40, 40, 0, 50}, kPage, 0,
       kDirectionDecidedVertical},
      {"no horizontal neighbour in a wide area", {100, 100, 1, 20, 40, 40, 0, 50}, {0, 0, 1999, 1200}, 0,
       kDirectionDecidedHorizontal},
      {"x = 1 with wide gaps", {100, 100, 12, 12, 40, 40, 70, 70}, kPage, 0, kDirectionDecidedHorizontal},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(decide(c.grid, c.rect, kAreaCodeText, c.european), c.direction);
    EXPECT_EQ(state.charWidth, 40);
    EXPECT_EQ(state.charHeight, 40);
    for (const Outline* o = state.outlines->next; o != state.outlines; o = o->next) {
      ASSERT_EQ(o->kind, -1);
      ASSERT_EQ(o->mark, 0);
    }
  }
}

TEST_F(WritingDirection, UnclearGapRatioAsksTheLineSpread) {
  // Equal gaps of 12, small against the characters: x = 1 is not clear.
  const Grid even{100, 100, 12, 12, 40, 40, 50, 50};
  state.attrs.oneField = 1;
  // Without the segmentation's decision the ratio decides: x <= 1 is 2.
  EXPECT_EQ(decide(even, kPage), kDirectionDecidedHorizontal);
  EXPECT_EQ(state.hGap, state.vGap);

  trials_.lineSpread = [](std::int16_t* d, const quvel::Rect&, int singleColumn, LayoutState&) {
    ++lineSpreadCalls_;
    singleColumnSeen_ = singleColumn;
    *d = kDirectionDecidedVertical;
    return 1;
  };
  state.attrs.oneField = 1;
  EXPECT_EQ(decide(even, kPage), kDirectionDecidedVertical);
  EXPECT_EQ(lineSpreadCalls_, 1);
  EXPECT_EQ(singleColumnSeen_, 1);
  // A clear ratio does not ask.
  EXPECT_EQ(decide(kAcross, kPage), kDirectionDecidedHorizontal);
  EXPECT_EQ(lineSpreadCalls_, 1);

  trials_.lineSpread = [](std::int16_t*, const quvel::Rect&, int, LayoutState&) { return -111; };
  clearLayoutState(state);
  addGrid(&state.outlines, even);
  state.attrs.direction = kDirectionUndecided;
  EXPECT_EQ(decideWritingDirection(state, kPage), -111);
  EXPECT_EQ(state.outlines, nullptr);
}

TEST_F(WritingDirection, PiecesOfBrokenPrintAskTheLineSpread) {
  // Vertical print whose strokes a light scan broke: the size estimate is
  // left with pieces 12 x 15 pixels, 1.3 mm at 300 dpi, and the gaps between
  // the pieces of one character give x of about 0.64.
  const Grid pieces{100, 100, 60, 50, 12, 15, 19, 27};
  lineSpreadAnswers(kDirectionDecidedVertical);
  EXPECT_EQ(decide(pieces, kPage), kDirectionDecidedVertical);
  EXPECT_EQ(state.charHeight, 15);
  EXPECT_GT(state.hGap * 10, state.vGap * 5);
  EXPECT_LT(state.hGap * 10, state.vGap * 7);
  EXPECT_EQ(lineSpreadCalls_, 1);
  // The same boxes at 150 dpi are characters of 2.5 mm: their large gaps
  // decide, as for whole print.
  picture.workResolution = 150;
  EXPECT_EQ(decide(pieces, kPage), kDirectionDecidedHorizontal);
  EXPECT_EQ(lineSpreadCalls_, 1);
  // Pieces whose gap ratio is beyond 0.5 still decide by it.
  picture.workResolution = 300;
  EXPECT_EQ(decide({100, 100, 60, 50, 12, 15, 16, 40}, kPage), kDirectionDecidedHorizontal);
  EXPECT_EQ(lineSpreadCalls_, 1);
}

TEST_F(WritingDirection, PiecesInRowsDecideAcross) {
  // Upright bars 12 x 36 in pairs 6 apart, 21 between pairs down: a fax that
  // lost its horizontal strokes, pieces for characters. Their ink shows no
  // text columns (no pixels here) and the ratio (about 1/3) puts them in
  // rows: across, without asking the line spread, whose trial layouts may
  // stack such pieces into columns.
  const Grid leftBars{100, 100, 12, 20, 12, 36, 100, 56};
  const Grid rightBars{118, 100, 12, 20, 12, 36, 100, 56};
  lineSpreadAnswers(kDirectionDecidedVertical);
  clearLayoutState(state);
  state.attrs.code = kAreaCodeText;
  state.attrs.direction = kDirectionUndecided;
  addGrid(&state.outlines, leftBars);
  addGrid(&state.outlines, rightBars);
  EXPECT_EQ(decideWritingDirection(state, kPage), 1);
  EXPECT_EQ(state.charWidth, 12);
  EXPECT_EQ(state.charHeight, 36);
  EXPECT_LT(state.hGap * 10, state.vGap * 5);
  EXPECT_EQ(state.attrs.direction, kDirectionDecidedHorizontal);
  EXPECT_EQ(lineSpreadCalls_, 0);
  // Pieces whose ratio is nearer 1 (broken vertical print, about 0.64) ask.
  EXPECT_EQ(decide({100, 100, 60, 50, 12, 15, 19, 27}, kPage), kDirectionDecidedVertical);
  EXPECT_EQ(lineSpreadCalls_, 1);
}

// The grids' boxes inked into a 1-bit page of the area's picture size.
std::vector<std::uint8_t> inkedGrids(const CPICT_INFO& picture, std::initializer_list<Grid> grids) {
  std::vector<std::uint8_t> pixels(std::size_t(picture.bytesPerRow) * std::size_t(picture.height), 0);
  for (const Grid& g : grids) {
    for (int r = 0; r < g.rows; ++r) {
      for (int c = 0; c < g.columns; ++c) {
        for (int y = g.y + r * g.pitchY; y < g.y + r * g.pitchY + g.h; ++y) {
          for (int x = g.x + c * g.pitchX; x < g.x + c * g.pitchX + g.w; ++x) {
            pixels[std::size_t(y) * std::size_t(picture.bytesPerRow) + std::size_t(x / 8)] |=
                std::uint8_t(0x80 >> (x % 8));
          }
        }
      }
    }
  }
  return pixels;
}

TEST_F(WritingDirection, ColumnsOfInkDecideForVerticalText) {
  // Written down, each character two upright bars 3 apart (a fax that lost
  // the horizontal strokes). The ink shows columns 27 wide, 100 apart, no
  // narrower than the pieces are high: down, without asking the line
  // spread.
  const Grid leftBars{100, 100, 12, 20, 12, 24, 100, 56};
  const Grid rightBars{115, 100, 12, 20, 12, 24, 100, 56};
  lineSpreadAnswers(kDirectionDecidedHorizontal);
  const auto decideInked = [&](std::initializer_list<Grid> grids) {
    const std::vector<std::uint8_t> pixels = inkedGrids(picture, grids);
    picture.pixels = const_cast<std::uint8_t*>(pixels.data());
    clearLayoutState(state);
    state.attrs.code = kAreaCodeText;
    state.attrs.direction = kDirectionUndecided;
    for (const Grid& g : grids) addGrid(&state.outlines, g);
    EXPECT_EQ(decideWritingDirection(state, kPage), 1);
    picture.pixels = nullptr;
    return state.attrs.direction;
  };
  EXPECT_EQ(decideInked({leftBars, rightBars}), kDirectionDecidedVertical);
  EXPECT_EQ(state.charWidth, 12);
  EXPECT_EQ(lineSpreadCalls_, 0);
  // Characters written across line up in columns 10 apart, no column gap.
  EXPECT_EQ(decideInked({kAcross}), kDirectionDecidedHorizontal);
  EXPECT_EQ(lineSpreadCalls_, 0);
}

TEST_F(WritingDirection, AutomaticAreasKeepZeroOrOne) {
  // Three times wider than high is enough for an automatic area.
  EXPECT_EQ(decide(kDown, {0, 0, 1999, 600}, kAreaCodeAuto), kDirectionHorizontal);
  // Decided directions given to an automatic area become 0 and 1.
  clearLayoutState(state);
  addGrid(&state.outlines, kAcross);
  state.attrs.code = kAreaCodeAuto;
  state.attrs.direction = kDirectionDecidedVertical;
  ASSERT_EQ(decideWritingDirection(state, kPage), 1);
  EXPECT_EQ(state.attrs.direction, kDirectionVertical);
  // A square automatic area goes to the trial layout: without the region
  // pipeline there are no fields and the direction stays undecided.
  EXPECT_EQ(decide(kAcross, kPage, kAreaCodeAuto), kDirectionUndecided);
}

TEST_F(WritingDirection, NoComponentsClearTheState) {
  addBox(&state.tinyOutlines, {0, 0, 1, 1});
  EXPECT_EQ(decideWritingDirection(state, kPage), 0);
  EXPECT_EQ(state.tinyOutlines, nullptr);
  EXPECT_EQ(state.attrs.direction, kDirectionUndecided);
}

TEST_F(WritingDirection, OutOfMemoryClearsTheState) {
  // The first allocation is the gap measure's array.
  addGrid(&state.outlines, kAcross);
  {
    quvel::alloc::FailNthAllocation failing(1);
    EXPECT_EQ(decideWritingDirection(state, kPage), -111);
  }
  EXPECT_EQ(state.outlines, nullptr);
  EXPECT_EQ(state.attrs.direction, kDirectionUndecided);
}

// ---- Decision by trial layout

struct TrialLines {
  int count;
  int length;  // along the line; lines are 40 pixels across
};
// What the fake region pipeline lays out: a table whose one text cell holds
// `across` lines in the horizontal trial and `down` in the vertical one.
TrialLines across{0, 0}, down{0, 0};
std::vector<AreaAttributes> trialAttrs;

int fakeLayoutArea(const quvel::Rect* rects, LayoutFlds* out, CPICT_INFO*, CPICT_INFO*, KeisenLists*,
                   AreaAttributes* attrs, Fld*, Recg*, std::int16_t keep, LayoutState& state, CPICT_INFO*) {
  EXPECT_EQ(keep, 0);
  EXPECT_EQ(state.outlines, nullptr);
  EXPECT_EQ(rects[0], rects[1]);
  trialAttrs.push_back(*attrs);
  const bool vertical = attrs->direction == kDirectionVertical;
  const TrialLines& lines = vertical ? down : across;
  if (lines.count == 0) return 1;
  Fld* table = createFld(&out->list[kLayoutFields]);
  table->attr.kind = kFldKindTable;
  Fld* cell = createFld(&table->cells);
  cell->attr.kind = kFldKindCellText;
  for (int i = 0; i < lines.count; ++i) {
    TextLine* l = createTextLine(&cell->lines);
    l->x1 = l->y1 = 100 * i;
    l->x2 = l->x1 + (vertical ? 39 : lines.length - 1);
    l->y2 = l->y1 + (vertical ? lines.length - 1 : 39);
  }
  return 1;
}

TEST_F(WritingDirection, TrialLayoutComparesLineScores) {
  trials_.layout = fakeLayoutArea;
  state.charWidth = state.charHeight = 40;
  struct Case {
    TrialLines across, down;
    int direction;
  };
  // Score: area sum x lines / 1,000,000 x (mean + sd) / character size.
  // 10 lines of 1000 x 40 score 4, 30 score 36.
  const Case cases[] = {
      {{10, 1000}, {10, 1000}, kDirectionDecidedHorizontal},
      {{30, 1000}, {10, 1000}, kDirectionDecidedVertical},
      {{10, 1000}, {30, 1000}, kDirectionDecidedHorizontal},
      {{13, 1000}, {10, 1000}, kDirectionDecidedHorizontal},  // 6.76 - 4 = 2.76 apart
      {{0, 0}, {10, 1000}, kDirectionUndecided},
      {{10, 1000}, {0, 0}, kDirectionUndecided},
  };
  for (const Case& c : cases) {
    across = c.across;
    down = c.down;
    trialAttrs.clear();
    state.attrs.direction = kDirectionUndecided;
    ASSERT_EQ(decideDirectionByTrial(kPage, state), 1);
    EXPECT_EQ(state.attrs.direction, c.direction) << c.across.count << " / " << c.down.count;
  }
  ASSERT_EQ(trialAttrs.size(), 2u);
  for (int i = 0; i < 2; ++i) {
    const AreaAttributes& a = trialAttrs[i];
    EXPECT_EQ(a.code, kAreaCodeAuto);
    EXPECT_EQ(a.table, 1);
    EXPECT_EQ(a.direction, i);
    EXPECT_EQ(a.findRows, 1 - i);
    EXPECT_EQ(a.findColumns, i);
    EXPECT_EQ(a.hDottedSeparators + a.vDottedSeparators + a.hDottedLines + a.vDottedLines, 4);
  }

  trials_.layout = [](const quvel::Rect*, LayoutFlds*, CPICT_INFO*, CPICT_INFO*, KeisenLists*, AreaAttributes*, Fld*,
                       Recg*, std::int16_t, LayoutState&, CPICT_INFO*) { return -111; };
  EXPECT_EQ(decideDirectionByTrial(kPage, state), -111);
}

}  // namespace
