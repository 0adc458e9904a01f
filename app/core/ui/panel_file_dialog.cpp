// The file dialog with a caller's panel (panel_file_dialog.h).

#include "app/core/ui/panel_file_dialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>

#include "app/core/dialog_results.h"
#include "app/core/message_boxes.h"
#include "platform/base/cp932.h"

namespace quvel::app {
namespace {

// A QFileDialog in Qt's own widget form that can carry an extra panel and puts its checks before
// closing. The constructor turns a "description|patterns|" string into Qt name filters and a
// default suffix; later calls reach the type list, name field and buttons by the object names Qt
// gives them. On OK, accept() passes chosen files to the OnFileNameOK hook, then asks about
// overwriting, and only then lets Qt's dialog finish. Subclasses steer it through that hook and
// OnTypeChange.
constexpr std::string_view kOverwriteQuestion = " は既に存在します。\n上書きしますか？";

QString fromUtf8(const std::string& text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

}  // namespace

// Reads pairs up to an empty description or a missing partner. "TIFF|*.tif;*.tiff|All|*.*|" gives
// "TIFF (*.tif *.tiff)" and "All (*.*)".
QStringList panelNameFilters(const QString& filter, QString& defaultSuffix) {
  const QStringList parts = filter.split(QLatin1Char('|'));
  QStringList filters;
  defaultSuffix.clear();
  for (qsizetype i = 0; i + 1 < parts.size() && !parts[i].isEmpty(); i += 2) {
    QStringList patterns = parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts);
    for (QString& p : patterns) p = p.trimmed();
    filters << parts[i] + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
    if (!patterns.isEmpty()) {
      const QString& last = patterns.last();
      const qsizetype dot = last.lastIndexOf(QLatin1Char('.'));
      const QString suffix = dot >= 0 ? last.mid(dot + 1) : QString();
      // Each pair with patterns overwrites the suffix, so the last pattern of the last such pair
      // decides. In the example above "tiff" is replaced by nothing, because "*" is a wildcard and
      // no usable extension.
      defaultSuffix = suffix.contains(QLatin1Char('*')) || suffix.contains(QLatin1Char('?')) ? QString() : suffix;
    }
  }
  return filters;
}

PanelFileDialog::PanelFileDialog(QWidget* parent, const std::string& title, const std::string& folder,
                                 AcceptMode mode, const std::string& filter)
    : QFileDialog(parent, fromUtf8(title), fromUtf8(folder)) {
  // The panel and the lookups by object name need Qt's own widgets, which a native dialog would
  // not provide.
  setOption(QFileDialog::DontUseNativeDialog);
  setOption(QFileDialog::HideNameFilterDetails);
  // The question is ours, asked after the caller's check.
  setOption(QFileDialog::DontConfirmOverwrite);
  setAcceptMode(mode);
  QString suffix;
  setNameFilters(panelNameFilters(fromUtf8(filter), suffix));
  setDefaultSuffix(suffix);
  setLabelText(QFileDialog::LookIn, QStringLiteral("ファイルの場所:"));
  setLabelText(QFileDialog::FileName, QStringLiteral("ファイル名:"));
  setLabelText(QFileDialog::FileType, QStringLiteral("ファイルの種類:"));
  setLabelText(QFileDialog::Accept, mode == AcceptSave ? QStringLiteral("保存(&S)") : QStringLiteral("開く(&O)"));
  // The signal names the type as shown (without its patterns): the list's
  // position is the index.
  connect(this, &QFileDialog::filterSelected, this, [this](const QString&) { OnTypeChange(typeIndex()); });
}

int PanelFileDialog::typeIndex() const {
  // The position in the type list, from 0, or -1 if the list is not found; callers that count from
  // 1 add one.
  const auto* types = findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
  return types != nullptr ? types->currentIndex() : -1;
}

void PanelFileDialog::setPanel(QWidget* panel, PanelPlace place) {
  auto* grid = qobject_cast<QGridLayout*>(layout());
  // Nothing happens without a grid layout or a panel; the panel then keeps the parent it had.
  if (grid == nullptr || panel == nullptr) return;
  panel_ = panel;
  panel->setParent(this);
  if (place == PanelPlace::kBeside) {
    // A new column over the full height: in a grid of 4 rows and 3 columns the panel goes to
    // column 3 and spans 4 rows. Below, it takes a new row over the full width.
    grid->addWidget(panel, 0, grid->columnCount(), grid->rowCount(), 1);
  } else {
    grid->addWidget(panel, grid->rowCount(), 0, 1, grid->columnCount());
  }
}

void PanelFileDialog::setCancelText(const QString& text) { setLabelText(QFileDialog::Reject, text); }

QPushButton* PanelFileDialog::acceptButton() const {
  const auto* box = findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
  if (box == nullptr) return nullptr;
  // The button box holds Save or Open according to the accept mode, so the mode has to be set
  // before this finds the right one.
  return box->button(acceptMode() == AcceptSave ? QDialogButtonBox::Save : QDialogButtonBox::Open);
}

// `button` must not be null. The accept button gives up the default first, so that Enter goes to
// the new one.
void PanelFileDialog::passDefaultTo(QPushButton* button) {
  if (QPushButton* accept = acceptButton()) accept->setDefault(false);
  button->setDefault(true);
  button->setFocus();
}

// Reads the text as typed, which need not name an existing file; empty if the field is not found.
QString PanelFileDialog::nameText() const {
  const auto* box = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
  return box == nullptr ? QString() : box->text();
}

void PanelFileDialog::setNameText(const QString& text) {
  if (auto* box = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) box->setText(text);
}

void PanelFileDialog::setNameEnabled(bool enabled) {
  if (auto* box = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) box->setEnabled(enabled);
}

std::vector<std::string> PanelFileDialog::chosenFiles() const {
  std::vector<std::string> files;
  for (const QString& file : selectedFiles()) files.push_back(file.toUtf8().toStdString());
  return files;
}

// The order matters: the subclass's check comes first, and the overwrite question is asked only
// about names it let through. Either one can keep the dialog open by returning early.
void PanelFileDialog::accept() {
  const QStringList files = selectedFiles();
  // A folder is entered, not chosen: Qt's dialog goes into it. A save
  // takes the first name only, as Qt's dialog does.
  const auto isDir = [](const QString& f) { return QFileInfo(f).isDir(); };
  // When opening, one folder among the files is enough to skip the checks and leave the selection
  // to Qt's dialog.
  const bool onFiles = !files.isEmpty() && (acceptMode() == AcceptSave ? !isDir(files.first())
                                                                       : std::none_of(files.begin(), files.end(), isDir));
  if (onFiles) {
    if (OnFileNameOK(files)) return;
    if (acceptMode() == AcceptSave && askOverwrite_ && refuseOverwrite(files.first())) return;
  }
  QFileDialog::accept();
}

void PanelFileDialog::OnTypeChange(int) {}

// The default lets every choice pass; an override returns true to keep the dialog open.
bool PanelFileDialog::OnFileNameOK(const QStringList&) { return false; }

// True keeps the dialog open. A file that does not exist needs no question, and any answer but Yes
// refuses; the second button, No, is the default.
bool PanelFileDialog::refuseOverwrite(const QString& file) {
  if (!QFileInfo::exists(file)) return false;
  // The message is converted to CP932, with characters of the path that it lacks replaced, so an
  // unusual file name still gets its question.
  const std::string text =
      utf8ToCp932(file.toUtf8().toStdString() + std::string(kOverwriteQuestion), Unconvertible::Replace).value_or("");
  return showMessageBox(this, text, kMbYesNo | kMbIconWarning | kMbDefButton2) != kIdYes;
}

}  // namespace quvel::app
