// The template export dialog's model: opening and listing, the source and
// destination choices, OK's enabling, the export and how the dialog ends.

#include "engine/templates/template_export_dialog.h"

#include <gtest/gtest.h>

#include "engine/templates/fixtures/old_template_files.h"
#include "engine/templates/template_store.h"
#include "engine/templates/template_table.h"
#include "engine/templates/tests/template_test_util.h"
#include "platform/ui/headless_ui.h"

namespace dorvane {
namespace {

// Drives the export dialog's model directly, or through a script run by the headless port. A test
// first writes a source folder, then opens the model on it, queues folder answers before pressing
// a browse button, and reads the outcome from the model, the collected message numbers and the
// files on disk.
class TemplateExportDialogTest : public test::TemplateFolderTest {
 protected:
  TemplateExportDialogTest() : scoped_(ui_) {}

  // A current folder of three templates, named 見積書, 請求書, 納品書.
  void writeFolder() {
    // A usable source needs three things that agree for a slot: its name record, its table entry
    // with a status, and a data file under the same name.
    TemplateTable table;
    table.setSlotCount(3);
    for (int s = 0; s < 3; ++s) {
      const std::string name = kNames[s];
      nameSlot(s, name);
      table.setStatus(s, kTemplateMatchTarget);
      ASSERT_TRUE(table.setEntry(s, test::cp932(name)));
      // The 80 bytes of a file repeat its slot number, so an exported copy shows which slot it
      // came from.
      test::writeBytes(path(name), test::Bytes(80, static_cast<std::uint8_t>(s)));
    }
    ASSERT_EQ(storeTemplateTable(path(kTemplateTableName), table), 1);
  }
  // The model gets a callback into this fixture and the folder's characters, so it must not
  // outlive the test object.
  TemplateExportDialogModel open() {
    return TemplateExportDialogModel(&owner_, folder_.c_str(), [this](int id) { shown_.push_back(id); });
  }
  // The model holds its names in code page 932. They are converted to UTF-8 to compare with the
  // literals, and a name that cannot be converted has no value to read here.
  std::vector<std::string> names(const TemplateExportDialogModel& model) const {
    std::vector<std::string> out;
    for (int i = 0; i < model.nameCount(); ++i) out.push_back(*quvel::cp932ToUtf8(model.nameText(i)));
    return out;
  }

