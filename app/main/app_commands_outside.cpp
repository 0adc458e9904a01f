// The application object's hand-offs to the desktop: a PDF file in the
// desktop's viewer, a printer chosen by its name.

#include <QPrinterInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>

#include <algorithm>
#include <filesystem>

#include "app/core/message_boxes.h"
#include "app/main/app_commands.h"
#include "app/main/sap_ocr_app.h"
#include "platform/base/cp932.h"

namespace quvel::app {
namespace {

constexpr const char* kViewerProgram = "xdg-open";
constexpr const char* kNoViewer =
    "Adobe Readerにアクセスできません。\nAdobe Readerがインストールされてない場合は、インストールしてください。";
constexpr const char* kViewerFailed =
    "PDFファイルを開けません。\nAdobe Readerがインストールされてない場合は、インストールしてください。";
constexpr const char* kNoPdfFile = "PDFファイルがありません。";

class QtLauncher final : public ProgramLauncher {
 public:
  std::string Find(const std::string& program) override {
    return QStandardPaths::findExecutable(QString::fromStdString(program)).toStdString();
  }
  // The viewer runs detached and is not waited for, so true means only that the process started,
  // not that it could show the file.
  bool Start(const std::string& program, const std::vector<std::string>& arguments) override {
    QStringList list;
    for (const std::string& a : arguments) list << QString::fromStdString(a);
    return QProcess::startDetached(QString::fromStdString(program), list);
  }
};

// Printer names are UTF-8: only ASCII letters differ by case.
bool sameIgnoringAsciiCase(std::string_view a, std::string_view b) {
  // Bytes from 0x80 up pass unchanged, so the parts of a multi-byte UTF-8 character must match
  // exactly; 'A' (65) becomes 97.
  auto lower = [](unsigned char c) { return c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c + 32) : c; };
  // The sizes are compared first because std::equal takes no end for `b` and would otherwise read
  // past a shorter one.
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [&](char x, char y) { return lower(x) == lower(y); });
}

std::vector<std::string> systemPrinterNames() {
  std::vector<std::string> names;
  for (const QString& name : QPrinterInfo::availablePrinterNames()) names.push_back(name.toStdString());
  return names;
}

}  // namespace

ProgramLauncher::~ProgramLauncher() = default;

ProgramLauncher& systemLauncher() {
  static QtLauncher launcher;
  return launcher;
}

// The file is tested before the viewer is looked up, so a missing file gives -1 even where there
// is no viewer. The error_code overload turns a failed file query into -1 instead of an exception.
int OpenPdfWithViewer(const std::string& path, ProgramLauncher& launcher) {
  std::error_code error;
  if (path.empty() || !std::filesystem::is_regular_file(path, error)) return -1;
  const std::string viewer = launcher.Find(kViewerProgram);
  if (viewer.empty()) return -3;
  // The path is one argument: nothing in it reaches a shell.
  return launcher.Start(viewer, {path}) ? 0 : -2;
}

// Uses the launcher set on the object, else the system's. Each failure code has its own warning,
// and the code is still returned after the box; success shows none.
int CSapOcrApp::OpenPdfInViewer(const std::string& path, int /*page*/) {
  const int result = OpenPdfWithViewer(path, launcher_ != nullptr ? *launcher_ : systemLauncher());
  const char* text = result == -1 ? kNoPdfFile : result == -2 ? kViewerFailed : result == -3 ? kNoViewer : nullptr;
  if (text != nullptr)
    showMessageBox(mainWindow(), utf8ToCp932(text).value_or(std::string()), kMbOk | kMbIconWarning);
  return result;
}

// The result is 0 with or without a match; without one the earlier printer stays. The first match
// wins and its listed spelling is stored: asking for "office" stores "Office" if that is the
// listed name.
int CSapOcrApp::SelectPrinterByName(const std::string& name) {
  const std::vector<std::string> names = printerNames_ ? printerNames_() : systemPrinterNames();
  for (const std::string& candidate : names) {
    if (sameIgnoringAsciiCase(candidate, name)) {
      printerName_ = candidate;
      return 0;
    }
  }
  return 0;
}

}  // namespace quvel::app
