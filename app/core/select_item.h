#pragma once
// CSelectItem, dialog 214: the page chooser over a page-selection block
// (page_selection.h), without a window. The Qt dialog
// (ui/select_item_dialog.h) shows it.
//
// Start lists the name of every entry in block order and selects the rows
// whose selected flag is 1; OK stays disabled until a change of the
// selection leaves at least one row selected. OK writes 1 into the flag of
// every selected row's entry and 0 into every other, and counts them. A
// null block or a count below 1 gives an empty list.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/global_memory.h"

namespace quvel::app {

class CSelectItem {
 public:
  static constexpr int kTemplateId = 214;
  enum : int { kIdList = 20723, kIdListLabel = 1536 };
  // Title and OK text must stay below this many characters.
  static constexpr std::size_t kMaxTextChars = 100;
  static constexpr std::string_view kDefaultTitle = "保存の選択";
  static constexpr std::string_view kDefaultOkText = "OK";
  static constexpr std::string_view kListLabel = "認識した画像リスト(&L):";
  static constexpr std::string_view kImageListLabel = "画像リスト(&L):";

  // The block the chooser edits (borrowed: the caller keeps and frees it),
  // its entry count, and whether the list label says "画像リスト".
  void Setup(std::int16_t entryCount, GHandle entries, bool imageListWording);
  // The OK button's text / the window title (UTF-8); false, nothing
  // changed, for a text of 100 characters or more.
  bool SetOkText(std::string_view text);
  bool SetTitle(std::string_view text);
  // The number of selected entries after OK.
  std::int16_t GetSelCount() const { return selCount_; }

  // ---- The dialog's life
  // Start: the rows, their selection and its count; OK disabled.
  void start();
  // The user changed the selection: one flag per row.
  void selectionChanged(const std::vector<bool>& rows);
  // OK: the rows' selection into the block; the count.
  void accept();

  // ---- What the window shows
  const std::vector<std::string>& rowNames() const { return names_; }
  const std::vector<bool>& rowsSelected() const { return rows_; }
  bool okEnabled() const { return okEnabled_; }
  const std::string& title() const { return title_; }
  const std::string& okText() const { return okText_; }
  std::string_view listLabel() const { return imageListWording_ ? kImageListLabel : kListLabel; }

 private:
  std::int16_t entryCount_ = 0;
  GHandle entries_ = nullptr;
  bool imageListWording_ = false;
  std::string title_{kDefaultTitle};
  std::string okText_{kDefaultOkText};
  std::int16_t selCount_ = 0;
  std::vector<std::string> names_;
  std::vector<bool> rows_;
  bool okEnabled_ = false;
};

}  // namespace quvel::app
