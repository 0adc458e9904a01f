// The Qt dialogs of the page images' files (image_file_dialogs.h).

#include "app/core/ui/image_file_dialogs.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "app/core/string_table.h"
#include "app/core/ui/thumbnail_preview.h"

namespace quvel::app {
namespace {

// The open and save dialogs for image files: each adds a panel of its own controls to
// PanelFileDialog and leaves the decisions to a model held by reference, which must outlive the
// dialog. In the open dialog a newly highlighted file or a toggled box goes to the model, and the
// Preview value it returns tells apply() what to do with the pane. The save dialog writes the
// chosen range into its model and answers the base class's hooks. Both constructors create the
// panel before refresh(), which uses the panel's controls.
QString qs(std::string_view utf8) { return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())); }

std::string utf8(const QString& text) { return text.toUtf8().toStdString(); }

template <typename T>
T* named(T* widget, int id) {
  widget->setObjectName(QString::number(id));
  return widget;
}

// The preview pane's size in pixels.
constexpr int kPreviewSide = 180;

}  // namespace

// ---- The open dialog

ImageOpenDialog::ImageOpenDialog(CFileOpenDlgEx& model, const std::string& title, const std::string& folder,
                                 const std::string& filter, QWidget* parent)
    : PanelFileDialog(parent, title, folder, QFileDialog::AcceptOpen, filter), model_(model) {
  setFileMode(QFileDialog::ExistingFiles);
  setCancelText(QStringLiteral("キャンセル"));
  // The model adds the chosen type's extension itself.
  setDefaultSuffix(QString());
  setPanel(makePanel(), PanelPlace::kBeside);
  // filterIndex counts from 1, so 2 selects nameFilters()[1]; 0 or a number past the list leaves
  // the type as it is.
  if (model_.filterIndex >= 1 && model_.filterIndex <= nameFilters().size())
    selectNameFilter(nameFilters()[model_.filterIndex - 1]);
  connect(this, &QFileDialog::currentChanged, this, &ImageOpenDialog::selectionChanged);
  refresh();
}

// Besides building the panel this sets preview_, saveBox_ and showBox_, which apply() and
// refresh() use without a null check, so it has to run before either of them.
QWidget* ImageOpenDialog::makePanel() {
  auto* panel = named(new QWidget, CFileOpenDlgEx::kTemplateId);
  auto* layout = new QVBoxLayout(panel);
  auto* folderButton = named(new QPushButton(QStringLiteral("フォルダ(&F)..."), panel), CFileOpenDlgEx::kIdFolder);
  layout->addWidget(folderButton);
  auto* group = new QGroupBox(QStringLiteral("ﾌﾟﾚﾋﾞｭｰ"), panel);
  auto* inGroup = new QVBoxLayout(group);
  preview_ = named(new ThumbnailPreviewWidget(group), CFileOpenDlgEx::kIdPreviewFrame);
  preview_->setFixedSize(kPreviewSide, kPreviewSide);
  inGroup->addWidget(preview_);
  saveBox_ = named(new QCheckBox(QStringLiteral("ﾌﾟﾚﾋﾞｭｰの保存(&S)"), group), CFileOpenDlgEx::kIdSavePreview);
  showBox_ = named(new QCheckBox(QStringLiteral("ﾌﾟﾚﾋﾞｭｰの表示(&V)"), group), CFileOpenDlgEx::kIdShowPreview);
  inGroup->addWidget(saveBox_);
  inGroup->addWidget(showBox_);
  layout->addWidget(group);
  layout->addStretch();
  // The button tells the model first and then closes the dialog as rejected; the result code alone
  // does not tell this from Cancel.
  connect(folderButton, &QPushButton::clicked, this, [this] {
    model_.OnFolderButton();
    reject();
  });
  // Both boxes pass the last highlighted file, which is an empty path until a file has been
  // highlighted.
  connect(showBox_, &QCheckBox::toggled, this, [this](bool on) { apply(model_.setShowPreview(on, currentPath_)); });
  connect(saveBox_, &QCheckBox::toggled, this, [this](bool on) { apply(model_.setSavePreview(on, currentPath_)); });
  return panel;
}

void ImageOpenDialog::selectionChanged(const QString& path) {
  // A folder under the cursor is no choice of a file.
  if (path.isEmpty() || QFileInfo(path).isDir()) return;
  // Stored before apply(), which reads currentPath_ when it makes the thumbnail. Highlighting a
  // folder returns above and so keeps the previous file.
  currentPath_ = utf8(path);
  apply(model_.OnFileNameChange(currentPath_));
}

// Carries out the model's answer on the pane, then refreshes the boxes in every case, since the
// same model call may have changed which of them are enabled.
void ImageOpenDialog::apply(CFileOpenDlgEx::Preview preview) {
  switch (preview) {
    case CFileOpenDlgEx::Preview::kKeep:
      break;
    case CFileOpenDlgEx::Preview::kClear:
      preview_->showThumbnail(nullptr);
      break;
    case CFileOpenDlgEx::Preview::kMake:
    case CFileOpenDlgEx::Preview::kMakeCached:
      // A thumbnail that cannot be made leaves the pane empty.
      (void)preview_->showImage(currentPath_, preview == CFileOpenDlgEx::Preview::kMakeCached);
      break;
  }
  refresh();
}

