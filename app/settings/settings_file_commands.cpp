// The settings-file commands and folder watching's settings files
// (settings_file_commands.h).

#include "app/settings/settings_file_commands.h"

#include <sys/stat.h>

#include <system_error>

#include "app/core/folder_slots.h"
#include "app/core/message_boxes.h"
#include "app/core/program_folders.h"
#include "app/core/string_table.h"
#include "platform/base/cp932.h"

namespace quvel::app {
namespace {

namespace fs = std::filesystem;

// Texts and captions (UTF-8).
constexpr std::string_view kSaveCaption = "認識設定ファイルの保存";
constexpr std::string_view kLoadCaption = "認識設定ファイルの読込";
constexpr std::string_view kOverwriteQuestion = "%s は既に存在します。\n上書きしますか？";
constexpr std::string_view kNotSettingsFile = "認識設定ファイルではありません。\nこのファイルは読み込めません。";
constexpr std::string_view kOtherVersion =
    "認識設定ファイルのバージョンが違います。\nこの認識設定ファイルは読み込めません。";
constexpr std::string_view kLoadedLogLine = "認識設定ファイル[ %s ]をロードしました";

// Characters that CP932 lacks are replaced instead of failing the whole text; a conversion that
// still fails gives an empty text.
std::string cp932Of(std::string_view utf8) { return utf8ToCp932(utf8, Unconvertible::Replace).value_or(""); }

// `format` (UTF-8) with its "%s" replaced by `path`, in CP932.
std::string withPath(std::string_view format, const std::string& path) {
  // The path goes in while the text is still UTF-8, so both are converted together. `format` must
  // hold a "%s": without one find() gives npos and replace() throws. One replacement is made, so a
  // "%s" inside the path stays as it is.
  std::string text(format);
  text.replace(text.find("%s"), 2, path);
  return cp932Of(text);
}

// Asks stat() and opens nothing, so a folder passes too; loadReadableFile() tests the content
// afterwards. An empty path fails.
bool statusReadable(const fs::path& file) {
  struct stat st {};
  return !file.empty() && ::stat(file.c_str(), &st) == 0;
}

}  // namespace

std::string settingsFileFolder() {
  std::string base;
  if (!GetSpecialFolderPath(base, kCsidlAppData, true)) return {};
  const fs::path folder = fs::path(base) / "Varnholt" / "Quorvel PRO";
  std::error_code error;
  fs::create_directories(folder, error);
  // The folder's presence decides, not the error of the creation: a folder that was there already
  // counts as made.
  return fs::is_directory(folder, error) ? folder.string() : std::string();
}

std::string suggestedSettingsFileName(std::string_view watchFileName) {
  // Drops the last extension alone: "/jobs/Bank.v2.sqv" gives "Bank.v2". An empty name has an
  // empty stem and becomes "Untitled".
  const std::string stem = fs::path(watchFileName).stem().string();
  return stem.empty() ? std::string("Untitled") : stem;
}

SettingsFileCommands::SettingsFileCommands(SettingsContext context, SettingsFileDialogs& dialogs)
    : context_(context), dialogs_(dialogs) {}

void SettingsFileCommands::OnSaveSettingsFile(ui::WindowRef owner) {
  const std::string suggested = suggestedSettingsFileName(context_.hooks.folderWatchSettingsFileName());
  std::string path;
  if (!dialogs_.chooseSaveFile(owner, settingsFileFolder(), suggested, path)) return;
  std::error_code error;
  // With an error code exists() does not throw; a path whose state cannot be found out counts as
  // absent and goes to the write without a question.
  if (fs::exists(fs::path(path), error)) {
    const ui::MessageResult answer =
        ui::engineUi().messageBox(owner, withPath(kOverwriteQuestion, path), cp932Of(kSaveCaption),
                                  ui::MessageIcon::Warning, ui::MessageButtons::YesNoDefaultNo);
    if (answer != ui::MessageResult::Yes) return;
  }
  if (WriteSettingsFile(context_, path)) return;
  const std::string text = loadString(kIdsCannotWriteFile).value_or("") + "\n" + cp932Of(path);
  ui::engineUi().messageBox(owner, text, cp932Of(kSaveCaption), ui::MessageIcon::Error);
}

void SettingsFileCommands::showLoadMessage(ui::WindowRef owner, std::string_view utf8Text) {
  ui::engineUi().messageBox(owner, cp932Of(utf8Text), cp932Of(kLoadCaption), ui::MessageIcon::Warning);
}

void SettingsFileCommands::OnLoadSettingsFile(ui::WindowRef owner) {
  std::string path;
  if (!dialogs_.chooseOpenFile(owner, settingsFileFolder(), path)) return;
  switch (checkSettingsFile(path)) {
    case SettingsFileKind::kNotSettingsFile: showLoadMessage(owner, kNotSettingsFile); return;
    case SettingsFileKind::kOtherVersion: showLoadMessage(owner, kOtherVersion); return;
    case SettingsFileKind::kSettingsFile: break;
  }
  // A profile that refuses the writes keeps the loaded settings in memory:
  // the main window saves them again when it closes.
  (void)loadSettingsFileSequence(context_, path, kSettingsFileLoadFlags);
  context_.hooks.refreshToolBars();
}

bool SettingsFileCommands::saveWatchSettings() {
  // Forgotten first, so that a failed save cannot leave the file of an earlier run to be restored.
  watchSavedFile_.clear();
  std::string workFolder;
  if (!GetFolderSlot(kSlotWorkFolder, workFolder) || workFolder.empty()) return false;
  const fs::path file = fs::path(workFolder) / kWatchSavedSettingsName;
  if (!WriteSettingsFile(context_, file)) return false;
  watchSavedFile_ = file;
  return true;
}

bool SettingsFileCommands::loadReadableFile(const fs::path& file, std::uint32_t flags) {
  // A file that is no text of ours would load defaults over every setting.
  if (!settingsFileReadable(file)) {
    showLoadMessage(mainWindow(), kNotSettingsFile);
    return false;
  }
  (void)loadSettingsFileSequence(context_, file, flags);
  // True means that the file was readable and the load ran, even when the profile refused a write.
  return true;
}

bool SettingsFileCommands::restoreWatchSettings() {
  // These flags lack kLoadSkipWatchFolder, so the folder-watch settings are loaded back as well.
  // The path is kept, and a second call loads the file again.
  if (watchSavedFile_.empty() || !loadReadableFile(watchSavedFile_, kSettingsFileLoadFlags)) return false;
  context_.hooks.refreshToolBars();
  return true;
}

bool SettingsFileCommands::LoadSettingsFile(const fs::path& file) {
  // The saved file steps in for an absent file, not for an unreadable one: that one is chosen and
  // then refused by loadReadableFile(). Without a saved file `chosen` is empty and fails the next
  // test.
  const fs::path chosen = statusReadable(file) ? file : watchSavedFile_;
  // Neither the file nor a saved one: loading would put defaults in place
  // of the settings, so nothing is loaded.
  if (!statusReadable(chosen)) return false;
  if (!loadReadableFile(chosen, kWatchSettingsFileLoadFlags)) return false;
  // Names the file that was loaded, which may be the saved one instead of `file`.
  context_.hooks.folderWatchLog(withPath(kLoadedLogLine, chosen.string()));
  return true;
}

}  // namespace quvel::app
