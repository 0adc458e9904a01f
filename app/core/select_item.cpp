// The page chooser's model (select_item.h).

#include "app/core/select_item.h"

#include <algorithm>

#include "app/core/page_selection.h"

namespace quvel::app {
namespace {

// Characters of a UTF-8 text: every byte that does not continue one.
std::size_t utf8Chars(std::string_view text) {
  // Continuation bytes have the top bits 10, so the six bytes of "保存" count as 2.
  return static_cast<std::size_t>(
      std::count_if(text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

bool fitsText(std::string_view text) { return utf8Chars(text) < CSelectItem::kMaxTextChars; }

}  // namespace

// Only stores the values; the rows are built from the block by the next start.
void CSelectItem::Setup(std::int16_t entryCount, GHandle entries, bool imageListWording) {
  entryCount_ = entryCount;
  entries_ = entries;
  imageListWording_ = imageListWording;
}

bool CSelectItem::SetOkText(std::string_view text) {
  if (!fitsText(text)) return false;
  okText_ = std::string(text);
  return true;
}

bool CSelectItem::SetTitle(std::string_view text) {
  if (!fitsText(text)) return false;
  title_ = std::string(text);
  return true;
}

void CSelectItem::start() {
  names_.clear();
  rows_.clear();
  selCount_ = 0;
  if (entries_ != nullptr && entryCount_ >= 1) {
    for (const SelectedPageEntry& entry : readPageSelectionBlock(entryCount_, entries_)) {
      names_.push_back(entry.title);
      // Any flag value other than 1 shows as unselected.
      rows_.push_back(entry.selected == 1);
      if (entry.selected == 1) ++selCount_;
    }
  }
  // Stays off even when the block already has selected entries; selectionChanged turns it on.
  okEnabled_ = false;
}

void CSelectItem::selectionChanged(const std::vector<bool>& rows) {
  rows_ = rows;
  // Missing flags count as unselected and surplus ones are dropped, keeping one flag per name.
  rows_.resize(names_.size(), false);
  okEnabled_ = std::find(rows_.begin(), rows_.end(), true) != rows_.end();
}

void CSelectItem::accept() {
  if (entries_ == nullptr || entryCount_ < 1) return;
  SetPageEntrySelections(entryCount_, entries_, rows_);
  // Counted from the block after writing. selectionChanged leaves the count alone, so until here
  // GetSelCount still gives the number found by start.
  selCount_ = CountSelectedPageEntries(entryCount_, entries_);
}

}  // namespace quvel::app
