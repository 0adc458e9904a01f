#pragma once
// CSizingListBar: the main frame's docking bar "画像リスト", one line per
// page of the page list in its order (the name of the page's image file),
// the current page selected.

#include <QDockWidget>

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
  // The list's lines, in order.
  QStringList Titles() const;
  QListWidget& List() { return *list_; }
  // Whether the bar shows the page's preview (the profile's
  // "Settings"/"PreviewStatus").
  void SetPreview(bool on) { preview_ = on; }
  bool Preview() const { return preview_; }

 private:
  QListWidget* list_;
  bool preview_ = true;
};

}  // namespace quvel::app::shell
