// The recognition areas drawn as shapes: labels, icons, handles, outlines
// and the track rectangle, on hand-built lists with fixed font metrics.

#include "app/recognition/area_shapes.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "app/recognition/recg_area.h"
#include "app/settings/settings_values.h"
#include "app/recognition/tests/area_list_fixture.h"
#include "engine/frame/dorvane.h"

namespace quvel::app {
namespace {

// Builds short area lists by hand, hands them to a CRecgArea and compares the AreaShape records
// that its drawing methods append to a vector, so nothing is painted. The two fakes stand in for
// the owner of the areas, which here does nothing, and for the source of fonts, colours and modes,
// which gives fixed answers. A fixture test adds areas to the list at head, calls editor() to wrap
// it, sets scroll, selection or draw mode, and then draws. Shapes are checked by index, so the
// order in which they are appended is part of what is tested. The last test reads the area colours
// from settings and needs no list.
class FakeHost : public RecgAreaHost {
 public:
  AreaAttributes DefaultAreaAttributes() const override { return {}; }
  void AreaAttributesReset(const AreaAttributes&) override {}
  void DeleteLaidOutField(int, std::uint8_t) override {}
};

class FakeEnv : public AreaPaintEnvironment {
 public:
  // Notes the height asked for and answers with the same metrics whatever it was. The label sizes
  // below follow from them: 8 per digit, 16 high, and the 2 that is added to both width and
  // height. A two-digit number is thus 2 × 8 + 2 = 18 wide.
  LabelFontMetrics LabelFont(int pixelHeight) const override {
    requestedHeight = pixelHeight;
    return {8, 16, 2};
  }
  // Packs both arguments into the colour so that a test can tell from the pen what was asked: kind
  // 2 with direction 0 gives 2 << 8. A negative kind is cut to its low byte, so -4 shows up as
  // 0xFC.
  ColorRef AreaColor(int kind, int direction) const override {
    return static_cast<ColorRef>((kind & 0xFF) << 8 | direction);
  }
  int EngineKind() const override { return engineKind; }
  int AsianLanguage() const override { return asianLanguage; }
  bool LayoutProcessing() const override { return layoutProcessing; }

  // Mutable because LabelFont is const and still has to record the height.
  mutable int requestedHeight = 0;
  int engineKind = 0;
  int asianLanguage = 0;
  bool layoutProcessing = false;
};

std::vector<ShapeKind> kindsOf(const std::vector<AreaShape>& shapes) {
  std::vector<ShapeKind> kinds;
  for (const AreaShape& s : shapes) kinds.push_back(s.kind);
  return kinds;
}

std::vector<int> iconsOf(const std::vector<AreaShape>& shapes) {
  std::vector<int> cells;
  for (const AreaShape& s : shapes) {
    if (s.kind == ShapeKind::kIcon) cells.push_back(s.iconCell);
  }
  return cells;
}

class AreaShapesTest : public ::testing::Test {
 protected:
  // The fixture owns the areas: the list at head is released here, also after a failed assertion,
  // so a test must not free an area itself.
  ~AreaShapesTest() override { free_userfld_all(&head); }

  // A null list stands for &head, since a non-static member cannot be used as a default argument.
  // Passing &a->children instead makes the new area an invalid region inside a.
  Fld* add(Rect r, std::uint8_t code = kRecgAreaText, Fld** list = nullptr) {
    return testing::addArea(list != nullptr ? list : &head, r, code);
  }
  // Replaces the model, so a reference from an earlier call must not be used afterwards. The head
  // pointer is passed by value: areas have to be added first, or SetAreaList called again once an
  // empty list has got its first area.
  CRecgArea& editor(int divisor = 1, bool numbers = true) {
    model = std::make_unique<CRecgArea>(shared, host, divisor, numbers);
    model->SetAreaList(head);
    return *model;
  }

