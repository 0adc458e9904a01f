// The automation object's output methods (automation.h): the current
// page's or every page's result saved, the replace list, the DocuWorks
// embedding; and the checks before a save (automation_output.h).

#include "app/main/automation_output.h"

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <string_view>

#include "app/core/message_boxes.h"
#include "app/document/text_document.h"
#include "app/main/automation.h"
#include "app/main/automation_frame.h"
#include "app/main/sap_ocr_app.h"
#include "platform/base/cp932.h"

namespace quvel::app {
namespace {

constexpr std::string_view kCannotCreate =
    "%sが作成できません\n"
    "Vistaの標準ユーザ権限ではこの場所への書込み権限がないのかも知れません\n"
    "書込み権限があるかを確認してください";
// The name pattern of the probe's own temporary file.
constexpr std::string_view kProbeName = ".quvel-probe-XXXXXX";

// `format` (UTF-8, one "%s") filled with `value`, as CP932.
std::string cp932Message(std::string_view format, std::string_view value) {
  std::string text(format);
  const std::size_t at = text.find("%s");
  if (at != std::string::npos) text.replace(at, 2, value);
  return utf8ToCp932(text, Unconvertible::Replace).value_or(std::string());
}

// The text document's replace list cannot be applied from here until the
// text view has one; until then ReplaceText reports failure.
bool applyActiveViewReplaceList(CSapOcrApp& /*app*/) { return false; }

}  // namespace

bool isPdfSaveFormat(int format) { return format == 5 || format == 11 || format == 15; }

bool canCreateFileBeside(const std::string& target) {
  std::filesystem::path folder = std::filesystem::path(target).parent_path();
  if (folder.empty()) folder = ".";
  std::string probe = (folder / kProbeName).string();
  const int fd = ::mkostemp(probe.data(), O_CLOEXEC);
  if (fd < 0) return false;
  ::close(fd);
  ::unlink(probe.c_str());
  return true;
}

short CApplication::OcrOutputFile(short format, const QString& file) {
  if (!CallerAllowed()) return -1;
  COcrTxDoc* doc = app_.GetTextDoc();
  if (doc == nullptr) return -1;
  AutomationFramePort* automation = FramePort();
  if (file.isEmpty()) {
    if (automation != nullptr) automation->BringToForeground();
    return doc->SaveRecognitionResult() != 0 ? 0 : -1;
  }
  const std::string path = file.toStdString();
  // A folder that takes no new file is named before the PDF writer starts;
  // shown whatever the message switch says.
  if (isPdfSaveFormat(format) && !canCreateFileBeside(path)) {
    (void)showMessageBox(mainWindow(), cp932Message(kCannotCreate, path), kMbOk);
    return -1;
  }
  return doc->SaveForAutomation(format, path, 0, showCancel_) != 0 ? 0 : -1;
}

bool CApplication::OcrOutputFileAll(short format, const QString& file) {
  // True means not saved.
  if (!CallerAllowed()) return true;
  COcrTxDoc* doc = app_.GetTextDoc();
  if (doc == nullptr || file.isEmpty()) return true;
  // DocuWorks (93), retried by the product on failure, has no form here:
  // its save fails at once.
  return doc->SaveForAutomation(format, file.toStdString(), 1, showCancel_) == 0;
}

short CApplication::ReplaceText() {
  if (!CallerAllowed() || app_.GetActiveTextView() == nullptr) return -1;
  return applyActiveViewReplaceList(app_) ? 0 : -1;
}

short CApplication::EmbedOcrTextIntoXDWDocument(const QString& /*file*/) {
  // DocuWorks has no form on this system: the client's file is neither
  // copied nor read.
  (void)CallerAllowed();
  return -1;
}

}  // namespace quvel::app
