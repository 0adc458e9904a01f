#pragma once
// The deletion of pages and of their results without a window: the page
// list and the text pages change here; what the windows must do follows
// through PageDeletionWindows, which the main window implements and tests
// fake.

#include <vector>

#include "app/core/string_table.h"
#include "app/document/page_list.h"
#include "app/document/text_page.h"

namespace quvel::app::shell {

class PageDeletionWindows {
 public:
  virtual ~PageDeletionWindows() = default;
  // Asks the string's question (OK/Cancel); true for OK.
  virtual bool Confirm(StringId question) = 0;
  // The shown page went: linked displays end, the image frame goes back to
  // area mode, the view's areas and image are dropped, the image document
  // is emptied and its frame hidden.
  virtual void ClearShownPage() = 0;
  // The page's item keeps its place with its mark refreshed.
  virtual void RefreshPageItem(int id) = 0;
  virtual void TileWindows() = 0;
  virtual void RemovePageItem(int id) = 0;
  virtual void RefillAreaNumbers() = 0;
  virtual void HideTextWindow() = 0;
  // The status bar's page pane, and its resolution pane for the shown page.
  virtual void ShowPagePane(int current, int total) = 0;
  virtual void ShowCurrentResolution() = 0;
  // No result is left: the text document is marked not modified and an
  // open find/replace dialog closed.
  virtual void ClearTextDocument() = 0;
  // No page is current: the attribute state comes from the default record.
  virtual void ResetAttributeState() = 0;
  // `title` CP932.
  virtual void SetTitle(const std::string& title) = 0;
  virtual void BackupWorkState() = 0;
};

// Deletes page `id`. With `ask`, a page a result uses asks 51523 and a page
// not yet recognised 51524 first. 0 (nothing changed) for an id that is not
// positive, an absent page, a page used by a result without its image, or
// a cancel; else the page list's result.
int DeletePage(CDrawListDlg& pages, int id, bool ask, PageDeletionWindows& windows);

// Deletes the results of the selected pages (`selectedIds`, ids the list
// lacks ignored), then the pages themselves without asking, and brings the
// text window, status bar, title and work-state backup up to date. 0 when
// no page is selected; 1.
int DeleteSelectedPages(CDrawListDlg& pages, CTextPage& textPages, const std::vector<int>& selectedIds,
                        PageDeletionWindows& windows);

// Deletes the results (only) of the selected pages and brings the text
// window and status bar up to date. Whether the text window was hidden by
// this goes to *textHidden (when given). 0 when no page is selected; 1.
int DeleteSelectedResults(CDrawListDlg& pages, CTextPage& textPages, const std::vector<int>& selectedIds,
                          PageDeletionWindows& windows, bool* textHidden = nullptr);

}  // namespace quvel::app::shell