  // Members are destroyed in reverse order, so the model goes before the shared state and the host
  // it was built with. Keep it declared after them.
  FakeHost host;
  FakeEnv env;
  RecgAreaShared shared;
  Fld* head = nullptr;
  std::unique_ptr<CRecgArea> model;
};

TEST_F(AreaShapesTest, LabelsOfOneAndThreeDigits) {
  Fld* seventh = nullptr;
  Fld* hundredth = nullptr;
  for (int i = 1; i <= 100; ++i) {
    // Area i starts at 200 + 2 × i, which gives each label its own x: the 7th area lies at 214.
    Fld* a = add({200 + 2 * i, 100, 210 + 2 * i, 110});
    if (i == 7) seventh = a;
    if (i == 100) hundredth = a;
  }
  CRecgArea& e = editor(2);
  e.SetScrollX(10);
  std::vector<AreaShape> out;
  e.DrawLabels(env, seventh, false, out);
  EXPECT_EQ(env.requestedHeight, 26);  // 32 / 2 + 10
  ASSERT_EQ(kindsOf(out), (std::vector<ShapeKind>{ShapeKind::kRectangle, ShapeKind::kText, ShapeKind::kIcon,
                                                  ShapeKind::kIcon, ShapeKind::kIcon}));
  // x = 214 / 2 − 10 + 1, width 2 × 8 + 2, height 16 + 2 + 2, 60 for the icons.
  EXPECT_EQ(out[0].rect, (Rect{98, 51, 98 + 18 + 60, 71}));
  // A single digit is padded with a blank to two places, so numbers 1 to 99 share one box width.
  // Only the third digit widens the box, as the 100th area shows below.
  EXPECT_EQ(out[1].text, " 7");
  EXPECT_EQ(out[1].rect.x1, 99);
  EXPECT_EQ(out[2].rect.x1, 98 + 18);
  // The remembered position is the area's own x of 214, before the division by 2 and the scroll
  // offset that put the box at 98.
  EXPECT_EQ(e.LastLabelX(), 214);

  out.clear();
  e.DrawLabels(env, hundredth, false, out);
  EXPECT_EQ(out[1].text, "100");
  EXPECT_EQ(out[0].rect.x2 - out[0].rect.x1, 3 * 8 + 2 + 60);
}

TEST_F(AreaShapesTest, NumbersHiddenAndOrderModeOffDrawNoLabelNoIcon) {
  Fld* a = add({0, 0, 100, 100});
  CRecgArea& e = editor(1, false);
  std::vector<AreaShape> out;
  // A null area names no particular one. With numbers off and no order position set, neither the
  // labels nor a direct call for one area's icons may append anything.
  e.DrawLabels(env, nullptr, false, out);
  e.DrawAreaIcons(env, a, 0, 0, out);
  EXPECT_TRUE(out.empty());

  // Order mode shows the numbers alone, in a box without room for icons.
  e.SetOrderPosition(1);
  e.DrawLabels(env, nullptr, false, out);
  ASSERT_EQ(kindsOf(out), (std::vector<ShapeKind>{ShapeKind::kRectangle, ShapeKind::kText}));
  // The box starts one pixel inside the area's corner and measures 18 by 20, the bare two-digit
  // size without the 60 for icons.
  EXPECT_EQ(out[0].rect, (Rect{1, 1, 19, 21}));
}

TEST_F(AreaShapesTest, LabelBoxAndIconsByAreaKind) {
  Fld* picture = add({0, 0, 100, 100}, kRecgAreaPicture);
  Fld* separator = add({0, 200, 100, 200}, kRecgAreaSeparator);
  Fld* table = add({0, 300, 100, 400}, kRecgAreaTable);
  table->attr.direction = 1;
  Fld* autoArea = add({0, 500, 100, 600}, kRecgAreaAuto);
  autoArea->attr.direction = 4;
  CRecgArea& e = editor();
  // Box width and icon cells are listed separately because one does not follow from the other: the
  // automatic area draws two icons yet keeps the full 60, while the picture area also draws two
  // and adds only 20.
  struct Case {
    Fld* area;
    int boxWidth;
    std::vector<int> icons;
  } cases[] = {
      {picture, 18 + 20, {3, 43}},        // kind icon, no language icon
      {separator, 18, {}},                // no icons at all
      {table, 18 + 60, {2, 7, 44}},
      {autoArea, 18 + 60, {7, 42}},       // no kind icon for automatic areas
  };
  for (const Case& c : cases) {
    std::vector<AreaShape> out;
    e.DrawLabels(env, c.area, false, out);
    ASSERT_FALSE(out.empty());
    // The code is an 8-bit type that a stream would print as a character, hence the cast to int in
    // the failure text.
    EXPECT_EQ(out[0].rect.x2 - out[0].rect.x1, c.boxWidth) << int(c.area->attr.code);
    EXPECT_EQ(iconsOf(out), c.icons) << int(c.area->attr.code);
  }
}

// In these rows language codes 1002 to 1012 map to the code minus 992, so 1012 gives 20, while
// 1013 and 2000 share cell 21. With engine 2 the cell is 54 plus the Asian language, and the
// language code 1005 in the last row changes nothing.
TEST(AreaIcons, LanguageCells) {
  struct Case {
    int language, mixed, engine, asian, cell;
  } cases[] = {
      {0, 0, 0, 0, 7},      {0, 1, 0, 0, 9},     {1, 1, 0, 0, 8},  // English
      {1002, 0, 0, 0, 10},  {1012, 0, 0, 0, 20}, {1013, 0, 0, 0, 21}, {2000, 0, 0, 0, 21},
      {0, 0, 2, 1, 55},     {1005, 0, 2, 3, 57},  // the Asian engine decides alone
  };
  for (const Case& c : cases) {
    EXPECT_EQ(areaLanguageIcon(c.language, c.mixed, c.engine, c.asian), c.cell) << c.language << "/" << c.engine;
  }
}

TEST_F(AreaShapesTest, LabelMovesPastAnInvalidRegionInTheCorner) {
  Fld* a = add({100, 100, 400, 400});
  // The region covers the area's top left corner, where the label would start at x = 101. Its
  // right edge is 150, so the label moves to 151.
  add({100, 100, 150, 120}, kRecgAreaText, &a->children);
  std::vector<AreaShape> out;
  editor().DrawLabels(env, a, false, out);
  EXPECT_EQ(out[0].rect.x1, 151);
}

TEST_F(AreaShapesTest, HandlesOfMarkedAreasLeaveTheLabelCornerFree) {
  Fld* a = add({0, 0, 100, 60}, kRecgAreaTable);
  Fld* b = add({200, 0, 300, 60}, kRecgAreaPicture);
  add({0, 100, 100, 100}, kRecgAreaSeparator);
  CRecgArea& e = editor();
  e.SetSelectedArea(a);
  e.Mark(b, true);
  // Areas are numbered from 1 in list order, so 3 is the separator added last.
  e.Mark(e.GetArea(3), true);  // separators get no handles
  std::vector<AreaShape> out;
  e.DrawHandles(out);
  ASSERT_EQ(out.size(), 7u + 1u + 7u);
  // The first square is the one in the middle of the top edge: 100 / 2 - 2 = 48, five pixels wide
  // and one pixel inside the area. The corner square at {1, 1, 6, 6} is the one left out of the
  // usual eight.
  EXPECT_EQ(out[0].rect, (Rect{48, 1, 53, 6}));
  for (int i = 0; i < 7; ++i) {
    EXPECT_NE(out[i].rect, (Rect{1, 1, 6, 6}));
    EXPECT_EQ(out[i].brushColor, rgbColor(0, 0, 0));
  }
  // The other marked area is filled with its own kind's highlight first.
  EXPECT_EQ(out[7].rect, (Rect{200, 0, 300, 60}));
  EXPECT_EQ(out[7].brushColor, rgbColor(255, 127, 127));

  // Editing invalid regions: the current one gets all eight squares.
  Fld* region = add({10, 10, 50, 50}, kRecgAreaText, &a->children);
  e.SetDrawMode(1);
  e.SetCurrentSubArea(region);
  out.clear();
  e.DrawHandles(out);
  // The 15 shapes of the two marked areas come first as before, then the region's eight. Its last
  // square is the top left one, at 10 + 1. The first area's own squares turn from black to grey in
  // this mode.
  ASSERT_EQ(out.size(), 15u + 8u);
  EXPECT_EQ(out.back().rect, (Rect{11, 11, 16, 16}));
  EXPECT_EQ(out[0].brushColor, rgbColor(127, 127, 127));
}

TEST_F(AreaShapesTest, PaintOrderAndTracking) {
  Fld* a = add({0, 0, 100, 100}, kRecgAreaText);
  a->laidOut = 1;
  Fld* s = add({0, 200, 300, 200}, kRecgAreaSeparator);
  add({10, 10, 50, 50}, kRecgAreaText, &a->children);
  // Numbers are off so that labels and icons do not appear among the shapes counted below.
  CRecgArea& e = editor(1, false);
  e.SetSelectedArea(a);
  std::vector<AreaShape> out;
  e.Paint(env, out);
  // Highlight of the selected area (its region left out), the region, the
  // outline (2 pixels: laid out), the separator's line, the handles.
  ASSERT_GE(out.size(), 4u);
  EXPECT_TRUE(out[0].filled);
  EXPECT_EQ(out[0].brushColor, rgbColor(127, 255, 127));
  EXPECT_EQ(out[0].excluded, (std::vector<Rect>{{10, 10, 50, 50}}));
  EXPECT_EQ(out[1].pen, PenStyle::kDotted);
  EXPECT_EQ(out[2].penWidth, 2);
  EXPECT_EQ(out[2].penColor, static_cast<ColorRef>(2 << 8));
  EXPECT_EQ(out[3].kind, ShapeKind::kLine);
  EXPECT_EQ(out[3].rect, (Rect{0, 200, 300, 200}));
  EXPECT_EQ(out[3].penColor, static_cast<ColorRef>(0xFC << 8));  // the code as a signed byte
  // Only the selected text area adds handles, seven of them. Neither the separator nor the region
  // gets any here.
  EXPECT_EQ(out.size(), 4u + 7u);
  (void)s;

  // While tracking: the band first, no highlight, no outline of the
  // selected area, no handles.
  e.SetTracking(true);
  e.SetTrackRect({5, 5, 80, 80});
  out.clear();
  e.Paint(env, out);
  // What is left is the band, the dotted region and the separator's line. The region is still
  // drawn although the outline of the area around it is not.
  ASSERT_EQ(out.size(), 3u);
  EXPECT_EQ(out[0].rect, (Rect{5, 5, 80, 80}));
  EXPECT_EQ(out[0].penColor, rgbColor(0, 255, 0));
  EXPECT_EQ(out[1].pen, PenStyle::kDotted);
  EXPECT_EQ(out[2].kind, ShapeKind::kLine);
}

TEST_F(AreaShapesTest, TrackRectanglePens) {
  Fld* a = add({0, 0, 100, 100}, kRecgAreaPicture);
  CRecgArea& e = editor();
  // The first row shows that without statePen and layoutProcessing the pen is plain grey whatever
  // the area is. Either flag brings in the other rules, where draw modes 1 and 2 have fixed dotted
  // pens that stay 1 wide even for a laid out area. In mode 0 the selected area's kind gives the
  // colour, laidOut gives the width, and black is used when nothing is selected.
  struct Case {
    bool statePen, layoutProcessing;
    int drawMode;
    bool select, laidOut;
    std::uint8_t code;
    PenStyle pen;
    int width;
    ColorRef color;
    ShapeKind kind;
  } cases[] = {
      {false, false, 0, true, true, kRecgAreaTable, PenStyle::kSolid, 1, rgbColor(192, 192, 192), ShapeKind::kRectangle},
      {true, false, 1, true, true, kRecgAreaTable, PenStyle::kDotted, 1, rgbColor(0, 0, 0), ShapeKind::kRectangle},
      {true, false, 2, true, true, kRecgAreaTable, PenStyle::kDotted, 1, rgbColor(0, 192, 192), ShapeKind::kLine},
      {false, true, 0, true, false, kRecgAreaPicture, PenStyle::kSolid, 1, rgbColor(255, 0, 0), ShapeKind::kRectangle},
      {true, false, 0, false, false, kRecgAreaText, PenStyle::kSolid, 1, rgbColor(0, 0, 0), ShapeKind::kRectangle},
      {true, false, 0, true, true, kRecgAreaTable, PenStyle::kSolid, 2, rgbColor(0, 0, 255), ShapeKind::kRectangle},
      {true, false, 0, true, true, kRecgAreaTextWithPictures, PenStyle::kSolid, 2, rgbColor(255, 255, 0),
       ShapeKind::kRectangle},
      {true, false, 0, true, true, kRecgAreaAuto, PenStyle::kSolid, 2, rgbColor(0, 0, 0), ShapeKind::kRectangle},
  };
  int row = 0;
  for (const Case& c : cases) {
    a->attr.code = c.code;
    a->laidOut = c.laidOut ? 1 : 0;
    // The rows share one area and one editor, so the selection of the row before has to go, or the
    // row without a selection would still find one.
    e.ClearSelection();
    if (c.select) e.SetSelectedArea(a);
    e.SetDrawMode(c.drawMode);
    env.layoutProcessing = c.layoutProcessing;
    std::vector<AreaShape> out;
    e.DrawTrackRect(env, c.statePen, out);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].pen, c.pen) << row;
    EXPECT_EQ(out[0].penWidth, c.width) << row;
    EXPECT_EQ(out[0].penColor, c.color) << row;
    EXPECT_EQ(out[0].kind, c.kind) << row;
    ++row;
  }
}

