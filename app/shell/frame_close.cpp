// The main frame's close sequence (frame_close.h).

#include "app/shell/frame_close.h"

#include <filesystem>
#include <string_view>
#include <system_error>

#include "app/core/message_boxes.h"
#include "app/core/work_paths.h"
#include "app/core/folder_slots.h"
#include "app/settings/settings_values.h"
#include "app/shell/frame_host.h"
#include "platform/base/cp932.h"

namespace quvel::app::shell {
namespace {

// The temporary files a session leaves in the working folder: printed and
// handed-off PDF files, the transfer's call file, and the spreadsheets a
// transfer to a spreadsheet program writes (which nothing else removes).
struct TemporaryName {
  const char* prefix;
  const char* suffix;
};
constexpr TemporaryName kTemporaryFiles[] = {
    {"Quv", ".TMP"}, {"Quv", ".pdf"}, {"trn_call.txt", ""}, {"Quv", ".xls"}, {"Quv", ".xlsx"},
};

char lowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool equalIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (lowerAscii(a[i]) != lowerAscii(b[i])) return false;
  }
  return true;
}

int showUtf8(const std::string& utf8, std::uint16_t type) {
  return showMessageBox(mainWindow(), utf8ToCp932(utf8, Unconvertible::Replace).value_or(""), type);
}

}  // namespace

int deleteFilesLike(const std::string& folder, const std::string& prefix, const std::string& suffix) {
  namespace fs = std::filesystem;
  std::error_code error;
  fs::directory_iterator it(fs::path(folder), error);
  if (error) return 0;
  int deleted = 0;
  for (const fs::directory_entry& entry : it) {
    if (!entry.is_regular_file(error) || entry.is_symlink(error)) continue;
    const std::string name = entry.path().filename().string();
    if (name.size() < prefix.size() + suffix.size()) continue;
    const bool exact = suffix.empty();
    if (exact ? !equalIgnoringCase(name, prefix)
              : !equalIgnoringCase(std::string_view(name).substr(0, prefix.size()), prefix) ||
                    !equalIgnoringCase(std::string_view(name).substr(name.size() - suffix.size()), suffix)) {
      continue;
    }
    if (fs::remove(entry.path(), error)) ++deleted;
  }
  return deleted;
}

FrameCloser::FrameCloser(FrameHost& host, FrameClosePort& frame, Settings& settings, std::string workFolder)
    : host_(host), frame_(frame), settings_(settings), workFolder_(std::move(workFolder)) {}

bool FrameCloser::Close(CloseRequest request) {
  if (closed_ || cleanUpDone_) return false;
  // A user's close while the close item is off, or of a window an
  // automation client drives, is refused.
  if (request == CloseRequest::kCloseBox && (!systemMenuEnabled_ || host_.IsAutomated())) return false;
  // Closing waits while anything runs, without a word.
  if (frame_.GetRunMode() != 0) return false;
  frame_.LeaveFullScreenText();
  if (!host_.IsAutomated() && settings_.intOf("Settings", "作業ﾌｧｲﾙの保存") != 0) {
    KeepWorkState();
  } else {
    if (!AgreeToDropWork(request)) return false;
    frame_.Repaint();
    cleanUpDone_ = true;
    host_.DeleteWorkFiles();
  }
  DeleteTemporaryFiles();
  host_.EndMultiLangMode();
  frame_.EndEngine();
  if (!host_.IsAutomated()) {
    frame_.SaveWindowState();
    host_.SaveRecentFileList();
  }
  frame_.ResetAttributeState();
  // The stored PDF passwords go with the save while PdfPasswordClear is on.
  if (std::string reason; !frame_.SaveSettings(reason)) {
    showUtf8(std::string(kSettingsNotSavedMessage) + "\n" + reason, kMbOk | kMbIconError);
  }
  host_.PlayExitSound();
  closed_ = true;
  return true;
}

void FrameCloser::KeepWorkState() {
  std::string path = settings_.textOf("FilePath", "WorkBufFile");
  if (!MakeWorkFilePath(path, kMaxPathBytes)) return;
  frame_.StoreCurrentPageState();
  if (host_.HasTextDocument()) host_.SaveTextViewPage();
  host_.WriteWorkState(path);
  if (host_.HasTextDocument()) host_.ClearTextDocumentModified();
}

bool FrameCloser::AgreeToDropWork(CloseRequest request) {
  if (request == CloseRequest::kSessionEnd) return true;
  if (frame_.PageCount() >= 1 && !frame_.AnyPageRecognised()) {
    return showUtf8(kPagesLoadedQuestion, kMbOkCancel | kMbIconQuestion) == kIdOk;
  }
  return !host_.HasTextDocument() || host_.SaveTextDocumentIfModified();
}

void FrameCloser::DeleteTemporaryFiles() const {
  if (workFolder_.empty()) return;
  for (const TemporaryName& name : kTemporaryFiles) deleteFilesLike(workFolder_, name.prefix, name.suffix);
}

}  // namespace quvel::app::shell
