// The template dialog's modes on a real template folder, with the headless
// port answering its boxes and folder browser.
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "engine/templates/fixtures/old_template_files.h"
#include "engine/templates/template_data_file.h"
#include "engine/templates/template_dialog.h"
#include "engine/templates/template_params.h"
#include "engine/templates/template_table.h"
#include "engine/templates/tests/template_test_util.h"
#include "platform/ui/headless_ui.h"
#include "records/engine_results.h"

namespace dorvane {
namespace {

namespace ui = quvel::ui;
using test::cp932;
using test::OwnedFlds;
using test::OwnedKeisen;

// The resolution given to pageGeometry along with 1700 by 2300 pixels, so the page under test
// measures 8.5 by 11.5 inches.
constexpr int kDpi = 200;

// Holds one page for the dialogs under test: its image, its ruled lines and a list of areas, with
// the headless port installed for as long as a test runs. Dialogs made from page() work on these
// same members, so a test changes current_ or image_ first and then opens the dialog that should
// meet the change.
class TemplateDialogTest : public test::TemplateFolderTest {
 protected:
  TemplateDialogTest() : scope_(headless_), image_(test::pageGeometry(1700, 2300, kDpi)) {
    drawForm(lines_, 0, 0);
    // The areas lie just inside the cells of the third column. For r = 2 the area is 710 to 1395
    // across and 505 to 595 down, in the cell bounded by 700, 1400, 500 and 600.
    for (int r = 0; r < 4; ++r) areas_.add(710, 305 + r * 100, 1395, 395 + r * 100);
    copyAreas();
  }
  // current_ is a plain pointer to a copied list, so the fixture has to free it itself.
  ~TemplateDialogTest() override { freeFldList(&current_); }

  // A form of four rows: five rules across and three columns.
  static void drawForm(OwnedKeisen& k, std::int32_t dx, std::int32_t dy) {
    // With dy = 0 the rules come at y = 300, 400, 500, 600 and 700, which bounds four rows. dx and
    // dy move the whole form.
    for (int r = 0; r <= 4; ++r) k.h(200 + dx, 1400 + dx, 300 + dy + r * 100);
    for (const std::int32_t x : {200, 700, 1400}) k.v(x + dx, 300 + dy, 700 + dy);
  }

  // Restores the page's list from areas_, which stays as the master copy. A dialog may replace or
  // empty the list behind current_, so tests call this again before a step that needs the four
  // areas. The old list is freed first because the copy overwrites the pointer.
  void copyAreas() {
    freeFldList(&current_);
    copyFldList(areas_.list, &current_);
  }

  // Describes the fixture's page to a dialog. The areas are passed as the address of current_, so
  // the dialog can put another list there. Width and height are copied at the call, so a change to
  // image_ counts only if it is made before page() runs.
  TemplatePage page() {
    TemplatePage p;
    p.current = &current_;
    p.pageLines = &lines_.lists;
    p.image = &image_;
    p.owner = &owner_;
    p.pageWidth = image_.width;
    p.pageHeight = image_.height;
    // Message numbers reported through the page are collected here. They are separate from the
    // texts of message boxes, which the headless port records.
    p.message = [this](int id) { messages_.push_back(id); };
    return p;
  }

  // Registers the page's areas under `utf8Name` through the dialog.
  void registerAs(const std::string& utf8Name) {
    // Takes a fresh copy of the areas first, since an earlier dialog may have changed the list. A
    // failed ASSERT leaves only this helper and not the test that called it, so the name is
    // printed to show which registration went wrong.
    copyAreas();
    TemplateDialog d(context_, page(), kTemplateDialogRegister);
    ASSERT_TRUE(d.open());
    d.editText(ui::kTplName, cp932(utf8Name));
    d.press(ui::kTplOk);
    ASSERT_TRUE(d.finished()) << utf8Name;
    ASSERT_EQ(d.result(), 1);
  }

  // The port keeps its boxes for the whole test, so the result also holds those of earlier dialogs
  // and the counts in the tests are running totals.
  std::vector<std::string> boxTexts() const {
    std::vector<std::string> texts;
    for (const auto& m : headless_.messages()) texts.push_back(m.text);
    return texts;
  }

