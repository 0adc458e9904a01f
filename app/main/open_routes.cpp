// Opening a file by its kind (open_routes.h).

#include "app/main/open_routes.h"

#include "app/core/file_kind.h"
#include "app/core/message_boxes.h"
#include "app/core/message_format.h"
#include "app/core/string_table.h"
#include "platform/base/cp932.h"

namespace quvel::app {
namespace {

// Texts (UTF-8): "%s" is the file.
constexpr std::string_view kUnsupportedFile = "このファイルには対応していません。\n\n%s";
constexpr std::string_view kNotYetOpened = "%s\n\nこの種類のファイルを開く機能はまだ用意されていません。";

std::string cp932Of(std::string_view utf8) { return utf8ToCp932(utf8, Unconvertible::Replace).value_or(""); }

// `format` (UTF-8) with its "%s" filled with the UTF-8 `path`, in CP932.
std::string namingFile(std::string_view format, const std::string& path) {
  // Format and path are converted separately, so the filling works on CP932 text throughout.
  // Characters without a CP932 form are replaced in the message only; the path used for opening
  // stays UTF-8.
  const std::string text = cp932Of(format);
  return formatMessage(text, {cp932Of(path)});
}

void showStopMessage(const std::string& text) { showMessageBox(mainWindow(), text, kMbOk | kMbIconError); }

// Without the API the user gets a message and the result is 0. A result of 2 raises the help alert
// but is still returned, so the caller sees the opener's own value.
int openDocuWorks(OpenHost& host, const std::string& path, CProgShow* progress) {
  if (!host.IsXdwApiAvailable()) {
    showStopMessage(loadString(kIdsDocuWorksMissing).value_or(""));
    return 0;
  }
  const int result = host.OpenDocuWorksFile(path, progress);
  if (result == 2) host.ShowAlertWithHelp(docuWorksReadFailedText(path), std::string(kHelpTopicDocuWorks));
  return result;
}

}  // namespace

std::string docuWorksReadFailedText(const std::string& path) {
  return formatMessage(loadString(kIdsDocuWorksReadFailed).value_or(""), {cp932Of(path)});
}

// The order of the tests carries the route rule: the three kinds open to every route come first,
// then shell requests leave with 0, before the DocuWorks and unsupported-file branches can raise a
// message box. `path` goes to the openers, while `shown` appears only in the unsupported-file
// message.
int openFileByKind(OpenHost& host, OpenRoute route, const std::string& path, const std::string& shown,
                   int severalFiles, CProgShow* progress) {
  const int kind = GetFileKind(path);
  if (isImageFileKind(kind)) return host.LoadImageToView(path, severalFiles, progress);
  if (kind == kFileKindPdf) return host.OpenPdfFile(path, severalFiles, progress);
  if (kind == kFileKindOcrDocument) return host.LoadOcrFile(path);
  // A later start's requests open only what the program reads itself.
  if (route == OpenRoute::kShellRequest) return 0;
  if (kind == kFileKindDocuWorks) return openDocuWorks(host, path, progress);
  showStopMessage(namingFile(kUnsupportedFile, shown));
  return 0;
}

std::string notYetOpenedText(const std::string& path) { return namingFile(kNotYetOpened, path); }

}  // namespace quvel::app
