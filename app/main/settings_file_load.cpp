// Loading a recognition-settings file (settings_file_load.h).

#include "app/main/settings_file_load.h"

#include <system_error>

#include "app/core/message_boxes.h"
#include "app/main/app_trace.h"
#include "app/settings/settings_file.h"
#include "platform/base/cp932.h"

namespace quvel::app {
namespace {

// Messages (UTF-8).
constexpr std::string_view kNotSettingsFile = "認識設定ファイルではありません。\nこのファイルは読み込めません。";
constexpr std::string_view kOtherVersion =
    "認識設定ファイルのバージョンが違います。\nこの認識設定ファイルは読み込めません。";

// The text is kept in UTF-8 but shown in CP932. Characters CP932 lacks are replaced, and a failed
// conversion still shows the box, with empty text.
void showPlainMessage(std::string_view utf8) {
  showMessageBox(mainWindow(), utf8ToCp932(utf8, Unconvertible::Replace).value_or(""), kMbOk);
}

}  // namespace

SettingsFileLoad loadRecognitionSettingsFile(SettingsContext& context, const std::filesystem::path& file,
                                             AppTrace& trace) {
  trace.writeLine("認識設定ファイル読込み開始");
  std::error_code error;
  // The error_code overload does not throw, so a path that cannot be examined also ends here as
  // kMissing, without a message.
  if (!std::filesystem::exists(file, error)) return SettingsFileLoad::kMissing;
  // The kind is settled before the context is touched, so a refused file leaves the current
  // settings as they were.
  switch (checkSettingsFile(file)) {
    case SettingsFileKind::kNotSettingsFile:
      showPlainMessage(kNotSettingsFile);
      return SettingsFileLoad::kNotSettingsFile;
    case SettingsFileKind::kOtherVersion:
      showPlainMessage(kOtherVersion);
      return SettingsFileLoad::kOtherVersion;
    case SettingsFileKind::kSettingsFile: break;
  }
  // A profile that refuses the writes keeps the loaded settings in memory:
  // the main window saves them again when it closes.
  (void)loadSettingsFileSequence(context, file, kSettingsFileLoadFlags);
  // Reached only after a load: a missing or refused file leaves the start line without this one.
  trace.writeLine("認識設定ファイル読込み終了");
  trace.writeLine(" 画像の出力品質を" + std::to_string(context.settings.intOf("Settings", "ImageSaveQuality")) +
                  "に設定されました");
  // Comes after the load so that the refresh works from the new settings.
  context.hooks.refreshToolBars();
  return SettingsFileLoad::kLoaded;
}

}  // namespace quvel::app
