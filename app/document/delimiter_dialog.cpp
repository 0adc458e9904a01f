// The delimiter dialog's model (delimiter_dialog.h).

#include "app/document/delimiter_dialog.h"

namespace quvel::app {

const std::array<CSelectCustomDelimiterDlg::DelimiterList, 4>& CSelectCustomDelimiterDlg::lists() {
  // Built on the first call and shared afterwards, so the returned reference stays valid.
  static const std::array<DelimiterList, 4> kLists = {{
      {1666, "表セル区切り文字(&C):", {"カンマ", "タブ", "改行"}},
      {1667, "行区切り文字(&L):", {"カンマ", "タブ", "改行"}},
      {1668, "領域区切り文字(&B):", {"カンマ", "タブ", "改行", "なし"}},
      {1669, "ページ区切り文字(&P):", {"カンマ", "タブ", "改行", "なし"}},
  }};
  return kLists;
}

void CSelectCustomDelimiterDlg::choose(std::size_t list, int index) {
  if (list >= indices.size()) return;
  const int entries = static_cast<int>(lists()[list].entries.size());
  // The limit depends on the list: index 3 is kept for lists 2 and 3, which have four entries, but
  // becomes 0 for lists 0 and 1.
  indices[list] = index >= 0 && index < entries ? index : 0;
}

}  // namespace quvel::app