  // Declared before scope_, so it is built first and destroyed last, and outlives the scope that
  // installs it.
  ui::HeadlessEngineUi headless_;
  ui::ScopedEngineUi scope_;
  CPICT_INFO image_;
  OwnedKeisen lines_;
  OwnedFlds areas_;
  Fld* current_ = nullptr;
  // Only its address matters: it stands for the owner window and is compared with the owner of a
  // posted command.
  int owner_ = 0;
  std::vector<int> messages_;
};

// Opening in a folder without a table reports 2114 and fills in defaults, but writes nothing. The
// table and the data file appear only once OK is pressed, which the check for an empty folder
// before the press makes visible.
TEST_F(TemplateDialogTest, RegisteringInAFolderWithoutATableMakesItOnOk) {
  TemplateDialog d(context_, page(), kTemplateDialogRegister);
  ASSERT_TRUE(d.open());
  EXPECT_EQ(messages_, std::vector<int>{2114});
  EXPECT_EQ(d.control(ui::kTplSlot).text, "0");
  // The proposed name counts from one while slots count from zero, so slot 0 is offered number 1.
  EXPECT_EQ(d.control(ui::kTplName).text, cp932("テンプレート 1"));
  EXPECT_EQ(d.control(ui::kTplOk).text, cp932("登録"));
  EXPECT_FALSE(d.control(ui::kTplNames).visible);
  EXPECT_EQ(d.focusControl(), ui::kTplName);
  // A change of the conditions stays in the dialog's copy of the areas.
  d.select(ui::kTplAreaKind, 3);
  // Kind 3 in the list sets area code 254 on the selected field, here the first one. The same code
  // is looked for in the stored file below.
  EXPECT_EQ(d.selectedField()->attr.code, 254);
  EXPECT_TRUE(folderEntries().empty());
  // The list begins with a head element that holds no area, so the first area is at next.
  EXPECT_EQ(current_->next->attr.code, kAreaCodeTextOnly);  // the page's own areas untouched
  d.press(ui::kTplOk);
  ASSERT_TRUE(d.finished());
  EXPECT_EQ(d.result(), 1);
  TemplateTable table;
  ASSERT_EQ(loadTemplateTable(context_.tablePath, table), 1);
  EXPECT_EQ(table.slotCount(), 1);
  EXPECT_EQ(table.entry(0), cp932("テンプレート 1"));
  // The current number now stands one past slot 0, the slot just filled.
  EXPECT_EQ(context_.currentNumber, 1);
  // The stored first area is a picture now.
  Fld* stored = nullptr;
  KeisenLists storedLines{};
  // The lists filled in here belong to the caller, so the test frees the areas and both line lists
  // after its checks.
  ASSERT_EQ(readTemplate(context_, table, 0, nullptr, &stored, &storedLines, context_.nameBuffer), 1);
  EXPECT_EQ(stored->next->attr.code, 254);
  EXPECT_EQ(numberOfFlds(stored), 4);
  freeFldList(&stored);
  freeKeisenList(&storedLines.horizontal);
  freeKeisenList(&storedLines.vertical);
}

// Both attempts use the same dialog: a refused name leaves it open, so another name can be typed
// and OK pressed again. The comparison covers the whole name, so \"For\" passes beside \"Form\".
TEST_F(TemplateDialogTest, ANameIsInUseOnlyWhenItEqualsAnotherSlotsName) {
  registerAs("Form");
  TemplateDialog d(context_, page(), kTemplateDialogRegister);
  ASSERT_TRUE(d.open());
  EXPECT_EQ(d.control(ui::kTplSlot).text, "1");
  d.editText(ui::kTplName, "FORM");  // the same, case ignored
  d.press(ui::kTplOk);
  EXPECT_FALSE(d.finished());
  ASSERT_EQ(boxTexts().size(), 1u);
  EXPECT_EQ(boxTexts()[0], cp932("この名称は既に使用されています。別の名前にしてください"));
  d.editText(ui::kTplName, "For");  // a prefix of it
  d.press(ui::kTplOk);
  EXPECT_TRUE(d.finished());
  // The data file carries the template's name, so the new file shows that the second attempt
  // really registered.
  EXPECT_TRUE(std::filesystem::exists(path("For")));
}

TEST_F(TemplateDialogTest, AFailedRegistrationKeepsTheDialogOpen) {
  freeFldList(&current_);  // nothing to register
  TemplateDialog d(context_, page(), kTemplateDialogRegister);
  ASSERT_TRUE(d.open());
  d.press(ui::kTplOk);
  EXPECT_FALSE(d.finished());
  // The failure comes as a page message and not as a box. Only the last number is checked, because
  // opening in a folder without a table reports one of its own.
  EXPECT_EQ(messages_.back(), 2103);
  d.closeBox();  // Cancel: nothing registered
  EXPECT_TRUE(d.finished());
  EXPECT_EQ(d.result(), 0);
}

TEST_F(TemplateDialogTest, TheCloseBoxCancelsUnlessTheModeSavesAsItGoes) {
  registerAs("Form");
  struct Case {
    int mode, result;
  };
  // The five modes run one after another on the same folder. Modify and Confirm end with 1 on the
  // close box, the other three with 0.
  for (const Case c : {Case{kTemplateDialogRegister, 0}, Case{kTemplateDialogDelete, 0}, Case{kTemplateDialogMatch, 0},
                       Case{kTemplateDialogModify, 1}, Case{kTemplateDialogConfirm, 1}}) {
    TemplateDialog d(context_, page(), c.mode);
    ASSERT_TRUE(d.open()) << c.mode;
    d.closeBox();
    EXPECT_TRUE(d.finished()) << c.mode;
    EXPECT_EQ(d.result(), c.result) << c.mode;
  }
  TemplateTable table;
  // Checked after the whole loop: if one of the five dialogs had added, deleted or changed the
  // status of a template on closing, it would show here.
  ASSERT_EQ(loadTemplateTable(context_.tablePath, table), 1);
  EXPECT_EQ(table.slotCount(), 1);
  EXPECT_EQ(table.status(0), kTemplateMatchTarget);
}

TEST_F(TemplateDialogTest, ReadingShowsTheTemplateOnlyWhenItFitsOnThePage) {
  registerAs("Form");
  copyAreas();
  {
    // The areas reach x = 1395, so a page 1000 wide cannot hold them. The width is set before
    // page() copies it.
    image_.width = 1000;  // narrower than the template's areas
    TemplateDialog d(context_, page(), kTemplateDialogRead);
    ASSERT_TRUE(d.open());
    EXPECT_FALSE(d.control(ui::kTplOk).enabled);
    EXPECT_EQ(d.focusControl(), ui::kTplShow);
    d.press(ui::kTplShow);
    EXPECT_EQ(messages_.back(), 2115);
    // The page's former areas are gone even though the template was refused, so a failed show
    // leaves the page without areas.
    EXPECT_EQ(current_, nullptr);
    EXPECT_FALSE(d.control(ui::kTplOk).enabled);
    d.press(ui::kTplCancel);
    // In this mode the end of the dialog is told to the owner by a posted command. Its
    // notification is 0 after Cancel and 1 after OK.
    ASSERT_EQ(headless_.postedCommands().size(), 1u);
    EXPECT_EQ(headless_.postedCommands()[0].notification, 0);
  }
  image_.width = 1700;
  TemplateDialog d(context_, page(), kTemplateDialogRead);
  ASSERT_TRUE(d.open());
  d.press(ui::kTplShow);
  EXPECT_TRUE(d.control(ui::kTplOk).enabled);
  // A successful show also shrinks the dialog. The shrink button then acts as a toggle and brings
  // it back to full size.
  EXPECT_TRUE(d.shrunk());
  EXPECT_EQ(numberOfFlds(current_), 4);
  d.press(ui::kTplShrink);
  EXPECT_FALSE(d.shrunk());
  EXPECT_EQ(d.control(ui::kTplShrink).text, cp932("▲▲"));
  d.press(ui::kTplOk);
  EXPECT_TRUE(d.finished());
  EXPECT_EQ(context_.accepted, 1);
  // Posted commands add up over the test: the first came from the cancelled dialog above, so this
  // one has index 1.
  ASSERT_EQ(headless_.postedCommands().size(), 2u);
  EXPECT_EQ(headless_.postedCommands()[1].command, kTemplateReadClosedCommand);
  EXPECT_EQ(headless_.postedCommands()[1].notification, 1);
  EXPECT_EQ(headless_.postedCommands()[1].owner, &owner_);
}

TEST_F(TemplateDialogTest, MatchingOpensNextCandidateOnlyAfterAMatch) {
  registerAs("Form");
  const std::string other = root_ + "/other";
  std::filesystem::create_directory(other);
  // The copy gives the folder change at the end a second folder with a usable table and template,
  // so the change is accepted.
  std::filesystem::copy(folder_, other, std::filesystem::copy_options::recursive);
  copyAreas();
  TemplateDialog d(context_, page(), kTemplateDialogMatch);
  ASSERT_TRUE(d.open());
  EXPECT_FALSE(d.control(ui::kTplNext).enabled);
  EXPECT_EQ(d.control(ui::kTplNext).text, cp932("次候補"));
  EXPECT_EQ(d.control(ui::kTplShow).text, cp932("照合"));
  EXPECT_TRUE(d.control(ui::kTplLevelEdit).visible);
  EXPECT_FALSE(d.control(ui::kTplOk).enabled);
  // In this mode the show button starts the match. Until it finds something, Next and OK stay
  // disabled, as there is no candidate to step through or accept.
  d.press(ui::kTplShow);
  EXPECT_TRUE(d.control(ui::kTplNext).enabled);
  EXPECT_TRUE(d.control(ui::kTplOk).enabled);
  EXPECT_EQ(context_.accepted, 1);
  EXPECT_EQ(d.control(ui::kTplSlot).text, "0");
  EXPECT_EQ(numberOfFlds(d.fields()), 4);
  d.press(ui::kTplNext);  // the only candidate, shown again
  EXPECT_EQ(numberOfFlds(current_), 4);
  EXPECT_EQ(context_.accepted, 1);
  // The answer has to be queued before the press, because the folder browser opens and returns
  // within it.
  headless_.answerChooseFolder(other);
  d.press(ui::kTplChangeFolder);
  EXPECT_EQ(std::string(context_.folder), other);
  // A match belongs to the folder it was made in, so changing the folder disables Next and OK
  // until another match is made.
  EXPECT_FALSE(d.control(ui::kTplNext).enabled);
  EXPECT_FALSE(d.control(ui::kTplOk).enabled);
}

TEST_F(TemplateDialogTest, AFolderWithoutTemplatesIsNotTaken) {
  registerAs("Form");
  const std::string empty = root_ + "/empty";
  std::filesystem::create_directory(empty);
  // This folder has a valid table without templates, unlike the missing folder used next. The two
  // are refused with different messages, 2116 and 2109.
  ASSERT_EQ(createTemplateTable(empty + "/template.tbl"), 1);
  TemplateDialog d(context_, page(), kTemplateDialogDelete);
  ASSERT_TRUE(d.open());
  EXPECT_TRUE(d.control(ui::kTplOk).enabled);
  // Two answers are queued and used in order: the first press gets the empty folder, the second
  // the missing one.
  headless_.answerChooseFolder(empty);
  headless_.answerChooseFolder(root_ + "/missing");
  d.press(ui::kTplChangeFolder);
  EXPECT_EQ(messages_.back(), 2116);
  d.press(ui::kTplChangeFolder);
  EXPECT_EQ(messages_.back(), 2109);
  // Neither refusal has touched the context, so the deletion below still works on the original
  // folder.
  EXPECT_EQ(std::string(context_.folder), folder_);
  EXPECT_EQ(headless_.folderRequests().size(), 2u);
  // Deleting asks first; a cancelled question changes nothing.
  headless_.setAnswer(ui::MessageResult::Cancel);
  d.press(ui::kTplOk);
  EXPECT_FALSE(d.finished());
  // Clearing the fixed answer returns the port to its default reply, with which the same press
  // goes through.
  headless_.setAnswer(std::nullopt);
  d.press(ui::kTplOk);
  EXPECT_TRUE(d.finished());
  TemplateTable table;
  ASSERT_EQ(loadTemplateTable(context_.tablePath, table), 1);
  // Deleting marks the slot as free in the stored table.
  EXPECT_EQ(table.status(0), kTemplateFree);
}

TEST_F(TemplateDialogTest, AnOlderFolderChosenIsConvertedBeforeItIsListed) {
  registerAs("Form");
  const std::string old = root_ + "/old";
  std::filesystem::create_directory(old);
  // Builds a folder in the older form by hand: a table with one slot, the data file it names, and
  // a name record for slot 0.
  test::OldTemplateTable table;
  table.slotCount = 1;
  table.status[0] = kTemplateMatchTarget;
  table.entries.push_back(cp932("旧帳票"));
  test::writeBytes(old + "/template.tbl", test::writeOldTemplateTable(7, table));
  test::OldTemplateData data;
  data.name = cp932("旧帳票");
  test::OldField field;
  field.rect = {110, 210, 480, 260};
  data.fields.push_back(field);
  // The older file name is made in code page 932 and converted to UTF-8 for the path on disk.
  test::writeBytes(old + "/" + *quvel::cp932ToUtf8(test::oldTemplateFileName(7, cp932("旧帳票"))),
                   test::writeOldTemplateData(7, data));
  ASSERT_EQ(writeTemplateNameRecord(old.c_str(), {0, 0, 0, cp932("旧帳票")}), 1);
  TemplateDialog d(context_, page(), kTemplateDialogDelete);
  ASSERT_TRUE(d.open());
  headless_.answerChooseFolder(old);
  d.press(ui::kTplChangeFolder);
  EXPECT_EQ(std::string(context_.folder), old);
  // The conversion leaves quvOld.tbl in the folder, and the table itself can afterwards be read by
  // the current loader, as the last check shows.
  EXPECT_TRUE(std::filesystem::exists(old + "/quvOld.tbl"));
  EXPECT_EQ(d.control(ui::kTplInUse).text, "1");
  TemplateTable converted;
  EXPECT_EQ(loadTemplateTable(context_.tablePath, converted), 1);
}

TEST_F(TemplateDialogTest, ModifyingSavesConditionsAndRenamesAtOnce) {
  registerAs("Form");
  registerAs("Other");
  // Modify opens on the current number, and the two registrations have moved it, so it is set back
  // to slot 0, \"Form\".
  context_.currentNumber = 0;
  TemplateDialog d(context_, page(), kTemplateDialogModify);
  ASSERT_TRUE(d.open());
  EXPECT_FALSE(d.control(ui::kTplCancel).visible);
  EXPECT_EQ(d.control(ui::kTplName).text, "Form");
  // Area 2 becomes a picture in the data file; its other bytes stay.
  d.clickImage(1000 / 8, 450 / 8);
  EXPECT_EQ(d.control(ui::kTplAreaNumber).text, "2");
  d.select(ui::kTplAreaKind, 3);
  TemplateTable table;
  // The files are read while the dialog is still open and before OK, so the change must have been
  // written at the moment of selection.
  ASSERT_EQ(loadTemplateTable(context_.tablePath, table), 1);
  Fld* stored = nullptr;
  KeisenLists storedLines{};
  ASSERT_EQ(readTemplate(context_, table, 0, nullptr, &stored, &storedLines, context_.nameBuffer), 1);
  EXPECT_EQ(stored->next->next->attr.code, 254);
  EXPECT_EQ(stored->next->next->attr.direction, kDirectionHorizontal);
  EXPECT_EQ(stored->next->attr.code, kAreaCodeTextOnly);
  freeFldList(&stored);
  freeKeisenList(&storedLines.horizontal);
  freeKeisenList(&storedLines.vertical);

  // The own unchanged name passes; another slot's name does not.
  d.leaveEdit(ui::kTplName);
  EXPECT_TRUE(boxTexts().empty());
  d.editText(ui::kTplName, "other");
  // Names are checked when the edit loses the focus. \"other\" clashes with \"Other\" because case
  // is ignored, and the field goes back to the stored name.
  d.leaveEdit(ui::kTplName);
  EXPECT_EQ(boxTexts().size(), 1u);
  EXPECT_EQ(d.control(ui::kTplName).text, "Form");
  d.editText(ui::kTplName, "Form2");
  d.leaveEdit(ui::kTplName);
  // A rename moves the data file too: the new name exists and the old one is gone.
  EXPECT_TRUE(std::filesystem::exists(path("Form2")));
  EXPECT_FALSE(std::filesystem::exists(path("Form")));
  d.press(ui::kTplOk);
  EXPECT_EQ(d.result(), 1);
}

TEST_F(TemplateDialogTest, TheLevelTakesOnlyOneToNinetyNine) {
  registerAs("Form");
  TemplateDialog d(context_, page(), kTemplateDialogMatch);
  ASSERT_TRUE(d.open());
  d.editText(ui::kTplLevelEdit, "80");
  d.leaveEdit(ui::kTplLevelEdit);
  // The accepted level is kept outside the dialog, in templateMatchLevel, and is set as soon as
  // the edit loses the focus.
  EXPECT_EQ(templateMatchLevel, 80);
  // Zero is below the range, 150 above it and \"x\" is no number. In these cases the edit goes
  // back to the last accepted level, 80.
  for (const char* text : {"0", "150", "x"}) {
    d.editText(ui::kTplLevelEdit, text);
    d.leaveEdit(ui::kTplLevelEdit);
    EXPECT_EQ(d.control(ui::kTplLevelEdit).text, "80") << text;
  }
  // Paging twice from 80 reaches the upper end, where the level stops at 99 and the scroll bar
  // shows the same value.
  d.scroll(ui::kTplLevelScroll, ui::ScrollAction::PageDown, 0);
  d.scroll(ui::kTplLevelScroll, ui::ScrollAction::PageDown, 0);
  EXPECT_EQ(templateMatchLevel, 99);
  EXPECT_EQ(d.control(ui::kTplLevelScroll).selection, 99);
}

}  // namespace
}  // namespace dorvane
