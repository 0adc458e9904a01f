// The form-template exports: a template registered from a detected page,
// automatic matching, reading by number and the dialog calls with their
// outcomes, on the engine's template code or on a double of it.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/core/fixtures/synthetic_page.h"
#include "engine/frame/dorvane.h"
#include "engine/frame/engine_strings.h"
#include "engine/frame/page_state.h"
#include "engine/frame/template_exports.h"
#include "engine/frame/tests/layout_test_util.h"
#include "engine/imageprep/bit_image.h"
#include "engine/layout/rules/keisen_params.h"
#include "engine/templates/template_data_file.h"
#include "engine/templates/template_pending.h"
#include "engine/templates/template_store.h"
#include "engine/templates/template_table.h"
#include "engine/templates/tests/template_test_util.h"
#include "platform/ui/headless_ui.h"
#include "records/circular_list.h"
#include "records/text_line_list.h"

namespace dorvane {
namespace {

// A double of the template code: the dialog answers `dialogResult` and
// accepts a template at will; matching and reading give one area of
// their own.
struct FakeTemplateSteps final : TemplateExportSteps {
  // The values down to readResult are set by a test before the call. showDialog copies the
  // accepted flag, the number and the folder into the context, as a user's choice would leave
  // them.
  int dialogResult = 1;
  int accepted = 0;
  int currentNumber = 0;
  // Null leaves the context's folder as the call set it up.
  const char* chosenFolder = nullptr;
  int matchResult = 1;
  int readResult = 0;
  // Mutable because the overridden methods are const; it lets a test see which mode reached the
  // dialog.
  mutable int dialogMode = 0;

  int showDialog(TemplateContext& context, void*, int mode) const override {
    dialogMode = mode;
    context.accepted = accepted;
    context.currentNumber = currentNumber;
    if (chosenFolder != nullptr) std::strcpy(context.folder, chosenFolder);
    return dialogResult;
  }
  int match(Fld** current, KeisenLists*, TemplateContext& context, const KeisenLists*, const CPICT_INFO&,
            const CharKindData*, int, double*) const override {
    // Only the result 1 touches the list and the slot. The area at x 500 and the slot 4 are what
    // the tests look for to know that the match was handed over.
    if (matchResult == 1) {
      // The list may already hold areas, and adding without freeing them would leave old and new
      // together.
      freeFldList(current);
      test::addArea(current, 500, 0, 600, 10);
      context.matchedSlot = 4;
    }
    return matchResult;
  }
  int readBySlot(TemplateContext&, int, Fld** current, KeisenLists*, const CPICT_INFO&) const override {
    // Adds without freeing first. The test then expects 700 alone, which shows that the caller's
    // area at x 10 is not in the list handed in.
    if (readResult == 0) test::addArea(current, 700, 0, 800, 10);
    return readResult;
  }
  int showExportDialog(void*, void*) const override { return 1; }
};

// Gives each test a temporary folder of its own, removed afterwards, and a caller's list with one
// area at x 10, by which a test sees whether the list was replaced.
class TemplateExports : public test::LayoutTest {
 protected:
  TemplateExports() {
    std::string pattern = (std::filesystem::temp_directory_path() / "template-exports-XXXXXX").string();
    // mkdtemp writes the chosen name over the X's in `pattern` and returns null on failure, in
    // which case the folder name stays empty.
    folder_ = mkdtemp(pattern.data()) ? pattern : std::string();
    std::strcpy(folderArgument_, folder_.c_str());
    test::addArea(&areas_.list, 10, 10, 50, 30);
  }
  ~TemplateExports() override {
    std::error_code ignored;
    // The overload with an error code does not throw on a file system error, which matters in a
    // destructor.
    std::filesystem::remove_all(folder_, ignored);
  }

