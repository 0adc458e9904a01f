// The area editor's mouse handling on hand-built area lists: zoom divisor 4,
// scroll 0, an 800 x 600 window over a 3200 x 2400 page; the engine's
// layout and ruled-cell calls swapped for recorders.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "app/core/tests/null_frame_services.h"
#include "app/recognition/recg_area.h"
#include "app/recognition/area_list.h"
#include "app/recognition/recg_area_mouse.h"
#include "app/recognition/tests/area_list_fixture.h"
#include "engine/frame/dorvane.h"
#include "platform/alloc/alloc.h"

namespace quvel::app {
namespace {

// Feeds mouse and key events in view pixels to CRecgArea and checks the resulting rectangles in
// image pixels, which are four times as large. An action is a plain move that sets the hover code,
// a press that acts on that code, further moves, and a release that commits the result. Layout and
// deletion calls land in the record behind the global seen, which the fixture sets first and
// clears last; the cursor and the repaints are read from the host fakes. The ruled cell goes the
// other way: a test puts it in the record and the fake hands it to the editor.
struct Layout {
  AreaAttributes attr{};
  Rect rect{};
  int flag = 0;
};

struct Seen {
  std::vector<Layout> layouts;
  std::vector<int> deleted;  // DeleteFld ranks
  Rect cell{};               // GetSelectedRect's cell (image pixels); empty: none
};
Seen* seen = nullptr;

short fakeImmediateLayout(void*, AreaAttributes* attr, Fld**, const std::int32_t* rect, int, int flag, int, int) {
  seen->layouts.push_back(Layout{*attr, Rect{rect[0], rect[1], rect[2], rect[3]}, flag});
  return 0;
}
int fakeDeleteFld(int number, int) {
  seen->deleted.push_back(number);
  return 1;
}
int fakeDeleteKeisen(const Rect*) { return 1; }
// Works in image pixels and treats the cell as half-open: for 400 to 800, x = 400 hits and x = 800
// misses. On a miss it returns 0 and leaves the caller's rectangle untouched.
short fakeSelectedRect(const std::int32_t* point, std::int32_t* rect) {
  const Rect& c = seen->cell;
  if (rectIsEmpty(c) || point[0] < c.x1 || point[0] >= c.x2 || point[1] < c.y1 || point[1] >= c.y2) return 0;
  rect[0] = c.x1;
  rect[1] = c.y1;
  rect[2] = c.x2;
  rect[3] = c.y2;
  return 1;
}

class Frame : public NullFrameServices {
 public:
  int GetImmediateLayoutMode() const override { return layoutProcessing; }
  int layoutProcessing = 0;
};

class AreaHost : public RecgAreaHost {
 public:
  AreaAttributes DefaultAreaAttributes() const override { return defaults; }
  void AreaAttributesReset(const AreaAttributes&) override {}
  void DeleteLaidOutField(int, std::uint8_t) override {}
  AreaAttributes defaults{};
};

class CommandHost : public AreaCommandHost {
 public:
  // Just these four entries are swapped; the others keep the value from calls{}, so a test that
  // reaches another engine call needs a fake for it here.
  CommandHost() {
    calls.immediateLayout = &fakeImmediateLayout;
    calls.deleteFld = &fakeDeleteFld;
    calls.deleteHVKeisenInRegion = &fakeDeleteKeisen;
    calls.getSelectedRect = &fakeSelectedRect;
  }
  FrameServices& Frame() override { return frame; }
  const EngineCalls& Engine() const override { return calls; }
  bool HasImageView() const override { return true; }
  void* LayoutWindow() override { return nullptr; }
  void SetChineseEngineLanguage() override {}
  bool IndentSplit() const override { return false; }
  int LayoutProcessValue() const override { return 0; }
  int PageSecondOptionWord() const override { return 0; }
  void StoreLayoutState() override {}
  int SelectAreaByNo(int) override { return 0; }
  void LayoutCurrentPage() override {}
  bool Automated() const override { return false; }
  void Repaint() override { ++repaints; }

