// The area editor's commands on hand-built area lists, the engine's field
// calls swapped for recorders: deleting with ranks, attribute items,
// immediate layout, order mode and the context menu's data.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/core/tests/null_frame_services.h"
#include "app/recognition/recg_area.h"
#include "app/recognition/recg_area_commands.h"
#include "app/recognition/tests/area_list_fixture.h"
#include "engine/frame/dorvane.h"

namespace quvel::app {
namespace {

// Runs CRecgArea's commands on a list built by the fixture's make() and checks the list itself,
// the calls that reached the engine, and the counters in the host fakes. The engine entries are
// plain function pointers, so the fakes find their record through the global seen, which the
// fixture sets before the test body and clears after freeing the list. CommandHost hands those
// entries to the editor and, on a reselection, calls back into the same editor. The two menu tests
// at the end need no editor: they call buildAreaContextMenu on a state filled in by hand.
struct Layout {
  AreaAttributes attr{};
  Rect rect{};
  int order = 0, flag = 0, rebinarize = 0, reclose = 0, runMode = 0;
};

// What the swapped entries saw. One test at a time.
struct Seen {
  // AreaHost::DeleteLaidOutField writes here too, so a field dropped through both the engine entry
  // and the host would show up as two entries.
  std::vector<std::pair<int, int>> deleted;   // DeleteFld (rank, code)
  std::vector<std::pair<int, int>> exchanged; // ExchangeFld (target, source)
  std::vector<std::pair<int, int>> changed;   // ChangeFldForm (rank, type)
  std::vector<AreaAttributes> changedAttr;
  std::vector<Rect> keisen;                   // DeleteHVKeisenInRegion
  std::vector<Layout> layouts;                // ImmediateLayout
  std::vector<std::string> history;           // UndoLayout, RedoLayout, ReorderLayout
  bool emptyOnUndo = false;                   // UndoLayout leaves no area
  int runMode = 0;
};
// Null outside a fixture test. The fakes dereference it unchecked, so none of them may run before
// the fixture's constructor or after its destructor.
Seen* seen = nullptr;

int fakeDeleteFld(int number, int code) {
  seen->deleted.emplace_back(number, code);
  return 1;
}
int fakeExchangeFld(int target, int source) {
  seen->exchanged.emplace_back(target, source);
  return 0;  // a failure changes nothing in the area list
}
// The attributes are copied, not kept as a pointer, so a test can still read them after the
// caller's record has changed or gone.
int fakeChangeFldForm(const AreaAttributes* attr, int number, int type) {
  seen->changed.emplace_back(number, type);
  seen->changedAttr.push_back(*attr);
  return 0;
}
int fakeDeleteKeisen(const Rect* region) {
  seen->keisen.push_back(*region);
  return 1;
}
// Besides its arguments it stores the run mode in force at the moment of the call. A mode that is
// switched for the layout and put back afterwards could not be seen from the final state alone.
short fakeImmediateLayout(void*, AreaAttributes* attr, Fld**, const std::int32_t* rect, int option, int flag,
                          int rebinarize, int reclose) {
  seen->layouts.push_back(
      Layout{*attr, Rect{rect[0], rect[1], rect[2], rect[3]}, option, flag, rebinarize, reclose, seen->runMode});
  return 0;
}

// With emptyOnUndo the list is freed through the caller's pointer, which stands for an undo that
// goes back to a page without areas.
short fakeUndoLayout(Fld** list) {
  seen->history.push_back("undo");
  if (seen->emptyOnUndo) free_userfld_all(list);
  return 1;
}
short fakeRedoLayout(Fld**) {
  seen->history.push_back("redo");
  return 1;
}
// Answers 3, unlike the 1 of undo and redo, so a test can tell that the engine's own result is
// passed on to the caller.
short fakeReorderLayout(int mode, Fld**) {
  seen->history.push_back("reorder " + std::to_string(mode));
  return 3;
}

class Frame : public NullFrameServices {
 public:
  int GetRunMode() const override { return runMode; }
  // The mode is mirrored into the record because fakeImmediateLayout has no access to this object.
  // A test that assigns runMode directly skips the mirror.
  void SetRunMode(int mode) override {
    runMode = mode;
    seen->runMode = mode;
  }
  int GetImmediateLayoutMode() const override { return layoutProcessing; }
  int GetLayoutOrder() const override { return layoutOrder; }
  void SetAttrStateFromArea(const AreaAttributes& a) override { states.push_back(a); }
  void GetAreaAttrFromState() override { ++rebuilds; }
  void RefreshAttrState() override { ++refreshes; }

