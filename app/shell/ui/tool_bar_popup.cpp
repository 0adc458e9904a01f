// The chevron pop-up (tool_bar_popup.h).

#include "app/shell/ui/tool_bar_popup.h"

#include <QAction>
#include <QApplication>
#include <QEventLoop>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include "app/shell/tool_bar_buttons.h"
#include "app/shell/ui/command_actions.h"

namespace quvel::app::shell {
namespace {

constexpr int kItemPadding = 6;
constexpr int kIconTextGap = 6;
constexpr int kItemVerticalPadding = 4;
constexpr int kFrame = 1;

// Return and the keypad's Enter act alike. Keys mapped to kOther are still swallowed by handleKey.
PopupKey popupKeyOf(int key) {
  switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
      return PopupKey::kEnter;
    case Qt::Key_Escape:
      return PopupKey::kEscape;
    case Qt::Key_Alt:
      return PopupKey::kAlt;
    case Qt::Key_Up:
      return PopupKey::kUp;
    case Qt::Key_Down:
      return PopupKey::kDown;
    default:
      return PopupKey::kOther;
  }
}

// QRect::right() is the last pixel inside, so adding 1 gives an exclusive edge: left 10 and width
// 5 give right() 14 and an edge of 15. An empty rectangle, such as Open's default `avoid`, becomes
// a default PopupRect.
PopupRect popupRect(const QRect& rect) {
  return rect.isEmpty() ? PopupRect{} : PopupRect{rect.left(), rect.top(), rect.right() + 1, rect.bottom() + 1};
}

// The owner's buttons as the pop-up's rules see them.
std::vector<OwnerButton> ownerButtons(QToolBar& owner, std::vector<QAction*>& actions) {
  // `buttons` and `actions` grow in step, one entry per toolbar action, separators and hidden ones
  // included. Open uses an item's ownerIndex to index `actions`, so skipping an entry in one list
  // would run the wrong button.
  std::vector<OwnerButton> buttons;
  for (QAction* action : owner.actions()) {
    QWidget* widget = owner.widgetForAction(action);
    OwnerButton button;
    button.command = commandId(action);
    // An action whose widget is not a QToolButton, such as an embedded combo box, counts as a
    // separator, as does one without a widget.
    button.separator = action->isSeparator() || qobject_cast<QToolButton*>(widget) == nullptr;
    button.hidden = !action->isVisible();
    // Exclusive right edge in the toolbar's own coordinates, the edge to hold against
    // visibleWidth_.
    button.right = widget != nullptr ? widget->geometry().right() + 1 : 0;
    // A button that shows only its image has no text of its own.
    const auto* tool = qobject_cast<QToolButton*>(widget);
    if (tool != nullptr && tool->toolButtonStyle() != Qt::ToolButtonIconOnly) button.text = action->text().toStdString();
    // The command's own tip wins; the action's tool tip is the fallback when that is empty.
    button.tip = withoutMnemonics(commandTip(button.command));
    if (button.tip.empty()) button.tip = action->toolTip().toStdString();
    buttons.push_back(std::move(button));
    actions.push_back(action);
  }
  return buttons;
}

}  // namespace

CToolBarPopup::CToolBarPopup(QToolBar* owner, int visibleWidth)
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus),
      owner_(owner),
      visibleWidth_(visibleWidth) {
  // The window never takes the focus, so keys don't arrive as its own key events; Open installs an
  // application-wide event filter to get them.
  setObjectName(QStringLiteral("ToolBarPopup"));
  setAttribute(Qt::WA_ShowWithoutActivating);
  // Without tracking, move events come only while a mouse button is down, and the hot row could
  // not follow the pointer.
  setMouseTracking(true);
  setFocusPolicy(Qt::NoFocus);
  // itemSize measures with this font and paintEvent draws with it, so it must be set before Open
  // works out the geometry.
  if (owner != nullptr) setFont(owner->font());
}

CToolBarPopup::~CToolBarPopup() { qApp->removeEventFilter(this); }

// One size for all rows, set by the widest text. With a 16 x 16 icon, a widest text of 80 and a
// font height of 15, a row is 6 + 16 + 6 + 80 + 6 = 114 wide and 16 + 2 * 4 = 24 high.
QSize CToolBarPopup::itemSize() const {
  const QSize icon = owner_ != nullptr ? owner_->iconSize() : QSize(16, 16);
  int textWidth = 0;
  for (const PopupItem& item : items_) {
    textWidth = std::max(textWidth, fontMetrics().horizontalAdvance(QString::fromStdString(item.text)));
  }
  const int height = std::max(icon.height(), fontMetrics().height()) + 2 * kItemVerticalPadding;
  return {kItemPadding + icon.width() + kIconTextGap + textWidth + kItemPadding, height};
}

