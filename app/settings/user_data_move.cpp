// Moving the user data folder (user_data_move.h).

#include "app/settings/user_data_move.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <system_error>

#include "app/core/file_wrappers.h"
#include "app/core/folder_slots.h"
#include "app/core/message_boxes.h"
#include "app/core/path_names.h"
#include "app/core/profile_access.h"
#include "app/core/program_folders.h"
#include "app/core/version_strings.h"
#include "app/settings/dictionary_paths.h"
#include "app/settings/folder_copy.h"
#include "app/settings/work_folders.h"
#include "platform/base/cp932.h"
#include "platform/profile/profile_store.h"

namespace quvel::app {
namespace {

namespace fs = std::filesystem;

// The move's questions and messages (UTF-8).
constexpr std::string_view kAskChange =
    "作業フォルダを%sから%sに変更します。\n\rなお、元の作業用サブフォルダ、ファイルは新しいフォルダに移動します。";
constexpr std::string_view kAskOldMissing = "現在の作業フォルダが存在しません。続けますか";
constexpr std::string_view kCannotMakeRoot =
    "新しい作業フォルダを作成することができません。\r\nディスク容量、フォルダ作成権限があるかをを確認してください";
// Shown when the version folder or the working-folder tree cannot be made; the text above is for a
// path that is too long or a failed application-data folder.
constexpr std::string_view kCannotMakeFolder =
    "新しい作業フォルダを作成することができません。\r\nディスク容量、フォルダ作成権限があるかを確認してください";
constexpr std::string_view kWorkCopyFailed = "_作業フォルダのコピーに失敗しました";
constexpr std::string_view kFileCopyFailed = "ファイルのコピーに失敗しました";
constexpr std::string_view kDicCopyFailed = "解析辞書作業フォルダのコピーに失敗しました";
constexpr std::string_view kHtmlCopyFailed = "HTML作業フォルダのコピーに失敗しました";
constexpr std::string_view kProfileFailed = "レジストリの更新に失敗しました。";
constexpr std::string_view kInsideOld = "現在のフォルダの下位フォルダに作業フォルダを設定することはできません。";
constexpr std::string_view kContainsOld = "現在のフォルダを含むフォルダに作業フォルダを設定することはできません。";

// These five names are what the move looks for directly in the user data folder: three folders,
// then two loose files.
constexpr std::string_view kAppDataName = "_AppData_";
constexpr std::string_view kDicName = "Dic";
constexpr std::string_view kHtmlName = "HTML";
constexpr std::string_view kWatchLogName = "WFRCGLOG.TXT";
constexpr std::string_view kScannerFileName = "regparam.prm";

// For message text only: a character CP932 lacks is replaced. Paths that are stored go through
// utf8ToCp932 without Replace, see storeNewFolders.
std::string cp932Of(std::string_view utf8) { return utf8ToCp932(utf8, Unconvertible::Replace).value_or(""); }

// Only the message is converted here, so string values put into it must already be CP932.
int show(std::string_view message, std::uint16_t boxType, std::initializer_list<MessageArg> values = {}) {
  return showMessageBox(mainWindow(), formatMessage(cp932Of(message), values), boxType);
}

// Returns the id of the button pressed, to be compared with kIdOk or kIdYes.
int ask(std::string_view question, std::uint16_t buttons, std::initializer_list<MessageArg> values = {}) {
  return show(question, buttons | kMbIconQuestion, values);
}

// Shows a failure; the move's result 0.
int fail(std::string_view message) {
  show(message, kMbOk | kMbIconWarning);
  return 0;
}

// IsDirectoryPath answers -1 for a folder, not 1 or true.
bool isFolder(const std::string& path) { return IsDirectoryPath(path) == -1; }

// An absolute path without "." or ".." parts and without a trailing "/".
std::string normalFolder(const std::string& folder) {
  std::error_code error;
  // "/home/u/data/../new/" becomes "/home/u/new/" here and "/home/u/new" once the loop below has
  // cut the slash. The loop keeps a lone "/", which is the root itself.
  fs::path path = fs::path(folder).lexically_normal();
  if (path.is_relative()) path = fs::absolute(path, error).lexically_normal();
  std::string text = path.string();
  while (text.size() > 1 && text.back() == '/') text.pop_back();
  return text;
}

// kInside means the new folder lies below the old one, kContaining that it lies above it.
enum class Placement { kApart, kSame, kInside, kContaining };

// Where the new folder lies against the old one, links resolved.
Placement placementOf(const std::string& newFolder, const std::string& oldFolder) {
  auto resolved = [](const std::string& folder) {
    std::error_code error;
    // weakly_canonical resolves the part of the path that exists and keeps the rest, so a new
    // folder that has not been made yet can be compared too. On an error the path is compared as
    // written.
    fs::path path = fs::weakly_canonical(folder, error);
    return error ? fs::path(folder) : path;
  };
  const fs::path newPath = resolved(newFolder);
  const fs::path oldPath = resolved(oldFolder);
  std::error_code error;
  // equivalent compares the folders themselves, which catches one folder reached by two different
  // paths. It gives false when it cannot compare them, and the path tests below then decide.
  if (newPath == oldPath || fs::equivalent(newFolder, oldFolder, error)) return Placement::kSame;
  auto startsWith = [](const fs::path& path, const fs::path& head) {
    // Compares whole path elements, not characters: "/a/data/x" starts with "/a/data", but
    // "/a/data2" does not, because "data2" differs from "data".
    return std::mismatch(head.begin(), head.end(), path.begin(), path.end()).first == head.end();
  };
  if (startsWith(newPath, oldPath)) return Placement::kInside;
  if (startsWith(oldPath, newPath)) return Placement::kContaining;
  return Placement::kApart;
}

// The folders of one move.
struct MovePaths {
  // Both folders are stored as normalFolder returns them, and the other paths are joined from
  // them. ChangeUserDataFolder fills everything in before the first check, and the steps only read
  // it.
  std::string oldFolder;
  std::string newFolder;
  std::string oldAppData;  // <old>/_AppData_
  std::string newAppData;
  std::string newWork;     // <new>/_AppData_/15.0/Temp or Temp2
};

// The wait cursor for one scope.
class WaitCursor {
 public:
  explicit WaitCursor(UserDataMovePeers& peers) : peers_(peers) { peers_.beginWaitCursor(); }
  ~WaitCursor() { peers_.endWaitCursor(); }
  // A copy would call endWaitCursor a second time for one beginWaitCursor.
  WaitCursor(const WaitCursor&) = delete;
  WaitCursor& operator=(const WaitCursor&) = delete;

