#pragma once
// What the main frame asks of the application object that makes it: the
// start-up trace, the profile, how the program was started, the settings'
// peers (the sounds), the work-state file and the work files, the recent
// files, the text document's questions, the exit sound and the shared
// recognition-area state. The program's application object implements it
// (app/main); tests fake it.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quvel::profile {
class ProfileStore;
}

namespace quvel::app {
class CRecognize;
class UserPatterns;
class OcrFileHost;
class SettingsPeers;
struct RecgAreaShared;
}

namespace quvel::app::shell {

class FrameHost {
 public:
  virtual ~FrameHost() = default;

  // ---- Start-up
  // One line of the start-up trace (UTF-8).
  virtual void TraceLine(std::string_view text) = 0;
  virtual profile::ProfileStore& Profile() = 0;
  // Started for automation (no user at the window).
  virtual bool IsAutomated() const = 0;
  virtual bool UserIsAdministrator() const = 0;
  // The splash switch of the command line.
  virtual bool SplashEnabled() const = 0;
  // What the settings' load hands on and their save asks.
  virtual SettingsPeers& Peers() = 0;
  // 0 off, 1 Western languages, 2 Asian languages.
  virtual int MultiLanguageMode() const = 0;
  // The Asian engine's language: 1 simplified Chinese, 2 traditional
  // Chinese, 3 Korean.
  virtual int AsianLanguage() const = 0;
  // The recognition-area state every image view shares (current attributes
  // and selected area); the application object owns it.
  virtual RecgAreaShared& RecgAreas() = 0;
  // The multi-language engine's output option ("出力先"): 0 while the
  // program lays the pages out with its own engine first.
  virtual int MultiLanguageOutput() const { return 0; }
  // The application's recognition driver, which starts the engine.
  virtual CRecognize& Recognizer() = 0;
  // The user-pattern file the driver loaded; null while there is none
  // (tests, the program before its host is given).
  virtual UserPatterns* UserPatternDriver() { return nullptr; }

  // ---- Work state and files
  // Writes the work-state file `path` (UTF-8): 1 written, 0 failed after
  // a message.
  virtual int WriteWorkState(const std::string& path) = 0;
  // Rewrites the crash backup when the recovery mode is on.
  virtual int BackupWorkState() = 0;
  // Deletes the working folder's work files.
  virtual void DeleteWorkFiles() = 0;
  virtual void AddToRecentFileList(const std::string& path) = 0;
  virtual void SaveRecentFileList() = 0;
  // The recent files' entries of the File menu, newest first: command id
  // and text (UTF-8); opening one by its command.
  virtual std::vector<std::pair<int, std::string>> RecentFileMenu() = 0;
  virtual void OpenRecentFile(int command) = 0;
  // What the OCR document file's commands ask of the program (its dialogs,
  // the disk check and the alerts with help the image document uses too).
  virtual OcrFileHost& OcrHost() = 0;
  // The help file the alerts' topics are in (UTF-8); empty when unknown.
  virtual std::string HelpFile() const = 0;

  // ---- The text document, when one exists
  virtual bool HasTextDocument() = 0;
  // The text view stores the text of its page.
  virtual void SaveTextViewPage() = 0;
  // The document's save question: false when the user refused to close.
  virtual bool SaveTextDocumentIfModified() = 0;
  virtual void ClearTextDocumentModified() = 0;

  // ---- Closing
  // Ends the multi-language engine's mode for closing.
  virtual void EndMultiLangMode() = 0;
  // Plays the program-exit sound to its end.
  virtual void PlayExitSound() = 0;

  // ---- Requests of other programs
  // The application's command handler (an open request of a file).
  virtual void OnDDECommand(const std::string& /*command*/) {}
};

}  // namespace quvel::app::shell
