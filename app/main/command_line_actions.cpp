// The command-line actions of an interactive start (command_line_actions.h).

#include "app/main/command_line_actions.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "app/core/message_boxes.h"
#include "app/core/sjis_text.h"
#include "app/main/command_line.h"
#include "app/main/open_routes.h"
#include "platform/base/cp932.h"
#include "platform/ui/engine_ui.h"

namespace quvel::app {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kSettingsSwitch = "/SQV";
constexpr std::string_view kFolderWatchSwitch = "/FolderWatch";
constexpr std::string_view kCameraMark = "/D:";
constexpr std::string_view kCameraFolder = "DCIM";
// The question when the card has no "DCIM" folder, and its caption (UTF-8).
constexpr std::string_view kNoCameraFolder =
    "DCF規格外の為、デジカメ読み込みができません。Quorvel PROを終了しますか？";
constexpr std::string_view kCameraCaption = "デジカメ読込";

std::string cp932Of(std::string_view utf8) { return utf8ToCp932(utf8, Unconvertible::Replace).value_or(""); }

std::string absoluteOf(const std::string& word) {
  std::error_code error;
  const fs::path absolute = fs::absolute(fs::path(word), error);
  return error ? word : absolute.string();
}

// "/SQV"'s word: a path with a folder part is loaded from there, a bare
// name from the program folder as "<title>.sqv". A word without ".sqv"
// loads nothing.
void loadSettingsWord(OpenHost& host, const std::string& word) {
  if (word.find(".sqv") == std::string::npos) return;
  if (word.find('/') != std::string::npos) {
    host.LoadSettingsFileFromPath(absoluteOf(word));
    return;
  }
  host.LoadSettingsFile(fs::path(word).stem().string() + ".sqv");
}

// A camera card mounted at the text before "/D:" of `word`.
void openCameraCard(OpenHost& host, const std::string& word) {
  const std::string root = word.substr(0, word.find(kCameraMark));
  std::error_code error;
  if (!root.empty() && fs::is_directory(fs::path(root) / kCameraFolder, error)) {
    host.ImportCameraCard(root);
    return;
  }
  const ui::MessageResult answer = ui::engineUi().messageBox(
      mainWindow(), cp932Of(kNoCameraFolder), cp932Of(kCameraCaption), ui::MessageIcon::None,
      ui::MessageButtons::YesNo);
  if (answer == ui::MessageResult::Yes) host.PostCloseMainWindow();
}

}  // namespace

bool isActionSwitch(std::string_view word) {
  if (word.empty()) return false;
  if (word[0] == '-' || isCommandLineSwitch(word)) return true;
  return textEqualsNoCase(word, kSettingsSwitch) || textEqualsNoCase(word, kFolderWatchSwitch);
}

bool commandLineOpensFiles(const CommandLineInfo& info) {
  if (info.shellCommand == ShellCommand::kFileDde) return true;
  if (info.shellCommand != ShellCommand::kFileNew && info.shellCommand != ShellCommand::kFileOpen) return false;
  return std::any_of(info.arguments.begin(), info.arguments.end(),
                     [](const std::string& word) { return !word.empty() && !isActionSwitch(word); });
}

std::vector<std::string> commandLineFiles(const CommandLineInfo& info) {
  std::vector<std::string> files;
  const std::vector<std::string>& words = info.arguments;
  for (std::size_t i = 0; i < words.size(); ++i) {
    if (textEqualsNoCase(words[i], kSettingsSwitch)) {
      ++i;  // its file is a settings file
      continue;
    }
    if (words[i].empty() || isActionSwitch(words[i]) || words[i].find(kCameraMark) != std::string::npos) continue;
    files.push_back(absoluteOf(words[i]));
  }
  return files;
}

void RunCommandLineActions(OpenHost& host, const CommandLineInfo& info) {
  if (!commandLineOpensFiles(info)) {
    // Scan requests of the scanner layer do not come by the command line
    // here; the one other action is folder watching's start.
    if (textEqualsNoCase(info.rawCommandLine, kFolderWatchSwitch)) host.SetFolderWatchAutoStart();
    return;
  }
  host.ClearPendingPages();
  const std::vector<std::string>& words = info.arguments;
  // More than two words with the program's own name: several files.
  const int severalFiles = words.size() > 1 ? 1 : 0;
  for (std::size_t i = 0; i < words.size(); ++i) {
    const std::string& word = words[i];
    if (textEqualsNoCase(word, kSettingsSwitch) && i + 1 < words.size()) {
      loadSettingsWord(host, words[++i]);
      continue;
    }
    if (word.empty() || isActionSwitch(word)) continue;
    if (word.find(kCameraMark) != std::string::npos) {
      openCameraCard(host, word);
      return;
    }
    if (openFileByKind(host, OpenRoute::kCommandLine, absoluteOf(word), word, severalFiles, nullptr) == 1) return;
  }
}

}  // namespace quvel::app
