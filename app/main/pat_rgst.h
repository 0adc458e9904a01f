#pragma once
// CPatRgst, the character-pattern registration dialog (template 211,
// "文字パターン辞書登録") without its window: one character cut from the page
// image as a 64 x 64 pattern, its text corrected by the user (at most ten
// characters, 20 bytes), registered in the user's learning dictionary and
// the dictionary saved. In automatic mode (1) the given text is registered
// at once and the dialog stays only when that fails.
//
// The Qt dialog (ui/pat_rgst_dialog.h) shows this state and forwards the
// user's actions. Texts are CP932; messages go through the program's
// message boxes.

#include <optional>
#include <string>

#include "app/userpattern/pattern_records.h"
#include "platform/base/global_memory.h"
#include "platform/base/rect.h"
#include "platform/imageio/cpict_info.h"
#include "platform/ui/engine_ui.h"

namespace quvel::app {

class UserPatterns;

// A dictionary holds at most this many patterns.
inline constexpr int kUserPatternLimit = 5000;
// The text box takes 20 bytes, at most ten characters.
inline constexpr std::size_t kPatRgstTextBytes = 20;
inline constexpr int kPatRgstMaxChars = 10;

// The pattern of the inclusive rectangle `rect` of a 1-bit picture (set
// bit = ink in both): a rectangle of at most 64 x 64 pixels is copied
// unscaled into the top-left corner; a larger one is stretched onto the
// whole pattern, each pattern pixel inked when any pixel it covers is, so
// thin strokes survive. The rectangle is clipped to the picture; nullopt
// when nothing of it is left.
std::optional<PatternImage> patternFromPicture(const CPICT_INFO& picture, const Rect& rect);

// The same from a packed bitmap of any depth, reduced to one bit first;
// nullopt without a bitmap, for an empty rectangle or when the bitmap
// cannot be read.
std::optional<PatternImage> patternFromDib(GHandle dib, const Rect& rect);

// The number of characters of CP932 `text`: a lead byte and the byte
// after it count as one.
int cp932CharCount(const std::string& text);

// What the dialog asks of the program around it.
class PatRgstHost {
 public:
  virtual ~PatRgstHost();
  // The open dialog for another dictionary starting at `current` (UTF-8;
  // a new file allowed): the chosen path, nullopt when cancelled.
  virtual std::optional<std::string> chooseDictionary(const std::string& current) = 0;
  // The main window's status-bar dictionary pane shows the file in use.
  virtual void updateStatusDictionary() = 0;
};

class CPatRgst {
 public:
  static constexpr int kTemplateId = 211;
  enum : int { kIdPreview = 21700, kIdText = 21701, kIdPath = 21702, kIdChange = 21703, kIdCount = 1197 };
  enum : int { kModeInteractive = 0, kModeAutomatic = 1 };
  // Where the dialog stands after a step: still open, ended by a
  // registration, or ended as cancelled.
  enum class State { Open, Registered, Cancelled };

  // `driver`: the learning dictionary (null: none, the dialog cancels).
  // `owner`: the window of its message boxes.
  CPatRgst(UserPatterns* driver, PatRgstHost& host, ui::WindowRef owner);

  // The page image (packed bitmap, borrowed) and its size, the character's
  // rectangle on it and the proposed text, which also receives the text
  // registered. The pattern is made again at the next Init.
  void SetRegisterInfo(GHandle pageImage, int width, int height, const Rect& rect, std::string* text);
  void SetMode(int mode) { mode_ = mode; }
  int mode() const { return mode_; }

  // The dialog's opening: the pattern made, path and count read; in
  // automatic mode the text registered at once.
  State Init();

  // ---- What the window shows
  const std::optional<PatternImage>& pattern() const { return pattern_; }
  const std::string& text() const { return characters_; }
  const std::string& dictionaryPath() const { return path_; }
  int registeredCount() const { return count_; }
  std::string countText() const;
  bool okEnabled() const { return !characters_.empty(); }
  State state() const { return state_; }

  // ---- The user's actions
  // The text box's new text: at most 20 bytes kept, cut at a character
  // boundary.
  void SetText(const std::string& text);
  State Ok();
  State Cancel();
  // Button 21703: another dictionary chosen and loaded; a dictionary that
  // fails to load leaves the previous one in force.
  void ChangeDictionary();

 private:
  // Registers the characters and saves the dictionary.
  State registerAndSave();
  // Automatic mode: one character, a single byte widened to its double-byte form.
  State registerText();
  bool dictionaryFull() const;
  void readCount();
  void say(const std::string& text, std::uint16_t boxType) const;

  UserPatterns* driver_;
  PatRgstHost& host_;
  ui::WindowRef owner_;
  GHandle pageImage_ = nullptr;
  int width_ = 0;
  int height_ = 0;
  Rect rect_{};
  std::string* result_ = nullptr;
  std::optional<PatternImage> pattern_;
  int count_ = -1;
  int mode_ = kModeInteractive;
  std::string characters_;
  std::string path_;
  State state_ = State::Open;
};

}  // namespace quvel::app
