// The file-open dialog and the folder browser (file_dialogs.h).

#include "app/core/ui/file_dialogs.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QStringList>

#include "app/core/folder_slots.h"
#include "app/core/message_boxes.h"
#include "app/core/ui/panel_file_dialog.h"
#include "platform/base/cp932.h"

namespace quvel::app {
namespace {

// The longest chosen path the open dialog's callers take, with its zero.
constexpr std::size_t kOpenPathBytes = 256;

// Two encodings meet here: titles and filters are CP932, paths are UTF-8. Bytes that do not
// convert are replaced, so a damaged string still shows.
QString fromCp932(std::string_view text) {
  return QString::fromStdString(cp932ToUtf8(text, Unconvertible::Replace).value_or(""));
}

QString fromUtf8(const std::string& text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

std::string toUtf8(const QString& text) { return text.toUtf8().toStdString(); }

// Compares cleaned absolute paths as text; a folder is under itself. The slash added to the root
// keeps "/data/books2" from passing as a part of "/data/books", and a root of "/" already ends in
// one.
bool isUnder(const QString& folder, const QString& root) {
  const QString f = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
  const QString r = QDir::cleanPath(QFileInfo(root).absoluteFilePath());
  return f == r || f.startsWith(r.endsWith(QLatin1Char('/')) ? r : r + QLatin1Char('/'));
}

}  // namespace

std::unique_ptr<QFileDialog> makeOpenFileDialog(QWidget* owner, const std::string& folder, StringId titleId,
                                                StringId filterId, bool mayBeNew) {
  const std::optional<std::string> filter = loadString(filterId, 256);
  const std::optional<std::string> title = loadString(titleId, 256);
  if (!filter || !title) return nullptr;
  auto dialog = std::make_unique<QFileDialog>(owner, fromCp932(*title), fromUtf8(folder));
  dialog->setOption(QFileDialog::DontUseNativeDialog);
  dialog->setOption(QFileDialog::HideNameFilterDetails);
  dialog->setAcceptMode(QFileDialog::AcceptOpen);
  dialog->setFileMode(mayBeNew ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
  QString suffix;
  // Must run before the next line: it is handed `suffix`, which then becomes the default
  // extension.
  dialog->setNameFilters(panelNameFilters(fromCp932(*filter), suffix));
  dialog->setDefaultSuffix(suffix);
  return dialog;
}

int ShowOpenFileDialog(QWidget* owner, std::string& path, StringId titleId, StringId filterId, bool mayBeNew) {
  // `path` is the starting folder here and the result later, so it may be cleared only once the
  // dialog is built.
  const std::unique_ptr<QFileDialog> dialog = makeOpenFileDialog(owner, path, titleId, filterId, mayBeNew);
  if (!dialog) return 0;
  const bool chosen = dialog->exec() == QDialog::Accepted && !dialog->selectedFiles().isEmpty();
  const std::string file = chosen ? toUtf8(dialog->selectedFiles().first()) : std::string();
  path.clear();
  if (!chosen) return 0;  // a cancel is no error: nothing to say
  // Counted in UTF-8 bytes with room for the closing zero: 255 bytes pass, 256 do not. A kanji
  // usually takes 3 bytes, so 85 of them already fill the limit.
  if (file.size() >= kOpenPathBytes) {
    ShowFormattedMessage(owner, kMbOk | kMbIconError, kIdsCannotOpenFile);
    return 0;
  }
  path = file;
  return 1;
}

std::unique_ptr<QFileDialog> makeFolderDialog(QWidget* owner, std::string_view title, const std::string& rootFolder,
                                              const std::string& initialFolder) {
  const QString root = fromUtf8(rootFolder);
  if (!root.isEmpty() && !QFileInfo(root).isDir()) return nullptr;
  QString start = fromUtf8(initialFolder);
  // A start outside the root's tree falls back to the root: root "/data" with start "/tmp" opens
  // "/data". With both empty the start stays empty and the dialog opens in the current folder.
  if (start.isEmpty() || (!root.isEmpty() && !isUnder(start, root))) start = root;
  auto dialog = std::make_unique<QFileDialog>(owner, fromCp932(title), start);
  dialog->setOption(QFileDialog::DontUseNativeDialog);
  dialog->setOption(QFileDialog::ShowDirsOnly);
  dialog->setFileMode(QFileDialog::Directory);
  dialog->setAcceptMode(QFileDialog::AcceptOpen);
  if (!root.isEmpty()) {
    // The tree below the root is all the user may see.
    QFileDialog* d = dialog.get();
    // The lambda outlives this function, so it holds its own copy of the root. With the dialog as
    // context the connection ends when the dialog does.
    QObject::connect(d, &QFileDialog::directoryEntered, d, [d, root](const QString& entered) {
      // Going back to the root cannot repeat itself, as isUnder accepts the root.
      if (!isUnder(entered, root)) d->setDirectory(root);
    });
  }
  return dialog;
}

int BrowseForFolder(QWidget* owner, std::string_view title, const std::string& rootFolder,
                    const std::string& initialFolder, std::string& folder, int flags) {
  (void)flags;
  const std::unique_ptr<QFileDialog> dialog = makeFolderDialog(owner, title, rootFolder, initialFolder);
  if (!dialog) return kBrowseFailed;
  if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty()) return kBrowseCancelled;
  const std::string chosen = toUtf8(QDir::cleanPath(dialog->selectedFiles().first()));
  if (chosen.empty() || chosen.size() >= kMaxPathBytes) return kBrowseFailed;
  // Checked again because a folder can be chosen without being entered, for instance by typing its
  // path, and directoryEntered does not report that.
  if (!rootFolder.empty() && !isUnder(QString::fromStdString(chosen), fromUtf8(rootFolder))) return kBrowseFailed;
  // Assigned on success alone; after a cancel or a failure the caller's folder is unchanged.
  folder = chosen;
  return kBrowseChosen;
}

}  // namespace quvel::app