  int runMode = 0;
  int layoutProcessing = 0;
  int layoutOrder = 0;
  std::vector<AreaAttributes> states;
  int rebuilds = 0, refreshes = 0;
};

class AreaHost : public RecgAreaHost {
 public:
  AreaAttributes DefaultAreaAttributes() const override { return defaults; }
  void AreaAttributesReset(const AreaAttributes&) override {}
  void DeleteLaidOutField(int rank, std::uint8_t code) override { seen->deleted.emplace_back(rank, code); }
  AreaAttributes defaults{};
};

class CommandHost : public AreaCommandHost {
 public:
  // The entries not assigned here keep the value from calls{}; a command that needs another engine
  // call needs another fake here first.
  CommandHost() {
    calls.deleteFld = &fakeDeleteFld;
    calls.exchangeFld = &fakeExchangeFld;
    calls.changeFldForm = &fakeChangeFldForm;
    calls.deleteHVKeisenInRegion = &fakeDeleteKeisen;
    calls.immediateLayout = &fakeImmediateLayout;
    calls.undoLayout = &fakeUndoLayout;
    calls.redoLayout = &fakeRedoLayout;
    calls.reorderLayout = &fakeReorderLayout;
  }
  FrameServices& Frame() override { return frame; }
  const EngineCalls& Engine() const override { return calls; }
  bool HasImageView() const override { return true; }
  void* LayoutWindow() override { return nullptr; }
  void SetChineseEngineLanguage() override { ++chineseSet; }
  bool IndentSplit() const override { return indentSplit; }
  // This 5 and the 7 below differ from each other and from the zero defaults, so a layout call
  // shows which value landed in which argument: 5 in rebinarize, 7 in reclose.
  int LayoutProcessValue() const override { return 5; }
  int PageSecondOptionWord() const override { return 7; }
  void StoreLayoutState() override { ++stored; }
  // Does the real selection as well as recording it, so the shared attributes are reloaded as a
  // side effect. It needs editor to be set, which make() does.
  int SelectAreaByNo(int n) override {
    reselected.push_back(n);
    return editor->SelectByNumber(n);
  }
  void LayoutCurrentPage() override { ++pageLayouts; }
  bool Automated() const override { return automated; }
  void Repaint() override { ++repaints; }

  EngineCalls calls{};
  // The word class is needed: inside CommandHost the plain name Frame finds the member function,
  // not the type.
  class Frame frame;
  CRecgArea* editor = nullptr;
  bool indentSplit = false;
  bool automated = false;
  int chineseSet = 0, stored = 0, pageLayouts = 0, repaints = 0;
  std::vector<int> reselected;
};

// Small font: labels 2 × 8 + 2 wide, 14 high.
constexpr LabelFontMetrics kFont{8, 12, 0};

class AreaCommands : public ::testing::Test {
 protected:
  AreaCommands() {
    // The non-default code and the 9 output spaces make these defaults differ from a
    // value-initialised record, so a reset to them can be told from a reset to zeros.
    seen = &record;
    areaHost.defaults.code = kRecgAreaAuto;
    areaHost.defaults.outputSpaces = 9;
  }
  ~AreaCommands() override {
    // Commands may delete or reorder the first area, which leaves the fixture's head stale, so the
    // list is taken back from the editor when there is one.
    head = editor != nullptr ? editor->GetAreaList() : head;
    free_userfld_all(&head);
    seen = nullptr;
  }
  // `count` areas side by side, 100 wide; the listed positions laid out.
  CRecgArea& make(int count, std::vector<int> laidOut = {}) {
    // Area n covers x from (n - 1) * 200 to (n - 1) * 200 + 100, with a gap of 100 after it. Area
    // 3 is 400 to 500, and x = 150 hits no area.
    for (int i = 0; i < count; ++i) {
      Fld* a = testing::addArea(&head, Rect{i * 200, 0, i * 200 + 100, 100}, kRecgAreaText);
      // Gives every area its own mask, 0x10 for the first, 0x11 for the second, so a test can see
      // whose attributes ended up where.
      a->attr.charKindMask = static_cast<std::uint16_t>(0x10 + i);
    }
    // The zoom divisor is 1, so view points and image coordinates are the same numbers in this
    // file.
    editor = std::make_unique<CRecgArea>(shared, areaHost, 1, true);
    editor->SetAreaList(head);
    editor->AttachCommandHost(&host);
    host.editor = editor.get();
    // Positions count from 1. The flag is set by hand with no layout call, so the records are
    // still empty when the test body starts.
    for (int n : laidOut) editor->GetArea(n)->laidOut = 1;
    return *editor;
  }
  // The view point at the middle of area n.
  static int midX(int n) { return (n - 1) * 200 + 50; }

