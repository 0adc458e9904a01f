/*
 * Builds toolbars from lists of buttons, in a small or large icon size that is read from the
 * profile at construction and written back at destruction. A size change flows from the stored
 * size to the image size, then to the cells cut from the matching strip, then to the icons. Images
 * are kept as indexes by button, so icons can be remade from new cells. Clicks and context menu
 * items go by command number to one shared handler. A combo box can take the first button's place
 * until the buttons are laid out again.
 */
#include "app/shell/ui/size_tool_bar.h"

#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QMenu>
#include <QToolButton>

#include "app/core/profile_access.h"
#include "app/shell/ui/command_actions.h"
#include "app/shell/ui/toolbar_pictures.h"
#include "platform/profile/profile_store.h"
#include "platform/ui/qt/dialog_text.h"

namespace quvel::app::shell {
namespace {

constexpr const char* kIconSizeKey = "IconSize";

QString qs(const std::string& utf8) { return QString::fromStdString(utf8); }

}  // namespace

CSizeToolBar::CSizeToolBar(ToolBarKind kind, int controlId, QWidget* parent)
    : QToolBar(parent), class_(toolBarClass(kind)), controlId_(controlId) {
  setObjectName(QStringLiteral("toolbar%1").arg(controlId));
  setMovable(true);
  iconSize_ = iconSizeFromStored(programProfile().getInt(class_.section, kIconSizeKey, class_.defaultLarge));
  // Sets sizes only. Images are loaded by SetIconSize, since a virtual loadImages called from here
  // would not reach a subclass's override.
  setImageSize(imageSizeFor(kind, iconSize_));
}

CSizeToolBar::~CSizeToolBar() {
  // A refused write keeps the size of the last session; nothing to report
  // while the window goes.
  (void)programProfile().writeInt(class_.section, kIconSizeKey, storedFromIconSize(iconSize_));
}

// The order matters: loadImages picks the bitmap by iconSize_ and cuts it by imageSize_, and
// applyImages needs the new cells.
void CSizeToolBar::SetIconSize(int size) {
  iconSize_ = size;
  setImageSize(imageSizeFor(class_.kind, size));
  loadImages();
  applyImages();
}

void CSizeToolBar::setImageSize(PixelSize size) {
  imageSize_ = size;
  setIconSize(QSize(size.width, size.height));
  applyButtonSizes();
}

void CSizeToolBar::loadImages() {
  normal_.clear();
  disabled_.clear();
  hot_.clear();
  // A class without both bitmaps keeps empty lists, and applyImages then gives its buttons empty
  // icons.
  if (class_.bitmapSmall == 0 || class_.bitmapLarge == 0) {
    return;
  }
  const int bitmap = iconSize_ == kIconLarge ? class_.bitmapLarge : class_.bitmapSmall;
  // The strip holds every cell the buttons may name, more than the class's
  // initial count. It is drawn once and cut here: drawing its labels is
  // most of a toolbar's creation.
  const QImage strip = toolbarStrip(bitmap);
  // A strip 1000 wide with 20-wide images gives 50 cells; a partial cell at the end is dropped.
  // The max keeps a zero width from dividing by zero.
  const int cells = strip.isNull() ? 0 : strip.width() / std::max(1, imageSize_.width);
  normal_ = keyedStripCells(strip, imageSize_, cells);
}

void CSizeToolBar::applyImages() {
  for (const auto& [action, image] : images_) {
    QIcon icon;
    const auto index = static_cast<std::size_t>(image);
    if (image >= 0 && index < normal_.size()) {
      icon.addPixmap(normal_[index], QIcon::Normal);
      if (index < disabled_.size()) icon.addPixmap(disabled_[index], QIcon::Disabled);
      if (index < hot_.size()) icon.addPixmap(hot_[index], QIcon::Active);
    }
    action->setIcon(icon);
  }
}

void CSizeToolBar::setButtonImage(int command, int image) {
  QAction* action = buttonFor(command);
  if (action == nullptr || image < 0) return;
  // Recorded by action, so the choice survives a change of icon size.
  images_[action] = image;
  applyImages();
}

int CSizeToolBar::buttonImage(int command) const {
  QAction* action = buttonFor(command);
  const auto found = action != nullptr ? images_.find(action) : images_.end();
  return found != images_.end() ? found->second : -1;
}

void CSizeToolBar::applyButtonSizes() {
  const PixelSize button = buttonSize();
  for (const auto& [command, action] : actions_) {
    QToolButton* tool = toolButtonFor(command);
    if (tool == nullptr) continue;
    if (tool->toolButtonStyle() == Qt::ToolButtonIconOnly) {
      tool->setFixedSize(button.width, button.height);
    } else {
      // As wide as the text needs (a zero width leaves it to the button).
      tool->setMinimumSize(0, button.height);
      // Lifts the maximum that setFixedSize left if the button was image-only before.
      tool->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    }
  }
}

// clear() takes the actions off the bar without deleting them, so they are listed first and those
// the bar owns are deleted after. Deleting a widget's action deletes the widget too, which is how
// a combo box goes. Both maps hold bare pointers to these actions and must be emptied before new
// buttons are added.
void CSizeToolBar::setButtons(const std::vector<ToolButton>& buttons) {
  // The old buttons go with the widgets laid over them.
  const QList<QAction*> old = actions();
  clear();
  for (QAction* action : old) {
    if (action->parent() == this) delete action;
  }
  actions_.clear();
  images_.clear();
  for (const ToolButton& button : buttons) {
    addButton(button);
  }
  applyImages();
  applyButtonSizes();
}

QAction* CSizeToolBar::addButton(const ToolButton& button) {
  if (button.style == ButtonStyle::kSeparator) {
    // A separator with a positive width becomes a blank gap that wide, otherwise a normal
    // separator. Neither is entered in actions_, so buttonFor does not find it.
    if (button.width <= 0) {
      return addSeparator();
    }
    auto* gap = new QWidget(this);
    gap->setFixedWidth(button.width);
    return addWidget(gap);
  }
  const std::string tip = withoutMnemonics(commandTip(button.command));
  auto* action = addAction(qs(button.text.empty() ? tip : button.text));
  setCommandId(action, button.command);
  action->setToolTip(qs(tip.empty() ? button.text : tip));
  QObject::connect(action, &QAction::triggered, this, [this, command = button.command] { runCommand(command); });
  // If a command occurs twice, the later button takes the entry; the earlier one still shows and
  // runs, but buttonFor no longer reaches it.
  actions_[button.command] = action;
  if (button.image >= 0) {
    images_[action] = button.image;
  }
  if (QToolButton* tool = toolButtonFor(button.command)) {
    tool->setToolButtonStyle(button.text.empty() ? Qt::ToolButtonIconOnly : textStyle_);
    if (button.style == ButtonStyle::kWholeDropDown) {
      tool->setPopupMode(QToolButton::InstantPopup);
    } else if (button.style == ButtonStyle::kDropDownArrow) {
      tool->setPopupMode(QToolButton::MenuButtonPopup);
    }
  }
  applyImages();
  applyButtonSizes();
  return action;
}

void CSizeToolBar::setTextStyle(Qt::ToolButtonStyle style) {
  textStyle_ = style;
  for (const auto& [command, action] : actions_) {
    QToolButton* tool = toolButtonFor(command);
    if (tool != nullptr && tool->toolButtonStyle() != Qt::ToolButtonIconOnly) {
      tool->setToolButtonStyle(style);
    }
  }
  applyButtonSizes();
}

QAction* CSizeToolBar::buttonFor(int command) const {
  const auto it = actions_.find(command);
  return it == actions_.end() ? nullptr : it->second;
}

QToolButton* CSizeToolBar::toolButtonFor(int command) const {
  QAction* action = buttonFor(command);
  return action == nullptr ? nullptr : qobject_cast<QToolButton*>(widgetForAction(action));
}

void CSizeToolBar::setButtonMenu(int command, QMenu* menu) {
  if (QToolButton* tool = toolButtonFor(command)) {
    // Keeps the way of opening that addButton chose for the button's style.
    const QToolButton::ToolButtonPopupMode mode = tool->popupMode();
    tool->setMenu(menu);
    tool->setPopupMode(mode);
  }
}

void CSizeToolBar::runCommand(int command) const {
  if (handler_) handler_(command);
}

QMenu* CSizeToolBar::buildContextMenu(QWidget* parent) const {
  auto* menu = new QMenu(parent);
  auto add = [this, menu](const char* text, int command) {
    QAction* action = menu->addAction(QString::fromUtf8(text));
    setCommandId(action, command);
    // The item calls through this bar, so the bar must outlive the menu, whatever `parent` is.
    QObject::connect(action, &QAction::triggered, menu, [this, command] { runCommand(command); });
  };
  add("小さいアイコン(&S)", class_.smallCommand);
  add("大きいアイコン(&L)", class_.largeCommand);
  menu->addSeparator();
  if (class_.kind == ToolBarKind::kMain) {
    add("ボタンの文字列(&M)", kCmdMainBarText);
    menu->addSeparator();
  }
  add("ツールバーを固定する(&B)", class_.lockCommand);
  return menu;
}

void CSizeToolBar::contextMenuEvent(QContextMenuEvent* event) {
  QMenu* menu = buildContextMenu(this);
  menu->setAttribute(Qt::WA_DeleteOnClose);
  menu->popup(event->globalPos());
  event->accept();
}

bool CComboToolBar::CreateComboBox(int controlId) {
  const QList<QAction*> all = actions();
  if (all.isEmpty()) {
    return false;
  }
  QAction* first = all.front();
  QWidget* under = widgetForAction(first);
  // Before the bar is laid out width() may not be the final one, while the minimum already holds
  // the size set by applyButtonSizes; the larger is taken.
  const int width = under != nullptr ? std::max(under->width(), under->minimumWidth()) : buttonSize().width;
  combo_ = new QComboBox(this);
  combo_->setObjectName(QStringLiteral("combo%1").arg(controlId));
  combo_->setFixedWidth(width);
  // The drop-down list may be wider than the field.
  combo_->view()->setMinimumWidth(width + 120);
  setComboFont(*combo_);
  insertWidget(first, combo_);
  // The button is hidden, not removed, so buttonFor still finds it. The combo is now the bar's
  // first action: a second call without setButtons between would measure and hide the combo
  // instead.
  first->setVisible(false);
  return true;
}

void CComboToolBar::SetIconSize(int size) {
  CSizeToolBar::SetIconSize(size);
  // No combo exists before CreateComboBox or after the buttons are replaced. Only font and height
  // follow the size; the width stays as created.
  if (combo_ != nullptr) {
    setComboFont(*combo_);
  }
}

// The pixel size replaces the size the font was made with. The fixed height comes to the icon size
// plus 2: 22 for small icons of 20, 34 for large ones of 32.
void CComboToolBar::setComboFont(QComboBox& combo) const {
  QFont font = ui::dialogGothicFont(9);
  font.setPixelSize(comboFontHeight(iconSizeSetting()));
  font.setWeight(QFont::Normal);
  combo.setFont(font);
  // The field is icon size - 4 high inside the combo's frame.
  combo.setFixedHeight(iconSizeSetting() - 4 + 6);
}

}  // namespace quvel::app::shell
