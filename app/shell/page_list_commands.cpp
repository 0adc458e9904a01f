/*
 * Decides which page-list commands are enabled, which page previous and next reach, and which
 * pages a command works on. The page list is the only shared state: the functions read it by page
 * id, and toggleHold alone changes it, through page statuses. Enabling judges the selected ids as
 * given, while toggleHold first passes them through usableSelectedIds, which can fall back to the
 * current page. A caller redraws the items of the ids toggleHold returns.
 */
#include "app/shell/page_list_commands.h"

#include <algorithm>

namespace quvel::app::shell {
namespace {

// Membership is checked first, so the test runs only on ids the list has; an empty selection gives
// false.
bool anySelected(const CDrawListDlg& pages, const std::vector<int>& ids, bool (*test)(const CDrawListDlg&, int)) {
  return std::any_of(ids.begin(), ids.end(), [&](int id) { return pages.FindPageIndex(id) >= 0 && test(pages, id); });
}

bool hasResult(const CDrawListDlg& pages, int id) { return pages.GetPageMark(id) > 0; }

bool notProcessed(const CDrawListDlg& pages, int id) {
  const int status = pages.GetPageStatus(id);
  return status == kPageNotProcessed || status == kPageHeld;
}

bool exists(const CDrawListDlg& pages, int id) { return pages.FindPageIndex(id) >= 0; }

}  // namespace

// Recognition is tested first, so a recognised page keeps that mark even when its status is held.
PageItemMark pageItemMark(const PageRecord& record) {
  if (record.recognized()) return PageItemMark::kRecognized;
  if (record.status == kPageProcessed) return PageItemMark::kProcessed;
  if (record.status == kPageHeld) return PageItemMark::kHeld;
  return PageItemMark::kNone;
}

// Without a current page there is nothing to step from. Any result that is not positive becomes 0,
// so callers can test for above 0.
int adjacentPageId(const CDrawListDlg& pages, int direction, bool fullScreen) {
  if (pages.GetCurPageId() <= 0) return 0;
  int position = -1;
  const int id = pages.GetAdjacentPage(nullptr, position, direction, fullScreen, fullScreen);
  return id > 0 ? id : 0;
}

std::vector<CommandUi> pageListCommandStates(const CDrawListDlg& pages, const PageCommandFacts& facts) {
  const int count = static_cast<int>(pages.size());
  const bool idle = facts.runMode == kRunIdle;
  const bool canOrder = count > 1 && idle && !facts.automation;
  const bool selected = anySelected(pages, facts.selectedIds, exists);
  return {
      {kCmdResultsDelete, anySelected(pages, facts.selectedIds, hasResult), {}},
      {kCmdPagesSortByName, canOrder, {}},
      {kCmdPagesReorder, canOrder && facts.reorderDialogAvailable, {}},
      {kCmdPagesReorderButton, canOrder && facts.reorderDialogAvailable, {}},
      {kCmdPagesDelete, selected, {}},
      {kCmdPagesSelectAll, count > 0, {}},
      {kCmdPagesHold, anySelected(pages, facts.selectedIds, notProcessed), {}},
      {kCmdPagePrevious, idle && adjacentPageId(pages, -1, facts.fullScreen) > 0, {}},
      {kCmdPageNext, idle && adjacentPageId(pages, 1, facts.fullScreen) > 0, {}},
  };
}

// Keeps the first occurrence of each id, in selection order. With pages 1, 2, 3 and page 2
// current, 3, 9, 3 gives 3, and 9 alone gives 2.
std::vector<int> usableSelectedIds(const CDrawListDlg& pages, const std::vector<int>& selectedIds) {
  std::vector<int> ids;
  for (const int id : selectedIds) {
    if (exists(pages, id) && std::find(ids.begin(), ids.end(), id) == ids.end()) ids.push_back(id);
  }
  if (ids.empty() && pages.GetCurPageId() > 0 && exists(pages, pages.GetCurPageId())) {
    ids.push_back(pages.GetCurPageId());
  }
  return ids;
}

// Relies on the duplicates being gone: an id listed twice would be held and released again.
// Statuses 0, 1, 2 become 2, 1, 0.
std::vector<int> toggleHold(CDrawListDlg& pages, const std::vector<int>& selectedIds) {
  std::vector<int> changed;
  for (const int id : usableSelectedIds(pages, selectedIds)) {
    const int status = pages.GetPageStatus(id);
    if (status == kPageNotProcessed || status == kPageHeld) {
      pages.SetPageStatus(id, status == kPageHeld ? kPageNotProcessed : kPageHeld);
      changed.push_back(id);
    }
  }
  return changed;
}

}  // namespace quvel::app::shell