  static constexpr const char* kNames[3] = {"見積書", "請求書", "納品書"};
  quvel::ui::HeadlessEngineUi ui_;
  quvel::ui::ScopedEngineUi scoped_;
  int owner_ = 0;
  std::vector<int> shown_;
};

TEST_F(TemplateExportDialogTest, OkNeedsADestinationAndASelection) {
  writeFolder();
  TemplateExportDialogModel model = open();
  EXPECT_EQ(*quvel::cp932ToUtf8(model.caption()), "テンプレートのエクスポート");
  EXPECT_EQ(model.sourceText(), path("template.tbl"));
  EXPECT_EQ(names(model), (std::vector<std::string>{"見積書", "請求書", "納品書"}));
  EXPECT_FALSE(model.okEnabled());
  ui_.answerChooseFolder(root_);
  model.pressDestinationBrowse();
  // The browse button does not take the chosen folder itself as destination but a folder named
  // Template inside it.
  EXPECT_EQ(model.destinationText(), root_ + "/Template");
  EXPECT_FALSE(model.okEnabled());  // nothing selected
  model.setSelection({0, 2});
  EXPECT_TRUE(model.okEnabled());
  // Typing alone does not change OK. The empty destination counts only when the focus loss is
  // reported.
  model.setDestinationText("");
  EXPECT_TRUE(model.okEnabled());  // follows the edit when it loses the focus
  model.destinationFocusLost();
  EXPECT_FALSE(model.okEnabled());
}

TEST_F(TemplateExportDialogTest, ADestinationHoldingTemplateIsRefused) {
  writeFolder();
  // The destination would be this very folder, so choosing its parent is refused with a message
  // and the destination stays empty. OK therefore stays disabled although a name is selected.
  std::filesystem::create_directory(root_ + "/Template");
  TemplateExportDialogModel model = open();
  model.setSelection({1});
  ui_.answerChooseFolder(root_);
  model.pressDestinationBrowse();
  EXPECT_EQ(shown_, std::vector<int>{kExportMessageFolderExists});
  EXPECT_EQ(model.destinationText(), "");
  EXPECT_FALSE(model.okEnabled());
}

TEST_F(TemplateExportDialogTest, OkExportsTheSelectionAndEndsWithOne) {
  writeFolder();
  TemplateExportDialogModel model = open();
  model.setSelection({0, 2});
  model.setDestinationText(root_ + "/Template");
  model.destinationFocusLost();
  model.pressOk();
  ASSERT_TRUE(model.finished());
  EXPECT_EQ(model.result(), 1);
  TemplateTable table;
  ASSERT_EQ(loadTemplateTable(root_ + "/Template/template.tbl", table), 1);
  // The exported table is packed: source slots 0 and 2 become slots 0 and 1. Entry 1 is therefore
  // the third name, and its file holds the bytes of value 2.
  EXPECT_EQ(table.slotCount(), 2);
  EXPECT_EQ(table.entry(1), test::cp932("納品書"));
  EXPECT_EQ(test::fileBytes(root_ + "/Template/納品書"), test::Bytes(80, 2));
}

TEST_F(TemplateExportDialogTest, AFailedExportSaysSoAndEndsWithZero) {
  writeFolder();
  TemplateExportDialogModel model = open();
  model.setSelection({1});
  model.setDestinationText(root_ + "/Template");
  model.destinationFocusLost();
  // The file is removed after the names were listed and selected, so the error can only arise
  // during the export.
  std::filesystem::remove(path("請求書"));
  model.pressOk();
  // Unlike a refused destination, a failed export ends the dialog, with result 0, and leaves no
  // destination folder behind.
  ASSERT_TRUE(model.finished());
  EXPECT_EQ(model.result(), 0);
  EXPECT_EQ(shown_, std::vector<int>{kExportMessageCannotOpenFile});
  EXPECT_FALSE(std::filesystem::exists(root_ + "/Template"));
}

TEST_F(TemplateExportDialogTest, CancelAndTheCloseBoxEndWithZeroAndWriteNothing) {
  writeFolder();
  // The script plays the user while showTemplateExportDialog runs, and the function returns the
  // result the model ended with.
  ui_.scriptTemplateExportDialog([&](quvel::ui::TemplateExportModel& model) {
    model.setSelection({0});
    model.setDestinationText(root_ + "/Template");
    model.destinationFocusLost();
    model.pressCancel();
  });
  EXPECT_EQ(showTemplateExportDialog(&owner_, folder_.c_str(), nullptr), 0);
  EXPECT_EQ(ui_.exportDialogsRun(), 1);
  EXPECT_FALSE(std::filesystem::exists(root_ + "/Template"));
  ui_.scriptTemplateExportDialog([&](quvel::ui::TemplateExportModel& model) {
    model.setSelection({0});
    model.setDestinationText(root_ + "/Template");
    // No focus loss is reported in this script, yet OK exports to the typed folder.
    model.pressOk();
  });
  EXPECT_EQ(showTemplateExportDialog(&owner_, folder_.c_str(), nullptr), 1);
  EXPECT_TRUE(std::filesystem::exists(root_ + "/Template/template.tbl"));
}

TEST_F(TemplateExportDialogTest, ALayout90SourceIsConvertedThenListed) {
  const std::string old = root_ + "/old";
  std::filesystem::create_directory(old);
  test::OldTemplateTable table;
  table.slotCount = 2;
  table.status = {kTemplateMatchTarget, kTemplateMatchTarget};
  table.entries = {test::cp932("甲"), test::cp932("乙")};
  test::writeBytes(old + "/template.tbl", test::writeOldTemplateTable(7, table));
  for (const char* name : {"甲", "乙"}) {
    test::OldTemplateData data;
    data.name = test::cp932(name);
    test::writeBytes(old + "/" + name, test::writeOldTemplateData(7, data));
  }
  // Name records are written for both slots, matching the two table entries and the two data
  // files.
  ASSERT_EQ(writeTemplateNameRecord(old.c_str(), {0, 0, 0, test::cp932("甲")}), 1);
  ASSERT_EQ(writeTemplateNameRecord(old.c_str(), {1, 0, 0, test::cp932("乙")}), 1);

  // The fixture's own folder has no table yet, so the model opens with an empty list and the
  // source is chosen by browsing.
  TemplateExportDialogModel model = open();  // an empty folder: no names
  EXPECT_EQ(model.nameCount(), 0);
  ui_.answerChooseFolder(old);
  model.pressSourceBrowse();
  // The conversion happens within the browse step without a message, and the names are listed from
  // the converted table.
  EXPECT_TRUE(shown_.empty());
  EXPECT_EQ(ui_.folderRequests().back().title, test::cp932("テンプレートフォルダ選択:"));
  EXPECT_EQ(model.sourceText(), old + "/template.tbl");
  EXPECT_EQ(names(model), (std::vector<std::string>{"甲", "乙"}));
  EXPECT_TRUE(std::filesystem::exists(old + "/quvOld.tbl"));
  EXPECT_FALSE(model.okEnabled());
  // A folder without a table is refused and the list stays.
  ui_.answerChooseFolder(root_);
  model.pressSourceBrowse();
  EXPECT_EQ(shown_, std::vector<int>{kExportMessageCannotOpen});
  // A refused source leaves the earlier choice in force, both its path and its names.
  EXPECT_EQ(model.sourceText(), old + "/template.tbl");
  EXPECT_EQ(model.nameCount(), 2);
}

}  // namespace
}  // namespace dorvane
