// The vertical driver and its field steps: fields from vertical blocks,
// virtual separators between fields, the reading order of vertical
// writing, the horizontal re-layout of captions, and the direction trial
// run end to end through the region pipeline.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/layout/pipeline/layout_main.h"
#include "engine/layout/pipeline/pipeline_trials.h"
#include "engine/layout/measures/layout_thresholds.h"
#include "engine/layout/pipeline/region_pipeline.h"
#include "engine/layout/tests/fake_recogniser.h"
#include "records/circular_list.h"
#include "records/fld_list.h"
#include "records/outline_lists.h"
#include "records/recg_list.h"
#include "records/tests/record_test_util.h"
#include "records/text_line_list.h"
#include "engine/core/fixtures/layout_main_function.h"
#include "engine/layout/fixtures/counted_layout_main.h"
#include "engine/layout/segmentation/field_relayout.h"
#include "engine/layout/segmentation/fields_from_blocks.h"
#include "engine/layout/segmentation/line_grouping.h"
#include "engine/layout/segmentation/pending_areas.h"
#include "engine/layout/pipeline/segment_horizontal.h"
#include "engine/layout/pipeline/segment_vertical.h"
#include "engine/layout/tests/region_fixture.h"
#include "engine/layout/tests/segment_test_util.h"
#include "engine/layout/segmentation/vertical_direction.h"
#include "engine/layout/segmentation/field_order.h"
#include "platform/alloc/alloc.h"

namespace {

using dorvane::listNodes;
using segtest::addNode;
using segtest::Box;
using segtest::PageLists;
using segtest::RegionFixture;
using segtest::VerticalRegion;

// The region pipeline's trials in the state and the counted layout main in
// the page context, so that nested layouts (caption re-layout, direction
// trial) really run.
using layoutfixture::nestedLayouts;

// What every driver run of a test shares: the pipeline's trials and the
// recogniser the counted layout main reads with.
struct DriverServices {
  const PipelineTrials trials;
  layouttest::FakeRecogniser fake;
  DriverServices() { nestedLayouts() = 0; }
};

// A vertical page at 400 dpi (see VerticalRegion) laid out by the counted
// layout main, with the pipeline's trials.
struct VPage : VerticalRegion {
  VPage(DriverServices& services, std::int32_t w, std::int32_t h) : VerticalRegion(w, h) {
    state().page = layoutfixture::laidOutByCountedMain(services.fake.context());
    state().trialLayout = &services.trials;
    attrs().charKindMask = 0x3F;
  }
};

// Two tiers of five columns of twelve set apart by a long horizontal rule,
// and a caption of eight digits under the lower tier, on a page 1600 x 1800.
constexpr std::int32_t kUpperY = 100, kLowerY = 860, kRuleY = 760, kCaptionY = 1560, kCaptionX = 980;

struct TwoTierPage : VPage {
  explicit TwoTierPage(DriverServices& services) : VPage(services, 1600, 1800) {
    for (int i = 0; i < 5; ++i) verticalLine(1200 - 64 * i, kUpperY, 12).verticalLine(1200 - 64 * i, kLowerY, 12);
    hRule(100, 1500, kRuleY);
    chars(24, 40, 28, 48);
    for (int k = 0; k < 8; ++k) character(kCaptionX + 28 * k, kCaptionY);
    chars(40, 40, 64, 48);
  }
};

std::vector<const Fld*> fieldsOf(const LayoutFlds& out) {
  std::vector<const Fld*> v;
  if (out.list[kLayoutFields] != nullptr)
    for (const Fld* f : listNodes(out.list[kLayoutFields])) v.push_back(f);
  return v;
}

bool boxesTopToBottom(const Fld& f) {
  if (f.lines == nullptr) return true;
  for (const TextLine* t : listNodes(f.lines)) {
    if (t->recg == nullptr) continue;
    std::int32_t y = -1;
    for (const Recg* r : listNodes(t->recg)) {
      if (r->y1 < y) return false;
      y = r->y1;
    }
  }
  return true;
}

TEST(VerticalDriver, TiersAreReadTopToBottomAndTheCaptionIsLaidOutHorizontally) {
  DriverServices services;
  TwoTierPage page(services);
  PageLists out;
  ASSERT_EQ(segmentVertical(&out.layout, page.state(), 0), 1);
  const std::vector<const Fld*> fields = fieldsOf(out.layout);
  ASSERT_GE(fields.size(), 3u);
  std::string kinds;
  for (const Fld* f : fields) {
    EXPECT_EQ(f->attr.kind, kFldKindText);
    kinds += f->attr.direction == 0 ? 'h' : 'v';
  }
  EXPECT_EQ(kinds, "vvh");
  EXPECT_LT(fields[0]->y2, kRuleY);
  EXPECT_GT(fields[1]->y1, kRuleY);
  EXPECT_LT(fields[1]->y2, kCaptionY);
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(numberOfTextLines(fields[i]->lines), 5) << i;
    EXPECT_TRUE(boxesTopToBottom(*fields[i])) << i;
  }
  const Fld& caption = *fields[2];
  EXPECT_GE(caption.y1, kCaptionY);
  ASSERT_EQ(numberOfTextLines(caption.lines), 1);
  EXPECT_EQ(numberOfRecgs(caption.lines->next->recg), 8);
  EXPECT_EQ(nestedLayouts(), 1);  // the caption went through the layout main once
  for (std::size_t i = 0; i < fields.size(); ++i) EXPECT_EQ(fields[i]->fieldNo, static_cast<std::int32_t>(i + 1));
  EXPECT_EQ(page.state().outlines, nullptr);
}

