#pragma once
// The application object's load of a whole recognition-settings file
// (".sqv"): at an automated start ("Quorvel.sqv"), from the command line
// ("/SQV") and for folder watching.
//
// A missing file is passed over in silence. A file without the version
// mark ([@] SettingListVer 0 or absent, or no text of ours) and a file of
// another version are refused, each with its message. A file of version 1
// is loaded by the load sequence of settings files (recognition conditions
// and output settings, the default area attributes, the profile, the paths
// that exist here), then the tool bars are refreshed. The trace says when
// the load starts and ends and which image output quality it set.

#include <filesystem>

namespace quvel::app {

class AppTrace;
struct SettingsContext;

enum class SettingsFileLoad {
  kMissing,          // no such file: nothing done
  kNotSettingsFile,  // refused with "認識設定ファイルではありません。..."
  kOtherVersion,     // refused with "認識設定ファイルのバージョンが違います。..."
  kLoaded,
};

SettingsFileLoad loadRecognitionSettingsFile(SettingsContext& context, const std::filesystem::path& file,
                                             AppTrace& trace);

}  // namespace quvel::app
