#pragma once
// The settings-file commands of the main window (write and load a
// recognition-settings file through a file dialog) and what folder watching
// does with settings files: it saves the current settings when it starts,
// loads files by path while it runs and restores the saved settings when it
// stops.
//
// The file dialogs are a view (SettingsFileDialogs): the program hands its
// Qt one (app/settings/ui/settings_file_dialogs.h), tests a scripted one.
// Messages go through the UI port.

#include <filesystem>
#include <string>
#include <string_view>

#include "app/settings/settings_file.h"
#include "platform/ui/engine_ui.h"

namespace quvel::app {

// Command ids of the two menu items.
inline constexpr int kCmdSaveSettingsFile = 33098;
inline constexpr int kCmdLoadSettingsFile = 33099;

// The name of the file folder watching saves the settings to, in the work
// folder.
inline constexpr std::string_view kWatchSavedSettingsName = "$SysSavedSQV.sqv";

// The file dialogs of the two commands. Paths are UTF-8.
class SettingsFileDialogs {
 public:
  virtual ~SettingsFileDialogs() = default;
  // Asks for the file to write, starting in `folder` with the name
  // `suggestedName` (no extension: ".sqv" is added to a name without one).
  // The dialog does not ask before overwriting: the command does. True with
  // the chosen file in `path`; false when cancelled.
  virtual bool chooseSaveFile(ui::WindowRef owner, const std::string& folder, const std::string& suggestedName,
                              std::string& path) = 0;
  // Asks for an existing file to load, starting in `folder`.
  virtual bool chooseOpenFile(ui::WindowRef owner, const std::string& folder, std::string& path) = 0;
};

// The folder the dialogs start in: "Varnholt/Quorvel PRO" in the user's
// application-data folder, made when missing. Empty when it cannot be made.
std::string settingsFileFolder();

// The name the save dialog suggests: `watchFileName` (the folder-watch
// settings file) without its folder and extension, or "Untitled".
std::string suggestedSettingsFileName(std::string_view watchFileName);

class SettingsFileCommands {
 public:
  SettingsFileCommands(SettingsContext context, SettingsFileDialogs& dialogs);

  // Command 33098: asks for a file (and, for an existing one, whether to
  // overwrite it; No, the default, ends the command) and writes it. A
  // failed write says so, naming the file.
  void OnSaveSettingsFile(ui::WindowRef owner);
  // Command 33099: asks for a file, refuses one that is not a settings file
  // of this version with a message (nothing changes), else loads it and
  // refreshes the tool bars.
  void OnLoadSettingsFile(ui::WindowRef owner);

  // Folder watching, at its start: writes the current settings to
  // kWatchSavedSettingsName in the work folder and keeps that path. False
  // (nothing kept) when the work folder is unknown or the file cannot be
  // written.
  [[nodiscard]] bool saveWatchSettings();
  // Folder watching, at its end: loads the file saved at its start as the
  // load command does, without the version check. False when there is none
  // or it cannot be read (with the message of a file that is not a
  // settings file).
  bool restoreWatchSettings();
  // Folder watching, by path: loads `file` (or, when it does not exist, the
  // file saved at the start) without the version check and without
  // touching the folder-watch settings, then logs the load. False, nothing
  // loaded, when neither exists or the file cannot be read (with the
  // message of a file that is not a settings file).
  bool LoadSettingsFile(const std::filesystem::path& file);

  // The file saved at the start of folder watching; empty when none.
  const std::filesystem::path& watchSavedFile() const { return watchSavedFile_; }

 private:
  void showLoadMessage(ui::WindowRef owner, std::string_view utf8Text);
  bool loadReadableFile(const std::filesystem::path& file, std::uint32_t flags);

  SettingsContext context_;
  SettingsFileDialogs& dialogs_;
  std::filesystem::path watchSavedFile_;
};

}  // namespace quvel::app