TEST(VerticalDriver, KeepHundredStopsAtTheSeparatorsAndKeepOneAfterTheFields) {
  DriverServices services;
  {
    TwoTierPage page(services);
    PageLists out;
    ASSERT_EQ(segmentVertical(&out.layout, page.state(), 100), 1);
    EXPECT_EQ(out.layout.list[kLayoutFields], nullptr);
    EXPECT_NE(page.state().outlines, nullptr);
  }
  TwoTierPage page(services);
  PageLists out;
  ASSERT_EQ(segmentVertical(&out.layout, page.state(), 1), 1);
  const std::vector<const Fld*> fields = fieldsOf(out.layout);
  ASSERT_EQ(fields.size(), 3u);
  EXPECT_EQ(fields[2]->attr.direction, 0);
  EXPECT_EQ(nestedLayouts(), 0);  // no post-steps: the caption stays as the vertical driver wrote it
  EXPECT_EQ(page.state().hLines, nullptr);  // the state is cleared
}

}  // namespace

namespace {

TEST(VerticalDriver, TheDirectionTrialLaysTheBlockOutBothWays) {
  DriverServices services;
  {
    VPage page(services, 1600, 1200);
    page.verticalLine(1064, 100, 12);
    page.verticalLine(1000, 100, 12);
    std::int16_t direction = -1;
    ASSERT_EQ(decideDirectionByTrial(&direction, {980, 80, 1124, 687}, 1, page.state()), 1);
    EXPECT_EQ(direction, kDirectionDecidedVertical);
  }
  VPage page(services, 1600, 1200);
  std::int32_t x = 400;
  for (const std::int32_t w : {20, 32, 24, 36, 20, 28, 32, 24}) {
    page.chars(w, 40, w + 6, 48);
    page.character(x, 300);
    x += w + 6;
  }
  std::int16_t direction = -1;
  ASSERT_EQ(decideDirectionByTrial(&direction, {380, 280, x + 20, 359}, 1, page.state()), 1);
  EXPECT_EQ(direction, kDirectionDecidedHorizontal);
}

// Vertical writing set on a grid: every row of characters across the
// columns is as regular a line as a column, its height varying with the
// glyphs (here rows of 40 and of 32). The paragraph's last column holds
// three narrow characters; that stub must not outweigh eight full columns.
TEST(VerticalDriver, TheDirectionTrialIsNotTurnedByTheStubOfAParagraph) {
  DriverServices services;
  VPage page(services, 1600, 1000);
  for (int row = 0; row < 12; ++row) {
    page.chars(40, row % 2 == 0 ? 40 : 32, 64, 48);
    for (int col = 0; col < 8; ++col) page.character(1200 - 64 * col, 100 + 48 * row);
  }
  page.chars(20, 32, 64, 48);
  for (int row = 0; row < 3; ++row) page.character(1200 - 64 * 8 + 10, 100 + 48 * row);
  std::int16_t direction = -1;
  ASSERT_EQ(decideDirectionByTrial(&direction, {660, 80, 1260, 700}, 1, page.state()), 1);
  EXPECT_EQ(direction, kDirectionDecidedVertical);
}

}  // namespace

