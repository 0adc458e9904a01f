#pragma once
// The page-list commands of the main frame without a window: which of them
// are enabled for the list, its selection and the frame's state, the page
// that previous and next go to, the selection the commands work on and the
// hold switch of pages not yet processed.

#include <vector>

#include "app/document/page_list.h"
#include "app/shell/command_enabling.h"

namespace quvel::app::shell {

// Commands of the page-list menu and the page toolbar.
inline constexpr int kCmdResultsDelete = 32904;
inline constexpr int kCmdPagesSortByName = 32902;
inline constexpr int kCmdPagesReorder = 32805;
inline constexpr int kCmdPagesReorderButton = 1312;
inline constexpr int kCmdPagesDelete = 32911;
inline constexpr int kCmdPagesSelectAll = 32970;
inline constexpr int kCmdPagesHold = 32971;
inline constexpr int kCmdPagePrevious = 33562;
inline constexpr int kCmdPageNext = 33563;

// The questions of the page commands (UTF-8; OK/Cancel).
inline constexpr const char* kDeleteSelectedPagesQuestion =
    "選択されている画像を削除します。\n※認識済み画像の場合は認識結果も削除されます。\n\nよろしいですか？";
inline constexpr const char* kDeleteSelectedResultsQuestion = "選択されている画像の認識結果を削除します。\nよろしいですか？";
inline constexpr const char* kDeleteCurrentPageQuestion =
    "画像を削除します。\n※認識済み画像の場合は認識結果も削除されます。\n\nよろしいですか？";

// Processing status of a page.
inline constexpr int kPageNotProcessed = 0;
inline constexpr int kPageProcessed = 1;
inline constexpr int kPageHeld = 2;

// The mark a page's item carries in the page-list bar.
enum class PageItemMark { kNone, kProcessed, kHeld, kRecognized };

// A recognised page shows its result; otherwise its processing status.
PageItemMark pageItemMark(const PageRecord& record);

// What the page-list commands' enabling reads besides the list.
struct PageCommandFacts {
  std::vector<int> selectedIds;  // the list control's selected items
  int runMode = kRunIdle;
  bool automation = false;  // the program was started for automation
  bool fullScreen = false;  // the text is shown full screen
  // The reorder dialog can be run; until it exists its commands stay grey.
  bool reorderDialogAvailable = false;
};

// The state of every page-list command, in the order of the constants
// above.
std::vector<CommandUi> pageListCommandStates(const CDrawListDlg& pages, const PageCommandFacts& facts);

// The id of the page before (direction < 0) or after (direction > 0) the
// current one; in full screen only pages with both an image and a result
// count. 0 when there is none.
int adjacentPageId(const CDrawListDlg& pages, int direction, bool fullScreen);

// The ids the commands work on: the selected ids that name a page of the
// list, or the current page when none does (nothing without one).
std::vector<int> usableSelectedIds(const CDrawListDlg& pages, const std::vector<int>& selectedIds);

// Holds every selected page that is not processed and releases every held
// one; processed pages are left alone. The ids whose status changed.
std::vector<int> toggleHold(CDrawListDlg& pages, const std::vector<int>& selectedIds);

}  // namespace quvel::app::shell
