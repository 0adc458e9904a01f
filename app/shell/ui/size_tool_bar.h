#pragma once
// The toolbar base of the program: small (20) or large (32) icons, kept in
// the profile under the class's section as "IconSize", buttons sized
// (size + 7) x (size + 6) with their images from the class's strips, text
// beside an image only for the buttons that have one; and the toolbar with
// a combo box over its first button.

#include <QComboBox>
#include <QPointer>
#include <QToolBar>
#include <functional>
#include <map>
#include <vector>

#include "app/shell/tool_bar_buttons.h"

class QMenu;
class QToolButton;

namespace quvel::app::shell {

class CSizeToolBar : public QToolBar {
 public:
  // Reads the class's "IconSize"; the destructor writes it back.
  CSizeToolBar(ToolBarKind kind, int controlId, QWidget* parent = nullptr);
  ~CSizeToolBar() override;

  ToolBarKind kind() const { return class_.kind; }
  int controlId() const { return controlId_; }
  int iconSizeSetting() const { return iconSize_; }
  PixelSize imageSize() const { return imageSize_; }
  PixelSize buttonSize() const { return buttonSizeFor(imageSize_); }

  // Stores the size, sizes the buttons and loads the images of that size.
  virtual void SetIconSize(int size);

  // Replaces the buttons. Each button's action carries its command
  // (commandId) and its tip.
  void setButtons(const std::vector<ToolButton>& buttons);
  // Appends one button; its action.
  QAction* addButton(const ToolButton& button);
  QAction* buttonFor(int command) const;
  // Gives button `command` image `image` of the loaded strip.
  void setButtonImage(int command, int image);
  // The image of button `command`; -1 without one.
  int buttonImage(int command) const;
  QToolButton* toolButtonFor(int command) const;
  // The menu of a drop-down button (borrowed).
  void setButtonMenu(int command, QMenu* menu);

  // Where clicked buttons and the context menu's commands go.
  void setCommandHandler(std::function<void(int)> handler) { handler_ = std::move(handler); }

  // The context menu's items: small and large icons, [the button texts on
  // the main toolbar,] the lock.
  QMenu* buildContextMenu(QWidget* parent) const;

 protected:
  void contextMenuEvent(QContextMenuEvent* event) override;
  // The images of the current size: the class's strip cut into cells and
  // keyed. Subclasses with other images override it.
  virtual void loadImages();
  // Sets each button's icon from the loaded images.
  void applyImages();
  void setImageSize(PixelSize size);
  // Sizes every button: image-only buttons to buttonSize().
  virtual void applyButtonSizes();
  // How the buttons with a text show it: beside the image (the default) or
  // below it.
  void setTextStyle(Qt::ToolButtonStyle style);

  std::vector<QPixmap> normal_;
  std::vector<QPixmap> disabled_;
  std::vector<QPixmap> hot_;

 private:
  void runCommand(int command) const;

  const ToolBarClass& class_;
  int controlId_;
  int iconSize_ = kIconSmall;
  PixelSize imageSize_{kIconSmall, kIconSmall};
  std::map<int, QAction*> actions_;
  std::map<QAction*, int> images_;
  std::function<void(int)> handler_;
  Qt::ToolButtonStyle textStyle_ = Qt::ToolButtonTextBesideIcon;
};

// A toolbar with a combo box laid over its first button.
class CComboToolBar : public CSizeToolBar {
 public:
  using CSizeToolBar::CSizeToolBar;

  // Creates the combo box with `controlId` (its object name "combo<id>")
  // over the first button: false when there is no first button.
  bool CreateComboBox(int controlId);
  QComboBox* comboBox() const { return combo_; }
  void SetIconSize(int size) override;

 protected:
  // The combo box's face: "ＭＳ Ｐゴシック", 13 pixels below size 32, 22
  // from 32; its field icon size - 4 high.
  void setComboFont(QComboBox& combo) const;

 private:
  // Gone with the buttons when they are replaced.
  QPointer<QComboBox> combo_;
};

}  // namespace quvel::app::shell
