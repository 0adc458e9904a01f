// The engine's character-kind dialogs shown by the Qt port and worked with
// the mouse, offscreen.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <functional>

#include "engine/core/charkind_dialogs.h"
#include "engine/core/charkind_editor.h"
#include "engine/core/charkind_files.h"
#include "engine/core/tests/charkind_test_util.h"
#include "platform/ui/qt/char_kind_dialogs.h"
#include "platform/ui/qt/char_table_editor_dialog.h"
#include "platform/ui/qt/qt_engine_ui.h"

namespace {

using namespace dorvane;
using charkindtest::fileBytes;
using charkindtest::writeTable;
using charkindtest::writeTitles;

// Runs `work` on the modal dialog of type D once it is shown.
template <typename D>
void whenShown(std::function<void(D&)> work) {
  // The zero timer fires only when an event loop runs, which is the dialog's own, so whenShown
  // must come before the call that blocks on the dialog. The lambda holds a copy of `work` because
  // whenShown has returned by then.
  QTimer::singleShot(0, [work] {
    // The cast gives null both when no modal dialog is up and when it is of another type.
    auto* dialog = dynamic_cast<D*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    work(*dialog);
  });
}

class QtCharKindDialogs : public ::testing::Test {
 protected:
  // The engine keeps a pointer to ui_, a member that outlives TearDown, where the previous port is
  // put back.
  void SetUp() override { previous_ = quvel::ui::setEngineUi(&ui_); }
  void TearDown() override {
    quvel::ui::setEngineUi(previous_);
    // charSpecset is given title files in this test's temporary folder; clearing the path keeps it
    // from reaching the next test.
    setEditorUserTitleFile({});
  }
  charkindtest::TempDir dir_;
  quvel::ui::QtEngineUi ui_;
  quvel::ui::EngineUi* previous_ = nullptr;
  const QuietCharKindHost host_;
};

// A click on a cell flips its flag: 0x8141 starts as a target and is switched off, 0x8152 starts
// excluded and is switched on. 0x8150 is not clicked and shows that the rest of the table is
// written back as it was.
TEST_F(QtCharKindDialogs, EditorModifiesATableWithTwoClicks) {
  const std::string user = writeTitles(dir_, "user.csp", {{1, "Digits"}}, 1);
  const std::string table = kindTableFilePath(user, 1, false);
  writeTable(table, {0x8141, 0x8150});
  whenShown<quvel::ui::CharTableEditorDialog>([](quvel::ui::CharTableEditorDialog& d) {
    EXPECT_EQ(d.windowTitle(), QStringLiteral("文字種テーブルの修正"));
    EXPECT_EQ(d.okButton()->text(), QStringLiteral("修正"));
    QWidget* grid = d.grid();
    QTest::mouseClick(grid, Qt::LeftButton, Qt::NoModifier, d.grid()->cellCentre(0x8141));
    QTest::mouseClick(grid, Qt::LeftButton, Qt::NoModifier, d.grid()->cellCentre(0x8152));
    QTest::mouseClick(d.okButton(), Qt::LeftButton);
  });
  // The title goes in and out through this buffer, which the editor expects to be 260 bytes long.
  char title[260] = "Digits";
  ASSERT_EQ(charSpecset(host_, nullptr, user.c_str(), title, kEditorModify), kEditorOk);
  EXPECT_STREQ(title, "Digits");
  // The file has one byte per code, counted from 0x8141, so 0x8150 is at offset 15 and 0x8152 at
  // offset 17.
  const auto bytes = fileBytes(table);
  ASSERT_EQ(bytes.size(), kKindTableFileSize);
  EXPECT_EQ(bytes[0x8141 - 0x8141], 0);  // was a target
  EXPECT_EQ(bytes[0x8150 - 0x8141], 1);  // untouched
  EXPECT_EQ(bytes[0x8152 - 0x8141], 1);  // was excluded
}

TEST_F(QtCharKindDialogs, EscapeCancelsTheEditor) {
  const std::string user = writeTitles(dir_, "user.csp", {{1, "Digits"}}, 1);
  writeTable(kindTableFilePath(user, 1, false), {0x8141});
  const auto before = fileBytes(kindTableFilePath(user, 1, false));
  whenShown<quvel::ui::CharTableEditorDialog>([](quvel::ui::CharTableEditorDialog& d) {
    // The click makes a pending change first; without it an unchanged file would not show that
    // Escape discards edits.
    QTest::mouseClick(d.grid(), Qt::LeftButton, Qt::NoModifier, d.grid()->cellCentre(0x8142));
    QTest::keyClick(&d, Qt::Key_Escape);
  });
  char title[260] = "Digits";
  EXPECT_EQ(charSpecset(host_, nullptr, user.c_str(), title, kEditorModify), kEditorCancel);
  EXPECT_EQ(fileBytes(kindTableFilePath(user, 1, false)), before);
}

TEST_F(QtCharKindDialogs, CellDialogGivesAColumnEveryKind) {
  // Five rows of four cells, each starting with mask 8 alone, so kind box 8 is checked and box 1
  // is not.
  CellCharKindGrid grid{5, 4, std::vector<CellCharKind>(20, CellCharKind{8, 0})};
  CellCharKindDialog model(nullptr, host_, "", grid);
  whenShown<quvel::ui::CellCharKindDialog>([](quvel::ui::CellCharKindDialog& d) {
    EXPECT_EQ(d.windowTitle(), QStringLiteral("文字種ﾀﾞｲｱﾛｸﾞ"));
    EXPECT_TRUE(d.panel()->kindBox(8)->isChecked());
    EXPECT_FALSE(d.panel()->kindBox(1)->isChecked());
    // The click goes to the viewport, which is the widget that receives a scroll area's mouse
    // events. It must come before the range button, since the Column range is that of the current
    // cell, here column 3.
    QTest::mouseClick(d.grid()->viewport(), Qt::LeftButton, Qt::NoModifier, d.grid()->cellCentre(2, 3));
    QTest::mouseClick(d.rangeButton(quvel::ui::CellRange::Column), Qt::LeftButton);
    QTest::mouseClick(d.allKindsButton(), Qt::LeftButton);
    EXPECT_TRUE(d.panel()->kindBox(1)->isChecked());
    QTest::mouseClick(d.endButton(), Qt::LeftButton);
  });
  quvel::ui::engineUi().runCellCharKindDialog(nullptr, model);
  ASSERT_EQ(model.result(), kDialogOk);
  EXPECT_EQ(model.currentRow(), 2);
  EXPECT_EQ(model.currentColumn(), 3);
  for (int r = 0; r < 5; ++r) {
    // All kinds together are the six low bits, 1 + 2 + 4 + 8 + 16 + 32 = 63. The dialog changes
    // the caller's grid through the model, and the columns outside the range keep 8.
    for (int c = 0; c < 4; ++c) EXPECT_EQ(grid.at(r, c).mask, c == 3 ? 63 : 8) << r << ", " << c;
  }
}

TEST_F(QtCharKindDialogs, RangePicturesAreDrawn) {
  // The values 0 to 6 are cast to the seven ranges.
  for (int k = 0; k < 7; ++k) {
    const QImage image = quvel::ui::rangePicture(static_cast<quvel::ui::CellRange>(k)).toImage();
    ASSERT_EQ(image.size(), QSize(26, 26));
    // Counts pixels that are not fully transparent; more than 20 of the 676 rules out a blank
    // picture without fixing the drawing itself.
    int painted = 0;
    for (int y = 0; y < 26; ++y) {
      for (int x = 0; x < 26; ++x) painted += qAlpha(image.pixel(x, y)) > 0;
    }
    EXPECT_GT(painted, 20) << k;
  }
}

}  // namespace
