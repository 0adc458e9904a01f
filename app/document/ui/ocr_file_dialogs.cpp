// The Qt dialogs of the OCR document file commands (ocr_file_dialogs.h).

#include "app/document/ui/ocr_file_dialogs.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "app/core/select_item.h"
#include "app/core/ui/select_item_dialog.h"

namespace quvel::app {
namespace {

// Shows the save and open dialogs for OCR documents on top of PanelFileDialog. The save dialog
// works directly on the caller's model: a click changes the model, then refresh copies the model's
// state back to the controls. Pressing OK asks the model whether the name and range are
// acceptable, and its answer decides whether the window closes. QtOcrFileDialogs runs both dialogs
// and turns their outcome into a bool and the chosen paths.
constexpr const char* kOpenTitle = "OCRファイルを開く";
constexpr const char* kOpenFilter = "OCRファイル (*.quv, *.qve)|*.quv;*.qve||";

// The length is passed along because a string_view need not end in a NUL.
QString qs(std::string_view utf8) { return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())); }

QString idName(int id) { return QString::number(id); }

}  // namespace

// The panel has to exist before OnInitDialog, which sets its check box and refreshes its radio
// buttons and count.
OcrFileSaveDialog::OcrFileSaveDialog(COcrFileSaveDlg& model, const std::string& folder, QWidget* parent)
    : PanelFileDialog(parent, std::string(COcrFileSaveDlg::kTitle), folder, QFileDialog::AcceptSave,
                      std::string(COcrFileSaveDlg::kFilter)),
      model_(model) {
  setDefaultSuffix(qs(COcrFileSaveDlg::kDefaultExtension));
  setPanel(makePanel());
  selectFile(qs(COcrFileSaveDlg::kDefaultName));
  OnInitDialog();
}

QWidget* OcrFileSaveDialog::makePanel() {
  auto* panel = new QWidget;
  panel->setObjectName(idName(COcrFileSaveDlg::kTemplateId));
  auto* rangeBox = new QGroupBox(qs(COcrFileSaveDlg::kRangeGroupText), panel);
  auto* group = new QButtonGroup(panel);
  const std::string_view texts[3] = {COcrFileSaveDlg::kAllText, COcrFileSaveDlg::kCurrentText,
                                     COcrFileSaveDlg::kChosenText};
  auto* radios = new QHBoxLayout;
  // The button id in the group is the range number 0 to 2 that chooseRange takes, while the object
  // name is kIdAll plus that number.
  for (int i = 0; i < 3; ++i) {
    ranges_[i] = new QRadioButton(qs(texts[i]), rangeBox);
    ranges_[i]->setObjectName(idName(COcrFileSaveDlg::kIdAll + i));
    group->addButton(ranges_[i], i);
    radios->addWidget(ranges_[i]);
  }
  choose_ = new QPushButton(qs(COcrFileSaveDlg::kChooseText), rangeBox);
  choose_->setObjectName(idName(COcrFileSaveDlg::kIdChoose));
  // Keeps Enter from pressing this button when it has the focus, unless passDefaultTo hands it the
  // default role.
  choose_->setAutoDefault(false);
  countLabel_ = new QLabel(qs(COcrFileSaveDlg::kCountLabelText), rangeBox);
  countLabel_->setObjectName(idName(COcrFileSaveDlg::kIdCountLabel));
  count_ = new QLabel(QStringLiteral("0"), rangeBox);
  count_->setObjectName(idName(COcrFileSaveDlg::kIdCount));
  // Room for five digits, so the row does not shift as the count grows.
  count_->setMinimumWidth(count_->fontMetrics().horizontalAdvance(QStringLiteral("00000")));
  auto* chooseRow = new QHBoxLayout;
  chooseRow->addSpacing(24);
  chooseRow->addWidget(choose_);
  chooseRow->addSpacing(12);
  chooseRow->addWidget(countLabel_);
  chooseRow->addWidget(count_);
  chooseRow->addStretch(1);
  auto* rangeLayout = new QVBoxLayout(rangeBox);
  rangeLayout->addLayout(radios);
  rangeLayout->addLayout(chooseRow);

  auto* optionsBox = new QGroupBox(qs(COcrFileSaveDlg::kOptionsGroupText), panel);
  monochrome_ = new QCheckBox(qs(COcrFileSaveDlg::kMonochromeText), optionsBox);
  monochrome_->setObjectName(idName(COcrFileSaveDlg::kIdMonochrome));
  auto* optionsLayout = new QVBoxLayout(optionsBox);
  optionsLayout->addWidget(monochrome_);

  auto* layout = new QHBoxLayout(panel);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(rangeBox, 1);
  layout->addWidget(optionsBox);

  // idClicked comes from user clicks only, so the setChecked in refresh does not lead back here.
  connect(group, &QButtonGroup::idClicked, this, [this](int range) {
    model_.chooseRange(range);
    refresh();
  });
  connect(choose_, &QPushButton::clicked, this, &OcrFileSaveDialog::choosePages);
  // toggled also fires for setChecked, so a nonzero value such as 5 in the model becomes 1 when
  // OnInitDialog first ticks the box.
  connect(monochrome_, &QCheckBox::toggled, this, [this](bool on) { model_.monochrome = on ? 1 : 0; });
  return panel;
}

