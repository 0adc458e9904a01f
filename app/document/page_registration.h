#pragma once
// Page registration and the page selection: every image an intake path
// makes a page of comes through AddPageFromImage, which adds the page to
// the page list and appends its id to the page selection, the ordered ids
// of the pages the current intake operation brought in. The main window
// owns one and clears the selection before each intake operation.

#include <cstdint>
#include <string_view>
#include <vector>

#include "app/document/page_list.h"

namespace quvel::app {

// What a registration asks of the main window: tile the windows with the
// image window on top and the text window hidden.
class TextWindowHook {
 public:
  virtual ~TextWindowHook() = default;
  virtual void HideTextWindow() = 0;
};

// An image to register as a page.
struct PageImageDescription {
  GHandle image = nullptr;  // saved as the work image; the caller keeps it
  PageSize size;
  std::int16_t dpi = 0;
  std::string_view sourcePath;
  std::int32_t multiLevel = 0;
  std::int16_t sourceType = kPageSourceImageFile;
  std::int16_t rotation = 0;
};

class PageRegistration {
 public:
  // `textWindow` may be null (no window to hide).
  PageRegistration(CDrawListDlg& pages, TextWindowHook* textWindow) : pages_(pages), textWindow_(textWindow) {}

  // Adds the page to the page list; on success hides the text window and
  // appends the new id to the page selection. The new id, or the page
  // list's failure (-1 full, 0 not written or no id), the selection
  // unchanged.
  int AddPageFromImage(const PageImageDescription& page);

  void ClearPageSelection() { selection_.clear(); }
  const std::vector<std::int16_t>& PageSelection() const { return selection_; }

 private:
  CDrawListDlg& pages_;
  TextWindowHook* textWindow_;
  std::vector<std::int16_t> selection_;
};

}  // namespace quvel::app