  // A page at 400 dpi holding a ruled grid of 4 rows and 2 columns with
  // 3-pixel rules, moved by (dx, dy), or another grid; its lines
  // are detected.
  void drawGridPage(void* window, std::int32_t dx, std::int32_t dy, int rows = 4, std::int32_t columnWidth = 600) {
    keisenParamInit();
    CPICT_INFO& page = pageState().layoutImage[0];
    // A test may draw several pages in turn, so the previous picture is released first.
    ClearCPictInfo(&page);
    makePage(page, 1700, 1400, 1);
    page.xResolution = page.yResolution = page.workResolution = 400;
    // The grid is always 800 high: 4 rows put the rules at y 200, 400, 600, 800 and 1000, and 2
    // rows at 200, 600 and 1000.
    const std::int32_t rowHeight = 800 / rows;
    for (int i = 0; i <= rows; ++i) pagetest::fill(page, 200 + dx, 200 + rowHeight * i + dy, 1400 + dx, 202 + rowHeight * i + dy);
    for (int i = 0; i < 3; ++i) {
      // Fill corners are inclusive, so 200 to 202 is 3 pixels. The verticals run down to 1002, the
      // last pixel of the bottom rule, which closes the corners.
      pagetest::fill(page, 200 + columnWidth * i + dx, 200 + dy, 202 + columnWidth * i + dx, 1002 + dy);
    }
    std::int16_t h = 0, v = 0;
    // A failed ASSERT leaves only this helper; the calling test goes on with its next statement.
    ASSERT_EQ(GetLines(window, &h, &v), 1);
    ASSERT_EQ(h, rows + 1);
    ASSERT_EQ(v, 3);
  }