void OcrFileSaveDialog::OnInitDialog() {
  setCancelText(qs(COcrFileSaveDlg::kCancelText));
  if (!nameFilters().isEmpty()) selectNameFilter(nameFilters().first());
  // Must run before the controls are read from the model below.
  model_.OnInitDialog();  // the type change's count among it
  monochrome_->setChecked(model_.monochrome != 0);
  refresh();
}

void OcrFileSaveDialog::refresh() {
  ranges_[COcrFileSaveDlg::kRangeCurrent]->setEnabled(model_.currentPageEnabled());
  const int range = model_.rangeChoice;
  // A range outside 0 to 2 leaves the radio buttons as they are. Checking one unchecks the others
  // through the group.
  if (range >= 0 && range < 3) ranges_[range]->setChecked(true);
  const bool chosen = model_.rangeControlsEnabled();
  choose_->setEnabled(chosen);
  countLabel_->setEnabled(chosen);
  count_->setEnabled(chosen);
  count_->setText(QString::fromStdString(model_.countText()));
}

// Only the count is shown again here; the range and enabled states are left alone.
void OcrFileSaveDialog::OnTypeChange(int) {
  model_.OnTypeChange();
  count_->setText(QString::fromStdString(model_.countText()));
}

bool OcrFileSaveDialog::runChooser(CSelectItem& chooser) { return runSelectItem(chooser, this); }

// After Cancel in the chooser the count and the controls stay as they were; after OK the model
// receives the number of selected pages.
void OcrFileSaveDialog::choosePages() {
  CSelectItem chooser;
  model_.setupChooser(chooser);
  if (!runChooser(chooser)) return;
  model_.chooserClosed(chooser.GetSelCount());
  refresh();
}

// The result is true to keep the dialog open and false to let it close. For ChooseRange the page
// button also becomes the default, so the user is led to pick pages first.
bool OcrFileSaveDialog::OnFileNameOK(const QStringList&) {
  switch (model_.OnFileNameOK(this)) {
    case COcrFileSaveDlg::NameCheck::Accept:
      return false;
    case COcrFileSaveDlg::NameCheck::ChooseRange:
      passDefaultTo(choose_);
      return true;
    case COcrFileSaveDlg::NameCheck::KeepOpen:
      return true;
  }
  // Reached only for a value outside the three cases; the dialog then stays open.
  return true;
}

// The path is written only on success. The model is changed while the dialog runs, so its choices
// remain in it even after Cancel.
bool QtOcrFileDialogs::runSaveDialog(COcrFileSaveDlg& dialog, const std::string& folder, std::string& path) {
  OcrFileSaveDialog window(dialog, folder, owner_);
  if (window.exec() != QDialog::Accepted) return false;
  const std::vector<std::string> files = window.chosenFiles();
  if (files.empty()) return false;
  path = files.front();
  return true;
}

std::unique_ptr<PanelFileDialog> makeOcrFileOpenDialog(QWidget* owner, const std::string& folder) {
  auto dialog = std::make_unique<PanelFileDialog>(owner, kOpenTitle, folder, QFileDialog::AcceptOpen, kOpenFilter);
  // Lets several existing files be picked at once, which is why runOpenDialog returns a list.
  dialog->setFileMode(QFileDialog::ExistingFiles);
  dialog->setDefaultSuffix(qs(COcrFileSaveDlg::kDefaultExtension));
  dialog->setCancelText(QStringLiteral("キャンセル"));
  return dialog;
}

bool QtOcrFileDialogs::runOpenDialog(const std::string& folder, std::vector<std::string>& paths) {
  const std::unique_ptr<PanelFileDialog> dialog = makeOcrFileOpenDialog(owner_, folder);
  if (dialog->exec() != QDialog::Accepted) return false;
  paths = dialog->chosenFiles();
  // OK with no file counts as a cancel, though paths has then been emptied; after a real Cancel it
  // keeps its old content.
  return !paths.empty();
}

}  // namespace quvel::app
