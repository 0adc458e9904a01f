// The file dialogs of the settings-file commands (settings_file_dialogs.h).

#include "app/settings/ui/settings_file_dialogs.h"

#include <QFileDialog>
#include <QWidget>

namespace quvel::app {
namespace {

// Builds and runs the save and open dialogs for recognition-settings files. Both choose methods
// get a configured dialog from makeSettingsFileDialog and hand it to runDialog, which blocks until
// the user closes it. Paths are UTF-8 on the way in and out.
QString fromUtf8(const std::string& text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

// Runs the dialog; true with the chosen file in `path`.
bool runDialog(QFileDialog& dialog, std::string& path) {
  // `path` is written only after the user accepted, so Cancel leaves the caller's value as it was.
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
  path = dialog.selectedFiles().first().toUtf8().toStdString();
  return !path.empty();
}

}  // namespace

std::unique_ptr<QFileDialog> makeSettingsFileDialog(QWidget* owner, bool save, const std::string& folder,
                                                    const std::string& suggestedName) {
  const QString title = QString::fromUtf8(save ? "認識設定ファイルの保存" : "認識設定ファイルの読込");
  auto dialog = std::make_unique<QFileDialog>(owner, title, fromUtf8(folder));
  dialog->setOption(QFileDialog::DontUseNativeDialog);
  dialog->setOption(QFileDialog::DontConfirmOverwrite);
  dialog->setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  // AnyFile lets the user type the name of a file that does not exist yet; ExistingFile refuses
  // one.
  dialog->setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
  dialog->setNameFilter(QString::fromUtf8("認識設定ファイル (*.sqv)"));
  // A name typed without an extension gets this one: "job" comes back as "job.sqv".
  dialog->setDefaultSuffix(QStringLiteral("sqv"));
  if (save && !suggestedName.empty()) dialog->selectFile(fromUtf8(suggestedName));
  return dialog;
}

bool QtSettingsFileDialogs::chooseSaveFile(ui::WindowRef owner, const std::string& folder,
                                           const std::string& suggestedName, std::string& path) {
  // The owner must really be a QWidget* or null, since the cast checks nothing. The unique_ptr
  // deletes the dialog on return, which also takes it off its parent.
  const auto dialog = makeSettingsFileDialog(static_cast<QWidget*>(owner), true, folder, suggestedName);
  return runDialog(*dialog, path);
}

bool QtSettingsFileDialogs::chooseOpenFile(ui::WindowRef owner, const std::string& folder, std::string& path) {
  const auto dialog = makeSettingsFileDialog(static_cast<QWidget*>(owner), false, folder);
  return runDialog(*dialog, path);
}

}  // namespace quvel::app
