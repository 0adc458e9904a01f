#pragma once
// The file dialogs of the settings-file commands: Qt's own (non-native)
// file dialog over recognition-settings files (".sqv").

#include <memory>
#include <string>

#include "app/settings/settings_file_commands.h"

class QFileDialog;
class QWidget;

namespace quvel::app {

// The dialogs of the program: the owner window reference is a QWidget*.
class QtSettingsFileDialogs : public SettingsFileDialogs {
 public:
  bool chooseSaveFile(ui::WindowRef owner, const std::string& folder, const std::string& suggestedName,
                      std::string& path) override;
  bool chooseOpenFile(ui::WindowRef owner, const std::string& folder, std::string& path) override;
};

// The save dialog ("認識設定ファイルの保存") or the open dialog
// ("認識設定ファイルの読込") owned by `owner`, offering "認識設定ファイル
// (*.sqv)" with the default extension "sqv", starting in `folder` (UTF-8)
// with `suggestedName` in the name box (save only). The save dialog does
// not ask before overwriting: the command asks its own question. For tests
// and pictures.
std::unique_ptr<QFileDialog> makeSettingsFileDialog(QWidget* owner, bool save, const std::string& folder,
                                                    const std::string& suggestedName = {});

}  // namespace quvel::app
