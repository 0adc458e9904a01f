// The chevron pop-up's items, keys and placement (toolbar_popup_model.h).

#include "app/shell/toolbar_popup_model.h"

#include "platform/base/cp932.h"

namespace quvel::app::shell {
namespace {

// Texts this short (in Shift-JIS bytes) are padded to read as a button.
constexpr std::size_t kShortTextBytes = 3;
constexpr const char* kFullWidthSpace = "　";

// Measured in Shift-JIS because UTF-8 would count a kanji as three bytes instead of two. When the
// conversion gives no result the UTF-8 length stands in.
std::size_t cp932Length(std::string_view utf8) {
  const auto sjis = utf8ToCp932(utf8, Unconvertible::Replace);
  return sjis ? sjis->size() : utf8.size();
}

}  // namespace

// With both text and tip empty the length is 0, so the result is two full-width spaces, not an
// empty string.
std::string popupButtonText(std::string_view text, std::string_view tip) {
  std::string shown(text.empty() ? tip : text);
  if (cp932Length(shown) <= kShortTextBytes) shown = kFullWidthSpace + shown + kFullWidthSpace;
  return shown;
}

std::vector<PopupItem> popupItems(const std::vector<OwnerButton>& buttons, int visibleRight) {
  std::vector<PopupItem> items;
  for (std::size_t i = 0; i < buttons.size(); ++i) {
    const OwnerButton& button = buttons[i];
    // A button that ends exactly at visibleRight is fully visible and left out; one that is partly
    // cut off is listed. The index stored below still counts the skipped buttons.
    if (button.right <= visibleRight || button.separator || button.hidden) continue;
    items.push_back({static_cast<int>(i), button.command, popupButtonText(button.text, button.tip)});
  }
  return items;
}

PopupKeyStep popupKeyStep(PopupKey key, int hot, const std::vector<int>& commands, const std::vector<bool>& accepts) {
  const int count = static_cast<int>(commands.size());
  switch (key) {
    case PopupKey::kEnter:
      // The range tests come first so that commands is not indexed with -1 or a stale position.
      if (hot < 0 || hot >= count || commands[static_cast<std::size_t>(hot)] == 0) return {PopupKeyResult::kClose, hot};
      return {PopupKeyResult::kRun, hot};
    case PopupKey::kEscape:
    case PopupKey::kAlt:
      return {PopupKeyResult::kClose, hot};
    case PopupKey::kUp:
    case PopupKey::kDown: {
      const bool up = key == PopupKey::kUp;
      int next = hot;
      // At most one try per item, so the loop ends even if none accepts. When the hot item is the
      // sole accepting one, the last try comes round to it and reports a move to itself. An item
      // beyond the end of accepts counts as refusing.
      for (int tries = 0; tries < count; ++tries) {
        if (next < 0 || next >= count) {
          next = up ? count - 1 : 0;
        } else {
          next = up ? (next + count - 1) % count : (next + 1) % count;
        }
        if (static_cast<std::size_t>(next) < accepts.size() && accepts[static_cast<std::size_t>(next)])
          return {PopupKeyResult::kMoveHot, next};
      }
      return {PopupKeyResult::kNothing, hot};
    }
    case PopupKey::kOther:
      break;
  }
  return {PopupKeyResult::kNothing, hot};
}

// Edges that merely touch do not overlap, so a pop-up placed directly against the avoid rectangle
// is clear of it.
bool PopupRect::intersects(const PopupRect& other) const {
  return left < other.right && other.left < right && top < other.bottom && other.top < bottom;
}

PopupPlacement placePopup(int flags, int x, int y, int width, int height, const PopupRect& screen,
                          const PopupRect& avoid) {
  int left = x;
  if ((flags & kPopupCentreX) != 0) {
    left = x - width / 2;
  } else if ((flags & kPopupRightX) != 0) {
    left = x - width;
  }
  int top = y;
  if ((flags & kPopupCentreY) != 0) {
    top = y - height / 2;
  } else if ((flags & kPopupBottomY) != 0) {
    top = y - height;
  }
  // Right and bottom are corrected before left and top, so a pop-up larger than the screen keeps
  // its top left corner visible.
  if (left + width > screen.right) left = screen.right - width;
  if (top + height > screen.bottom) top = screen.bottom - height;
  if (left < screen.left) left = screen.left;
  if (top < screen.top) top = screen.top;
  PopupPlacement placement{{left, top, left + width, top + height}, false};
  if (avoid.empty() || !placement.rect.intersects(avoid)) return placement;
  const int above = avoid.top - height;
  const int below = avoid.bottom;
  bool upward = false;
  if (above < screen.top) {
    upward = false;
  } else if (below + height > screen.bottom) {
    upward = true;
  } else {
    // Compares the move up with the move down. A pop-up from 360 to 410 and an avoid rectangle
    // from 380 to 410 give 30 against 50, so it goes above; a tie goes below.
    upward = placement.rect.bottom - avoid.top < avoid.bottom - placement.rect.top;
  }
  const int placedTop = upward ? above : below;
  placement.rect.top = placedTop;
  placement.rect.bottom = placedTop + height;
  placement.upward = upward;
  return placement;
}

}  // namespace quvel::app::shell
