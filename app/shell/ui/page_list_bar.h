#pragma once
// CSizingListBar: the main frame's docking bar "画像リスト", one line per
// page of the page list in its order (the name of the page's image file),
// the current page selected.

#include <QDockWidget>
#include <vector>

#include "app/shell/page_list_commands.h"

class QListWidget;

namespace quvel::app {
class CDrawListDlg;
}

namespace quvel::app::shell {

class CSizingListBar : public QDockWidget {
 public:
  explicit CSizingListBar(QWidget* parent = nullptr);

  // Lists the pages again and selects only the current page's line.
  void Refresh(const CDrawListDlg& pages);
  // Selects only the line of page `id` (none when absent).
  void SelectPage(int id);
  // Selects the lines of the pages `ids` and no other.
  void SelectPages(const std::vector<int>& ids);
  void SelectAll();
  // The ids of the selected lines, in list order.
  std::vector<int> SelectedIds() const;
  // The ids the page commands work on: the selected pages of `pages`, or
  // its current page when none is selected.
  std::vector<int> UsableSelectedIds(const CDrawListDlg& pages) const;
  // The mark of page `id`'s line as the last refresh set it.
  PageItemMark Mark(int id) const;
  // Sets the line of page `id` to the page's mark now.
  void RefreshItem(const CDrawListDlg& pages, int id);
  // Removes the line of page `id`.
  void RemoveItem(int id);
  // Removes every line.
  void Clear();
  // The list's lines, in order.
  QStringList Titles() const;
  QListWidget& List() { return *list_; }
  // Whether the bar shows the page's preview (the profile's
  // "Settings"/"PreviewStatus").
  void SetPreview(bool on) { preview_ = on; }
  bool Preview() const { return preview_; }

 protected:
  // Presses and double-clicks on the bar (its title moves and floats it)
  // count only while it is enabled.
  bool event(QEvent* event) override;

 private:
  QListWidget* list_;
  bool preview_ = true;
};

}  // namespace quvel::app::shell
