#pragma once
// The main window's status bar without its widget: the message pane, the
// pane that shows the page number or the image resolution, and the pane
// that names the learning dictionary. Texts and tips are CP932.

#include <string>
#include <string_view>

namespace quvel::app::shell {

// Pane ids.
inline constexpr int kPanePage = 51680;        // page number or resolution
inline constexpr int kPaneDictionary = 51678;  // the learning dictionary
// The dictionary pane's width in pixels.
inline constexpr int kDictionaryPaneWidth = 150;

// The panes' icons (16 x 16).
enum class PaneIcon : int {
  kNone = 0,
  kResolution = 414,
  kPage = 415,
  kDictionary = 424,
};

struct PaneState {
  std::string text;
  std::string tip;
  PaneIcon icon = PaneIcon::kNone;

  bool operator==(const PaneState&) const = default;
};

class StatusBarPanes {
 public:
  // "%5d/%5d ページ" and 13 spaces; a negative page or total shows 0.
  void SetPageNumber(int page, int total);
  // "%8d DPI" and 15 spaces. Page number and resolution share the pane:
  // the later call decides what it shows.
  void SetResolution(int dpi);
  // The file name of `userPatternPath` (CP932) and 35 spaces, with a tip
  // that says whether automatic learning is on.
  void UpdateDictionaryPane(std::string_view userPatternPath, bool autoLearning);

  const PaneState& pagePane() const { return page_; }
  const PaneState& dictionaryPane() const { return dictionary_; }

 private:
  PaneState page_;
  PaneState dictionary_;
};

// The caption of the dictionary pane as the frame creates it, CP932.
std::string dictionaryPaneCaption();
// A double-click on the status bar opens the pattern manager when it lies
// on the dictionary pane while nothing runs and the multi-language engine
// is off.
bool dictionaryDoubleClickOpens(bool onDictionaryPane, int runMode, int multiLangMode);

}  // namespace quvel::app::shell
