// The application object's work state (work_state.h).

#include "app/main/work_state.h"

#include <unistd.h>

#include <filesystem>
#include <vector>

#include "app/core/folder_slots.h"
#include "app/core/message_boxes.h"
#include "app/core/work_paths.h"
#include "app/document/page_list.h"
#include "app/document/text_document.h"
#include "app/main/work_files.h"
#include "platform/base/cp932.h"
#include "platform/base/pending_file.h"
#include "platform/base/regular_file.h"

namespace quvel::app {
namespace {

// Saves the current work to a file, rebuilds it from one, and handles the crash backup and the
// working folder, reaching the program through the host. Writing captures the text and display
// state around the page list and replaces the target in one commit. Restoring parses the whole
// file before it changes anything, then goes in a fixed order: page list, text document, image
// document, windows, linked displays, since the later steps need what the earlier ones made.
// Backup, recovery offer and backup deletion share the path from BackupFilePath.
std::string cp932Of(std::string_view utf8) {
  return utf8ToCp932(utf8, Unconvertible::Replace).value_or(std::string());
}

// The message 51482 (or 1304) with the path on a line of its own: a path
// is never cut.
void showWithPath(StringId id, const std::string& path) {
  // A string that cannot be loaded becomes empty, so the box still names the path.
  const std::string text = loadString(id).value_or(std::string()) + "\n" + cp932Of(path);
  showMessageBox(mainWindow(), text, kMbOk | kMbIconError);
}

// The main window's wait box for as long as the object lives.
class WaitBox {
 public:
  // Events are pumped once here so that the box can be drawn before the work that follows holds
  // the thread.
  WaitBox(WorkStateHost& host, const char* title) : host_(host) {
    host_.SetWaitCursor(true);
    host_.OpenWaitMessage(cp932Of(title));
    host_.PumpMessages();
  }
  // Runs on the early returns of a restore too, so neither the box nor the wait cursor is left
  // behind.
  ~WaitBox() {
    host_.CloseWaitMessage();
    host_.SetWaitCursor(false);
  }
  WaitBox(const WaitBox&) = delete;
  WaitBox& operator=(const WaitBox&) = delete;

