// Page registration and the page selection (page_registration.h).

#include "app/document/page_registration.h"

namespace quvel::app {

// The page list goes first: an id of zero or less returns at once, so a failed page neither hides
// the text window nor joins the selection.
int PageRegistration::AddPageFromImage(const PageImageDescription& page) {
  const int id = pages_.AddPage(page.image, page.size, page.dpi, page.sourcePath, page.multiLevel, page.sourceType,
                                page.rotation);
  if (id <= 0) return id;
  if (textWindow_ != nullptr) textWindow_->HideTextWindow();
  selection_.push_back(static_cast<std::int16_t>(id));
  return id;
}

}  // namespace quvel::app