namespace {

// A field list owned by one test.
struct FieldList {
  Fld* list = nullptr;
  ~FieldList() { freeFldList(&list); }
  Fld* add(const Box& b, std::uint8_t direction = 1, std::uint8_t kind = kFldKindText) {
    Fld* f = createFld(&list);
    f->x1 = b[0], f->y1 = b[1], f->x2 = b[2], f->y2 = b[3];
    f->attr.direction = direction;
    f->attr.kind = kind;
    return f;
  }
  std::vector<Fld*> order() const {
    std::vector<Fld*> v;
    for (Fld* f : listNodes(list)) v.push_back(f);
    return v;
  }
};

// A region 2000 x 1000 whose fields are given: column spacing 24, pitch Y 48.
struct OrderRegion : RegionFixture {
  OrderRegion() : RegionFixture(2000, 1000) {
    verticalSizes();
    state().columnGap = 24;
  }
};

bool hasSeparatorAt(const Outline* list, bool vertical, std::int32_t at) {
  if (list == nullptr) return false;
  for (const Outline* s : listNodes(list))
    if (s->kind == 16 && (vertical ? s->x1 == at && s->x2 == at : s->y1 == at && s->y2 == at)) return true;
  return false;
}

TEST(VerticalOrder, WideWhiteGapsBetweenFieldsGetSeparatorsUnlessARuledLineCrossesThem) {
  struct Case {
    const char* what;
    Box a, b;
    bool column;      // the gap is a white column (a vertical separator), else a white row
    Box rule;         // a ruled line across the gap: horizontal across a column, vertical across a row
    std::int32_t at;  // where the separator runs
  };
  const Case cases[] = {
      {"a white column 1101 .. 1199", {1200, 100, 1500, 900}, {100, 100, 1100, 900}, true,
       {1050, 500, 1250, 502}, 1150},
      {"a white row 401 .. 599", {100, 100, 1900, 400}, {100, 600, 1900, 900}, false,
       {1000, 380, 1002, 620}, 500},
  };
  for (const Case& c : cases) {
    for (const bool rule : {false, true}) {
      OrderRegion r;
      FieldList fields;
      fields.add(c.a);
      fields.add(c.b);
      if (rule && c.column) addNode(&r.state().hLines, c.rule, 1);
      if (rule && !c.column) addNode(&r.state().vLines, c.rule, 2);
      ASSERT_EQ(addVirtualSeparatorBetweenFlds(fields.list, r.state()), 1);
      const Outline* separators = c.column ? r.state().vVirtualSeps : r.state().hVirtualSeps;
      EXPECT_EQ(hasSeparatorAt(separators, c.column, c.at), !rule) << c.what << ", rule " << rule;
    }
  }
}

TEST(VerticalOrder, RightBeforeLeftUnlessAHorizontalSeparatorRulesTheGap) {
  struct Case {
    const char* what;
    Box a, b;
    int lines;  // 0 none, 1 a long horizontal rule, 2 a long vertical rule
    int expected;
  };
  const Case cases[] = {
      {"side by side", {1000, 100, 1400, 500}, {100, 100, 900, 500}, 0, -1},
      {"side by side, left first", {100, 100, 900, 500}, {1000, 100, 1400, 500}, 0, 1},
      {"overlapping", {100, 100, 900, 500}, {500, 50, 1400, 400}, 0, 1},
      {"above and left, nothing between", {100, 100, 500, 400}, {600, 600, 1000, 900}, 0, -1},
      {"above and left, horizontal rule", {100, 100, 500, 400}, {600, 600, 1000, 900}, 1, -1},
      {"above and left, vertical rule", {100, 100, 500, 400}, {600, 600, 1000, 900}, 2, 1},
      {"below and right, vertical rule", {600, 600, 1000, 900}, {100, 100, 500, 400}, 2, -1},
      {"above across", {100, 100, 1400, 400}, {600, 600, 1000, 900}, 0, -1},
  };
  for (const Case& c : cases) {
    OrderRegion r;
    if (c.lines == 1) addNode(&r.state().hLines, {0, 500, 1999, 502}, 1);
    if (c.lines == 2) addNode(&r.state().vLines, {550, 0, 552, 999}, 2);
    FieldList fields;
    const Fld* a = fields.add(c.a);
    const Fld* b = fields.add(c.b);
    EXPECT_EQ(compareVReadingOrder(*a, *b, r.state()), c.expected) << c.what;
  }
}

TEST(VerticalOrder, ALoneFieldKeepsItsPlaceAndCaptionsReadLeftToRightUnlessARuleStandsBetween) {
  {
    OrderRegion r;
    FieldList fields;
    Fld* lone = fields.add({1500, 500, 1900, 900});  // alone in its columns, under the next one's level
    Fld* upLeft = fields.add({100, 100, 1400, 300});
    ASSERT_EQ(vsortFldsInReadingOrder(fields.list, r.state()), 1);
    EXPECT_EQ(fields.order(), (std::vector<Fld*>{lone, upLeft}));
    EXPECT_EQ(lone->laidOut, 1);
  }
  for (const bool rule : {false, true}) {
    OrderRegion r;
    if (rule) addNode(&r.state().vLines, {950, 80, 952, 160}, 2);  // between the captions
    FieldList fields;
    Fld* right = fields.add({1000, 100, 1400, 140}, 0);
    Fld* left = fields.add({500, 100, 900, 140}, 0);
    Fld* body = fields.add({400, 200, 1500, 900});
    Fld* picture = fields.add({1600, 200, 1900, 900}, 1, kFldKindPicture);
    ASSERT_EQ(vsortFldsInReadingOrder(fields.list, r.state()), 1);
    if (rule) {
      EXPECT_EQ(fields.order(), (std::vector<Fld*>{right, left, body, picture}));
      continue;
    }
    EXPECT_EQ(fields.order(), (std::vector<Fld*>{left, right, body, picture}));
    EXPECT_EQ((std::vector<std::int32_t>{left->fieldNo, right->fieldNo, body->fieldNo, picture->fieldNo}),
              (std::vector<std::int32_t>{1, 2, 3, 1}));
  }
}

TEST(VerticalFields, FieldsRightToLeftWithBoxesTopToBottom) {
  OrderRegion r;
  LayoutState& s = r.state();
  s.columnWidth = 42;
  for (const std::int32_t x : {300, 900}) {
    Outline* b = addNode(&s.outlines, {0, 0, 0, 0});
    b->aux = 1;
    Outline* l = addNode(&b->children, {0, 0, 0, 0});
    for (const std::int32_t y : {300, 100, 200}) addNode(&l->children, {x, y, x + 39, y + 39});
  }
  FieldList fields;
  ASSERT_EQ(makeVFldsFromBlocks(s, &fields.list), 1);
  const std::vector<Fld*> order = fields.order();
  ASSERT_EQ(order.size(), 2u);
  EXPECT_EQ(order[0]->x1, 900);
  EXPECT_EQ(order[1]->x1, 300);
  std::vector<std::int32_t> tops;
  for (const Recg* c : listNodes(order[0]->lines->next->recg)) tops.push_back(c->y1);
  EXPECT_EQ(tops, (std::vector<std::int32_t>{100, 200, 300}));
  EXPECT_EQ(order[0]->charGap, s.vGap);
  EXPECT_EQ(order[0]->refHeight, 42);
}

// The layout main faked: every area gives two text fields side by side.
int twoFieldLayout(LayoutFlds* flds, CPICT_INFO*, CPICT_INFO*, KeisenLists*, std::int16_t, CPICT_INFO*) {
  const Fld* area = flds->list[kLayoutAreas]->next;
  EXPECT_EQ(area->attr.direction, 0);
  EXPECT_EQ(area->attr.textColumns, 0);
  for (int i = 0; i < 2; ++i) {
    Fld* f = createFld(&flds->list[kLayoutFields]);
    if (f == nullptr) return -111;
    f->x1 = area->x1 + 100 * i, f->x2 = f->x1 + 90, f->y1 = area->y1, f->y2 = area->y2;
    f->attr.kind = kFldKindText;
    f->fieldNo = 7;
  }
  return 1;
}

TEST(VerticalFields, HorizontalCaptionsAreLaidOutAgainInTheirPlaceAndAllFieldsRenumbered) {
  const dorvane::testing::LayoutMainFunction layout{twoFieldLayout};
  OrderRegion r;
  r.state().page.layoutMain = &layout;
  PageLists out;
  Fld*& list = out.layout.list[kLayoutFields];
  const auto add = [&](const Box& b, std::uint8_t direction, std::uint8_t kind) {
    Fld* f = createFld(&list);
    f->x1 = b[0], f->y1 = b[1], f->x2 = b[2], f->y2 = b[3];
    f->attr.direction = direction;
    f->attr.kind = kind;
    f->attr.textColumns = 3;
    return f;
  };
  add({1500, 100, 1900, 900}, 1, kFldKindText);
  add({1000, 950, 1400, 990}, 0, kFldKindText);  // the caption
  add({500, 100, 900, 900}, 1, kFldKindText);
  add({100, 100, 400, 400}, 0, kFldKindPicture);
  ASSERT_EQ(relayoutHorizontalTextFlds(&out.layout, r.state()), 1);
  std::vector<std::int32_t> lefts, numbers;
  for (const Fld* f : listNodes(list)) {
    lefts.push_back(f->x1);
    numbers.push_back(f->fieldNo);
  }
  EXPECT_EQ(lefts, (std::vector<std::int32_t>{1500, 1000, 1100, 500, 100}));
  EXPECT_EQ(numbers, (std::vector<std::int32_t>{1, 2, 3, 4, 5}));
}

}  // namespace

