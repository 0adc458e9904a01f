#pragma once
// The routes by which files reach the running program from outside: its
// command line, the shell requests of later starts, and the recent-file
// list. Each decides the opener by the file's kind (file_kind.h) and hands
// the file to the main frame's openers through OpenHost, which the
// application object fills in and tests fake.

#include <string>
#include <string_view>
#include <vector>

namespace quvel::app {

class CProgShow;

// What the routes ask of the program. Texts of messages are CP932; paths
// are UTF-8.
class OpenHost {
 public:
  virtual ~OpenHost() = default;

  // ---- The main frame's openers; a result of 1 stops a walk over files.
  // Empties the main frame's list of pending page numbers.
  virtual void ClearPendingPages() = 0;
  // `severalFiles`: 1 when the command line names more than one word.
  virtual int LoadImageToView(const std::string& path, int severalFiles, CProgShow* progress) = 0;
  virtual int OpenPdfFile(const std::string& path, int severalFiles, CProgShow* progress) = 0;
  // COcrFile::Load: its kOcrLoad* result.
  virtual int LoadOcrFile(const std::string& path) = 0;
  // DocuWorks documents: 2 when the document cannot be read.
  virtual bool IsXdwApiAvailable() = 0;
  virtual int OpenDocuWorksFile(const std::string& path, CProgShow* progress) = 0;
  // A warning box with a help topic.
  virtual void ShowAlertWithHelp(const std::string& text, const std::string& helpTopic) = 0;

  // ---- The command line
  // Loads the recognition-settings file `name` of the program folder, or
  // the one at `path`.
  virtual void LoadSettingsFile(const std::string& name) = 0;
  virtual void LoadSettingsFileFromPath(const std::string& path) = 0;
  // The camera-card import from the card mounted at `root` (with a "DCIM"
  // folder).
  virtual void ImportCameraCard(const std::string& root) = 0;
  // Asks the main window to close.
  virtual void PostCloseMainWindow() = 0;
  virtual void SetFolderWatchAutoStart() = 0;

  // ---- Shell requests
  // 0 while idle, else the operation the main frame runs.
  virtual int GetRunMode() = 0;
  virtual bool StartupFinished() = 0;
  // Shows the main window (restored when minimised), raises and updates it.
  virtual void ShowForRequest() = 0;
};

// Which route opens a file.
enum class OpenRoute {
  kCommandLine,   // every kind; unsupported files are reported
  kShellRequest,  // images, PDF and OCR documents; other kinds are ignored
  kRecentFile,    // as the command line
};

// Opens `path` by its kind through `host`; `shown` is the text the
// unsupported-file message names (the argument as given). The opener's
// result; 0 for a file nothing opened.
int openFileByKind(OpenHost& host, OpenRoute route, const std::string& path, const std::string& shown,
                   int severalFiles, CProgShow* progress);

// Help topics of the messages with a help button.
inline constexpr std::string_view kHelpTopicDocuWorks = "::/エラーメッセージ/msg_11.htm";

// The message of an opener that the program does not have yet (images and
// PDF files until the main window opens them), naming the file `path`
// (CP932).
std::string notYetOpenedText(const std::string& path);

// The text of message 1317 for the DocuWorks file `path` (CP932).
std::string docuWorksReadFailedText(const std::string& path);

}  // namespace quvel::app