// Painting and hit testing both use this rectangle, so they agree. With rows 24 high, row 2 starts
// at 1 + 2 * 24 = 49. The index is not checked.
QRect CToolBarPopup::itemRect(int index) const {
  const QSize size = itemSize();
  return {kFrame, kFrame + index * size.height(), size.width(), size.height()};
}

bool CToolBarPopup::Open(int flags, int x, int y, const QRect& avoid) {
  if (owner_ == nullptr) return false;
  std::vector<QAction*> all;
  const std::vector<OwnerButton> buttons = ownerButtons(*owner_, all);
  items_ = popupItems(buttons, visibleWidth_);
  actions_.clear();
  // actions_ stays parallel to items_; handleKey, paintEvent and mouseReleaseEvent index both with
  // the same row number.
  for (const PopupItem& item : items_) actions_.push_back(all[static_cast<std::size_t>(item.ownerIndex)]);
  if (items_.empty()) return false;
  const QSize item = itemSize();
  const QSize size(item.width() + 2 * kFrame, item.height() * static_cast<int>(items_.size()) + 2 * kFrame);
  // screenAt gives null for a point outside all screens. The primary screen then stands in, and a
  // 16384 x 16384 area if there is none.
  const QScreen* screen = QGuiApplication::screenAt(QPoint(x, y));
  if (screen == nullptr) screen = QGuiApplication::primaryScreen();
  const QRect area = screen != nullptr ? screen->geometry() : QRect(0, 0, 1 << 14, 1 << 14);
  const PopupPlacement placed = placePopup(flags, x, y, size.width(), size.height(), popupRect(area), popupRect(avoid));
  upward_ = placed.upward;
  setGeometry(placed.rect.left, placed.rect.top, size.width(), size.height());
  // Installed after the last failing return, so a false result leaves no filter behind that would
  // catch the application's keys.
  qApp->installEventFilter(this);
  open_ = true;
  show();
  raise();
  return true;
}

bool CToolBarPopup::ShowPopup(int flags, int x, int y, const QRect& avoid) {
  if (!Open(flags, x, y, avoid)) return false;
  QEventLoop loop;
  // loop_ points to a local object, so it is set just for the wait and cleared as soon as exec
  // returns. ClosePopup quits the loop through it.
  loop_ = &loop;
  loop.exec();
  loop_ = nullptr;
  return true;
}

void CToolBarPopup::ClosePopup() {
  if (!open_) return;
  // Cleared first, so a repeated call returns at once and eventFilter ignores further events.
  // Removing the filter gives the keys back to the application.
  open_ = false;
  qApp->removeEventFilter(this);
  if (loop_ != nullptr) loop_->quit();
  close();
}

QAction* CToolBarPopup::ownerAction(int index) const {
  return index >= 0 && index < static_cast<int>(actions_.size()) ? actions_[static_cast<std::size_t>(index)] : nullptr;
}

void CToolBarPopup::runItem(int index) {
  // The action and the row's screen position are fetched before ClosePopup. The QPointer turns
  // null should the action be deleted before it is run.
  QPointer<QAction> action = ownerAction(index);
  const QPoint at = mapToGlobal(itemRect(index).bottomLeft());
  ClosePopup();
  if (action == nullptr || owner_ == nullptr) return;
  auto* tool = qobject_cast<QToolButton*>(owner_->widgetForAction(action));
  // Just an InstantPopup button opens its menu, at the row's lower left corner; other buttons
  // trigger their action. With owner_ as the timer's context, nothing runs if the toolbar is
  // destroyed first.
  QPointer<QMenu> menu = tool != nullptr && tool->popupMode() == QToolButton::InstantPopup ? tool->menu() : nullptr;
  // Runs after the pop-up is gone, as a click on the toolbar's button.
  QTimer::singleShot(0, owner_, [action, menu, at] {
    if (menu != nullptr) {
      menu->popup(at);
    } else if (action != nullptr && action->isEnabled()) {
      action->trigger();
    }
  });
}

