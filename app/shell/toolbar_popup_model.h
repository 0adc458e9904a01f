#pragma once
// The chevron pop-up of a rebar band without widgets: which of the band's
// toolbar buttons it lists and with which texts, how its hot item follows
// the keys, and where it goes on the screen.

#include <string>
#include <string_view>
#include <vector>

namespace quvel::app::shell {

// A button of the toolbar whose band is too short.
struct OwnerButton {
  int command = 0;
  int right = 0;  // right edge of the button in the toolbar
  bool separator = false;
  bool hidden = false;
  std::string text;  // the toolbar's text of the button (UTF-8); may be empty
  std::string tip;   // the command's tip (its string after the line break)
};

struct PopupItem {
  int ownerIndex = 0;  // position among the owner's buttons
  int command = 0;
  std::string text;  // UTF-8
  bool operator==(const PopupItem&) const = default;
};

// The text a listed button shows: the toolbar's text, else the tip; a text
// of at most 3 bytes (Shift-JIS) gets "　" on both sides.
std::string popupButtonText(std::string_view text, std::string_view tip);

// The buttons past `visibleRight` (the toolbar's visible width), neither
// separators nor hidden, in the toolbar's order. Empty: nothing to show.
std::vector<PopupItem> popupItems(const std::vector<OwnerButton>& buttons, int visibleRight);

enum class PopupKey { kEnter, kEscape, kAlt, kUp, kDown, kOther };
enum class PopupKeyResult { kNothing, kRun, kClose, kMoveHot };

struct PopupKeyStep {
  PopupKeyResult result = PopupKeyResult::kNothing;
  int hot = -1;  // the hot item afterwards (or the item to run)
};

// What a key does with hot item `hot` (-1: none) of `commands` (0: a button
// without command); `accepts` says which items may become hot. Up and Down
// wrap (from no hot item: the last for Up, the first for Down) and skip
// items that may not be hot, trying each at most once.
PopupKeyStep popupKeyStep(PopupKey key, int hot, const std::vector<int>& commands, const std::vector<bool>& accepts);

struct PopupRect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
  int width() const { return right - left; }
  int height() const { return bottom - top; }
  bool empty() const { return right <= left || bottom <= top; }
  bool intersects(const PopupRect& other) const;
  bool operator==(const PopupRect&) const = default;
};

// Placement flags.
inline constexpr int kPopupCentreX = 4;
inline constexpr int kPopupRightX = 8;  // ends at x
inline constexpr int kPopupCentreY = 16;
inline constexpr int kPopupBottomY = 32;  // ends at y

struct PopupPlacement {
  PopupRect rect;
  bool upward = false;  // placed above the avoid rectangle
};

// The pop-up of `width` x `height` at (x, y) by `flags`, pushed inside
// `screen` (first left and up, then right and down); when `avoid` is not
// empty and overlaps, moved just above or just below it: below when above
// would leave the screen at the top, else above when below would leave it
// at the bottom, else whichever is the shorter move.
PopupPlacement placePopup(int flags, int x, int y, int width, int height, const PopupRect& screen,
                          const PopupRect& avoid);

}  // namespace quvel::app::shell
