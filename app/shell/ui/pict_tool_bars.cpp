// The image window's toolbars (pict_tool_bars.h).

#include "app/shell/ui/pict_tool_bars.h"

#include <QAction>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QMenu>
#include <QToolButton>

#include "app/shell/ui/command_actions.h"
#include "app/shell/ui/toolbar_pictures.h"

namespace quvel::app::shell {
namespace {

QString qs(const std::string& utf8) { return QString::fromStdString(utf8); }

// popup() returns at once, so the menu has to delete itself when it closes. It is parented to the
// bar, so it also goes if the bar is destroyed while it is open.
void popupContextMenu(QWidget* bar, QContextMenuEvent* event, const std::function<void(int)>& handler) {
  QMenu* menu = buildPictContextMenu(bar, handler);
  menu->setAttribute(Qt::WA_DeleteOnClose);
  menu->popup(event->globalPos());
  event->accept();
}

// Replaces the tips addButton set. Has to run after setButtons, which makes new actions;
// separators are not recorded under a command, so the null test passes over them.
void setTips(CSizeToolBar& bar, const std::vector<ToolButton>& buttons) {
  for (const ToolButton& button : buttons) {
    if (QAction* action = bar.buttonFor(button.command)) action->setToolTip(qs(pictCommandText(button.command)));
  }
}

// Every drop-down button of `buttons` gets its menu; the menus made.
std::vector<QMenu*> attachDropDowns(CSizeToolBar& bar, const std::vector<ToolButton>& buttons,
                                    const std::function<void(int)>& handler, const std::function<void()>& opening) {
  std::vector<QMenu*> menus;
  for (const ToolButton& button : buttons) {
    if (button.style != ButtonStyle::kWholeDropDown) continue;
    if (QMenu* menu = buildPictDropDown(button.command, &bar, handler, opening)) {
      bar.setButtonMenu(button.command, menu);
      menus.push_back(menu);
    }
  }
  return menus;
}

}  // namespace

QMenu* buildPictContextMenu(QWidget* parent, const std::function<void(int)>& handler) {
  auto* menu = new QMenu(parent);
  auto add = [menu, &handler](const char* text, int command) {
    QAction* action = menu->addAction(QString::fromUtf8(text));
    setCommandId(action, command);
    // Both values are captured by copy: `handler` is a reference that may be gone by the time an
    // item is clicked. With the menu as context, the connection ends with it.
    QObject::connect(action, &QAction::triggered, menu, [handler, command] {
      if (handler) handler(command);
    });
  };
  add("小さいアイコン(&S)", kCmdPictSmallIcons);
  add("大きいアイコン(&L)", kCmdPictLargeIcons);
  menu->addSeparator();
  add("ツールバーを固定する(&B)", kCmdPictLock);
  return menu;
}

QMenu* buildPictDropDown(int button, QWidget* parent, const std::function<void(int)>& handler,
                         const std::function<void()>& opening) {
  const std::vector<PictMenuItem> items = pictDropDownItems(button);
  if (items.empty()) return nullptr;
  auto* menu = new QMenu(parent);
  menu->setObjectName(QStringLiteral("pictMenu%1").arg(button));
  // aboutToShow comes just before the menu is visible, so `opening` can still change the items'
  // state.
  QObject::connect(menu, &QMenu::aboutToShow, menu, [opening] {
    if (opening) opening();
  });
  for (const PictMenuItem& item : items) {
    QAction* action = menu->addAction(QString::fromUtf8(item.text));
    setCommandId(action, item.command);
    QObject::connect(action, &QAction::triggered, menu, [handler, command = item.command] {
      if (handler) handler(command);
    });
  }
  return menu;
}

CPictToolBar::CPictToolBar(QWidget* parent) : CComboToolBar(ToolBarKind::kPict, kPictToolBarId, parent) {
  setObjectName(QStringLiteral("PictToolBar"));
  // The base constructor sets the size but loads no images; this call with the unchanged size
  // does.
  SetIconSize(iconSizeSetting());
}

// Call before LayOut: the drop-down menus copy handler_ and opening_ as they are built, so a later
// change reaches them only at the next layout. The toolbar buttons and the combo look up their
// handler at the click and follow at once.
void CPictToolBar::setPictHandler(std::function<void(int)> handler, std::function<void()> opening) {
  handler_ = handler;
  opening_ = std::move(opening);
  setCommandHandler(std::move(handler));
}

void CPictToolBar::LayOut(const std::vector<ToolButton>& buttons, bool combo, int comboIndex) {
  // The combo goes with the old buttons; its choice would otherwise fire
  // the mode change while it is refilled.
  layout_ = buttons;
  setButtons(buttons);
  // The menus are children of the bar, not of the buttons, so setButtons leaves them alive. They
  // are deleted here, before menus_ is overwritten and the pointers are lost.
  for (QMenu* menu : menus_) delete menu;
  setTips(*this, buttons);
  menus_ = attachDropDowns(*this, buttons, handler_, opening_);
  // With an empty `buttons` there is no first button to cover, and the bar stays without a combo.
  if (!combo || !CreateComboBox(kPictModeComboId)) return;
  QComboBox* box = comboBox();
  box->setToolTip(qs(pictCommandText(kPictModeComboId)));
  box->addItem(QStringLiteral("範囲設定"));
  box->addItem(QStringLiteral("画像修正"));
  box->setCurrentIndex(comboIndex);
  // activated comes only from a user's choice, so setCurrentIndex above does not fire it. The
  // handler gets the combo's id, not the index; the choice can be read from comboBox().
  QObject::connect(box, QOverload<int>::of(&QComboBox::activated), this, [this](int) {
    if (handler_) handler_(kPictModeComboId);
  });
}

void CPictToolBar::contextMenuEvent(QContextMenuEvent* event) { popupContextMenu(this, event, handler_); }

CPictToolBar2::CPictToolBar2(QWidget* parent) : CSizeToolBar(ToolBarKind::kPict2, kPictToolBar2Id, parent) {
  setObjectName(QStringLiteral("PictToolBar2"));
  setButtons(pictBar2Buttons());
  setTips(*this, pictBar2Buttons());
  SetIconSize(iconSizeSetting());
}

// The menus copy the handlers given here. The list of menus is not kept, since this class lays out
// its buttons once, in the constructor; as children of the bar they go with it.
void CPictToolBar2::setPictHandler(std::function<void(int)> handler, std::function<void()> opening) {
  handler_ = handler;
  setCommandHandler(handler);
  (void)attachDropDowns(*this, pictBar2Buttons(), handler_, opening);
}

void CPictToolBar2::SetIconSize(int size) {
  CSizeToolBar::SetIconSize(size);
  setTextStyle(size == kIconSmall ? Qt::ToolButtonTextBesideIcon : Qt::ToolButtonIconOnly);
}

void CPictToolBar2::UpdateTexts(int zoomCommand) {
  for (const ToolButton& button : pictBar2Buttons()) {
    QAction* action = buttonFor(button.command);
    if (action == nullptr || !action->isVisible()) continue;
    action->setText(qs(pictCommandText(button.command)));
    // Set on each button directly: setTextStyle passes over image-only buttons, so it cannot bring
    // the texts back once large icons have hidden them.
    if (QToolButton* tool = toolButtonFor(button.command)) {
      tool->setToolButtonStyle(iconSizeSetting() == kIconSmall ? Qt::ToolButtonTextBesideIcon
                                                               : Qt::ToolButtonIconOnly);
    }
  }
  // A command outside the zoom range leaves the button with the image it had.
  if (zoomCommand >= kCmdViewZoom1 && zoomCommand <= kCmdViewZoom16) setButtonImage(kCmdZoomDropDown, zoomButtonImage(zoomCommand));
  applyButtonSizes();
}

void CPictToolBar2::contextMenuEvent(QContextMenuEvent* event) { popupContextMenu(this, event, handler_); }

CPictFullScreenBar::CPictFullScreenBar(QWidget* parent) : QToolBar(parent) {
  setObjectName(QStringLiteral("PictFullScreenBar"));
  setIconSize(QSize(20, 20));
  const std::vector<QPixmap> cells = keyedStripCells(toolbarStrip(kBitmapPictSmall), {20, 20}, 50);
  for (const ToolButton& button : pictFullScreenButtons()) {
    if (button.style == ButtonStyle::kSeparator) {
      addSeparator();
      continue;
    }
    // A negative image becomes a huge unsigned number here, so -1 fails the bounds test below and
    // gives an empty icon, as does an index past the last cell.
    const auto image = static_cast<std::size_t>(button.image);
    QAction* action = addAction(image < cells.size() ? QIcon(cells[image]) : QIcon(),
                                qs(pictCommandText(button.command)));
    setCommandId(action, button.command);
    connect(action, &QAction::triggered, this, [this, command = button.command] {
      if (handler_) handler_(command);
    });
    if (auto* tool = qobject_cast<QToolButton*>(widgetForAction(action))) tool->setFixedSize(27, 26);
  }
  hide();
}

QAction* CPictFullScreenBar::buttonFor(int command) const {
  for (QAction* action : actions()) {
    if (commandId(action) == command) return action;
  }
  return nullptr;
}

}  // namespace quvel::app::shell