// -1 means no hot row. The early return saves a repaint for each mouse move within the same row.
void CToolBarPopup::setHot(int index) {
  if (hot_ == index) return;
  hot_ = index;
  update();
}

// Gives -1 on the frame and outside the rows.
int CToolBarPopup::itemAt(const QPoint& pos) const {
  for (int i = 0; i < static_cast<int>(items_.size()); ++i) {
    if (itemRect(i).contains(pos)) return i;
  }
  return -1;
}

// Hands the rows' commands and enabled states to popupKeyStep and carries out its answer. The
// result is true even for kNothing, so eventFilter withholds unused keys from the focused widget
// too.
bool CToolBarPopup::handleKey(int key) {
  std::vector<int> commands;
  std::vector<bool> accepts;
  for (std::size_t i = 0; i < items_.size(); ++i) {
    commands.push_back(items_[i].command);
    accepts.push_back(actions_[i]->isEnabled());
  }
  const PopupKeyStep step = popupKeyStep(popupKeyOf(key), hot_, commands, accepts);
  switch (step.result) {
    case PopupKeyResult::kRun:
      runItem(step.hot);
      break;
    case PopupKeyResult::kClose:
      ClosePopup();
      break;
    case PopupKeyResult::kMoveHot:
      setHot(step.hot);
      break;
    case PopupKeyResult::kNothing:
      break;
  }
  return true;
}

bool CToolBarPopup::eventFilter(QObject* watched, QEvent* event) {
  if (!open_) return false;
  switch (event->type()) {
    case QEvent::KeyPress:
      // Every key goes to the pop-up while it is open.
      return handleKey(static_cast<QKeyEvent*>(event)->key());
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
      // Swallowed like the presses: the focused widget sees neither releases nor shortcut offers
      // while the pop-up is open.
      return true;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
      // Qt may show the filter the same press for a QWindow first; the cast then gives null and
      // the press is ignored until it reaches a widget.
      auto* widget = qobject_cast<QWidget*>(watched);
      if (widget != nullptr && widget->window() != this) {
        // A click elsewhere closes the pop-up and goes on to its widget.
        ClosePopup();
      }
      return false;
    }
    default:
      return false;
  }
}

void CToolBarPopup::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), palette().base());
  painter.setPen(palette().color(QPalette::Dark));
  // drawRect with a one-pixel pen covers one pixel more than the rectangle's width and height, so
  // the size is reduced to keep the right and bottom lines inside.
  painter.drawRect(rect().adjusted(0, 0, -1, -1));
  const QSize icon = owner_ != nullptr ? owner_->iconSize() : QSize(16, 16);
  for (int i = 0; i < static_cast<int>(items_.size()); ++i) {
    const QRect cell = itemRect(i);
    QAction* action = actions_[static_cast<std::size_t>(i)];
    const bool enabled = action->isEnabled();
    // A disabled row may be hot but is not highlighted, matching the disabled image and text
    // colour below.
    if (i == hot_ && enabled) painter.fillRect(cell, palette().highlight());
    const QPixmap image =
        action->icon().pixmap(icon, enabled ? (i == hot_ ? QIcon::Active : QIcon::Normal) : QIcon::Disabled);
    painter.drawPixmap(cell.left() + kItemPadding, cell.top() + (cell.height() - icon.height()) / 2, image);
    painter.setPen(!enabled      ? palette().color(QPalette::Disabled, QPalette::Text)
                   : i == hot_ ? palette().color(QPalette::HighlightedText)
                               : palette().color(QPalette::Text));
    // The text starts after the icon column even when an action has no icon, so the texts line up.
    const QRect text = cell.adjusted(kItemPadding + icon.width() + kIconTextGap, 0, -kItemPadding, 0);
    painter.drawText(text, Qt::AlignVCenter | Qt::AlignLeft,
                     QString::fromStdString(items_[static_cast<std::size_t>(i)].text));
  }
}

void CToolBarPopup::mouseMoveEvent(QMouseEvent* event) { setHot(itemAt(event->position().toPoint())); }

void CToolBarPopup::leaveEvent(QEvent*) { setHot(-1); }

// Runs on release, with the row looked up afresh. Releasing on the frame or a disabled row leaves
// the pop-up open.
void CToolBarPopup::mouseReleaseEvent(QMouseEvent* event) {
  const int index = itemAt(event->position().toPoint());
  if (index >= 0 && actions_[static_cast<std::size_t>(index)]->isEnabled()) runItem(index);
}

}  // namespace quvel::app::shell
