// The template export dialog shown by the Qt port and worked offscreen, and
// its picture (template-export.png in $QUVEL_SCREENSHOT_DIR).

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <cstdlib>
#include <filesystem>

#include "engine/templates/template_export_dialog.h"
#include "engine/templates/template_store.h"
#include "engine/templates/template_table.h"
#include "engine/templates/tests/template_test_util.h"
#include "platform/ui/qt/qt_engine_ui.h"
#include "platform/ui/qt/template_export_dialog.h"

namespace dorvane {
namespace {

// Sets up a template folder that the export dialog can list: each slot gets a name record, a table
// entry and a data file.
class QtTemplateExportDialog : public test::TemplateFolderTest {
 protected:
  // A folder of three templates.
  void writeFolder() {
    TemplateTable table;
    table.setSlotCount(3);
    const char* names[] = {"見積書", "請求書", "納品書"};
    for (int s = 0; s < 3; ++s) {
      nameSlot(s, names[s]);
      table.setStatus(s, kTemplateMatchTarget);
      // The table entry is handed over in CP932, while nameSlot does its own conversion and the
      // data file keeps the UTF-8 name on disk.
      ASSERT_TRUE(table.setEntry(s, test::cp932(names[s])));
      test::writeBytes(path(names[s]), std::vector<std::uint8_t>(80, 1));
    }
    ASSERT_EQ(storeTemplateTable(path(kTemplateTableName), table), 1);
  }
};

TEST_F(QtTemplateExportDialog, SelectingTwoNamesWithADestinationEnablesOk) {
  writeFolder();
  TemplateExportDialogModel model(nullptr, folder_.c_str(), nullptr);
  quvel::ui::TemplateExportDialog dialog(nullptr, model);
  dialog.show();
  // Waits until the window is on screen, since the steps below depend on the keyboard focus moving
  // between its widgets.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral("テンプレートのエクスポート"));
  EXPECT_EQ(dialog.findChild<QLineEdit*>("1111")->text(), QString::fromStdString(path("template.tbl")));
  QListWidget* names = dialog.findChild<QListWidget*>("1114");
  ASSERT_EQ(names->count(), 3);
  EXPECT_EQ(names->item(1)->text(), QStringLiteral("請求書"));
  QPushButton* ok = dialog.findChild<QPushButton*>("1");
  EXPECT_FALSE(ok->isEnabled());

  QLineEdit* destination = dialog.findChild<QLineEdit*>("1115");
  destination->setFocus();
  // The destination lies under root_, so the fixture's destructor removes the export too.
  QTest::keyClicks(destination, QString::fromStdString(root_ + "/Template"));
  EXPECT_FALSE(ok->isEnabled());  // until the edit loses the focus
  // Leaving the edit hands the destination over; OK then lacks only a selection.
  names->setFocus();
  EXPECT_FALSE(ok->isEnabled());  // nothing selected yet
  // Picking the first and third names and leaving out the second shows that lines are passed on
  // one by one and not as a range.
  names->item(0)->setSelected(true);
  names->item(2)->setSelected(true);
  EXPECT_TRUE(model.lineSelected(0) && !model.lineSelected(1) && model.lineSelected(2));
  EXPECT_TRUE(ok->isEnabled());

  // Gives pending layout and paint events time to run before the picture is taken.
  QTest::qWait(20);
  const QImage picture = dialog.grab().toImage();
  EXPECT_GE(picture.width(), 300);
  if (const char* out = std::getenv("QUVEL_SCREENSHOT_DIR"); out != nullptr && *out != '\0') {
    std::filesystem::create_directories(out);
    EXPECT_TRUE(picture.save(QString::fromStdString((std::filesystem::path(out) / "template-export.png").string())));
  }

  // OK must do more than close the dialog: the export has to leave a table file in the destination
  // folder.
  QTest::mouseClick(ok, Qt::LeftButton);
  EXPECT_TRUE(model.finished());
  EXPECT_EQ(model.result(), 1);
  EXPECT_FALSE(dialog.isVisible());
  EXPECT_TRUE(std::filesystem::exists(root_ + "/Template/template.tbl"));
}

TEST_F(QtTemplateExportDialog, TheCloseBoxCancels) {
  writeFolder();
  quvel::ui::QtEngineUi ui;
  const quvel::ui::ScopedEngineUi scoped(ui);
  // The call at the end blocks in the dialog's own event loop, so the steps are queued beforehand
  // and run once that loop starts.
  QTimer::singleShot(0, [] {
    auto* dialog = dynamic_cast<quvel::ui::TemplateExportDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    // With a name selected and a destination set, the 0 comes from closing the dialog and not from
    // an incomplete form.
    dialog->names()->item(0)->setSelected(true);
    dialog->destination()->setText("/tmp/somewhere/Template");
    dialog->close();
  });
  EXPECT_EQ(showTemplateExportDialog(nullptr, folder_.c_str(), nullptr), 0);
}

}  // namespace
}  // namespace dorvane
