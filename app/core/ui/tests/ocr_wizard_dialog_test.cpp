// The recognition wizard clicked through offscreen, and its pictures
// (ocr_wizard.png: the language page, ocr_wizard_summary.png: the last
// page, in $QUVEL_SCREENSHOT_DIR).

#include "app/core/ui/ocr_wizard_dialog.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QRadioButton>

#include "app/core/ui/tests/dialog_controls.h"
#include "app/core/ui/tests/dialog_picture.h"

namespace quvel::app {
namespace {

using test::child;

// Walks the recognition wizard from page to page, changes controls by id and compares the summary
// labels on the last page with the model. The wizard must be shown before next() is called,
// because QWizard enters its first page when it becomes visible. Choices show in the summary at
// once but reach the model only through accept(); reject() leaves the model alone.
QString summaryLine(OcrWizardDialog& wizard, int id) { return child<QLabel>(wizard, id)->text(); }

// Page ids run from 0, so with four pages the loop stops at id 3. Each page on the way has to let
// next() through, as reaching the last id is the only way out.
void toLastPage(OcrWizardDialog& wizard) {
  while (wizard.currentId() < COcrWizard::kPageCount - 1) wizard.next();
}

TEST(OcrWizardDialog, ChoicesReachTheSummaryAndTheModelOnFinish) {
  struct Case {
    int start;
    int click;  // radio button, or 0
    int other;  // list position chosen, or -2 for none
    int command;
    const char* shown;
  };
  // Radio button 1707 opens the list of other languages. In both rows that use it the command is
  // 35005 plus the list position: 1 gives 35006 and 10 gives 35015. The last row clicks nothing
  // and must keep its starting language.
  const Case cases[] = {
      {35002, 1706, -2, 35004, "日本語（欧文混在）"},
      {35002, 1707, 1, 35006, "フランス語"},
      {35003, 1707, 10, 35015, "ロシア語"},
      {35060, 0, -2, 35060, "欧文マルチ言語"},
  };
  for (const Case& c : cases) {
    COcrWizard model;
    model.setLanguage(c.start);
    OcrWizardDialog wizard(model);
    wizard.show();
    EXPECT_EQ(wizard.windowTitle(), QStringLiteral("認識ウィザード - ステップ 1 / 4"));
    wizard.next();
    EXPECT_EQ(wizard.windowTitle(), QStringLiteral("認識ウィザード - ステップ 2 / 4"));
    if (c.click != 0) child<QRadioButton>(wizard, c.click)->click();
    // Chosen after the radio button, since the list is disabled until 1707 is checked.
    if (c.other >= 0) child<QComboBox>(wizard, 1793)->setCurrentIndex(c.other);
    toLastPage(wizard);
    EXPECT_EQ(summaryLine(wizard, 1347), QString::fromUtf8(c.shown)) << c.start;
    EXPECT_EQ(model.languageCommand(), c.start) << "nothing taken before Finish";
    wizard.accept();
    EXPECT_EQ(model.languageCommand(), c.command) << c.start;
  }
}

TEST(OcrWizardDialog, OtherLanguageLocksTheAnalysisAndCancelKeepsAll) {
  COcrWizard model;
  model.analysis = 1;
  model.fromFile = 1;
  OcrWizardDialog wizard(model);
  wizard.show();
  // Moves away from the model's value, so that the check after reject() would notice a choice
  // written too early.
  child<QRadioButton>(wizard, 1340)->click();  // scanner
  wizard.next();
  auto* analysis = child<QCheckBox>(wizard, 1343);
  auto* list = child<QComboBox>(wizard, 1793);
  EXPECT_TRUE(analysis->isChecked());
  EXPECT_FALSE(list->isEnabled());
  child<QRadioButton>(wizard, 1707)->click();
  // Another language both unticks the analysis and locks it.
  EXPECT_FALSE(analysis->isChecked() || analysis->isEnabled());
  EXPECT_TRUE(list->isEnabled());
  child<QRadioButton>(wizard, 1342)->click();
  EXPECT_TRUE(analysis->isEnabled());
  // Going back to button 1342 unlocks the box but does not bring the earlier tick back, so the
  // summary reports no analysis.
  EXPECT_FALSE(analysis->isChecked());
  toLastPage(wizard);
  EXPECT_EQ(summaryLine(wizard, 1346), QStringLiteral("スキャナから"));
  EXPECT_EQ(summaryLine(wizard, 1343), QStringLiteral("誤認識解析を行わない"));
  wizard.reject();
  EXPECT_EQ(model.analysis, 1);
  EXPECT_EQ(model.fromFile, 1);
}

TEST(OcrWizardDialog, PicturesHaveTheirSizes) {
  EXPECT_EQ(wizardPagePicture(0).size(), QSize(132, 178));
  // The argument selects pictures of different height, 110 rows for 32 and 20 rows for 8, at the
  // same width of 510.
  EXPECT_EQ(wizardWatermark(32).size(), QSize(510, 110));
  EXPECT_EQ(wizardWatermark(8).size(), QSize(510, 20));
}

TEST(OcrWizardDialog, Screenshots) {
  COcrWizard model;
  model.setLanguage(35004);
  model.analysis = 1;
  model.replacement = 1;
  OcrWizardDialog wizard(model);
  wizard.resize(640, 460);
  wizard.show();
  wizard.next();
  test::saveDialogPicture(wizard, "ocr_wizard.png");
  // Showing the wizard again keeps the current page, since QWizard starts over only when it has
  // none.
  wizard.show();
  toLastPage(wizard);
  test::saveDialogPicture(wizard, "ocr_wizard_summary.png");
}

}  // namespace
}  // namespace quvel::app
