#pragma once
// The main frame's close: the sequence that ends the program, or refuses
// to. It keeps the work for the next start (the work-state file) or asks
// before the pages are dropped, deletes the temporary files of the working
// folder, ends the engine, saves the window's and the bars' state and every
// setting, and plays the exit sound. The window side of each step is the
// frame's (FrameClosePort); the application object's is FrameHost's.

#include <string>

namespace quvel::app {
struct Settings;
}

namespace quvel::app::shell {

class FrameHost;

// The question asked when pages are loaded and none is recognised (UTF-8).
inline constexpr const char* kPagesLoadedQuestion = "画像が読み込まれています。終了してよろしいですか？";
// Said when the settings could not be saved at the close (UTF-8), before
// the store's reason.
inline constexpr const char* kSettingsNotSavedMessage = "設定を保存できませんでした。";

// What the close asks of the window.
class FrameClosePort {
 public:
  virtual ~FrameClosePort() = default;
  virtual int GetRunMode() const = 0;
  virtual void LeaveFullScreenText() = 0;
  // The current page's state stored: the image document's page image into
  // the page list and the page's field file saved.
  virtual void StoreCurrentPageState() = 0;
  virtual int PageCount() const = 0;
  // At least one page has a recognition result.
  virtual bool AnyPageRecognised() const = 0;
  virtual void Repaint() = 0;
  // The engine's page state released and its dictionaries closed.
  virtual void EndEngine() = 0;
  // The window placement and the bars' state saved.
  virtual void SaveWindowState() = 0;
  // The attribute state reloaded from the default area attributes.
  virtual void ResetAttributeState() = 0;
  // Every setting saved; false with the reason (UTF-8) when that failed.
  virtual bool SaveSettings(std::string& reason) = 0;
};

// How a close came.
enum class CloseRequest {
  kProgram,     // the program closes the window
  kCloseBox,    // the user's close box or system menu
  kSessionEnd,  // the session ends (SIGTERM, SIGINT): nobody answers questions
};

class FrameCloser {
 public:
  // `workFolder`: the working folder (UTF-8) whose temporary files go.
  FrameCloser(FrameHost& host, FrameClosePort& frame, Settings& settings, std::string workFolder);

  // The close sequence; true when the window may now be destroyed, false
  // when the close was refused or cancelled, or came after the close had
  // already run (then nothing happens).
  bool Close(CloseRequest request);

  // The system menu's close item: cleared, the close box is refused.
  void EnableSystemMenu(bool enabled) { systemMenuEnabled_ = enabled; }
  bool SystemMenuEnabled() const { return systemMenuEnabled_; }
  // The working folder's work files were deleted by a close.
  bool CleanUpDone() const { return cleanUpDone_; }
  bool Closed() const { return closed_; }

 private:
  // Writes the work-state file for the next start; false only when its
  // name cannot be made.
  void KeepWorkState();
  // The question or the text document's own; false when the user refused.
  // At a session's end nothing is asked: nobody is there to answer, and a
  // refusal would keep the program from ending.
  bool AgreeToDropWork(CloseRequest request);
  void DeleteTemporaryFiles() const;

  FrameHost& host_;
  FrameClosePort& frame_;
  Settings& settings_;
  std::string workFolder_;
  bool systemMenuEnabled_ = true;
  bool cleanUpDone_ = false;
  bool closed_ = false;
};

// Deletes the regular files directly in `folder` whose names start with
// `prefix` and end with `suffix`, both compared ignoring ASCII case (the
// names the program gives its temporary files, whatever case they got);
// the number deleted.
int deleteFilesLike(const std::string& folder, const std::string& prefix, const std::string& suffix);

}  // namespace quvel::app::shell