namespace {

// Every allocation of a full run (the caption's nested layout included)
// failed in turn: the driver ends with -111 and no list leaks once the
// page's lists, the state and the pending-area lists are freed.
TEST(VerticalDriverMemory, EveryFailedAllocationEndsTheRunWithOutOfMemory) {
  DriverServices services;
  unsigned long allocations = 0;
  {
    TwoTierPage page(services);
    PageLists out;
    const unsigned long before = quvel::alloc::allocCount();
    ASSERT_EQ(segmentVertical(&out.layout, page.state(), 0), 1);
    allocations = quvel::alloc::allocCount() - before;
  }
  ASSERT_GT(allocations, 10u);
  for (unsigned long nth = 1; nth <= allocations; ++nth) {
    dorvane::test::NoLeaks noLeaks;
    TwoTierPage page(services);
    PageLists out;
    quvel::alloc::FailNthAllocation fail(nth);
    EXPECT_EQ(segmentVertical(&out.layout, page.state(), 0), -111) << "allocation " << nth;
    freePendingAreaLists();  // as the region pipeline does when a driver fails
  }
}

}  // namespace

namespace {

// The grouping reach of a column: the band share of the line pitch for
// whole characters, one and a half pitches when the character size was
// measured on upright bars (a fax's characters without their horizontal
// strokes), and the area switches above both.
TEST(VerticalJoinDistance, PiecesOfCharactersReachFurther) {
  RegionFixture page(400, 400);
  page.verticalSizes();
  LayoutState& s = page.state();
  const std::int32_t band = 48 * activeVLayoutThresholds.vPitchPercent / 100;
  EXPECT_EQ(verticalJoinDistance(s), band);
  page.chars(16, 24, 64, 48);  // 2 : 3, pieces
  EXPECT_EQ(verticalJoinDistance(s), 48 * 150 / 100);
  page.chars(33, 40, 64, 48);  // just above 4 : 5, whole characters
  EXPECT_EQ(verticalJoinDistance(s), band);
  page.chars(16, 24, 64, 48);
  s.attrs.oneField = 1;
  EXPECT_EQ(verticalJoinDistance(s), 48 * 20);
}

// Pieces in clear text columns reach five column widths when that is
// further than the pieces' pitch gives: a fax column that lost a run of
// characters stays one line. Whole characters in the same columns keep
// the band share.
TEST(VerticalJoinDistance, PiecesInClearColumnsReachFiveColumnWidths) {
  RegionFixture page(400, 400);
  page.verticalSizes();
  for (std::int32_t x = 40; x + 24 <= 360; x += 48) {
    for (std::int32_t y = 20; y + 20 <= 380; y += 26) page.blob(x, y, x + 23, y + 19);
  }
  LayoutState& s = page.state();
  page.chars(16, 24, 64, 48);  // pieces: the pitch alone reaches 72
  EXPECT_EQ(verticalJoinDistance(s), 24 * 5);
  page.chars(33, 40, 64, 48);
  EXPECT_EQ(verticalJoinDistance(s), 48 * activeVLayoutThresholds.vPitchPercent / 100);
  page.chars(16, 24, 64, 96);  // pieces whose pitch reaches further than the columns
  EXPECT_EQ(verticalJoinDistance(s), 96 * 150 / 100);
}

// Two slivers of a short column closing a paragraph, its characters split
// down the middle: in an area measured on pieces whose text columns are
// clear they join as one line up to twenty widths of those columns; whole
// characters keep the limit of three measured column widths, and two
// slivers taller than twenty column widths stay apart.
TEST(VerticalThinLines, SliversOfAShortColumnJoinOverTheTextColumnWidth) {
  struct Case {
    const char* what;
    std::int32_t charWidth, charHeight, sliverHeight;
    int left;
  };
  const std::vector<Case> cases = {
      {"pieces, a short column", 16, 24, 200, 1},
      {"whole characters", 33, 40, 200, 2},
      {"pieces, taller than twenty columns", 16, 24, 500, 2},
  };
  for (const Case& c : cases) {
    RegionFixture page(400, 400);
    page.verticalSizes();
    for (std::int32_t x = 40; x + 24 <= 360; x += 48) {
      for (std::int32_t y = 20; y + 20 <= 380; y += 26) page.blob(x, y, x + 23, y + 19);
    }
    page.chars(c.charWidth, c.charHeight, 64, 48);
    LayoutState& s = page.state();
    s.columnWidth = 8;  // as measured on the pieces
    Outline* block = addNode(&s.outlines, {100, 100, 117, 100 + c.sliverHeight});
    for (const Box& b : {Box{112, 100, 117, 100 + c.sliverHeight}, Box{100, 100, 105, 100 + c.sliverHeight}}) {
      Outline* line = addNode(&block->children, b);
      addNode(&line->children, b);
    }
    ASSERT_EQ(joinThinVLines(s), 1);
    EXPECT_EQ(numberOfOutline(block->children), c.left) << c.what;
  }
}

}  // namespace