TEST_F(AreaShapesTest, InvalidatedLabelStopsAtTheImageBottom) {
  CRecgArea& e = editor(2);
  EXPECT_EQ(e.InvalidateLabel(env, 100, 100), Rect{});  // no areas
  add({0, 0, 10, 10});
  // The editor was made while head was still null, so it has to be given the list again. The area
  // only makes the list non-empty: the label position comes from the arguments.
  e.SetAreaList(head);
  e.SetImageSize(800, 600, 1000, 140);
  e.SetScrollY(5);
  // left 51, top 46, width 2 × 18, height 2 × 20 cut at 140 / 2 − 5.
  EXPECT_EQ(e.InvalidateLabel(env, 100, 100), (Rect{51, 46, 87, 65}));
}

TEST(AreaColors, NineColoursByKindAndDirection) {
  Settings settings;
  // The order matters: entry i gets the value 100 + i, so the colour returned tells which setting
  // was read. Index 4, for instance, is the picture colour 104.
  const char* keys[] = {"図文章領域色", "横書文章領域色", "縦書文章領域色", "文章領域色", "図領域色",
                        "横書表領域色", "縦書表領域色", "表領域色", "自動領域色"};
  for (int i = 0; i < 9; ++i) settings.intOf("Settings", keys[i]) = 100 + i;
  // Directions 0 and 1 have settings of their own for text (2) and tables (-1), and direction 4 or
  // 2 falls to the general one. Kind -3 shares the colour of kind 0.
  struct Case {
    int kind, direction, colour;
  } cases[] = {{1, 0, 100}, {2, 0, 101}, {2, 1, 102}, {2, 4, 103}, {-2, 1, 104},
               {-1, 0, 105}, {-1, 1, 106}, {-1, 2, 107}, {0, 0, 108}, {-3, 0, 108}};
  for (const Case& c : cases) {
    EXPECT_EQ(GetAreaColor(settings, c.kind, c.direction), static_cast<ColorRef>(c.colour)) << c.kind;
  }
  // With no stored value the built-in default is returned, which is green for horizontal text.
  EXPECT_EQ(GetAreaColor(Settings{}, 2, 0), rgbColor(0, 255, 0));
}

}  // namespace
}  // namespace quvel::app