  EngineCalls calls{};
  // The type needs the word class, because the member function Frame hides its name in this scope.
  class Frame frame;
  int repaints = 0;
};

class MouseHost : public AreaMouseHost {
 public:
  LabelFontMetrics LabelFont() const override { return {8, 12, 0}; }
  void SetCursor(AreaCursor c) override { cursor = c; }
  void ClosePropertyBar() override {}
  void HoverHint(int, int) override {}
  // Fixed by the test through connect, while cursor above holds the last shape the editor asked
  // for.
  bool LayoutFieldConnect() const override { return connect; }
  AreaCursor cursor = AreaCursor::kArrow;
  bool connect = false;
};

class AreaMouse : public ::testing::Test {
 protected:
  AreaMouse() {
    seen = &record;
    areaHost.defaults.code = kRecgAreaAuto;
    areaHost.defaults.outputSpaces = 9;
  }
  ~AreaMouse() override {
    // The editor's list is the current one; head goes stale once an area is created on an empty
    // page or the first one is deleted.
    Fld* list = editor != nullptr ? editor->GetAreaList() : head;
    free_userfld_all(&list);
    seen = nullptr;
  }
  // Areas with the given image rectangles; none selected.
  CRecgArea& make(std::vector<Rect> rects = {}) {
    for (const Rect& r : rects) (void)testing::addArea(&head, r, kRecgAreaText);
    editor = std::make_unique<CRecgArea>(shared, areaHost, 4, true);
    editor->SetAreaList(head);
    // View size first, then page size: 800 by 600 times the divisor 4 is 3200 by 2400, so the page
    // just fills the window.
    editor->SetImageSize(800, 600, 3200, 2400);
    editor->AttachCommandHost(&host);
    editor->AttachMouseHost(&mouse);
    return *editor;
  }
  // The area at view (100, 100)-(200, 200), selected.
  CRecgArea& makeSelected() {
    CRecgArea& e = make({{400, 400, 800, 800}});
    e.SelectArea(e.GetArea(1));
    return e;
  }
  void drag(int x0, int y0, int x1, int y1, int keys = 0) {
    // A move without buttons has to come first, because the press acts on the hover code the last
    // move left behind.
    editor->OnMouseMove(0, x0, y0);
    editor->OnLButtonDown(keys, x0, y0);
    editor->OnMouseMove(keys, x1, y1);
    editor->OnLButtonUp(keys, x1, y1);
  }

