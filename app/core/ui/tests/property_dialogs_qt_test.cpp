// The small property dialogs clicked through offscreen, and their pictures
// (cell_properties.png, data_delimiting.png, print_settings.png in
// $QUVEL_SCREENSHOT_DIR).

#include "app/core/ui/property_dialogs.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>

#include "app/core/ui/tests/dialog_controls.h"
#include "app/core/ui/tests/dialog_picture.h"

namespace quvel::app {
namespace {

using test::child;
using test::button;

using test::saveDialogPicture;

// Clicks through the cell border, data delimiting and print setting dialogs, each built over a
// model whose fields are set first. The dialogs read the model when they are constructed and
// enable or lock their controls as choices are made. The model takes the choices back only on OK,
// so the tests compare it before and after that click. Controls are found by numeric id, and the
// OK and Cancel buttons by name.
TEST(PropertyDialogs, CellPropSetsTheClickedBorderAfterOk) {
  CCellProp model;  // every border none
  CellPropDialog dialog(model);
  QWidget* preview = child<QWidget>(dialog, CCellProp::kIdPreview);
  EXPECT_TRUE(child<QRadioButton>(dialog, 1646)->isChecked());
  child<QRadioButton>(dialog, 1648)->click();  // 点線
  const int left = preview->width() / 10;
  // One pixel right of a tenth of the width, at half height, hits the left border.
  QTest::mouseClick(preview, Qt::LeftButton, {}, QPoint(left + 1, preview->height() / 2));
  EXPECT_EQ(model.packed(), 0u);  // nothing taken back before OK
  button(dialog, "ok")->click();
  // The left border is the top byte of the word and a dotted line is 2, giving 0x02000000; the
  // other three borders stay 0.
  EXPECT_EQ(model.packed(), 0x02000000u);
}

TEST(PropertyDialogs, CellPropCancelKeepsTheWord) {
  CCellProp model;
  model.borderWord = 0x01020300u;
  CellPropDialog dialog(model);
  // The top byte of 0x01020300 is 1, a solid line, and the radio button checked at the start
  // follows it.
  EXPECT_TRUE(child<QRadioButton>(dialog, 1647)->isChecked());  // the left border is solid
  child<QRadioButton>(dialog, 1646)->click();
  QTest::mouseClick(child<QWidget>(dialog, CCellProp::kIdPreview), Qt::LeftButton, {}, QPoint(23, 60));
  button(dialog, "cancel")->click();
  EXPECT_EQ(dialog.result(), QDialog::Rejected);
  // Neither the line kind picked nor the click in the preview may reach the model after Cancel.
  EXPECT_EQ(model.lineKind, -1);
  EXPECT_EQ(model.borderWord, 0x01020300u);
}

TEST(PropertyDialogs, DataKugiriEnablesAndTakesBackOnOk) {
  CDataKugiriDlg model;  // a table area, automatic mode
  DataKugiriDialog dialog(model);
  QPushButton* ok = button(dialog, "ok");
  EXPECT_FALSE(ok->isEnabled());
  EXPECT_FALSE(child<QCheckBox>(dialog, 1515)->isEnabled());
  EXPECT_FALSE(child<QPushButton>(dialog, 1320)->isEnabled());
  child<QCheckBox>(dialog, 1003)->click();  // 横点線除去
  // Ticking 1003 unlocks the dependent box 1515 and, as the first thing chosen, also OK.
  EXPECT_TRUE(child<QCheckBox>(dialog, 1515)->isEnabled());
  EXPECT_TRUE(ok->isEnabled());
  child<QRadioButton>(dialog, 1325)->click();  // manual
  // Manual mode swaps what can be used: 1001 becomes available and 1599 is locked.
  EXPECT_TRUE(child<QCheckBox>(dialog, 1001)->isEnabled());
  EXPECT_FALSE(child<QCheckBox>(dialog, 1599)->isEnabled());
  // The box has been ticked, but the model still holds the old value until OK.
  EXPECT_EQ(model.removeHDots, 0);
  ok->click();
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(model.removeHDots, 1);
  EXPECT_EQ(model.mode, CDataKugiriDlg::kModeManual);
}

TEST(PropertyDialogs, DataKugiriTextAreaLeavesTheUnderlineBox) {
  CDataKugiriDlg model;
  model.areaKind = CDataKugiriDlg::areaKindForDialog(CDataKugiriDlg::kAreaTextPicture);
  DataKugiriDialog dialog(model, true);
  // The ids mix check boxes, radio buttons and push buttons, so they are looked up by their common
  // base class.
  for (int id : {51655, 1325, 1001, 1002, 1514, 1003, 1004, 1515, 1516, 1599, 1320}) {
    EXPECT_FALSE(child<QAbstractButton>(dialog, id)->isEnabled()) << id;
  }
  auto* underline = child<QCheckBox>(dialog, 1517);
  EXPECT_TRUE(underline->isEnabled());
  // The underline box is the only choice left here, so OK waits for it.
  EXPECT_FALSE(button(dialog, "ok")->isEnabled());
  underline->click();
  EXPECT_TRUE(button(dialog, "ok")->isEnabled());
}

TEST(PropertyDialogs, PrintSettingRulesAndRange) {
  CPrintSettingDlg model;
  model.leftMargin = 900;  // shown as the largest allowed
  PrintSettingDialog dialog(model);
  auto* actual = child<QCheckBox>(dialog, 1682);
  auto* centre = child<QCheckBox>(dialog, 1683);
  auto* left = child<QSpinBox>(dialog, 1684);
  auto* top = child<QSpinBox>(dialog, 1686);
  // Without actual size, neither centring nor the margins can be set.
  EXPECT_FALSE(centre->isEnabled());
  EXPECT_FALSE(left->isEnabled() || top->isEnabled());
  EXPECT_FALSE(child<QPushButton>(dialog, 1688)->isEnabled());  // no printer given
  actual->click();
  EXPECT_TRUE(centre->isEnabled());
  EXPECT_TRUE(left->isEnabled() && top->isEnabled());
  EXPECT_EQ(left->maximum(), 500);
  // The spin box limits 900 to its maximum of 500, and OK writes that 500 back in place of the
  // 900.
  EXPECT_EQ(left->value(), 500);
  // Set before centring is switched on, because centring locks both margins. The locked values are
  // still written back on OK.
  top->setValue(25);
  centre->click();
  EXPECT_FALSE(left->isEnabled() || top->isEnabled());
  button(dialog, "ok")->click();
  EXPECT_EQ(model.actualSize, 1);
  EXPECT_EQ(model.centre, 1);
  EXPECT_EQ(model.leftMargin, 500u);
  EXPECT_EQ(model.topMargin, 25u);
}

TEST(PropertyDialogs, Screenshots) {
  CCellProp cell;
  // The bytes 1, 2, 3 and 0 give each border a different line kind, the last one none.
  cell.borderWord = 0x01020300u;
  cell.horizontalAlign = 1;
  cell.verticalAlign = 1;
  CellPropDialog cellDialog(cell);
  saveDialogPicture(cellDialog, "cell_properties.png");

  CDataKugiriDlg kugiri;
  kugiri.mode = CDataKugiriDlg::kModeManual;
  kugiri.rowsByRules = 1;
  kugiri.removeHDots = 1;
  DataKugiriDialog kugiriDialog(kugiri);
  saveDialogPicture(kugiriDialog, "data_delimiting.png");

  CPrintSettingDlg print;
  // Actual size is on so that the margins appear enabled in the picture.
  print.actualSize = 1;
  print.leftMargin = 15;
  print.topMargin = 20;
  PrintSettingDialog printDialog(print);
  saveDialogPicture(printDialog, "print_settings.png");
}

}  // namespace
}  // namespace quvel::app