void ImageOpenDialog::refresh() {
  showBox_->setEnabled(model_.showPreviewEnabled);
  saveBox_->setEnabled(model_.savePreviewEnabled);
}

// Replaces the base class's accept(), so its OnFileNameOK hook and overwrite question do not run
// here. A single folder among the selected names is enough to make Qt's dialog handle the
// selection instead of the model.
void ImageOpenDialog::accept() {
  const QStringList files = selectedFiles();
  if (files.isEmpty()) return;
  for (const QString& file : files) {
    if (QFileInfo(file).isDir()) {
      QFileDialog::accept();  // goes into the folder
      return;
    }
  }
  // Back to counting from 1: the first type, position 0, is stored as 1. It is set before
  // OnFileNameOK so that the model knows the type when it checks the names.
  model_.filterIndex = typeIndex() + 1;
  std::vector<std::string> names;
  for (const QString& file : files) names.push_back(utf8(file));
  // True means the model did not take the names; the dialog then stays open.
  if (model_.OnFileNameOK(this, names)) return;
  // The choice is the model's (perhaps with an extension added): the file
  // dialog's own check of the typed name is not wanted.
  QDialog::accept();
}

// ---- The save dialog

ImageSaveDialog::ImageSaveDialog(CDrawFileSaveDlg& model, const std::string& defaultExtension,
                                 const std::string& fileName, const std::string& folder, const std::string& filter,
                                 QWidget* parent)
    : PanelFileDialog(parent, std::string(stringUtf8(kIdsImageSaveTitle)), folder, QFileDialog::AcceptSave, filter),
      model_(model) {
  setCancelText(QStringLiteral("キャンセル"));
  setOverwriteQuestion(false);
  // Replaces the suffix the base constructor took from the filter's patterns.
  setDefaultSuffix(qs(defaultExtension));
  setPanel(makePanel());
  if (model_.filterIndex >= 1 && model_.filterIndex <= nameFilters().size())
    selectNameFilter(nameFilters()[model_.filterIndex - 1]);
  setNameText(qs(fileName));
  // Runs before refresh(), so that the range and the enabled flags shown are those the model holds
  // after its own set-up.
  model_.OnInitDialog();
  refresh();
}

QWidget* ImageSaveDialog::makePanel() {
  auto* panel = named(new QWidget, CDrawFileSaveDlg::kTemplateId);
  auto* layout = new QVBoxLayout(panel);
  auto* group = new QGroupBox(QStringLiteral("保存範囲"), panel);
  auto* inGroup = new QVBoxLayout(group);
  current_ = named(new QRadioButton(QStringLiteral("現在の画像(&C)"), group), CDrawFileSaveDlg::kIdCurrent);
  all_ = named(new QRadioButton(QStringLiteral("全画像(&A)"), group), CDrawFileSaveDlg::kIdAll);
  inGroup->addWidget(current_);
  inGroup->addWidget(all_);
  auto* note = new QLabel(qs(CDrawFileSaveDlg::kNote), group);
  note->setWordWrap(true);
  inGroup->addWidget(note);
  layout->addWidget(group);
  // One click toggles both radio buttons, one off and one on; only the one going on writes the
  // range.
  connect(current_, &QRadioButton::toggled, this, [this](bool on) {
    if (on) model_.saveRange = CDrawFileSaveDlg::kRangeCurrent;
  });
  connect(all_, &QRadioButton::toggled, this, [this](bool on) {
    if (on) model_.saveRange = CDrawFileSaveDlg::kRangeAll;
  });
  return panel;
}

// Shows the model's state. A range other than kRangeCurrent checks the all-images button.
void ImageSaveDialog::refresh() {
  current_->setEnabled(model_.currentEnabled);
  all_->setEnabled(model_.allEnabled);
  (model_.saveRange == CDrawFileSaveDlg::kRangeCurrent ? current_ : all_)->setChecked(true);
}

void ImageSaveDialog::OnTypeChange(int index) {
  if (index < 0) return;
  // The model gets the new type before it is asked for the image kind below, and the name it
  // returns replaces the typed one. The extension comes with its dot, which substr(1) drops:
  // ".tif" becomes "tif".
  setNameText(qs(model_.OnTypeChange(index, utf8(nameText()))));
  // A name typed without an extension gets the chosen type's.
  setDefaultSuffix(qs(imageKindExtension(model_.GetImageKind()).substr(1)));
  refresh();
}

// Called by the base class once a file, not a folder, is chosen. It takes the range from the
// buttons a last time and returns false, so the dialog may close.
bool ImageSaveDialog::OnFileNameOK(const QStringList&) {
  model_.saveRange = current_->isChecked() ? CDrawFileSaveDlg::kRangeCurrent : CDrawFileSaveDlg::kRangeAll;
  return false;
}

// The result is checked first because the file dialog can report selected files without having
// been accepted. Only the first file counts.
std::string ImageSaveDialog::chosenPath() const {
  if (result() != QDialog::Accepted) return {};
  const std::vector<std::string> files = chosenFiles();
  return files.empty() ? std::string() : files.front();
}

}  // namespace quvel::app
