/*
 * Deletes pages, or only their recognised results, and brings the windows into line. Both
 * selection functions first reduce the ids to existing, distinct pages, then remove results
 * through the text pages. Page deletion goes on to remove the pages through DeletePage, while
 * result deletion only updates their items. The page list and text pages hold the state;
 * PageDeletionWindows receives the visible consequences and, at the end, the request to back up
 * the work state.
 */
#include "app/shell/page_deletion.h"

#include <algorithm>
#include <cstdint>

namespace quvel::app::shell {
namespace {

// Values compared with GetPageUseState. DeletePage refuses an absent page and one without an
// image, since it has no image to delete.
constexpr int kUseAbsent = -1;
constexpr int kUseNotProcessed = 1;
constexpr int kUseWithImage = 2;
constexpr int kUseWithoutImage = 3;

// Keeps the order of selection and drops unknown or repeated ids, so that no page is handled
// twice: 5, 3, 5, 9 with no page 9 gives 5, 3.
std::vector<int> existingIds(const CDrawListDlg& pages, const std::vector<int>& selectedIds) {
  std::vector<int> ids;
  for (const int id : selectedIds) {
    if (pages.FindPageIndex(id) >= 0 && std::find(ids.begin(), ids.end(), id) == ids.end()) ids.push_back(id);
  }
  return ids;
}

// Deletes the text pages of the ids that have a result; then the text
// window and the status bar follow. True when the text window was hidden.
bool deleteResults(const CDrawListDlg& pages, CTextPage& textPages, const std::vector<int>& ids,
                   PageDeletionWindows& windows) {
  // Gathered before anything is deleted, so the marks are read while the results still exist and
  // one DeletePages call takes them all.
  std::vector<std::uint16_t> withResults;
  for (const int id : ids) {
    if (pages.GetPageMark(id) > 0) withResults.push_back(static_cast<std::uint16_t>(id));
  }
  // Must be read before the deletion; afterwards it could no longer tell whether there had been
  // any text.
  const bool hadText = textPages.GetRecognizedCount() > 0;
  if (!withResults.empty()) textPages.DeletePages(withResults);
  const int left = textPages.GetRecognizedCount();
  if (left > 0) {
    // Results remain but none is current, so the text window has nothing to show. The status bar
    // then turns to the current image page, or to page 0 of the remaining count.
    if (textPages.GetCurrentPage() < 1) {
      windows.HideTextWindow();
      if (pages.GetCurPageId() > 0) {
        windows.ShowCurrentResolution();
      } else {
        windows.ShowPagePane(0, left);
      }
      return true;
    }
    windows.ShowPagePane(textPages.GetCurrentPage(), left);
    return false;
  }
  windows.ClearTextDocument();
  windows.HideTextWindow();
  windows.ShowPagePane(0, 0);
  // The hide call is made in any case, but true is returned only if there were results before this
  // call.
  return hadText;
}

}  // namespace

int DeletePage(CDrawListDlg& pages, int id, bool ask, PageDeletionWindows& windows) {
  if (id <= 0) return 0;
  const int use = pages.GetPageUseState(id);
  if (use == kUseAbsent || use == kUseWithoutImage) return 0;
  if (ask) {
    if (use == kUseWithImage && !windows.Confirm(kIdsDeleteReferencedImage)) return 0;
    if (use == kUseNotProcessed && !windows.Confirm(kIdsDeleteUnrecognisedImage)) return 0;
  }
  // Read before the deletion, while the list still has the page and its current id can be
  // compared.
  const bool wasCurrent = pages.GetCurPageId() == id;
  const int result = pages.DeletePage(id);
  if (result == 0) return 0;
  if (wasCurrent) windows.ClearShownPage();
  // A page that had a result as well as an image keeps its item, which is redrawn; for any other
  // use the item goes with the page.
  if (use == kUseWithImage) {
    windows.TileWindows();
    windows.RefreshPageItem(id);
  } else {
    windows.RemovePageItem(id);
  }
  windows.RefillAreaNumbers();
  return result;
}

int DeleteSelectedPages(CDrawListDlg& pages, CTextPage& textPages, const std::vector<int>& selectedIds,
                        PageDeletionWindows& windows) {
  const std::vector<int> ids = existingIds(pages, selectedIds);
  if (ids.empty()) return 0;
  // Results go first, because DeletePage reads each page's use state afresh and decides by it
  // whether the item stays or goes.
  deleteResults(pages, textPages, ids, windows);
  for (const int id : ids) {
    // A page whose result held it without an image left with its result.
    if (DeletePage(pages, id, false, windows) == 0 && pages.FindPageIndex(id) < 0) windows.RemovePageItem(id);
  }
  // Id 0 means no page is current any more, so the attribute state and the title return to their
  // state without a page.
  if (pages.GetCurPageId() == 0) {
    windows.ResetAttributeState();
    windows.SetTitle(loadString(kIdsAppShortTitle).value_or(""));
  }
  windows.BackupWorkState();
  return 1;
}

int DeleteSelectedResults(CDrawListDlg& pages, CTextPage& textPages, const std::vector<int>& selectedIds,
                          PageDeletionWindows& windows, bool* textHidden) {
  const std::vector<int> ids = existingIds(pages, selectedIds);
  if (ids.empty()) return 0;
  const bool hidden = deleteResults(pages, textPages, ids, windows);
  // Written only once some selected page exists; on the early return of 0 the caller's value is
  // untouched.
  if (textHidden != nullptr) *textHidden = hidden;
  // Deleting a result can take its page out of the list too, so each id is looked up again before
  // its item is refreshed or removed.
  for (const int id : ids) {
    if (pages.FindPageIndex(id) >= 0) {
      windows.RefreshPageItem(id);
    } else {
      windows.RemovePageItem(id);
    }
  }
  // Comes last, so the backup is asked for after the results and items have changed.
  windows.BackupWorkState();
  return 1;
}

}  // namespace quvel::app::shell