 private:
  UserDataMovePeers& peers_;
};

// The refusals and the two questions: true to go on.
bool approveMove(const MovePaths& paths) {
  switch (placementOf(paths.newFolder, paths.oldFolder)) {
    case Placement::kSame: return false;  // nothing to move
    // fail shows the message and returns 0, so `fail(...) != 0` is false. The same form is used in
    // the steps below to report and stop in one statement.
    case Placement::kInside: return fail(kInsideOld) != 0;
    case Placement::kContaining: return fail(kContainsOld) != 0;
    case Placement::kApart: break;
  }
  const std::string oldText = cp932Of(paths.oldFolder);
  const std::string newText = cp932Of(paths.newFolder);
  // The values fill the two %s in order, old folder first.
  if (ask(kAskChange, kMbOkCancel, {oldText, newText}) != kIdOk) return false;
  // The second question comes only when the old folder is missing; there the user may still go on
  // and have the new folder set up.
  if (!isFolder(paths.oldFolder) && ask(kAskOldMissing, kMbYesNo) != kIdYes) return false;
  return true;
}

// The new application-data folder and its version folder.
bool makeNewAppData(const MovePaths& paths) {
  // newWork is the longest folder path of the move made up to the working folder, so checking it
  // first refuses a path that is too long before anything is created.
  if (paths.newWork.size() >= kMaxPathBytes) return fail(kCannotMakeRoot) != 0;
  std::error_code error;
  // create_directories returns false for a folder that already exists, so the isFolder test is
  // needed to accept one.
  if (!isFolder(paths.newAppData) && !fs::create_directories(paths.newAppData, error)) {
    return fail(kCannotMakeRoot) != 0;
  }
  const std::string version = joinPath(paths.newAppData, kProductVersion);
  if (!isFolder(version) && !fs::create_directory(version, error)) return fail(kCannotMakeFolder) != 0;
  return true;
}

// One file of the user data folder, copied over its namesake in the new
// folder. An absent file has nothing to copy.
bool copyLooseFile(const MovePaths& paths, std::string_view name) {
  const std::string source = joinPath(paths.oldFolder, name);
  // A user who never had a watch log or scanner file must still be able to move, so absence counts
  // as success.
  if (!FileExists(source)) return true;
  const int error = copyFileReplacing(source, joinPath(paths.newFolder, name));
  if (error != 0) showCopyError(source, error);
  return error == 0;
}

// Every copy of the move; false at the first failure, after its messages.
bool copyUserData(const MovePaths& paths) {
  int counter = 0;
  if (CopySubFolder(paths.oldAppData, paths.newAppData, std::string(kProductVersion), counter) != kCopyDone) {
    return fail(kWorkCopyFailed) != 0;
  }
  // The second file is not tried once the first has failed. The user then sees two messages: the
  // copy error naming the file, and the general one.
  if (!copyLooseFile(paths, kWatchLogName) || !copyLooseFile(paths, kScannerFileName)) {
    return fail(kFileCopyFailed) != 0;
  }
  if (CopyFolderTree(paths.newAppData, paths.oldAppData, true, counter) != kCopyDone) {
    return fail(kFileCopyFailed) != 0;
  }
  if (CopySubFolder(paths.oldFolder, paths.newFolder, std::string(kDicName), counter) != kCopyDone) {
    return fail(kDicCopyFailed) != 0;
  }
  if (CopySubFolder(paths.oldFolder, paths.newFolder, std::string(kHtmlName), counter) != kCopyDone) {
    return fail(kHtmlCopyFailed) != 0;
  }
  return true;
}

// The user data folder and the HTML editor's folder in the profile, in one
// commit.
bool storeNewFolders(const MovePaths& paths) {
  const std::optional<std::string> folder = utf8ToCp932(paths.newFolder);
  const std::optional<std::string> html = utf8ToCp932(joinPath(paths.newFolder, kHtmlName));
  // A folder name that CP932 cannot hold is refused before the batch is opened, as a stored path
  // with replaced characters would name a different folder.
  if (!folder || !html) return false;
  profile::ProfileStore& store = programProfile();
  profile::ProfileBatch batch(store);
  const bool written =
      store.writeString("FolderPath", "UserDataFolder", *folder) && store.writeString("HtmlEditor", "DIR_NAME", *html);
  return batch.commit() && written;
}

void trashWhenPresent(const std::string& path) {
  // The result is not looked at: the new copies are already in use by then, so an old file that
  // stays behind does not fail the move.
  if (FileExists(path)) MoveToRecycleBin(path);
}

// After the profile changed: the program points into the new folder and
// the old copies go to the trash.
void finishMove(const MovePaths& paths, Settings& settings, UserDataMovePeers& peers) {
  SetFolderSlot(kSlotWorkFolder, paths.newWork);
  peers.watchLogMoved(joinPath(paths.newFolder, kWatchLogName));
  // Comes before the old parameter file is trashed, so that file is still in place while the new
  // one is installed.
  peers.installScannerParameters(paths.newFolder);
  trashWhenPresent(joinPath(paths.oldFolder, kScannerFileName));
  // Gets no folder from here, so it has to come after the profile was changed.
  SetDictionaryPaths(settings);
  settings.textOf("Settings", "CharspecFile") = joinPath(joinPath(paths.newFolder, kDicName), "DefCharSpec.csp");
  trashWhenPresent(joinPath(paths.oldFolder, kDicName));
  trashWhenPresent(joinPath(paths.oldFolder, kHtmlName));
  trashWhenPresent(joinPath(paths.oldAppData, kProductVersion));
  trashWhenPresent(joinPath(paths.oldFolder, kWatchLogName));
  std::error_code error;
  // Goes only when nothing is left in it; the folder of another program version keeps it in place.
  // is_empty gives false on an error, which also keeps it.
  if (isFolder(paths.oldAppData) && fs::is_empty(paths.oldAppData, error)) MoveToRecycleBin(paths.oldAppData);
  // Last, so that the dictionary is reopened only after the paths in `settings` were changed.
  peers.reopenUserPatterns();
}

}  // namespace

// Runs in a fixed order: work out the paths, ask, make the folders, copy, make the working-folder
// tree, store the profile, then finish. Each step before the profile is stored can stop the move
// with 0 while the old folder is still the one in use. finishMove, which trashes the old data, is
// reached only when all of them succeeded.
int ChangeUserDataFolder(const std::string& newFolder, Settings& settings, UserDataMovePeers& peers) {
  MovePaths paths;
  if (newFolder.empty() || !GetUserDataFolder(paths.oldFolder)) return 0;
  paths.oldFolder = normalFolder(paths.oldFolder);
  paths.newFolder = normalFolder(newFolder);
  paths.oldAppData = joinPath(paths.oldFolder, kAppDataName);
  paths.newAppData = joinPath(paths.newFolder, kAppDataName);
  // For a new folder "/home/u/new" and version 15.0 this gives "/home/u/new/_AppData_/15.0/Temp",
  // or ".../Temp2" after an automation start.
  paths.newWork = joinPath(joinPath(paths.newAppData, kProductVersion), workFolderName(peers.startedForAutomation()));
  if (!approveMove(paths) || !makeNewAppData(paths)) return 0;
  // Created after the questions, so the wait cursor does not cover them. It must be a named
  // object: an unnamed one would end the cursor at once instead of on return.
  const WaitCursor waitCursor(peers);
  if (!copyUserData(paths)) return 0;
  // The working folder the start-up would make there, before anything of
  // the program changes.
  if (!makeWorkFolderTree(paths.newWork)) return fail(kCannotMakeFolder);
  // The last step that can fail; the copies in the new folder stay there, and the old folder has
  // not been touched by finishMove.
  if (!storeNewFolders(paths)) return fail(kProfileFailed);
  finishMove(paths, settings, peers);
  return 1;
}

}  // namespace quvel::app
