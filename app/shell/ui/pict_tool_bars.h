#pragma once
// The image window's toolbars: CPictToolBar (the mode combo 105 over its
// first button, the buttons of the window mode), CPictToolBar2 (zoom,
// zoom tool, move tool, rotation, with their texts) and the full-screen
// toolbar; their drop-downs as menus of the buttons, and the right-click
// menu of icon sizes and the lock.

#include <QToolBar>
#include <functional>

#include "app/shell/pict_tool_bar_buttons.h"
#include "app/shell/ui/size_tool_bar.h"

class QMenu;

namespace quvel::app::shell {

// The right-click menu of both picture toolbars: 33044, 33045, a
// separator, 33063; each item goes to `handler`.
QMenu* buildPictContextMenu(QWidget* parent, const std::function<void(int)>& handler);

class CPictToolBar : public CComboToolBar {
 public:
  explicit CPictToolBar(QWidget* parent = nullptr);
  // Lays out `buttons` (their first the combo's place); with `combo` the
  // mode combo over it, "範囲設定" and "画像修正", item `comboIndex`
  // chosen.
  void LayOut(const std::vector<ToolButton>& buttons, bool combo, int comboIndex);
  // The buttons of the last layout, in their order.
  const std::vector<ToolButton>& Layout() const { return layout_; }
  // `handler` takes the buttons' and menus' commands; `opening` runs as a
  // drop-down opens.
  void setPictHandler(std::function<void(int)> handler, std::function<void()> opening);

 protected:
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  std::vector<ToolButton> layout_;
  std::vector<QMenu*> menus_;
  std::function<void(int)> handler_;
  std::function<void()> opening_;
};

class CPictToolBar2 : public CSizeToolBar {
 public:
  explicit CPictToolBar2(QWidget* parent = nullptr);
  // Each button's text after the line break, shown beside its image; the
  // zoom button's image for the application's zoom command.
  void UpdateTexts(int zoomCommand);
  // Small icons: the texts beside the images; large: images only.
  void SetIconSize(int size) override;
  // As CPictToolBar's.
  void setPictHandler(std::function<void(int)> handler, std::function<void()> opening);

 protected:
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  std::function<void(int)> handler_;
};

// The full-screen toolbar: 27 x 26 buttons with the picture strip's 20 x 20
// images, hidden until the window shows full screen.
class CPictFullScreenBar : public QToolBar {
 public:
  explicit CPictFullScreenBar(QWidget* parent = nullptr);
  QAction* buttonFor(int command) const;
  void setCommandHandler(std::function<void(int)> handler) { handler_ = std::move(handler); }

 private:
  std::function<void(int)> handler_;
};

// The menu of drop-down `button` with its items, each to `handler`, and
// `opening` run as it opens; null for a button without one. Owned by
// `parent`.
QMenu* buildPictDropDown(int button, QWidget* parent, const std::function<void(int)>& handler,
                         const std::function<void()>& opening);

}  // namespace quvel::app::shell
