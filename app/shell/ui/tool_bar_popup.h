#pragma once
// CToolBarPopup: the menu-like window a band's chevron opens. It lists the
// buttons of the band's toolbar that lie past the band's edge, one per row
// with image and text, follows the pointer and the keys (Enter, Esc and
// Alt, Up and Down with wrap-around) without taking the focus, closes on a
// click elsewhere (which still reaches the widget under the pointer) and
// runs the chosen button on the toolbar after closing.

#include <QPointer>
#include <QWidget>
#include <vector>

#include "app/shell/toolbar_popup_model.h"

class QAction;
class QEventLoop;
class QToolBar;

namespace quvel::app::shell {

class CToolBarPopup : public QWidget {
 public:
  // The pop-up of `owner`, whose buttons right of `visibleWidth` are hidden.
  CToolBarPopup(QToolBar* owner, int visibleWidth);
  ~CToolBarPopup() override;

  // Builds the items, places the pop-up by `flags` at (x, y) away from
  // `avoid` (screen coordinates) and shows it; false when no button is
  // hidden (nothing is shown).
  bool Open(int flags, int x, int y, const QRect& avoid = {});
  // Open, then waits until the pop-up is closed. False when nothing was
  // shown.
  bool ShowPopup(int flags, int x, int y, const QRect& avoid = {});

  const std::vector<PopupItem>& items() const { return items_; }
  int hotItem() const { return hot_; }
  // Placed above the avoid rectangle.
  bool upward() const { return upward_; }
  // The rectangle of item `index` in the pop-up.
  QRect itemRect(int index) const;
  // Closes without running anything.
  void ClosePopup();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  bool handleKey(int key);
  void setHot(int index);
  int itemAt(const QPoint& pos) const;
  // Closes, then runs item `index` on the owner.
  void runItem(int index);
  QAction* ownerAction(int index) const;
  QSize itemSize() const;

  QPointer<QToolBar> owner_;
  int visibleWidth_ = 0;
  std::vector<PopupItem> items_;
  std::vector<QAction*> actions_;  // the owner's button of each item
  int hot_ = -1;
  bool upward_ = false;
  bool open_ = false;
  QEventLoop* loop_ = nullptr;  // ShowPopup's wait
};

}  // namespace quvel::app::shell
