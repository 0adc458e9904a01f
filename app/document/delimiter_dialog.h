#pragma once
// CSelectCustomDelimiterDlg, dialog 497 "区切り文字設定": the four separators
// of delimited-text output, without a window. The Qt dialog
// (ui/delimiter_dialog.h) shows it; the caller hands the main window's four
// choices in and stores them back only after OK.

#include <array>
#include <string_view>
#include <vector>

namespace quvel::app {

class CSelectCustomDelimiterDlg {
 public:
  static constexpr int kTemplateId = 497;
  static constexpr std::string_view kCaption = "区切り文字設定";

  // One drop-down list: its control id, label and entries (index 0 ...).
  struct DelimiterList {
    int id;
    std::string_view label;
    std::vector<std::string_view> entries;
  };
  // Cell, line, block and page separators, in this order.
  static const std::array<DelimiterList, 4>& lists();

  // The chosen entry of each list; an index outside a list counts as 0.
  std::array<int, 4> indices{1, 2, 2, 3};

  // The user chooses entry `index` of list `list`.
  void choose(std::size_t list, int index);
};

}  // namespace quvel::app
