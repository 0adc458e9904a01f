#pragma once
// The recognition wizard on QWizard over a COcrWizard (app/core/ocr_wizard.h):
// four pages with their header texts and pictures, the other-language list
// and the summary. It works on a copy and writes the caller's model on
// Finish only. Object names are the control numbers ("1339", "1706",
// "1793", "1347", ...).

#include <QPixmap>
#include <QWizard>

#include "app/core/ocr_wizard.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;

namespace quvel::app {

class OcrWizardDialog : public QWizard {
 public:
  explicit OcrWizardDialog(COcrWizard& model, QWidget* parent = nullptr);
  void accept() override;

 private:
  QWizardPage* sourcePage();
  QWizardPage* languagePage();
  QWizardPage* savePage();
  QWizardPage* summaryPage();
  QWizardPage* page(int index, QLayout* content);
  void pageChanged(int id);
  void applyLanguageRule();
  void refreshSummary();

  COcrWizard& model_;
  COcrWizard work_;
  QButtonGroup* languages_ = nullptr;
  QComboBox* others_ = nullptr;
  QCheckBox* analysis_ = nullptr;
  QLabel* summary_[5] = {};
};

// The page picture (132 x 178) of page `index` (0 to 3), and the header
// banner: 510 x 110, or 510 x 20 for a screen of 8 bits per pixel or less.
QPixmap wizardPagePicture(int index);
QPixmap wizardWatermark(int screenDepth);

}  // namespace quvel::app
