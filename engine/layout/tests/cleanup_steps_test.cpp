/*
 * Checks the steps that sort page components into text, pictures, tiny marks and waste, and those
 * that then merge, grow or confirm the pictures. Most tests fill the lists of a LayoutState with
 * hand-made boxes, run one step or a short chain, and compare what is left, usually in list order.
 * The fixture supplies what the steps read besides the lists: thresholds, an image, an area and a
 * character size. Tables of single components go through placeOf, which empties the state before
 * each run; tests in which components affect one another build the lists themselves.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/layout/measures/layout_thresholds.h"
#include "engine/layout/regions/outline_cleanup.h"
#include "engine/layout/regions/picture_list.h"
#include "engine/layout/regions/picture_refinement.h"
#include "engine/layout/regions/size_classification.h"
#include "engine/layout/tests/fake_recogniser.h"
#include "records/outline_lists.h"
#include "records/recg_list.h"
#include "records/tests/record_test_util.h"
#include "platform/imageio/tests/test_pictures.h"

namespace {

using dorvane::test::Box;

// Corners are inclusive, so {100, 100, 147, 147} is 48 x 48. The list may still be a null pointer;
// createOutline then makes it. The node belongs to the list, and the returned pointer is only for
// reading or changing it.
Outline* addBox(Outline** list, const Box& b, std::int32_t pixels = 0, std::int16_t kind = -1,
                std::int16_t mark = 0) {
  Outline* o = createOutline(list);
  o->x1 = b[0], o->y1 = b[1], o->x2 = b[2], o->y2 = b[3];
  o->pixelCount = pixels;
  o->kind = kind;
  o->mark = mark;
  return o;
}

// Copies the boxes in list order, so a comparison with a literal vector checks the order of the
// nodes as well as which ones survived.
std::vector<Box> boxes(const Outline* list) {
  return dorvane::test::listValues(list, [](const Outline* o) { return Box{o->x1, o->y1, o->x2, o->y2}; });
}

// An area of a 400 dpi page (u = 16 pixels per millimetre) whose image is
// all black, so that the region classifier calls every box a picture.
class CleanupSteps : public ::testing::Test {
 protected:
  void SetUp() override {
    // The thresholds are not part of the state, as neither call receives it. They are set for 400
    // dpi ahead of any step that compares sizes.
    LayoutThresholdInit();
    normalizeLayoutThreshold(400);
    imgtest::make(image.p, 2000, 2000, 1, [](int, int) { return 1u; }, 400);
    ASSERT_EQ(initLayoutState(state), 1);
    // The image is a fixture member and outlives TearDown, so it still exists when the state is
    // freed.
    state.image = image.get();
    state.areaRect = {0, 0, 1999, 1999};
    state.charWidth = state.charHeight = kChar;
  }
  void TearDown() override { freeLayoutState(state); }

  // Where one component went: "outlines", "pictures 552", "pictures 553",
  // "tiny" or "deleted".
  template <class Step>
  std::string placeOf(const Box& b, std::int32_t pixels, std::int16_t kind, Step step) {
    // Emptying the lists first makes a count of one proof that this component went there.
    // Attributes, character size and page survive the call: the tests set them beforehand and rely
    // on them afterwards.
    clearLayoutState(state);
    addBox(&state.outlines, b, pixels, kind);
    // The ASSERT macros of gtest need a function that returns void, so a failing step is reported
    // with EXPECT here.
    EXPECT_EQ(step(state), 1);
    if (numberOfOutline(state.outlines) == 1) return "outlines";
    if (numberOfOutline(state.tinyOutlines) == 1) return "tiny";
    if (numberOfOutline(state.pictures) == 1) {
      // The list pointer is a head node without a component; next is the first real entry and prev
      // the last. Whatever kind the component came with, it must leave with the picture kind and
      // its pixel count unchanged.
      EXPECT_EQ(state.pictures->next->kind, kPictureKind);
      EXPECT_EQ(state.pictures->next->pixelCount, pixels);
      return "pictures " + std::to_string(state.pictures->next->mark);
    }
    return "deleted";
  }

  static constexpr std::int32_t kChar = 48;  // 3 mm
  imgtest::Pict image;
  LayoutState state{};
};

TEST_F(CleanupSteps, ClassificationBySize) {
  // At 400 dpi: pictureMinHeight and pictureMinWidth 320, tinySize 6.
  struct Case {
    const char* name;
    Box box;
    std::int32_t pixels;
    const char* place;
    // Expected place with pictureSearch at 2. The 336 x 336 square is then still a picture, but
    // with mark 553 instead of 552, and picture boxes with a side under 320 stay among the
    // outlines.
    const char* placeWithoutPictureSearch;
  };
  // A run of touching characters may be 1.5 x 48 = 72 thick, so 400 x 60 is text while 73 x 400
  // and 400 x 120 are not. Shape alone does not decide: 400 x 60 with 12000 black pixels is half
  // filled and stays text; with 24000 it is completely filled and becomes a picture.
  const Case cases[] = {
      {"character", {100, 100, 147, 147}, 900, "outlines", "outlines"},
      {"speck", {100, 100, 105, 105}, 20, "tiny", "tiny"},
      {"rule 40 mm x 0.3 mm", {100, 100, 739, 104}, 3200, "deleted", "deleted"},
      {"solid 12 mm square: a solid blob", {100, 100, 291, 291}, 192 * 192, "deleted", "deleted"},
      {"solid 21 mm square: confirmed", {100, 100, 435, 435}, 336 * 336, "pictures 552", "pictures 553"},
      {"sparse 25 x 21 mm", {100, 100, 499, 435}, 2000, "pictures 553", "pictures 553"},
      {"sparse 25 x 12 mm", {100, 100, 499, 291}, 2000, "pictures 553", "outlines"},
      {"covering the page", {0, 0, 1950, 1950}, 2000, "deleted", "deleted"},
      // Heavy print joins the characters of a line or a column into one
      // component: text, though the classifier would call it a picture.
      {"touching characters along a line", {100, 100, 499, 159}, 12000, "outlines", "outlines"},
      {"touching characters down a column", {100, 100, 159, 499}, 12000, "outlines", "outlines"},
      {"a column of touching characters wider than 1.5 characters", {100, 100, 172, 499}, 14000, "pictures 552",
       "outlines"},
      {"two lines high", {100, 100, 499, 219}, 24000, "pictures 552", "outlines"},
      {"solid band one line high", {100, 100, 499, 159}, 24000, "pictures 552", "outlines"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    state.attrs.pictureSearch = 0;
    EXPECT_EQ(placeOf(c.box, c.pixels, -1, classifyOutlineBySize), c.place);
    state.attrs.pictureSearch = 2;
    // The first run may have moved or deleted the component, so placeOf builds it afresh for the
    // second setting.
    EXPECT_EQ(placeOf(c.box, c.pixels, -1, classifyOutlineBySize), c.placeWithoutPictureSearch);
  }
}

TEST(TouchingCharacterRuns, ThinAcrossTheLineAndLongAlongIt) {
  struct Case {
    std::int32_t w, h, cw, ch;
    bool run;
  };
  // The thickest run is 1.5 x 48 = 72, and its least length 3 x 72 = 216. The row with characters
  // of 40 x 48 tells the two sizes apart: a column is held to 1.5 x 40 = 60, so 61 fails, although
  // it would pass against the 72 that follow from the height.
  const Case cases[] = {
      {400, 60, 48, 48, true},    // along a line, 1.25 characters high
      {216, 72, 48, 48, true},    // 1.5 characters high, three times as wide
      {215, 72, 48, 48, false},   // not three times as wide
      {400, 73, 48, 48, false},   // higher than 1.5 characters
      {72, 216, 48, 48, true},    // down a column
      {61, 400, 40, 48, false},   // wider than 1.5 character widths
      {400, 60, 0, 0, false},     // character size not known yet
  };
  for (const Case& c : cases) {
    EXPECT_EQ(isTouchingCharacterRun(c.w, c.h, c.cw, c.ch), c.run) << c.w << " x " << c.h;
  }
}

TEST(TouchingCharacterRuns, AgreedThickness) {
  struct Case {
    const char* name;
    std::vector<std::int32_t> sides;
    std::int32_t thickness;
  };
  // A result of 0 means no agreement. In the row of eight, a quarter above 90 is 112.5, so 115 and
  // 120 lie beyond it; two in eight are tolerated, and the answer stays 90 where the mean would be
  // almost 97.
  const Case cases[] = {
      {"four runs are too few", {90, 90, 90, 90}, 0},
      {"five alike", {88, 92, 90, 86, 94}, 90},
      {"one in four beyond a quarter above", {90, 90, 90, 90, 90, 90, 115, 120}, 90},
      {"widths that do not agree", {60, 75, 90, 110, 130, 170}, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(agreedRunThickness(c.sides), c.thickness) << c.name;
  }
}

// Heavy vertical print: whole columns of characters joined into runs nearly
// twice as wide as the character width measured on what stayed apart. Six
// such columns side by side stay text; columns whose widths do not agree, a
// lone one, and lines of the same thickness are judged by the classifier as
// before.
TEST_F(CleanupSteps, RunsThickerThanTheMeasuredCharacterSize) {
  struct Case {
    const char* name;
    bool columns;
    std::vector<std::int32_t> thickness;
    const char* place;
  };
  // Every thickness here is above 72, which is 1.5 times the character size of 48, so no run
  // passes by the measured size alone. The first row stays text because its six widths agree.
  const Case cases[] = {
      {"six columns of touching characters", true, {90, 88, 92, 90, 86, 94}, "outlines"},
      {"six lines as thick", false, {90, 88, 92, 90, 86, 94}, "pictures"},
      {"columns of unlike widths", true, {75, 90, 110, 130, 150, 160}, "pictures"},
      {"one column", true, {90}, "pictures"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    clearLayoutState(state);
    std::int32_t at = 100;
    for (const std::int32_t t : c.thickness) {
      // Each run is 900 pixels long and half black, so only thickness, number and direction differ
      // between the rows.
      const Box run = c.columns ? Box{at, 100, at + t - 1, 999} : Box{100, at, 999, at + t - 1};
      addBox(&state.outlines, run, t * 900 / 2);
      at += t + 30;
    }
    // All runs are classified in one call, because agreement can only be found among components of
    // the same list. A single component through placeOf would not show it.
    ASSERT_EQ(classifyOutlineBySize(state), 1);
    const int kept = numberOfOutline(state.outlines), pictures = numberOfOutline(state.pictures);
    const int all = static_cast<int>(c.thickness.size());
    // No row is empty and a run lands in one list, so the two counts cannot both equal the total.
    // Deleted runs also end as "mixed", which no row expects.
    EXPECT_EQ(std::string(kept == all ? "outlines" : pictures == all ? "pictures" : "mixed"), c.place);
  }
}

TEST_F(CleanupSteps, ChineseModesKeepShortBars) {
  layouttest::FakeRecogniser fake;
  state.page = fake.context();
  struct Case {
    std::int32_t mode;
    const char* rule;  // 40 mm x 0.3 mm: wider than three character sizes
    const char* bar;   // 140 x 4: line-like by its sides only
  };
  // Three character sizes are 3 x 48 = 144 pixels. The rule of 640 is beyond that and goes in all
  // four modes; the bar of 140 is not, and modes 100 and 200 keep it.
  for (const Case& c : {Case{0, "deleted", "deleted"}, Case{100, "deleted", "outlines"},
                        Case{200, "deleted", "outlines"}, Case{300, "deleted", "deleted"}}) {
    SCOPED_TRACE(c.mode);
    // The context was taken once, before the loop, so the new mode has to reach the step through
    // it.
    fake.chineseModeValue = c.mode;
    EXPECT_EQ(placeOf({100, 100, 739, 104}, 3200, -1, classifyOutlineBySize), c.rule);
    EXPECT_EQ(placeOf({100, 100, 239, 103}, 560, -1, classifyOutlineBySize), c.bar);
    EXPECT_EQ(placeOf({100, 100, 103, 239}, 560, -1, classifyOutlineBySize), "deleted");  // tall: no exception
  }
}

TEST_F(CleanupSteps, ConfirmedPictureTakesWhatLiesInside) {
  const Box picture{0, 0, 399, 399};
  addBox(&state.outlines, picture, 400 * 400);
  addBox(&state.outlines, {10, 10, 57, 57}, 900);
  addBox(&state.outlines, {390, 300, 450, 340}, 900);  // reaches outside
  addBox(&state.outlines, {0, 450, 47, 497}, 900);
  ASSERT_EQ(classifyOutlineBySize(state), 1);
  EXPECT_EQ(boxes(state.pictures), (std::vector<Box>{picture}));
  EXPECT_EQ(state.pictures->next->mark, kPictureConfirmed);
  // Only the component with all four sides within 0..399 is gone. The one starting at 390 shares
  // ten columns with the picture and stays, so overlap is not enough here.
  EXPECT_EQ(boxes(state.outlines), (std::vector<Box>{{390, 300, 450, 340}, {0, 450, 47, 497}}));
}

TEST_F(CleanupSteps, AutomaticClassification) {
  // M = 160, N = 320; a solid blob is larger than (6.5 u)^2 = 104^2.
  struct Case {
    const char* name;
    Box box;
    std::int32_t pixels;
    std::int16_t kind;
    const char* place;
  };
  // Limits must be passed, not just reached: 161 rows against M, 321 columns against N, and 105 x
  // 105 = 11025 against 104 x 104 = 10816. The component of kind 104 has character size, so only
  // its kind sends it to the pictures.
  const Case cases[] = {
      {"character", {0, 0, 47, 47}, 900, -1, "outlines"},
      {"higher than M", {0, 0, 47, 160}, 900, -1, "pictures 553"},
      {"wider than N", {0, 0, 320, 100}, 900, -1, "pictures 553"},
      {"kind 104", {0, 0, 47, 47}, 900, 104, "pictures 553"},
      {"solid 105 x 105", {0, 0, 104, 104}, 105 * 105, -1, "deleted"},
      {"solid 104 x 104", {0, 0, 103, 103}, 104 * 104, -1, "outlines"},
      {"speck", {0, 0, 5, 5}, 36, -1, "tiny"},
      {"rule", {0, 0, 639, 4}, 3200, -1, "deleted"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(placeOf(c.box, c.pixels, c.kind, classifyAutomaticOutline), c.place);
  }
  clearLayoutState(state);
  // The confirmed component goes in first although it lies lower on the page. The pictures come
  // out by top edge, which puts it last, where prev finds it with its mark intact.
  addBox(&state.outlines, {0, 500, 47, 700}, 900, -1, kPictureConfirmed);
  addBox(&state.outlines, {0, 0, 47, 200});
  ASSERT_EQ(classifyAutomaticOutline(state), 1);
  EXPECT_EQ(boxes(state.pictures), (std::vector<Box>{{0, 0, 47, 200}, {0, 500, 47, 700}}));
  EXPECT_EQ(state.pictures->prev->mark, kPictureConfirmed);
}

TEST_F(CleanupSteps, FramesAroundText) {
  state.charWidth = state.charHeight = 40;
  // A frame three character sizes wide: limit 5.
  for (int inside : {6, 5}) {
    SCOPED_TRACE(inside);
    clearLayoutState(state);
    addBox(&state.outlines, {0, 0, 119, 119});
    for (int i = 0; i < inside; ++i) addBox(&state.outlines, {5 + 18 * i, 10, 20 + 18 * i, 25});
    addBox(&state.outlines, {5, 60, 11, 66});  // too small to count
    // The result is the number of components left. With six inside, the frame goes and 8 - 1 = 7
    // remain; with five, all 7 stay. Since both rounds give 7, the first box has to decide: 20 is
    // the right edge of the first inner box, 119 that of the frame.
    EXPECT_EQ(deleteFrameOutline(state), 7);
    EXPECT_EQ(state.outlines->next->x2, inside == 6 ? 20 : 119);
  }
  state.charWidth = 0;
  // Without a character size the step returns 0 and leaves the seven components of the last round
  // in place, so 0 is not a count here.
  EXPECT_EQ(deleteFrameOutline(state), 0);
  EXPECT_EQ(numberOfOutline(state.outlines), 7);
}

TEST_F(CleanupSteps, SmallComponentsInsideSmallOnes) {
  state.charWidth = state.charHeight = 40;
  addBox(&state.outlines, {0, 0, 39, 39});
  addBox(&state.outlines, {5, 5, 14, 14});      // small, inside: deleted
  addBox(&state.outlines, {5, 5, 33, 33});      // 29 x 29: larger than 70 %
  addBox(&state.outlines, {200, 0, 320, 39});   // 121 wide: not looked inside
  addBox(&state.outlines, {210, 5, 219, 14});
  // Small means up to 70 % of 40, which is 28, so 10 x 10 goes and 29 x 29 stays. Four of five
  // remain, reordered by top edge, with equal edges in the order they were added.
  EXPECT_EQ(deleteInnerSmallOutline(state), 4);
  EXPECT_EQ(boxes(state.outlines),
            (std::vector<Box>{{0, 0, 39, 39}, {200, 0, 320, 39}, {5, 5, 33, 33}, {210, 5, 219, 14}}));
  clearLayoutState(state);
  addBox(&state.outlines, {0, 0, 39, 39});
  // A single component gives 0, not 1, so a result of 0 does not mean that the list is empty.
  EXPECT_EQ(deleteInnerSmallOutline(state), 0);
}

TEST_F(CleanupSteps, ComponentsOnOwnBoxesAndOutsideTheArea) {
  state.areaRect = {100, 100, 499, 499};
  addBox(&state.outlines, {150, 150, 160, 160});
  addBox(&state.outlines, {170, 150, 180, 160});
  addBox(&state.outlines, {90, 90, 99, 99});     // outside
  addBox(&state.outlines, {90, 90, 100, 100});   // touches the area
  addBox(&state.tinyOutlines, {500, 200, 501, 201});
  addBox(&state.tinyOutlines, {499, 200, 500, 201});
  Recg* own = createRecg(&state.ownRecgs);
  own->x1 = 60, own->y1 = 50, own->x2 = 70, own->y2 = 55;  // 160..170, 150..155 on the page
  // Own boxes are stored relative to the corner of the area. On the page this one shares only its
  // first column, 160, with one component and its last, 170, with the other; both go.
  ASSERT_EQ(deleteOutlineOnOwnRecgs(state), 1);
  EXPECT_EQ(boxes(state.outlines), (std::vector<Box>{{90, 90, 99, 99}, {90, 90, 100, 100}}));
  // The edges 100 and 499 belong to the area, so one shared corner pixel or column keeps a
  // component. The same rule is applied to the tiny list.
  ASSERT_EQ(deleteOutlineOutsideArea(state), 1);
  EXPECT_EQ(boxes(state.outlines), (std::vector<Box>{{90, 90, 100, 100}}));
  EXPECT_EQ(boxes(state.tinyOutlines), (std::vector<Box>{{499, 200, 500, 201}}));
}

TEST_F(CleanupSteps, UnconfirmedPicturesGrowOverComponents) {
  addBox(&state.outlines, {240, 50, 260, 120});
  addBox(&state.outlines, {190, 150, 250, 160});
  addBox(&state.outlines, {300, 300, 310, 310});
  addBox(&state.pictures, {100, 100, 199, 199}, 0, kPictureKind, kPictureDetected);
  addBox(&state.pictures, {100, 100, 199, 199}, 0, kPictureKind, kPictureConfirmed);
  // The component at 240 starts 41 pixels right of the picture and overlaps it only after the one
  // at 190 has stretched the right edge to 250. Growing therefore has to go on until nothing more
  // is reached. The confirmed picture keeps its box, and the components stay in their list.
  ASSERT_EQ(growPictureBoxes(state), 1);
  EXPECT_EQ(boxes(state.pictures), (std::vector<Box>{{100, 50, 260, 199}, {100, 100, 199, 199}}));
  EXPECT_EQ(numberOfOutline(state.outlines), 3);
  state.attrs.pictureSearch = 2;
  // The edge is put back to 199, where the component at 190 still overlaps the picture and could
  // widen it again. With pictureSearch at 2 it must not.
  state.pictures->next->x2 = 199;
  ASSERT_EQ(growPictureBoxes(state), 1);
  EXPECT_EQ(state.pictures->next->x2, 199);
}

TEST_F(CleanupSteps, PicturesWithoutCharactersAreConfirmed) {
  state.charWidth = state.charHeight = 40;
  // 400 x 400: characters covering more than 8000 pixels keep it open.
  for (int characters : {5, 6}) {
    SCOPED_TRACE(characters);
    clearLayoutState(state);
    addBox(&state.outlines, {0, 0, 199, 199});  // inside, not character-size
    for (int i = 0; i < characters; ++i) addBox(&state.outlines, {10 + 50 * i, 250, 49 + 50 * i, 289});
    addBox(&state.outlines, {1000, 0, 1039, 39});
    addBox(&state.tinyOutlines, {399, 399, 402, 402});
    addBox(&state.pictures, {0, 0, 399, 399}, 0, kPictureKind, kPictureDetected);
    // The box at x 1000 has top edge 0 but was added after those at 250, so the list is sorted
    // before the refinement walks it.
    sortOutlineByY(state.outlines);
    ASSERT_EQ(refinePictures(state), 1);
    // Five characters cover 5 x 1600 = 8000, which is not above the limit; six cover 9600.
    // Confirming empties the picture: of the characters + 2 components only the one at x 1000 is
    // left, and the tiny one goes although it shares just the pixel 399, 399.
    const bool confirmed = characters * 40 * 40 <= 8000;
    EXPECT_EQ(state.pictures->next->mark, confirmed ? kPictureConfirmed : kPictureDetected);
    EXPECT_EQ(numberOfOutline(state.outlines), confirmed ? 1 : characters + 2);
    EXPECT_EQ(numberOfOutline(state.tinyOutlines), confirmed ? 0 : 1);
  }
}

// A column of heavy print run together is one component holding no
// character-size component: among the picture candidates, the refinement
// would confirm it as an empty picture and cut the column out of the text.
TEST_F(CleanupSteps, ColumnOfTouchingCharactersStaysText) {
  const Box column{100, 100, 159, 999};
  addBox(&state.outlines, column, 30000);
  addBox(&state.outlines, {200, 100, 247, 147}, 900);
  // The column is 60 wide, below the limit of 72, and 900 long, so it stays in the outlines. The
  // refinement and the growing then find no pictures to confirm or to spread over the text.
  ASSERT_EQ(classifyOutlineBySize(state), 1);
  ASSERT_EQ(refinePictures(state), 1);
  ASSERT_EQ(growPictureBoxes(state), 1);
  EXPECT_EQ(numberOfOutline(state.pictures), 0);
  EXPECT_EQ(boxes(state.outlines), (std::vector<Box>{column, {200, 100, 247, 147}}));
}

TEST_F(CleanupSteps, NearSmallPicturesMerge) {
  // g = 40 and L = 960; confirmed candidates skip the classifier.
  addBox(&state.outlines, {1500, 1500, 1510, 1510});
  struct Case {
    const char* name;
    Box second;
    std::int16_t secondMark;
    bool merged;
    std::int16_t mark;
  };
  // Between 99 and 139 lie 39 free columns, less than g; up to 140 there are 40, and the pictures
  // stay apart. The width of the union is taken as x2 - x1, so 0..959 counts as 959 and is below
  // L, while 0..960 is not.
  const Case cases[] = {
      {"39 pixels between", {139, 0, 238, 99}, kPictureConfirmed, true, kPictureConfirmed},
      {"40 pixels between", {140, 0, 239, 99}, kPictureConfirmed, false, kPictureConfirmed},
      {"union 959 wide", {100, 0, 959, 99}, kPictureConfirmed, true, kPictureConfirmed},
      {"union 960 wide", {100, 0, 960, 99}, kPictureConfirmed, false, kPictureConfirmed},
      // Wider than 50 mm, so not confirmed on its own first.
      {"an unconfirmed partner", {100, 0, 901, 99}, kPictureDetected, true, kPictureDetected},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    freeOutlineList(&state.pictures);
    addBox(&state.pictures, {0, 0, 99, 99}, 10, kPictureKind, kPictureConfirmed);
    addBox(&state.pictures, c.second, 20, kPictureKind, c.secondMark);
    ASSERT_EQ(refinePictures(state), 1);
    ASSERT_EQ(numberOfOutline(state.pictures), c.merged ? 1 : 2);
    const Outline& first = *state.pictures->next;
    if (c.merged) {
      EXPECT_EQ(boxes(state.pictures), (std::vector<Box>{{0, 0, c.second[2], 99}}));
      EXPECT_EQ(first.pixelCount, 30);
    }
    // A merged picture is only as sure as its weaker half: confirmed with detected gives detected.
    // mergePictureCandidates does the opposite and lets the confirmed mark win.
    EXPECT_EQ(first.mark, c.mark);
  }
}

TEST_F(CleanupSteps, PictureCandidatesMerge) {
  // t = 32; small candidates are at most 1600 wide or high.
  addBox(&state.outlines, {10, 10, 57, 57});
  addBox(&state.outlines, {1000, 1000, 1047, 1047});
  // This list belongs to the test, not to the state, so TearDown does not free it and the last
  // line has to.
  Outline* candidates = nullptr;
  addBox(&candidates, {0, 0, 399, 399}, 0, kPictureKind, kPictureDetected);
  addBox(&candidates, {30, 30, 430, 429}, 0, kPictureKind, kPictureConfirmed);  // near-coinciding
  addBox(&candidates, {460, 0, 599, 99}, 0, kPictureKind, kPictureDetected);    // within t of the union
  addBox(&candidates, {1600, 1600, 1700, 1700}, 0, 104, kPictureDetected);
  // The first two candidates join into 0..430. The third starts at 460, which is 30 from the union
  // and within t, but 61 from the first candidate alone, so merging must continue with the grown
  // box. The component at 10, 10 lies inside the result and leaves the outlines.
  ASSERT_EQ(mergePictureCandidates(candidates, state), 1);
  EXPECT_EQ(boxes(candidates), (std::vector<Box>{{0, 0, 599, 429}, {1600, 1600, 1700, 1700}}));
  EXPECT_EQ(candidates->next->mark, kPictureConfirmed);
  // The last candidate merges with nothing, yet its kind 104 is replaced as well.
  EXPECT_EQ(candidates->prev->kind, kPictureKind);
  EXPECT_EQ(boxes(state.outlines), (std::vector<Box>{{1000, 1000, 1047, 1047}}));
  freeOutlineList(&candidates);
}

}  // namespace