 private:
  WorkStateHost& host_;
};

bool isAsianLanguage(int command) {
  return command == kCmdLanguageSimplifiedChinese || command == kCmdLanguageTraditionalChinese ||
         command == kCmdLanguageKorean;
}

}  // namespace

WorkStateHost::~WorkStateHost() = default;

std::optional<std::string> WorkStateKeeper::BackupFilePath() {
  std::string path = kCrashBackupFileName;
  // The bare file name goes in and the full path comes back in the same string.
  if (!MakeWorkFilePath(path, kMaxPathBytes)) return std::nullopt;
  return path;
}

int WorkStateKeeper::WriteWorkState(const std::string& path) {
  PendingFile file;
  if (!file.open(path)) {
    ShowFormattedMessage(mainWindow(), kMbOk | kMbIconError, kIdsCannotCreateFile, {cp932Of(path)});
    return 0;
  }
  CDrawListDlg& pages = host_.PageList();
  // The chain stops at the first failure, so commit is reached only with all parts appended. It is
  // given the size the layout predicts: 66 + 580 * 2 = 1226 bytes for two pages.
  const bool written = writeWorkStateFile(file, host_.CaptureTextState(), pages, host_.CaptureDisplayState()) &&
                       file.commit(workStateFileSize(pages.size()));
  if (!written) {
    showWithPath(kIdsCannotWriteFile, path);
    return 0;
  }
  return 1;
}

int WorkStateKeeper::RestoreWorkState(const std::string& path) {
  // One byte more than the largest file, so that a longer one is seen.
  const std::size_t limit = workStateFileSize(kMaxPages) + 1;
  std::vector<std::uint8_t> bytes;
  if (readRegularFile(path, limit, bytes) != RegularFileError::kNone) return 0;
  const std::optional<WorkStateContents> contents = parseWorkStateFile(bytes);
  if (!contents) return 0;
  // Opened after the checks, so a rejected file shows no box; it stays until restoreContents has
  // returned.
  const WaitBox wait(host_, kRestoreWaitTitle);
  return restoreContents(*contents);
}

int WorkStateKeeper::restoreContents(const WorkStateContents& contents) {
  CDrawListDlg& pages = host_.PageList();
  // The result is the current page's id, 0 for no current page and negative for a bad block.
  const int current = pages.ReadPageList(contents.pageList);
  if (current < 0) return 0;  // checked before: cannot happen
  host_.RefreshPageListBar();
  if (isAsianLanguage(host_.SelectedAsianLanguageCommand())) host_.SetEngineKind(kEngineKindAsian);

  const WorkTextState& text = contents.text;
  // A count of 0 also stands for work saved without a text view; no text document is made then.
  const bool textOpened = text.pageCount >= 1;
  if (textOpened) {
    COcrTxDoc* doc = host_.OpenNewTextDocument();
    if (doc == nullptr) return 0;
    (void)doc->RestorePageText(text.pageCount, text.currentPage);
    // Set after the pages are restored, so that the stored flag has the last word.
    doc->SetModifiedFlag(text.modified != 0);
  }

  bool pageShown = false;
  if (current > 0) {
    if (!host_.OpenNewImageDocument()) return 0;
    // A page that cannot be activated does not end the restore: the windows are still placed, but
    // the layout image and the linked displays are left out.
    pageShown = host_.ActivatePage(current);
    if (pageShown) {
      host_.SetRestoredLayoutImage(pages.GetPageImageMode(current), pages.GetPageImageParamA(current),
                                   pages.GetPageImageParamB(current));
    }
  }

  const WorkDisplayState& display = contents.display;
  restoreWindows(display);
  // The linked displays need a current page. They are switched on by their
  // own commands, which set the application object's modes: text on image
  // is a switch that would turn off again if its flag were set first.
  if (pageShown) {
    if (textOpened) host_.PrepareRestoredTextView();
    if (display.syncMode == 1) host_.OnTileSideBySide();
    if (display.syncMode == 2) host_.OnTileStacked();
    if (display.textOnImage == 1 && !host_.TextOnImage()) host_.OnShowTextOnImage();
  }
  return 1;
}

// Places the windows that exist. The image window is raised when it is shown and the text window
// is hidden or missing; with both shown the stacking is left alone. Zooming comes last, once the
// view has its new client size.
void WorkStateKeeper::restoreWindows(const WorkDisplayState& display) {
  host_.SetTextDisplayColour(display.textColour);
  bool textShown = false;
  if (host_.HasTextView()) {
    host_.PlaceTextWindow(display.text);
    textShown = display.text.visible != 0;
  }
  bool imageShown = false;
  if (host_.HasImageView()) {
    host_.PlaceImageWindow(display.image);
    imageShown = display.image.visible != 0;
  }
  if (!textShown && imageShown) host_.RaiseImageWindow();
  if (host_.HasImageView()) host_.ZoomImageView(display.zoom);
}

int WorkStateKeeper::BackupWorkState() {
  if (host_.Automated() || !host_.RecoveryModeEnabled()) return 0;
  const std::optional<std::string> path = BackupFilePath();
  if (!path) return 0;
  const int written = WriteWorkState(*path);
  // The settings are saved even when the backup could not be written; the result tells of the
  // backup alone.
  host_.SaveAllSettings();
  return written;
}

int WorkStateKeeper::OfferRecovery() {
  const std::optional<std::string> path = BackupFilePath();
  std::error_code error;
  // Looks at the entry itself, so a link counts as a backup even if its target is gone. An error
  // while looking counts as no backup and does not throw.
  if (!path || !std::filesystem::exists(std::filesystem::symlink_status(*path, error))) return 0;
  // Asked every time: the backup is the only copy of the last work.
  const int answer = ShowFormattedMessage(mainWindow(), kMbOkCancel | kMbIconQuestion, kIdsRecoveryQuestion);
  if (answer == kIdOk) {
    if (RestoreWorkState(*path) == 0) showWithPath(kIdsRecoveryFailed, *path);
  } else {
    // The backup lies in this folder and goes with the other files, so the question does not come
    // back at the next start.
    DeleteWorkFiles();
  }
  return 1;
}

void WorkStateKeeper::DeleteWorkFiles() {
  std::string folder;
  if (!GetFolderSlot(kSlotWorkFolder, folder)) return;
  host_.SetWaitCursor(true);
  const bool mayShowBox = !host_.Automated();
  const std::int64_t start = host_.NowMs();
  bool boxShown = false;
  (void)emptyWorkFolder(folder, [&] {
    // The time is looked at after a deletion, so the box opens with the first file finished more
    // than 1500 ms after the start: not at 1500, but at 1501. boxShown keeps it to one box and
    // tells the code below whether there is one to close.
    if (mayShowBox && !boxShown && host_.NowMs() - start > kDeleteWaitDelayMs) {
      host_.OpenWaitMessage(cp932Of(kDeleteWaitTitle));
      boxShown = true;
    }
    host_.PumpMessages();
  });
  if (boxShown) host_.CloseWaitMessage();
  host_.SetWaitCursor(false);
}

int WorkStateKeeper::DeleteBackupFile() {
  const std::optional<std::string> path = BackupFilePath();
  // A backup that was not there gives 0, just like one that could not be deleted.
  return path && ::unlink(path->c_str()) == 0 ? 1 : 0;
}

}  // namespace quvel::app
