// The OCR document file commands (ocr_file_commands.h).

#include "app/document/ocr_file_commands.h"

#include <filesystem>

#include "app/core/folder_slots.h"
#include "app/core/page_selection.h"
#include "app/core/string_table.h"
#include "app/document/ocr_file.h"
#include "app/document/page_list.h"
#include "platform/base/cp932.h"

namespace quvel::app {
namespace {

constexpr const char* kOneBitKey = "1BitImageOcrFile";
constexpr const char* kSettingsSection = "Settings";
constexpr const char* kPageListFullTopic = "::/エラーメッセージ/msg_07.htm";

// Both dialogs start here; when the slot gives no folder they get an empty string.
std::string lastFolder() {
  std::string folder;
  if (!GetFolderSlot(kSlotTextFolder, folder)) folder.clear();
  return folder;
}

// The folder of `file` becomes the last folder of slot 1.
void rememberFolderOf(const std::string& file) {
  SetFolderSlot(kSlotTextFolder, std::filesystem::path(file).parent_path().string());
}

// The entries of the range the user chose selected in the block.
void markEntries(const COcrFileSaveDlg& dialog, std::uint16_t currentId) {
  // Only the "current" and "all" choices change the flags in the block; for a chosen range they
  // must stay as the dialog left them.
  switch (dialog.rangeChoice) {
    case COcrFileSaveDlg::kRangeCurrent:
      SelectPageEntry(dialog.entryCount, dialog.entries, currentId);
      break;
    case COcrFileSaveDlg::kRangeChosen:
      break;  // the chooser's flags
    default:
      SelectAllPageEntries(dialog.entryCount, dialog.entries);
  }
}

}  // namespace

bool OcrFileCommands::OnUpdateFileSaveOcr() {
  return host_.PageList().size() >= 1 && (frame_.HasImageView() || host_.HasTextView());
}

void OcrFileCommands::OnFileSaveOcr() {
  const CDrawListDlg& pages = host_.PageList();
  const std::string folder = lastFolder();
  GHandle raw = nullptr;
  const int count = pages.GetPageNameList(&raw);
  const UniqueGHandle block(raw);  // freed on every path
  COcrFileSaveDlg dialog;
  dialog.entryCount = static_cast<std::int16_t>(count);
  // The dialog only borrows the handle: `block` owns it and has to outlive the write below, which
  // reads the same entries.
  dialog.entries = block.get();
  dialog.curPageMark = pages.GetCurPageMark();
  dialog.hasImageView = frame_.HasImageView();
  dialog.rangeChoice = lastRange_;
  // A reference into the settings, so the assignment after the dialog changes the stored option
  // itself.
  int& monochrome = frame_.MainSettings().intOf(kSettingsSection, kOneBitKey);
  dialog.monochrome = monochrome;
  std::string path;
  // Leaving here on cancel keeps the last range, the monochrome option and the remembered folder
  // as they were, since all three are set further down.
  if (!dialogs_.runSaveDialog(dialog, folder, path)) return;

  host_.BackupWorkState();
  lastRange_ = dialog.rangeChoice;
  monochrome = dialog.monochrome;
  // Must come before the write, which takes just the entries whose selected flag is set.
  markEntries(dialog, static_cast<std::uint16_t>(pages.GetCurPageId()));
  COcrFile file(host_);
  (void)file.Write(path, dialog.entryCount, dialog.entries, 1);  // the writer reports its failures
  // Reached after a failed write too, so the next dialog starts in the folder the user picked
  // either way.
  rememberFolderOf(path);
  host_.BackupWorkState();
}

void OcrFileCommands::OnFileOpenOcr() {
  // Checked before the dialog opens, so the user does not choose files that could add no page.
  if (host_.PageList().size() >= static_cast<std::size_t>(kMaxPages)) {
    host_.ShowAlertWithHelp(loadString(kIdsPageListFull).value_or(std::string()),
                            utf8ToCp932(kPageListFullTopic, Unconvertible::Replace).value_or(""));
    return;
  }
  std::vector<std::string> paths;
  if (!dialogs_.runOpenDialog(lastFolder(), paths) || paths.empty()) return;
  // Set only after files were chosen; from here on there is no early return, so the mode is put
  // back to 0 below.
  frame_.SetRunMode(kRunModeOcrFileLoad);
  for (const std::string& path : paths) {
    COcrFile file(host_);
    // Breaks rather than returns, so that the run mode is still reset and the folder remembered.
    if (file.Load(path, 1) == kOcrLoadStopped) break;
  }
  frame_.SetRunMode(0);
  rememberFolderOf(paths.front());
}

}  // namespace quvel::app
