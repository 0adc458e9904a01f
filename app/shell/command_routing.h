#pragma once
// How a command reaches the window that handles it. The frame's pre-filter
// takes 17002 (commit the image edits of the current page) and 17008 (store
// the current page state); every other command goes to the handlers
// registered for it, in the order frame, active MDI child, its view,
// application object, and then to each level's target. The paste-back
// mode's result lives here too.

#include <array>
#include <functional>
#include <map>
#include <utility>

namespace quvel::app::shell {

inline constexpr int kCmdCommitImageEdits = 17002;
inline constexpr int kCmdStorePageState = 17008;

// The levels a command passes, in order.
enum class CommandLevel { kFrame = 0, kChild = 1, kView = 2, kApplication = 3 };
inline constexpr int kCommandLevelCount = 4;

// A window or object that may handle commands.
class CommandTarget {
 public:
  virtual ~CommandTarget() = default;
  // False for a command it does not handle.
  virtual bool OnCommand(int command) = 0;
};

// What 17002 and 17008 ask of the frame and its image document.
class PageStatePort {
 public:
  virtual ~PageStatePort() = default;
  virtual bool AreaOrderMode() = 0;
  virtual void EndAreaOrderMode() = 0;
  virtual bool HasImageDocument() = 0;
  // The application opens an (empty) image document.
  virtual void OpenImageDocument() = 0;
  // The document's page information stored in the page list as the
  // current page's field state, and the field file saved.
  virtual void StoreFieldState() = 0;
  // The image frame in image-edit mode and the view's image edited.
  virtual bool ImageEdited() = 0;
  // The edited image laid out again, its ruled lines found again, stored
  // as the page image, its page-list item refreshed, the field file saved
  // and the view's edited flag cleared.
  virtual void CommitEditedImage() = 0;
  // The document's page information stored as the current page's image
  // (under a wait cursor).
  virtual void StorePageImage() = 0;
};

// The frame's pre-filter: true when `command` is 17002 or 17008 (handled).
bool preFilterCommand(PageStatePort& port, int command);

class CommandRouter {
 public:
  using Handler = std::function<void(int command)>;

  // `pageState`: the frame's (borrowed).
  explicit CommandRouter(PageStatePort& pageState) : pageState_(pageState) {}

  // `handler` takes `command` at `level`; a later registration replaces an
  // earlier one of the same level.
  void Register(CommandLevel level, int command, Handler handler);
  // The object a level falls back to (the active child or view changes as
  // windows activate); null for none.
  void SetTarget(CommandLevel level, CommandTarget* target);
  CommandTarget* Target(CommandLevel level) const { return targets_[static_cast<std::size_t>(level)]; }
  // Routes `command`; false when no level handled it.
  bool Route(int command);

 private:
  PageStatePort& pageState_;
  std::map<std::pair<int, int>, Handler> handlers_;  // (level, command)
  std::array<CommandTarget*, kCommandLevelCount> targets_{};
};

// The paste-back mode: another program waits until the user pastes the
// result back (1) or cancels (-1); 0 otherwise.
class PasteBack {
 public:
  // `changed` is told every new result (may be empty).
  explicit PasteBack(std::function<void(int)> changed = {}) : changed_(std::move(changed)) {}
  int Result() const { return result_; }
  void SetResult(int result);
  // 32929: pasted back.
  void OnPaste() { SetResult(1); }
  // 32929's state: while the normal acquisition menu is up or a text view
  // is active.
  static bool PasteEnabled(bool normalAcquisitionMenu, bool activeTextView) {
    return normalAcquisitionMenu || activeTextView;
  }

 private:
  int result_ = 0;
  std::function<void(int)> changed_;
};

// What 32933 asks of the program.
class PasteBackCancelPort {
 public:
  virtual ~PasteBackCancelPort() = default;
  virtual bool HasActiveTextView() = 0;
  // "読み込んだ画像、認識結果は破棄されます。戻りますか？" (OK/Cancel):
  // true for OK.
  virtual bool ConfirmDiscard() = 0;
  // Text-on-image and synchronised display ended, the loaded pages
  // discarded.
  virtual void DiscardPages() = 0;
};

// The question's text.
inline constexpr const char* kPasteBackDiscardQuestion = "読み込んだ画像、認識結果は破棄されます。戻りますか？";

// 32933: after the question (when a text view is active) the pages are
// discarded and the result becomes -1; Cancel leaves everything as it was.
void cancelPasteBack(PasteBack& pasteBack, PasteBackCancelPort& port);

}  // namespace quvel::app::shell