  // Members are destroyed in reverse order, so the editor, declared last, goes first, while the
  // shared state and the hosts it was given still exist.
  Seen record;
  AreaHost areaHost;
  CommandHost host;
  RecgAreaShared shared;
  Fld* head = nullptr;
  std::unique_ptr<CRecgArea> editor;
};

// A rank counts laid-out areas only, up to and including the one meant. With areas 1 and 3 laid
// out, area 3 has rank 2 although its position is 3.
TEST_F(AreaCommands, DeletingALaidOutAreaDropsItsFieldAtItsRank) {
  CRecgArea& e = make(3, {1, 3});
  ASSERT_EQ(e.SelectByNumber(3), 0);
  Rect out;
  ASSERT_EQ(e.DeleteSelectedAreas(out), 0);
  EXPECT_EQ(record.deleted, (std::vector<std::pair<int, int>>{{2, kRecgAreaText}}));
  EXPECT_EQ(out, (Rect{400, 0, 500, 100}));
  // The ruled lines are cleared over the same rectangle that is returned to the caller.
  EXPECT_EQ(record.keisen, std::vector<Rect>{out});
  EXPECT_EQ(e.GetAreaCount(), 2);
  // Areas 1 and 2 are left, and the index reported is 1, not the 2 of the deleted area's
  // neighbour.
  EXPECT_EQ(e.GetSelectedIndex(), 1);
}

TEST_F(AreaCommands, MarkedAreasGoWithRanksCountedOverWhatStays) {
  CRecgArea& e = make(4, {1, 2, 3, 4});
  e.Mark(e.GetArea(2), true);
  e.Mark(e.GetArea(4), true);
  Rect out;
  ASSERT_EQ(e.DeleteSelectedAreas(out), 0);
  // Field 2 goes; field 4 is then the third.
  EXPECT_EQ(record.deleted, (std::vector<std::pair<int, int>>{{2, kRecgAreaText}, {3, kRecgAreaText}}));
  // The union of the deleted rectangles, 200 to 300 and 600 to 700. It also spans area 3, which
  // stays.
  EXPECT_EQ(out, (Rect{200, 0, 700, 100}));
  EXPECT_EQ(e.GetAreaCount(), 2);
}

TEST_F(AreaCommands, DeletingEveryAreaLeavesANullListAndTheDefaults) {
  CRecgArea& e = make(2);
  e.SelectAll();
  EXPECT_EQ(e.CountSelected(), 2);
  EXPECT_EQ(e.DeleteSelectedAndRedraw(), 0);
  EXPECT_EQ(e.GetAreaList(), nullptr);
  EXPECT_EQ(e.GetSelectedArea(), nullptr);
  EXPECT_FALSE(e.HasSelection());
  // With no area left to show, the shared attributes fall back to the host's defaults, here the
  // automatic code and 9 output spaces.
  EXPECT_EQ(shared.current, areaHost.defaults);
  EXPECT_EQ(host.frame.refreshes, 1);
  EXPECT_EQ(host.repaints, 1);
  // Nothing left: the page without areas changes nothing.
  Rect out;
  EXPECT_EQ(e.DeleteSelectedAreas(out), -1);
  EXPECT_EQ(e.DeleteSelectedAndRedraw(), -1);
}

// In this mode the deletion goes through the layout entry instead of DeleteFld: area 2's rectangle
// is passed with the code kRecgAreaDeleteRange and flag 1. The recorder removes nothing from the
// list, so area 2 is still counted afterwards as well.
TEST_F(AreaCommands, InLayoutProcessingTheFirstLaidOutAreaIsLaidOutAsADeleteRange) {
  host.frame.layoutProcessing = 1;
  CRecgArea& e = make(3, {2});
  e.Mark(e.GetArea(2), true);
  e.Mark(e.GetArea(3), true);
  Rect out;
  ASSERT_EQ(e.DeleteSelectedAreas(out), 0);
  ASSERT_EQ(record.layouts.size(), 1u);
  EXPECT_EQ(record.layouts[0].attr.code, kRecgAreaDeleteRange);
  EXPECT_EQ(record.layouts[0].rect, (Rect{200, 0, 300, 100}));
  EXPECT_EQ(record.layouts[0].flag, 1);
  EXPECT_EQ(record.keisen, std::vector<Rect>{(Rect{200, 0, 300, 100})});
  EXPECT_TRUE(record.deleted.empty());
  // The walk stopped: area 3 is kept.
  EXPECT_EQ(e.GetAreaCount(), 3);
  EXPECT_EQ(e.GetArea(3)->x1, 400);
}

// In draw mode 1 the deletion works on the selected area's child regions, and the area itself
// survives even when its last region has gone.
TEST_F(AreaCommands, AnInvalidRegionIsDeletedInDrawModeOne) {
  CRecgArea& e = make(1);
  e.SelectByNumber(1);
  Fld* area = e.GetArea(1);
  Fld* r1 = testing::addArea(&area->children, Rect{10, 10, 20, 20}, 0);
  testing::addArea(&area->children, Rect{30, 30, 40, 40}, 0);
  e.SetDrawMode(1);
  e.SetCurrentSubArea(r1);
  EXPECT_TRUE(e.CanDeleteSubArea());
  Rect out;
  ASSERT_EQ(e.DeleteSelectedAreas(out), 0);
  // The rectangle handed back is the whole area's, not that of the region, which was 10 to 20.
  EXPECT_EQ(out, (Rect{0, 0, 100, 100}));
  // The current rectangle moves on to the remaining region, so a second delete works without a new
  // selection.
  EXPECT_EQ(e.CurrentRect()->x1, 30);
  ASSERT_EQ(e.DeleteSelectedAreas(out), 0);
  // The last region leaves a null child list. From then on there is nothing to delete and the call
  // answers -1, although the area is still selected.
  EXPECT_EQ(area->children, nullptr);
  EXPECT_FALSE(e.CanDeleteSubArea());
  EXPECT_EQ(e.DeleteSelectedAreas(out), -1);
}

TEST_F(AreaCommands, AttributeItemsSetTheirFields) {
  struct Case {
    int item, value;
    AreaAttributes expected;
  };
  // Starts from a zeroed record and sets the expected fields. As whole records are compared, a
  // case also fails when an item touches a field it should leave alone.
  auto with = [](auto set) {
    AreaAttributes a{};
    set(a);
    return a;
  };
  // One item can write different fields depending on its value. Item 0 keeps the low byte, so
  // 0x1FF becomes 255. Item 1 turns 99 into the mixedEuropean flag but stores 1005 as a language.
  // Item 2 with 1 sets the three column fields and leaves direction at 0, with 4 sets direction 1
  // alone, and with 9 sets direction 4.
  const Case cases[] = {
      {0, 0x1FF, with([](AreaAttributes& a) { a.code = 255; })},
      {1, 99, with([](AreaAttributes& a) { a.mixedEuropean = 1; })},
      {1, 1005, with([](AreaAttributes& a) { a.language = 1005; })},
      {2, 1, with([](AreaAttributes& a) { a.oneField = 1, a.textColumns = 1, a.tableColumns = 1; })},
      {2, 4, with([](AreaAttributes& a) { a.direction = 1; })},
      {2, 9, with([](AreaAttributes& a) { a.direction = 4; })},
      {5, 0x101, with([](AreaAttributes& a) { a.callerFindColumns = 0x0701; })},
      {9, 2, with([](AreaAttributes& a) { a.recogLevel = 2; })},
      {19, 7, with([](AreaAttributes& a) { a.direction = 4; })},
      {21, 3, with([](AreaAttributes& a) { a.tableColumns = 3; })},
      {32962, 1, with([](AreaAttributes& a) { a.removeSmallLines = 1; })},
      {32963, 1, with([](AreaAttributes& a) { a.insertRuby = 1; })},
  };
  for (const Case& c : cases) {
    AreaAttributes a{};
    a.callerFindColumns = 0x0700;  // item 5 writes the low byte only
    AreaAttributes expected = c.expected;
    // The expected records start from zero, so the preset high byte has to be added for the items
    // that must not disturb it.
    if (c.item != 5) expected.callerFindColumns = 0x0700;
    const AttributeItem* item = findAttributeItem(c.item);
    ASSERT_NE(item, nullptr) << c.item;
    applyAttributeItem(*item, c.value, a);
    EXPECT_EQ(a, expected) << "item " << c.item << " value " << c.value;
  }
  // An unknown item number gives null, so a caller has to check before applying the result.
  EXPECT_EQ(findAttributeItem(10), nullptr);
  EXPECT_EQ(findAttributeItem(8)->kind, AttributeItemKind::kOutput);
  EXPECT_EQ(findAttributeItem(17)->syncMode, kSyncMixedRatio);
}

// An output item changes how an existing result is written, so the field keeps its layout.
// ChangeFldForm gets rank 2, because area 2 has no result, along with the attributes already
// holding the new value. No layout of the area or page follows.
TEST_F(AreaCommands, AnOutputItemIsPushedIntoTheAreasField) {
  CRecgArea& e = make(3, {1, 3});
  e.SelectByNumber(3);
  EXPECT_EQ(e.SetAttributeItem(8, 1, false), 1);
  EXPECT_EQ(e.GetArea(3)->attr.outputSpaces, 1);
  EXPECT_EQ(record.changed, (std::vector<std::pair<int, int>>{{2, kSyncSpaces}}));
  EXPECT_EQ(record.changedAttr[0].outputSpaces, 1);
  EXPECT_EQ(host.pageLayouts, 0);
  EXPECT_TRUE(record.layouts.empty());
}

// The third argument defers the work: the call still answers 1, but no result is dropped and no
// page laid out. The same call without it drops the results of areas 1 and 3 and then lays the
// page out once, not once per area.
TEST_F(AreaCommands, ALayoutItemOnMarkedAreasDropsTheirResultsAndLaysThePageOutOnce) {
  CRecgArea& e = make(3, {1, 2, 3});
  e.SelectByNumber(1);
  e.Mark(e.GetArea(3), true);
  EXPECT_EQ(e.SetAttributeItem(2, 3, true), 1);  // deferred: nothing yet
  EXPECT_EQ(host.pageLayouts, 0);
  EXPECT_TRUE(record.deleted.empty());
  EXPECT_EQ(e.SetAttributeItem(2, 3, false), 1);
  for (int n : {1, 3}) {
    const AreaAttributes& a = e.GetArea(n)->attr;
    EXPECT_EQ(a.direction, 1) << n;
    EXPECT_EQ(a.oneField, 1) << n;
    EXPECT_EQ(a.textColumns, 1) << n;
    EXPECT_EQ(a.tableColumns, 1) << n;
    EXPECT_EQ(e.GetArea(n)->laidOut, 0) << n;
  }
  // Area 2 lies between the two but is not marked, so it keeps its old direction.
  EXPECT_EQ(e.GetArea(2)->attr.direction, 0);
  // Field 1 goes, then area 3 is the second laid-out one.
  EXPECT_EQ(record.deleted, (std::vector<std::pair<int, int>>{{1, kRecgAreaText}, {2, kRecgAreaText}}));
  EXPECT_EQ(host.pageLayouts, 1);
}

TEST_F(AreaCommands, OneAreaTakesTheRecordButKeepsItsCharacterKinds) {
  CRecgArea& e = make(2, {1, 2});
  e.SelectByNumber(2);
  // Set after the selection, so the shared mask now differs from the 0x11 of area 2. Copying the
  // whole shared record into the area would bring 0x7F along.
  shared.current.charKindMask = 0x7F;
  EXPECT_EQ(e.SetAttributeItem(0, 255, false), 1);
  Fld* area = e.GetArea(2);
  EXPECT_EQ(area->attr.code, kRecgAreaTable);
  EXPECT_EQ(area->attr.charKindMask, 0x11);
  EXPECT_EQ(area->laidOut, 0);
  // The record is the area's before its result goes.
  EXPECT_EQ(record.deleted, (std::vector<std::pair<int, int>>{{2, kRecgAreaTable}}));
  // The area is selected again by number after the change. That loads its own record back into the
  // shared one, which is why the shared mask is 0x11 again below.
  EXPECT_EQ(host.reselected, std::vector<int>{2});
  EXPECT_EQ(e.GetSelectedIndex(), 2);
  EXPECT_EQ(shared.current.code, kRecgAreaTable);
  EXPECT_EQ(shared.current.charKindMask, 0x11);
}

// One attribute change makes two layout calls. The first removes the old result with flag 0, the
// second lays the area out with flag 1, and the order matters because both cover the same area.
// The run mode is 4 during the second call and back at 0 afterwards.
TEST_F(AreaCommands, InLayoutProcessingOneAreaIsLaidOutAtOnce) {
  host.frame.layoutProcessing = 1;
  host.frame.layoutOrder = 2;
  host.frame.runMode = 0;
  host.indentSplit = true;
  CRecgArea& e = make(2, {2});
  e.SelectByNumber(2);
  EXPECT_EQ(e.SetAttributeItem(19, 1, false), 1);
  // The old result cut as a delete range, then the area laid out again.
  ASSERT_EQ(record.layouts.size(), 2u);
  EXPECT_EQ(record.layouts[0].attr.code, kRecgAreaDeleteRange);
  EXPECT_EQ(record.layouts[0].flag, 0);
  const Layout& l = record.layouts[1];
  EXPECT_EQ(l.attr.code, kRecgAreaText);
  EXPECT_EQ(l.attr.direction, 1);
  // The host's single indentSplit switch turns on both split attributes.
  EXPECT_EQ(l.attr.splitAtIndent, 1);
  EXPECT_EQ(l.attr.splitAtRole, 1);
  EXPECT_EQ(l.rect, (Rect{200, 0, 300, 100}));
  EXPECT_EQ(l.order, 2);
  EXPECT_EQ(l.flag, 1);
  EXPECT_EQ(l.rebinarize, 5);
  EXPECT_EQ(l.reclose, 7);
  EXPECT_EQ(l.runMode, 4);
  EXPECT_EQ(host.frame.runMode, 0);
  // Two for the language and two for the stored state, matching the two layout calls.
  EXPECT_EQ(host.chineseSet, 2);
  EXPECT_EQ(host.stored, 2);
  EXPECT_EQ(host.reselected, std::vector<int>{2});

  // Automatic order 3 (append): no reselection.
  host.frame.layoutOrder = 3;
  host.reselected.clear();
  EXPECT_EQ(e.SetAttributeItem(19, 0, false), 1);
  EXPECT_TRUE(host.reselected.empty());
}

// Without a selection the call answers 0 but still changes the shared attributes. All three calls
// make the frame rebuild; the record is pushed to the frame once, by the call that is automated
// and not deferred.
TEST_F(AreaCommands, WithoutASelectionTheFrameRebuildsItsDefaults) {
  CRecgArea& e = make(1);
  EXPECT_EQ(e.SetAttributeItem(9, 2, false), 0);
  EXPECT_EQ(shared.current.recogLevel, 2);
  EXPECT_EQ(host.frame.rebuilds, 1);
  EXPECT_TRUE(host.frame.states.empty());
  host.automated = true;
  EXPECT_EQ(e.SetAttributeItem(9, 1, false), 0);
  ASSERT_EQ(host.frame.states.size(), 1u);
  EXPECT_EQ(host.frame.states[0].recogLevel, 1);
  EXPECT_EQ(e.SetAttributeItem(9, 1, true), 0);
  EXPECT_EQ(host.frame.states.size(), 1u);
  EXPECT_EQ(host.frame.rebuilds, 3);
}

TEST_F(AreaCommands, LayoutAreaNowOutsideLayoutProcessingClearsTheSelection) {
  CRecgArea& e = make(2);
  e.SelectByNumber(1);
  AreaAttributes a{};
  // Clearing is refused with -1 outside layout processing. The layout call after it answers 0, and
  // across the two calls the state is stored once and the view repainted once.
  EXPECT_EQ(e.ClearLayoutInRect(Rect{0, 0, 10, 10}), -1);
  EXPECT_EQ(e.LayoutAreaNow(a, Rect{0, 0, 10, 10}, 1), 0);
  EXPECT_EQ(a.splitAtIndent, 0);
  EXPECT_EQ(e.GetSelectedArea(), nullptr);
  EXPECT_EQ(host.stored, 1);
  EXPECT_EQ(host.repaints, 1);
}

// The selection survives a step if layout processing is on and the list is not emptied. Reordering
// stores the layout state in both modes, undo and redo in neither, and each step repaints once.
TEST_F(AreaCommands, LayoutHistoryStepsKeepTheSelectionOnlyWhileLayingOut) {
  struct Case {
    const char* step;
    bool layoutProcessing;
    bool emptyOnUndo;
    bool selectionKept;
    int stored;
  };
  const Case cases[] = {
      {"undo", false, false, false, 0}, {"undo", true, false, true, 0}, {"undo", true, true, false, 0},
      {"redo", false, false, false, 0}, {"redo", true, false, true, 0}, {"reorder 2", false, false, false, 1},
      {"reorder 2", true, false, true, 1},
  };
  for (const Case& c : cases) {
    // Each round builds a new list and editor in the same fixture. head has to start null, or
    // make() would add to the previous round's list, and the host counters are reset because the
    // host lives on.
    head = nullptr;
    // Assigns into the same object, so the global seen stays valid.
    record = Seen{};
    record.emptyOnUndo = c.emptyOnUndo;
    host.stored = host.repaints = 0;
    host.frame.layoutProcessing = c.layoutProcessing ? 1 : 0;
    CRecgArea& e = make(2);
    e.SelectByNumber(1);
    const std::string step = c.step;
    const int result = step == "undo" ? e.UndoLayoutStep() : step == "redo" ? e.RedoLayoutStep() : e.ReorderLayoutAreas(2);
    EXPECT_EQ(result, step == "reorder 2" ? 3 : 1) << step;
    EXPECT_EQ(record.history, std::vector<std::string>{step});
    EXPECT_EQ(e.GetSelectedArea() != nullptr, c.selectionKept) << step << " " << c.layoutProcessing;
    EXPECT_EQ(host.stored, c.stored) << step;
    EXPECT_EQ(host.repaints, 1) << step;
    head = e.GetAreaList();
    free_userfld_all(&head);
    // The list has just been freed. Were the editor kept, the fixture's destructor would fetch
    // that list from it and free it a second time.
    editor.reset();
  }
}

TEST_F(AreaCommands, TheSelectedAreasResultAndCharacterKinds) {
  CRecgArea& e = make(3, {1, 2});
  e.SelectByNumber(2);
  e.ResetSelectedLayout();
  EXPECT_EQ(record.deleted, (std::vector<std::pair<int, int>>{{2, kRecgAreaText}}));
  EXPECT_EQ(e.GetArea(2)->laidOut, 0);
  // The first call cleared the laidOut flag, and the second finds it clear, so the field is not
  // deleted twice.
  e.ResetSelectedLayout();  // nothing laid out any more
  EXPECT_EQ(record.deleted.size(), 1u);

  e.SetSelectedAreaCharKinds(0x05, 0);
  EXPECT_EQ(e.GetArea(2)->attr.charKindMask, 0x05);
  EXPECT_EQ(e.GetArea(2)->attr.charKindMask2, 0);
  e.SetSelectedAreaCharKinds(0x80, 3);
  EXPECT_EQ(e.GetArea(2)->attr.charKindMask2, 3);

  // In layout-processing mode a rectangle is cut as a delete range.
  host.frame.layoutProcessing = 1;
  // The same call answers -1 outside layout processing. Here the rectangle reaches the layout
  // entry unchanged, with flag 0.
  EXPECT_EQ(e.ClearLayoutInRect(Rect{5, 6, 7, 8}), 0);
  ASSERT_EQ(record.layouts.size(), 1u);
  EXPECT_EQ(record.layouts[0].attr.code, kRecgAreaDeleteRange);
  EXPECT_EQ(record.layouts[0].rect, (Rect{5, 6, 7, 8}));
  EXPECT_EQ(record.layouts[0].flag, 0);
  EXPECT_EQ(shared.current.code, kRecgAreaText);  // the current attributes are left alone
}

// Numbers run from 1 to the area count, so 0 and 4 are refused for three areas. A successful
// selection loads the area's record into the shared attributes, here mask 0x11, and pushes it to
// the frame once.
TEST_F(AreaCommands, SelectByNumber) {
  CRecgArea& e = make(3);
  EXPECT_EQ(e.SelectByNumber(4), -1);
  EXPECT_EQ(e.SelectByNumber(0), -1);
  EXPECT_EQ(e.SelectByNumber(2), 0);
  EXPECT_EQ(e.GetSelectedIndex(), 2);
  EXPECT_EQ(e.CountSelected(), 1);
  EXPECT_EQ(e.CurrentRect(), e.GetArea(2));
  EXPECT_EQ(shared.current.charKindMask, 0x11);
  ASSERT_EQ(host.frame.states.size(), 1u);
  EXPECT_EQ(e.SelectByNumber(2), 0);  // already selected: no reload
  EXPECT_EQ(host.frame.states.size(), 1u);
}

// The order position starts at 1 and moves on with each area taken. The areas keep their places on
// the page, so midX goes by the original numbering. After the click on area 3 the list reads 3, 1,
// 2, and the engine was asked to exchange ranks 1 and 3.
TEST_F(AreaCommands, AClickInOrderModePutsTheAreaAtTheNextPosition) {
  CRecgArea& e = make(3, {1, 2, 3});
  Fld* third = e.GetArea(3);
  e.StartOrderMode();
  e.OrderClick(kFont, midX(3), 50);
  EXPECT_EQ(record.exchanged, (std::vector<std::pair<int, int>>{{1, 3}}));
  EXPECT_EQ(e.GetArea(1), third);
  EXPECT_EQ(e.OrderPosition(), 2);
  EXPECT_EQ(host.stored, 1);
  // A click beside every area does nothing.
  e.OrderClick(kFont, 150, 50);
  EXPECT_EQ(e.OrderPosition(), 2);
  // The area already at position 2 only moves the position on.
  Fld* second = e.GetArea(2);
  // The original first area, which the move above pushed to position 2. Nothing has to move, yet
  // the state is stored again.
  e.OrderClick(kFont, midX(1), 50);
  EXPECT_EQ(e.GetArea(2), second);
  EXPECT_EQ(e.OrderPosition(), 3);
  EXPECT_EQ(host.stored, 2);
  // The last area at its own position ends the mode without saving.
  e.OrderClick(kFont, midX(2), 50);
  EXPECT_FALSE(e.IsOrderMode());
  EXPECT_EQ(host.stored, 2);
}

// The list 1, 2, 3 becomes 2, 3, 1. Putting the area before the target instead would leave it at
// position 2. Unlike the ending in the test above, this one has moved an area, so the state is
// stored.
TEST_F(AreaCommands, AnAreaMovedBackwardsGoesAfterTheTarget) {
  CRecgArea& e = make(3);
  Fld* first = e.GetArea(1);
  e.SetOrderPosition(3);
  e.OrderClick(kFont, midX(1), 50);
  EXPECT_TRUE(record.exchanged.empty());  // nothing laid out
  EXPECT_EQ(e.GetArea(3), first);
  EXPECT_FALSE(e.IsOrderMode());  // the last position was taken
  EXPECT_EQ(host.stored, 1);
}

TEST_F(AreaCommands, TheReorderMenuMovesTheRightClickedArea) {
  CRecgArea& e = make(3);
  Fld* third = e.GetArea(3);
  EXPECT_EQ(e.OnRButtonUp(kFont, midX(3), 50), third);
  EXPECT_EQ(e.GetSelectedArea(), third);
  const AreaMenuState state = e.ContextMenuState(third);
  EXPECT_EQ(state.positionUnderPointer, 3);
  EXPECT_EQ(state.areaCount, 3);
  // Takes only the target position. The area to move comes from what the right click left behind,
  // so OnRButtonUp has to run first.
  e.ReorderArea(kFont, 1);
  EXPECT_EQ(e.GetArea(1), third);
  EXPECT_FALSE(e.IsOrderMode());
  EXPECT_EQ(e.OnRButtonUp(kFont, 150, 50), nullptr);
}

TEST(AreaContextMenuData, ItemsFollowTheModes) {
  auto commands = [](const AreaContextMenu& m) {
    std::vector<int> out;
    for (const AreaMenuItem& i : m.items) out.push_back(i.command);
    return out;
  };
  AreaMenuState s;
  s.areaCount = 3;
  s.positionUnderPointer = 2;
  s.numbersShown = true;
  AreaContextMenu m = buildAreaContextMenu(s);
  // The last 0 goes with the reorder submenu; it is missing further down, where no area is under
  // the pointer.
  EXPECT_EQ(commands(m), (std::vector<int>{32801, 32893, 0, 33542, 32785, 0}));
  EXPECT_TRUE(m.hasReorder);
  EXPECT_TRUE(m.reorderEnabled);
  ASSERT_EQ(m.reorder.size(), 3u);
  // Index 1 is position 2, the area under the pointer, and it carries the check mark.
  EXPECT_TRUE(m.reorder[1].checked);
  EXPECT_FALSE(m.reorder[0].checked);

  // The state is reused, so the three areas and position 2 still hold. The submenu is disabled by
  // these modes, not taken away.
  s.drawMode = 1;
  s.layoutProcessing = true;
  s.numbersShown = false;
  m = buildAreaContextMenu(s);
  EXPECT_EQ(commands(m), (std::vector<int>{32801, 0, 33542, 0}));
  EXPECT_FALSE(m.reorderEnabled);

  s.positionUnderPointer = 0;
  m = buildAreaContextMenu(s);
  EXPECT_EQ(commands(m), (std::vector<int>{32801, 0, 33542}));
  EXPECT_FALSE(m.hasReorder);
}

TEST(AreaContextMenuData, ReorderColumnsAndLimit) {
  struct Case {
    int areas;
    int items;
    int column;
  };
  // The column length grows with the number of areas, from 10 to 20 to 30; 300 still gives 20 and
  // 301 gives 30. The submenu stops at 1000 entries, so 1200 areas end at command 19999.
  for (const Case c : {Case{150, 150, 10}, Case{160, 160, 20}, Case{300, 300, 20}, Case{301, 301, 30},
                       Case{1200, 1000, 30}}) {
    AreaMenuState s;
    s.areaCount = c.areas;
    s.positionUnderPointer = 1;
    const AreaContextMenu m = buildAreaContextMenu(s);
    ASSERT_EQ(static_cast<int>(m.reorder.size()), c.items) << c.areas;
    EXPECT_EQ(m.reorder.front().command, 19000);
    EXPECT_EQ(m.reorder.back().command, 19000 + c.items - 1);
    EXPECT_EQ(m.reorder.back().text, std::to_string(c.items));
    for (int n = 1; n <= c.items; ++n) {
      // With a column length of 10, items 11, 21 and so on start a column. Item 1 never does,
      // although (1 - 1) % 10 is 0 as well.
      EXPECT_EQ(m.reorder[n - 1].startsColumn, n > 1 && (n - 1) % c.column == 0) << c.areas << " item " << n;
    }
  }
}

}  // namespace
}  // namespace quvel::app