  // The record and the hosts come before the editor, so they outlive it when the members are
  // destroyed in reverse order.
  Seen record;
  AreaHost areaHost;
  CommandHost host;
  MouseHost mouse;
  RecgAreaShared shared;
  Fld* head = nullptr;
  std::unique_ptr<CRecgArea> editor;
};

TEST_F(AreaMouse, DraggingOnEmptySpaceMakesASelectedArea) {
  CRecgArea& e = make();
  drag(20, 20, 120, 80);
  ASSERT_EQ(e.GetAreaCount(), 1);
  Fld* area = e.GetArea(1);
  // Each view coordinate times 4: 20, 20, 120, 80 gives 80, 80, 480, 320.
  EXPECT_EQ(areaRect(*area), (Rect{80, 80, 480, 320}));
  EXPECT_EQ(e.GetSelectedArea(), area);
  EXPECT_TRUE(e.IsMarked(area));
  EXPECT_EQ(area->fieldNo, 1);
  EXPECT_EQ(area->laidOut, 0);
  EXPECT_EQ(area->attr.outputSpaces, 9);
  EXPECT_FALSE(e.Tracking());
}

TEST_F(AreaMouse, ADragUnder15PixelsIsAClickAtTheReleasePoint) {
  CRecgArea& e = make({{100, 340, 200, 400}});
  // The drag is 10 wide and 70 high. One side under the limit is enough to make it a click.
  drag(20, 20, 30, 90);
  EXPECT_EQ(e.GetAreaCount(), 1);
  // (30, 90) is image (120, 360): inside the area, which the click selects.
  EXPECT_EQ(e.GetSelectedArea(), e.GetArea(1));
  // A click on empty space clears the selection and puts the shared attributes back to the host's
  // defaults.
  drag(300, 300, 305, 310);
  EXPECT_EQ(e.GetAreaCount(), 1);
  EXPECT_EQ(e.GetSelectedArea(), nullptr);
  EXPECT_EQ(shared.current, areaHost.defaults);
}

TEST_F(AreaMouse, HoverCodesOnTheSelectedRectangle) {
  CRecgArea& e = makeSelected();
  struct Case {
    int x, y, code;
    AreaCursor cursor;
  };
  // The selected rectangle is 100 to 200 in both directions. The edge also catches points just
  // outside it, such as x = 99, while x = 102 already counts as the body. Near two edges the
  // corner wins, as at (100, 101), and x = 801 lies beyond the 800 pixel window.
  const Case cases[] = {
      {99, 150, kHoverLeft, AreaCursor::kSizeWe},     {102, 150, kHoverMove, AreaCursor::kSizeAll},
      {100, 101, kHoverTopLeft, AreaCursor::kSizeNwSe}, {300, 150, kHoverNone, AreaCursor::kCross},
      {201, 199, kHoverBottomRight, AreaCursor::kSizeNwSe}, {150, 201, kHoverBottom, AreaCursor::kSizeNs},
      {801, 150, kHoverOutside, AreaCursor::kArrow},
  };
  for (const Case& c : cases) {
    e.OnMouseMove(0, c.x, c.y);
    EXPECT_EQ(e.HoverCode(), c.code) << c.x << "," << c.y;
    EXPECT_EQ(mouse.cursor, c.cursor) << c.x << "," << c.y;
  }
  // Nothing selected: the cross everywhere, our own cursor for invalid regions.
  e.SelectArea(nullptr);
  // The point is inside the area, but without a selection there is no rectangle to grab, so no
  // hover code is set.
  e.OnMouseMove(0, 150, 150);
  EXPECT_EQ(e.HoverCode(), kHoverNone);
  e.SelectArea(e.GetArea(1));
  e.SetDrawMode(1);
  e.OnMouseMove(0, 150, 150);
  EXPECT_EQ(mouse.cursor, AreaCursor::kInvalidRegion);
}

TEST_F(AreaMouse, AMoveStopsAtTheImageEdgeInThatDirectionOnly) {
  CRecgArea& e = makeSelected();
  e.OnMouseMove(0, 150, 150);
  e.OnLButtonDown(0, 150, 150);
  // Moves 10 left per step and 20 down in all. After nine steps the left edge has gone from 100 to
  // 10, and the tenth would bring it to 0, so x stays at 10 while y goes on to 120.
  for (int step = 1; step <= 15; ++step) e.OnMouseMove(0, 150 - 10 * step, 150 + 20 * step / 15);
  e.OnLButtonUp(0, 0, 170);
  const Rect r = areaRect(*e.GetArea(1));
  EXPECT_GT(r.x1, 0);
  EXPECT_EQ(r.x1, 40);  // view 10: the next step would reach 0
  EXPECT_EQ(r.x2 - r.x1, 400);
  EXPECT_EQ(r.y1, 480);  // 20 view pixels down
  // The area was never laid out, so moving it has no field to drop.
  EXPECT_EQ(record.deleted.size(), 0u);
}

TEST_F(AreaMouse, MovingAnAreaTakesItsInvalidRegionsAndDropsItsLayout) {
  CRecgArea& e = makeSelected();
  Fld* area = e.GetArea(1);
  area->laidOut = 1;
  Fld* region = testing::addArea(&area->children, Rect{440, 440, 520, 520}, 0);
  e.OnMouseMove(0, 150, 150);
  e.OnLButtonDown(0, 150, 150);
  e.OnMouseMove(0, 155, 152);
  e.OnMouseMove(0, 160, 155);
  e.OnLButtonUp(0, 160, 155);
  // The mouse went 10 right and 5 down in the view, which is 40 and 20 in the image. The area and
  // its region shift by the same amount, and the old field goes by its rank, 1.
  EXPECT_EQ(areaRect(*area), (Rect{440, 420, 840, 820}));
  EXPECT_EQ(areaRect(*region), (Rect{480, 460, 560, 540}));
  EXPECT_EQ(record.deleted, std::vector<int>{1});
  EXPECT_EQ(area->laidOut, 0);
}

// A press on the body followed by a shift of 2 and 1 pixels is too small to count as a move, so
// neither the area nor the tracked view rectangle changes.
TEST_F(AreaMouse, AClickOnTheBodyChangesNothing) {
  CRecgArea& e = makeSelected();
  e.OnMouseMove(0, 150, 150);
  e.OnLButtonDown(0, 150, 150);
  e.OnMouseMove(0, 152, 151);
  e.OnLButtonUp(0, 152, 151);
  EXPECT_EQ(areaRect(*e.GetArea(1)), (Rect{400, 400, 800, 800}));
  EXPECT_EQ(e.TrackRect(), (Rect{100, 100, 200, 200}));
}

TEST_F(AreaMouse, ResizingByAHandleClipsTheInvalidRegions) {
  CRecgArea& e = makeSelected();
  Fld* area = e.GetArea(1);
  (void)testing::addArea(&area->children, Rect{700, 700, 780, 780}, 0);
  Fld* kept = testing::addArea(&area->children, Rect{420, 420, 600, 600}, 0);
  e.OnMouseMove(0, 200, 200);
  ASSERT_EQ(e.HoverCode(), kHoverBottomRight);
  e.OnLButtonDown(0, 200, 200);
  e.OnMouseMove(0, 140, 140);
  e.OnLButtonUp(0, 140, 140);
  // View 140 is image 560, the new right and bottom edge. The region starting at 700 is now wholly
  // outside and is removed, while the other is cut from 600 back to 560.
  EXPECT_EQ(areaRect(*area), (Rect{400, 400, 560, 560}));
  ASSERT_NE(area->children, nullptr);
  EXPECT_EQ(area->children->next, kept);
  // The child list is a ring: the last region's next leads back to children. Removing a region has
  // to close it again.
  EXPECT_EQ(kept->next, area->children);
  EXPECT_EQ(areaRect(*kept), (Rect{420, 420, 560, 560}));
}

TEST_F(AreaMouse, ClippingAwayEveryRegionFreesTheList) {
  CRecgArea& e = makeSelected();
  Fld* area = e.GetArea(1);
  (void)testing::addArea(&area->children, Rect{0, 0, 100, 100}, 0);
  e.ClipSubAreas(area);
  // An emptied list is a null pointer, which other code can test for without walking the ring.
  EXPECT_EQ(area->children, nullptr);
}

TEST_F(AreaMouse, AShiftSeparatorLineIsAxisParallel) {
  CRecgArea& e = make();
  e.SetDrawMode(2);
  // The drag goes 40 across and 4 down. The longer direction wins, so the line becomes horizontal
  // at the press point's y = 10, and its zero height is accepted.
  drag(10, 10, 50, 14, kMouseKeyShift);
  ASSERT_EQ(e.GetAreaCount(), 1);
  Rect view;
  ASSERT_EQ(e.GetAreaViewRect(1, view), 1);
  EXPECT_EQ(view, (Rect{10, 10, 50, 10}));
  // Without Shift the line follows the mouse; no minimum size.
  drag(300, 300, 303, 340);
  ASSERT_EQ(e.GetAreaViewRect(2, view), 1);
  EXPECT_EQ(view, (Rect{300, 300, 303, 340}));
}

TEST_F(AreaMouse, NewInvalidRegionsAreClippedToTheSelectedArea) {
  CRecgArea& e = makeSelected();
  Fld* area = e.GetArea(1);
  e.SetDrawMode(1);
  drag(150, 150, 250, 180);  // half over the area
  ASSERT_NE(area->children, nullptr);
  Fld* region = area->children->next;
  // The drag covers image x 600 to 1000 and y 600 to 720; the area ends at 800, so that is where
  // the region stops.
  EXPECT_EQ(areaRect(*region), (Rect{600, 600, 800, 720}));
  drag(300, 300, 350, 350);  // wholly outside
  // Nothing is left of this drag after clipping. The ring still holds the one region, which also
  // stays the current rectangle.
  EXPECT_EQ(region->next, area->children);
  EXPECT_EQ(e.GetSelectedArea(), area);
  EXPECT_EQ(e.CurrentRect(), region);
}

TEST_F(AreaMouse, ARegionGrownToItsWholeAreaIsDeleted) {
  CRecgArea& e = makeSelected();
  Fld* area = e.GetArea(1);
  e.SetDrawMode(1);
  drag(99, 99, 300, 300);  // clipped to the whole area
  // A region equal to its area would leave nothing of it, so the region is dropped and the area
  // itself is kept.
  EXPECT_EQ(area->children, nullptr);
  EXPECT_EQ(e.GetAreaCount(), 1);
  EXPECT_GE(host.repaints, 1);
}

TEST_F(AreaMouse, ClickSelectionByModifier) {
  // In the view each area is 50 wide and they start 100 apart, so x = 10 + 100 * (n - 1) lies
  // inside area n.
  CRecgArea& e = make({{0, 0, 200, 200}, {400, 0, 600, 200}, {800, 0, 1000, 200}, {1200, 0, 1400, 200}});
  auto click = [&](int n, int keys) {
    e.OnMouseMove(0, 10 + 100 * (n - 1), 25);
    e.OnLButtonDown(keys, 10 + 100 * (n - 1), 25);
    e.OnLButtonUp(keys, 10 + 100 * (n - 1), 25);
  };
  auto marked = [&] {
    std::vector<int> out;
    for (int n = 1; n <= 4; ++n)
      if (e.IsMarked(e.GetArea(n))) out.push_back(n);
    return out;
  };
  click(2, 0);
  EXPECT_EQ(marked(), std::vector<int>{2});
  click(4, kMouseKeyShift);
  // Shift marks the run from the selected area 2 to the clicked area 4, ends included. The
  // selection stays on 2, and so it does when Ctrl adds area 1.
  EXPECT_EQ(marked(), (std::vector<int>{2, 3, 4}));
  EXPECT_EQ(e.GetSelectedArea(), e.GetArea(2));
  click(1, kMouseKeyCtrl);
  EXPECT_EQ(marked(), (std::vector<int>{1, 2, 3, 4}));
  EXPECT_EQ(e.GetSelectedArea(), e.GetArea(2));
  click(3, 0);
  EXPECT_EQ(marked(), std::vector<int>{3});
}

TEST_F(AreaMouse, AShiftBandMarksTheAreasInsideIt) {
  CRecgArea& e = make({{40, 40, 200, 200}, {400, 40, 600, 200}, {800, 40, 2000, 200}});
  // The band covers image 20 to 640 across and 20 to 240 down. Areas 1 and 2 fit inside, area 3
  // starts at 800. With Shift held the drag makes no new area, and the first marked one becomes
  // the selection.
  drag(5, 5, 160, 60, kMouseKeyShift);
  EXPECT_EQ(e.GetAreaCount(), 3);
  EXPECT_TRUE(e.IsMarked(e.GetArea(1)));
  EXPECT_TRUE(e.IsMarked(e.GetArea(2)));
  EXPECT_FALSE(e.IsMarked(e.GetArea(3)));
  EXPECT_EQ(e.GetSelectedArea(), e.GetArea(1));
}

TEST_F(AreaMouse, LayoutProcessingIgnoresModifiersAndLaysNewAreasOutAtOnce) {
  CRecgArea& e = make({{400, 400, 800, 800}, {1000, 400, 1200, 800}});
  host.frame.layoutProcessing = 1;
  mouse.connect = true;
  e.OnMouseMove(0, 150, 150);
  e.OnLButtonDown(kMouseKeyShift, 150, 150);
  e.OnLButtonUp(kMouseKeyShift, 150, 150);
  // Shift is ignored in this mode: one area is selected, as with a plain click, and no layout
  // runs.
  EXPECT_EQ(e.GetSelectedArea(), e.GetArea(1));
  EXPECT_EQ(e.CountSelected(), 1);
  EXPECT_TRUE(record.layouts.empty());

  e.SetDrawMode(2);
  shared.current.code = kRecgAreaText;
  drag(400, 400, 500, 400);
  ASSERT_EQ(record.layouts.size(), 1u);
  EXPECT_EQ(record.layouts[0].rect, (Rect{1600, 1600, 2000, 1600}));
  EXPECT_EQ(record.layouts[0].attr.code, kRecgAreaSeparator);
  EXPECT_EQ(record.layouts[0].attr.oneField, 1);
  EXPECT_EQ(record.layouts[0].flag, 1);
  // The layout call got the separator code and oneField 1, yet the shared attributes still read
  // text and 0. Drawing a separator must not change what the next area is created with.
  EXPECT_EQ(shared.current.code, kRecgAreaText);
  EXPECT_EQ(shared.current.oneField, 0);
}

TEST_F(AreaMouse, LayoutProcessingResizeClearsThePressRectangleThenLaysOut) {
  CRecgArea& e = makeSelected();
  host.frame.layoutProcessing = 1;
  e.OnMouseMove(0, 200, 150);
  e.OnLButtonDown(0, 200, 150);
  e.OnMouseMove(0, 250, 150);
  e.OnLButtonUp(0, 250, 150);
  ASSERT_EQ(record.layouts.size(), 2u);
  // The first call clears the rectangle as it was at the press, the second lays out the widened
  // one, with 250 times 4 giving 1000. In the reverse order the clearing would hit the new result.
  EXPECT_EQ(record.layouts[0].rect, (Rect{400, 400, 800, 800}));
  EXPECT_EQ(record.layouts[0].attr.code, kRecgAreaDeleteRange);
  EXPECT_EQ(record.layouts[0].flag, 0);
  EXPECT_EQ(record.layouts[1].rect, (Rect{400, 400, 1000, 800}));
  EXPECT_EQ(record.layouts[1].flag, 1);
}

TEST_F(AreaMouse, CtrlSnapsToTheRuledCell) {
  CRecgArea& e = make();
  record.cell = Rect{400, 400, 800, 600};
  e.OnMouseMove(0, 150, 120);
  e.OnLButtonDown(kMouseKeyCtrl, 150, 120);
  // The press at view (150, 120) is image (600, 480), inside the cell, so the tracked rectangle
  // jumps to the whole cell divided by 4 before the mouse has moved.
  EXPECT_EQ(e.TrackRect(), (Rect{100, 100, 200, 150}));
  EXPECT_TRUE(e.BandDrawn());
  // Over a point without a cell the last point stays.
  e.OnMouseMove(0, 400, 400);
  EXPECT_EQ(e.TrackRect(), (Rect{100, 100, 200, 150}));
  e.OnLButtonUp(0, 400, 400);
  ASSERT_EQ(e.GetAreaCount(), 1);
  // The release point (400, 400) has no cell under it, and the area still takes the snapped one.
  EXPECT_EQ(areaRect(*e.GetArea(1)), (Rect{400, 400, 800, 600}));
  // Without a cell a Ctrl press is a plain one.
  record.cell = Rect{};
  e.OnMouseMove(0, 300, 300);
  e.OnLButtonDown(kMouseKeyCtrl, 300, 300);
  EXPECT_EQ(e.TrackRect(), (Rect{300, 300, 300, 300}));
  EXPECT_FALSE(e.BandDrawn());
}

TEST_F(AreaMouse, AFailedCreateKeepsThePreviousSelection) {
  CRecgArea& e = makeSelected();
  Fld* before = e.GetSelectedArea();
  e.OnMouseMove(0, 300, 300);
  e.OnLButtonDown(0, 300, 300);
  e.OnMouseMove(0, 400, 400);
  {
    // Makes the first allocation inside these braces fail. The failure ends with the scope, so the
    // release is hit and the checks after it are not.
    alloc::FailNthAllocation fail(1);
    e.OnLButtonUp(0, 400, 400);
  }
  EXPECT_EQ(e.GetAreaCount(), 1);
  EXPECT_EQ(e.GetSelectedArea(), before);
  EXPECT_TRUE(e.IsMarked(before));
  EXPECT_EQ(e.CurrentRect(), before);
  {
    alloc::FailNthAllocation fail(1);
    // A failure gives a negative result and leaves selection and mark as they were. The same call
    // below, with memory available, returns the new area's number, 2.
    EXPECT_LT(e.CreateAreaFromRect(Rect{1600, 1600, 2000, 2000}), 0);
  }
  EXPECT_EQ(e.GetSelectedArea(), before);
  EXPECT_TRUE(e.IsMarked(before));
  EXPECT_EQ(e.CreateAreaFromRect(Rect{1600, 1600, 2000, 2000}), 2);
}

TEST_F(AreaMouse, DeleteKeyDeletesTheSelection) {
  CRecgArea& e = make({{400, 400, 800, 800}, {1000, 400, 1200, 800}});
  // The return value tells whether the key was used: false for Delete without a selection and for
  // other keys such as 65, true once something was deleted.
  EXPECT_FALSE(e.OnKeyDown(kAreaKeyDelete));
  e.SelectArea(e.GetArea(2));
  EXPECT_FALSE(e.OnKeyDown(65));
  e.OnMouseMove(0, 260, 150);
  ASSERT_EQ(e.HoverCode(), kHoverMove);
  EXPECT_TRUE(e.OnKeyDown(kAreaKeyDelete));
  EXPECT_EQ(e.GetAreaCount(), 1);
  // The hover code is cleared although the mouse has not moved. A leftover kHoverMove would make
  // the next press start moving a rectangle that is gone.
  EXPECT_EQ(e.HoverCode(), kHoverNone);
  EXPECT_EQ(mouse.cursor, AreaCursor::kCross);
  EXPECT_EQ(host.repaints, 1);
}

}  // namespace
}  // namespace quvel::app