  std::string folder_;
  // Writable, because the dialog calls copy the chosen folder back into it.
  char folderArgument_[260] = {};
  test::AreaList areas_;
  int window_ = 0;
};

// Goes the whole way round: detect the lines, register areas and lines as a template, load the
// table from disk, and read the template into fresh lists.
TEST_F(TemplateExports, ATemplateRegisteredFromADetectedPageReadsBack) {
  keisenParamInit();
  CPICT_INFO& page = pageState().layoutImage[0];
  ClearCPictInfo(&page);
  makePage(page, 1600, 1200, 1);
  page.xResolution = page.yResolution = page.workResolution = 400;
  for (int i = 0; i < 5; ++i) pagetest::fill(page, 200, 200 + 200 * i, 1400, 202 + 200 * i);
  for (int i = 0; i < 3; ++i) pagetest::fill(page, 200 + 600 * i, 200, 202 + 600 * i, 1002);
  std::int16_t h = 0, v = 0;
  ASSERT_EQ(GetLines(&window_, &h, &v), 1);
  ASSERT_EQ(h, 5);
  ASSERT_EQ(v, 3);
  test::AreaList areas;
  Fld* first = test::addArea(&areas.list, 210, 210, 790, 390, kAreaCodeTextOnly);
  first->attr.direction = kDirectionVertical;
  test::addArea(&areas.list, 810, 210, 1390, 390, kAreaCodeAuto);
  TemplateContext& context = pageState().templ;
  ASSERT_TRUE(setTemplateFolder(context, nullptr, 8, folder_.c_str()));
  // The name record has to be in the folder before the template can be read: ReadTemplate on a
  // folder without a name file returns -1.
  ASSERT_EQ(writeTemplateNameRecord(folder_.c_str(), {0, 0, 0, "ruled form"}), 1);
  ASSERT_EQ(registerTemplate(context, areas.list, &pageState().keisenLists, page), 1);

  TemplateTable table;
  ASSERT_EQ(loadTemplateTable(context.tablePath, table), 1);
  // Keys 0 and 1 hold the numbers of horizontal and vertical lines, 5 and 3 for this page.
  EXPECT_EQ(table.key(0, 0), 5);
  EXPECT_EQ(table.key(1, 0), 3);
  EXPECT_EQ(table.key(7, 0), 15);  // every vertical line meets every horizontal one
  test::AreaList fields;
  test::OwnedKeisen lines;
  ASSERT_EQ(readTemplate(context, table, 0, builtinCharKindData(), &fields.list, &lines.lists, context.nameBuffer), 1);
  EXPECT_EQ(test::listX1(fields.list), (std::vector<std::int32_t>{210, 810}));
  // The list is circular behind a head node, so next of the head is the first field and prev is
  // the last.
  EXPECT_EQ(fields.list->next->attr.direction, kDirectionVertical);
  EXPECT_EQ(fields.list->prev->attr.code, kAreaCodeAuto);
  // Compared as a pointer: the fields read back refer to the very table passed to readTemplate.
  EXPECT_EQ(fields.list->next->attr.charKindData, builtinCharKindData());
  EXPECT_EQ(numberOfKeisen(lines.lists.horizontal), 5);
  EXPECT_EQ(numberOfKeisen(lines.lists.vertical), 3);
}

TEST_F(TemplateExports, AMovedCopyOfARegisteredFormGetsItsAreasMoved) {
  initTemplateThresholds();  // as the engine's start does; the level is the default, 70
  templateMatchLevel = 70;
  drawGridPage(&window_, 0, 0);
  test::AreaList form;
  // One area in each cell of the right column, 10 pixels inside the rules, at y 210, 410, 610 and
  // 810.
  for (int r = 0; r < 4; ++r) test::addArea(&form.list, 810, 210 + 200 * r, 1390, 390 + 200 * r, kAreaCodeTextOnly);
  TemplateContext& context = pageState().templ;
  ASSERT_TRUE(setTemplateFolder(context, nullptr, 8, folder_.c_str()));
  ASSERT_EQ(writeTemplateNameRecord(folder_.c_str(), {0, 0, 0, "form"}), 1);
  ASSERT_EQ(registerTemplate(context, form.list, &pageState().keisenLists, pageState().layoutImage[0]), 1);

  // The same grid 12 pixels to the right and 7 up; the match has to find this shift from the
  // detected lines.
  drawGridPage(&window_, 12, -7);
  // 7 is no slot of this table, so the 0 checked below can only have been written by the call.
  std::int16_t number = 7;
  ASSERT_EQ(Auto_template_matching(&window_, nullptr, &areas_.list, 8, nullptr, nullptr, folderArgument_, &number), 0);
  EXPECT_EQ(number, 0);
  // The caller's list held one area before, so four means it was replaced and not added to.
  ASSERT_EQ(numberOfFlds(areas_.list), 4);
  std::int32_t r = 0;
  for (Fld* f : listNodes(areas_.list)) {
    // Registered at 810 to 1390 across and from 210 down: 810 + 12 = 822, 210 - 7 = 203 and 1390 +
    // 12 = 1402. The tolerance of 2 pixels allows for the detected line positions.
    EXPECT_NEAR(f->x1, 822, 2);
    EXPECT_NEAR(f->y1, 203 + 200 * r, 2);
    EXPECT_NEAR(f->x2, 1402, 2);
    ++r;
  }
  EXPECT_TRUE(ui_.messages().empty());

  // Read by number: placed onto this page's lines as well.
  test::AreaList read;
  ASSERT_EQ(ReadTemplate(&window_, nullptr, &read.list, 8, nullptr, nullptr, folderArgument_, 0, &number), 0);
  ASSERT_EQ(numberOfFlds(read.list), 4);
  EXPECT_NEAR(read.list->next->x1, 822, 2);
  ASSERT_FALSE(ui_.invalidations().empty());  // the page view draws the template
  EXPECT_EQ(ui_.invalidations().back().window, &window_);

  // Another form: no template, said so, the caller's areas and number kept.
  drawGridPage(&window_, 0, 0, 2, 350);
  // A new list, since areas_ now holds the matched template and could not show that the caller's
  // areas are kept.
  test::AreaList mine;
  test::addArea(&mine.list, 10, 10, 50, 30);
  number = 7;
  EXPECT_EQ(Auto_template_matching(&window_, nullptr, &mine.list, 8, nullptr, nullptr, folderArgument_, &number),
            kEngineNoTemplate);
  EXPECT_EQ(test::listX1(mine.list), std::vector<std::int32_t>{10});
  EXPECT_EQ(number, 7);
  ASSERT_EQ(ui_.messages().size(), 1u);
  EXPECT_EQ(ui_.messages()[0].text, engineString(kStringTemplateMatch));
}

TEST_F(TemplateExports, AutomaticMatchingWithoutAPageImageChangesNothing) {
  clearPageImage(pageState().layoutImage);
  // The pointer is kept as well as the contents, so a list rebuilt with equal areas would also be
  // noticed.
  Fld* const before = areas_.list;
  std::int16_t number = 7;
  EXPECT_EQ(Auto_template_matching(&window_, nullptr, &areas_.list, 8, nullptr, nullptr, folderArgument_, &number), -1);
  EXPECT_EQ(areas_.list, before);
  EXPECT_EQ(test::listX1(areas_.list), std::vector<std::int32_t>{10});
  EXPECT_EQ(number, 7);
  EXPECT_EQ(pageState().callerWnd, nullptr);
}

TEST_F(TemplateExports, AutomaticMatchingThatFindsNoTemplateSaysSo) {
  ASSERT_EQ(createTemplateTable(folder_ + "/template.tbl"), 1);  // a folder without templates
  std::int16_t number = 7;
  EXPECT_EQ(Auto_template_matching(&window_, nullptr, &areas_.list, 8, nullptr, nullptr, folderArgument_, &number),
            kEngineNoTemplate);
  ASSERT_EQ(ui_.messages().size(), 1u);
  EXPECT_EQ(ui_.messages()[0].text, engineString(kStringTemplateMatch));
  EXPECT_EQ(test::listX1(areas_.list), std::vector<std::int32_t>{10});
  EXPECT_EQ(number, 7);
  // The engine's working list must be empty again after a failed match, or its areas would stay in
  // the page state.
  EXPECT_EQ(pageState().curLayout.list[kLayoutAreas], nullptr);
}

// An area only refers to its text lines. Replacing the areas must not free those lines, because
// the caller still holds the pointer and frees it here.
TEST_F(TemplateExports, AMatchReplacesTheCallersAreasButNotItsLines) {
  TextLine* callerLines = nullptr;
  createTextLine(&callerLines);
  areas_.list->next->lines = callerLines;  // the caller's
  FakeTemplateSteps steps;
  std::int16_t number = -1;
  EXPECT_EQ(autoTemplateMatching(steps, &window_, &areas_.list, 8, folderArgument_, &number), 0);
  EXPECT_EQ(number, 4);
  EXPECT_EQ(test::listX1(areas_.list), std::vector<std::int32_t>{500});
  EXPECT_EQ(numberOfTextLines(callerLines), 1);  // still the caller's to free
  freeTextLineList(&callerLines);
}

TEST_F(TemplateExports, ReadingByNumberHandsTheTemplateOver) {
  FakeTemplateSteps steps;
  std::int16_t number = -1;
  EXPECT_EQ(readTemplateByNumber(steps, &window_, &areas_.list, 8, folderArgument_, 3, &number), 0);
  EXPECT_EQ(number, 3);
  EXPECT_EQ(test::listX1(areas_.list), std::vector<std::int32_t>{700});
  steps.readResult = kEngineFileRead;
  // The number is set back to -1 so that a failing read which still wrote it would show. The list
  // must keep the 700 of the successful read.
  number = -1;
  EXPECT_EQ(readTemplateByNumber(steps, &window_, &areas_.list, 8, folderArgument_, 5, &number), kEngineFileRead);
  EXPECT_EQ(number, -1);
  EXPECT_EQ(test::listX1(areas_.list), std::vector<std::int32_t>{700});
  // A folder without a name file.
  EXPECT_EQ(ReadTemplate(&window_, nullptr, &areas_.list, 8, nullptr, nullptr, folderArgument_, 0, &number), -1);
}

// Each row gives the dialog's answer and what must be left afterwards. With the number 2 from the
// dialog, an accepted registration returns 3 and a confirmation returns 2. A dialog result of 0
// gives -1 in every mode, even where a template was accepted.
TEST_F(TemplateExports, DialogOutcomes) {
  struct Case {
    int mode;
    int dialogResult, accepted;
    short result;
    std::int32_t firstArea;  // of the caller's list afterwards
    // Whether the result fields in the page state survive the call; only an accepted registration
    // drops them.
    bool resultFieldsKept;
  };
  const Case cases[] = {
      {kTemplateDialogRegister, 1, 0, 0, 10, true},
      {kTemplateDialogRegister, 1, 1, 3, 10, false},  // the template is the caller's areas copied
      {kTemplateDialogRegister, 0, 1, -1, 10, true},
      {kTemplateDialogMatch, 1, 0, 0, 10, true},
      {kTemplateDialogMatch, 0, 0, -1, 10, true},
      {kTemplateDialogDelete, 1, 0, 1, 10, true},
      {kTemplateDialogDelete, 0, 0, -1, 10, true},
      {kTemplateDialogModify, 1, 0, 0, 10, true},
      {kTemplateDialogModify, 0, 0, -1, 10, true},
      {kTemplateDialogConfirm, 1, 0, 2, 10, true},
      {kTemplateDialogConfirm, 0, 0, -1, 10, true},
  };
  for (const Case& c : cases) {
    // Put there in each round so that a call which clears the result fields can be told from one
    // that leaves them.
    test::addArea(&pageState().curLayout.list[kLayoutFields], 1, 1, 2, 2);
    FakeTemplateSteps steps;
    steps.dialogResult = c.dialogResult;
    steps.accepted = c.accepted;
    steps.currentNumber = 2;
    steps.chosenFolder = "/chosen";
    // An earlier round may have written "/chosen" here, which would hide a folder wrongly written
    // back on cancel.
    std::strcpy(folderArgument_, folder_.c_str());
    EXPECT_EQ(templateDialogCall(steps, c.mode, &window_, &areas_.list, 8, 3, 4, folderArgument_), c.result) << c.mode;
    EXPECT_EQ(steps.dialogMode, c.mode);
    EXPECT_EQ(test::listX1(areas_.list), std::vector<std::int32_t>{c.firstArea}) << c.mode;
    EXPECT_EQ(pageState().curLayout.list[kLayoutFields] != nullptr, c.resultFieldsKept) << c.mode;
    // The folder goes back to the caller only when the dialog returned 1; a cancelled one leaves
    // the argument alone.
    EXPECT_EQ(std::string(folderArgument_), c.dialogResult == 1 ? "/chosen" : folder_) << c.mode;
    EXPECT_EQ(pageState().curLayout.list[kLayoutAreas], nullptr);
    EXPECT_EQ(pageState().callerWnd, nullptr);
    // The offset passed in stays in the template context after the call, for cancelled dialogs
    // too.
    EXPECT_EQ(pageState().templ.xOffset, 3);
    freeFldList(&pageState().curLayout.list[kLayoutFields]);
  }
}

TEST_F(TemplateExports, DialogsNobodyAnswersAreCancelled) {
  // The headless port cancels a dialog without a script.
  EXPECT_EQ(RegTemplate(&window_, nullptr, &areas_.list, 8, 0, 0, folderArgument_), -1);
  EXPECT_EQ(test::listX1(areas_.list), std::vector<std::int32_t>{10});
  // Returns 0 where RegTemplate gives -1. What happened is told by the command posted to the
  // window, and fetching a template afterwards gives -1.
  EXPECT_EQ(RedTemplate(&window_, nullptr, nullptr, 8, 0, 0, folderArgument_), 0);
  ASSERT_EQ(ui_.postedCommands().size(), 1u);
  EXPECT_EQ(ui_.postedCommands()[0].command, 2101);
  EXPECT_EQ(ui_.postedCommands()[0].notification, 0);
  EXPECT_EQ(GetReadinTemplate(0, &areas_.list, folderArgument_), -1);
  EXPECT_EQ(pageState().callerWnd, nullptr);
  EXPECT_EQ(RegTemplate(&window_, nullptr, &areas_.list, 8, 0, 0, nullptr), kEngineBadArgument);
}

TEST_F(TemplateExports, TheOverlayIsDrawnAndDraggedOnlyDuringATemplateCall) {
  int target = 0;
  PageState& state = pageState();
  // A reference to the slot itself, so that adding and freeing through it also updates the page
  // state.
  Fld*& areas = state.curLayout.list[kLayoutAreas];
  test::addArea(&areas, 400, 400, 800, 600);
  test::OwnedKeisen lines;
  lines.h(400, 800, 400);
  state.templ.keisenLists = lines.lists;
  // The page state now holds these lists, and emptying the local copy leaves them one owner. They
  // are freed through the state at the end of the test.
  lines.lists = KeisenLists{};
  // No call, or nothing accepted: nothing is drawn.
  EXPECT_EQ(DispTemplate(&target, 4, 0, 0), 0);
  // Window and device context together stand for a template call in progress; with nothing
  // accepted that is still not enough to draw.
  state.callerWnd = state.callerDC = &window_;
  EXPECT_EQ(DispTemplate(&target, 4, 0, 0), 0);
  state.templ.accepted = 1;
  EXPECT_EQ(DispTemplate(&target, 4, 10, 20), 1);
  ASSERT_EQ(ui_.xorDrawings().size(), 2u);
  // Page coordinates are divided by the scale, then the offset is taken off: 400 / 4 - 10 = 90 and
  // 800 / 4 - 10 = 190 across, 400 / 4 - 20 = 80 and 600 / 4 - 20 = 130 down.
  EXPECT_EQ(ui_.xorDrawings()[0].rects, (std::vector<quvel::Rect>{{90, 80, 190, 130}}));
  EXPECT_EQ(ui_.xorDrawings()[0].color, 0x7F007Fu);
  EXPECT_EQ(ui_.xorDrawings()[1].lines, (std::vector<quvel::ui::LineSegment>{{90, 80, 190, 80}}));
  EXPECT_EQ(ui_.xorDrawings()[1].color, 0x4400u);

  // A drag: the press remembers the point, a move with the button down
  // moves areas and lines by scale x the distance and asks for a repaint.
  EXPECT_EQ(ProcTemplateLButton(nullptr, 0x200, 0, 20, 20, 4, 0, 0), 0);
  EXPECT_EQ(ProcTemplateLButton(nullptr, 0x201, 1, 10, 10, 4, 0, 0), 10);
  EXPECT_EQ(ProcTemplateLButton(nullptr, 0x200, 1, 15, 8, 4, 0, 0), 1);
  // The pointer went from (10, 10) to (15, 8): 5 x 4 = 20 to the right and -2 x 4 = -8 down, so
  // 400 becomes 420 and 392. The line's right end moves from 800 to 820 with it.
  EXPECT_EQ(areas->next->x1, 420);
  EXPECT_EQ(areas->next->y1, 392);
  EXPECT_EQ(state.templ.keisenLists.horizontal->next->x2, 820);
  ASSERT_FALSE(ui_.invalidations().empty());
  EXPECT_EQ(ui_.invalidations().back().window, &window_);
  EXPECT_EQ(ProcTemplateLButton(nullptr, 0x202, 0, 0, 0, 4, 0, 0), 1);
  // The page state is shared with the engine's other calls, so the pointers to this test's window
  // are taken out before it ends.
  state.callerWnd = state.callerDC = nullptr;
  state.templ.accepted = 0;
  freeFldList(&areas);
  freeKeisenList(&state.templ.keisenLists.horizontal);
}

TEST_F(TemplateExports, NameListOfAFolder) {
  quvel::GHandle list = nullptr;
  EXPECT_EQ(GetTemplateRefnameAll(nullptr, folder_.c_str()), -1);
  // The folder exists but has no template table yet, which is reported as a file that cannot be
  // opened.
  EXPECT_EQ(GetTemplateRefnameAll(&list, folder_.c_str()), kEngineFileOpen);
  TemplateTable table;
  table.setSlotCount(2);
  table.setStatus(1, kTemplateFree);
  ASSERT_EQ(storeTemplateTable(folder_ + "/template.tbl", table), 1);
  // Given with a trailing slash, while the context must keep the folder without it. The list
  // handle is the caller's to free.
  ASSERT_EQ(GetTemplateRefnameAll(&list, (folder_ + "/").c_str()), 1);
  quvel::ghFree(list);
  EXPECT_STREQ(pageState().templ.folder, folder_.c_str());
}

TEST_F(TemplateExports, ExportTemplateRunsTheExportDialogOnTheFolderArgument) {
  // A UI of its own in place of the fixture's, so its dialog count starts at zero. It is declared
  // before the scope guard and so outlives it.
  quvel::ui::HeadlessEngineUi ui;
  const quvel::ui::ScopedEngineUi scoped(ui);
  std::string shown;
  // The script runs inside the ExportTemplate call, where `shown` is still alive, and records the
  // path the dialog offers before cancelling.
  ui.scriptTemplateExportDialog([&](quvel::ui::TemplateExportModel& model) {
    shown = model.sourceText();
    model.pressCancel();
  });
  EXPECT_EQ(ExportTemplate(&window_, folderArgument_), 0);
  EXPECT_EQ(ui.exportDialogsRun(), 1);
  EXPECT_EQ(shown, folder_ + "/template.tbl");
  EXPECT_EQ(ExportTemplate(&window_, nullptr), 0);  // no folder: an empty dialog, closed
  EXPECT_EQ(ui.exportDialogsRun(), 2);
}

}  // namespace
}  // namespace dorvane
