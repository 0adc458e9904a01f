/*
 * Fills in what differs between the main window's toolbars, on top of CSizeToolBar and
 * CComboToolBar. Each constructor applies the icon size setting itself, and the loadImages
 * overrides supply the pictures for that size. The main toolbar cuts its pictures from a shaded
 * strip, while the transfer toolbar draws them from its targets' icons. Transfer, attribute and
 * help buttons arrive through later calls, and the area-number combo is also made by a separate
 * call after construction.
 */
#include "app/shell/ui/frame_tool_bars.h"

#include <QAction>
#include <QComboBox>
#include <QToolButton>

#include "app/shell/ui/toolbar_pictures.h"

namespace quvel::app::shell {

CMainToolBar::CMainToolBar(QWidget* parent) : CSizeToolBar(ToolBarKind::kMain, kMainToolBarId, parent) {
  // A base constructor cannot reach this class's overrides, so the size, and with it the text
  // style, is applied from here.
  SetIconSize(iconSizeSetting());
}

void CMainToolBar::SetIconSize(int size) {
  CSizeToolBar::SetIconSize(size);
  // Large: text below the image; small: beside it.
  setTextStyle(size == kIconLarge ? Qt::ToolButtonTextUnderIcon : Qt::ToolButtonTextBesideIcon);
}

void CMainToolBar::loadImages() {
  // The strip is chosen by the setting and cut by imageSize(), so both must stand for the same
  // size.
  const bool large = iconSizeSetting() == kIconLarge;
  ShadedCells cells =
      shadedStripCells(toolbarStrip(large ? kBitmapMainShadedLarge : kBitmapMainShadedSmall), imageSize(), kMainImages);
  normal_ = std::move(cells.normal);
  disabled_ = std::move(cells.disabled);
  hot_ = std::move(cells.hot);
}

CAppToolBar::CAppToolBar(QWidget* parent) : CSizeToolBar(ToolBarKind::kApp, kAppToolBarId, parent) {
  SetIconSize(iconSizeSetting());
}

void CAppToolBar::setTargets(const std::vector<Target>& targets) {
  // Stored first because loadImages reads targets_, not the argument.
  targets_ = targets;
  loadImages();
  std::vector<int> commands;
  for (const Target& target : targets) commands.push_back(target.command);
  setButtons(transferButtons(commands));
  // Null when the list has no such button.
  if (QAction* dummy = buttonFor(kCmdTransferDummy)) {
    dummy->setVisible(false);
  }
}

void CAppToolBar::loadImages() {
  normal_.clear();
  disabled_.clear();
  hot_.clear();
  const PixelSize size = imageSize();
  // One picture per target in the same order as the buttons; the disabled and hot lists stay
  // empty.
  for (const Target& target : targets_) {
    normal_.push_back(target.icon.pixmap(size.width, size.height));
  }
}

CAttrToolBar::CAttrToolBar(QWidget* parent) : CSizeToolBar(ToolBarKind::kAttr, kAttrToolBarId, parent) {
  SetIconSize(iconSizeSetting());
}

void CAttrToolBar::selectButtonSet(ButtonSet set) {
  std::vector<ToolButton> buttons =
      set == ButtonSet::kJapaneseEuropean ? attrButtonsJapaneseEuropean() : attrButtonsAsian();
  // This set is the Asian one with the extra buttons appended at its end.
  if (set == ButtonSet::kAsianWithSettings) {
    for (const ToolButton& extra : attrButtonsAsianExtra()) buttons.push_back(extra);
  }
  setButtons(buttons);
}

CNumComboToolBar::CNumComboToolBar(QWidget* parent)
    : CComboToolBar(ToolBarKind::kNumCombo, kNumComboToolBarId, parent) {
  setButtons(numComboButtons());
  SetIconSize(iconSizeSetting());
}

bool CNumComboToolBar::CreateComboWithNew() {
  // On failure it returns before comboBox() is used.
  if (!CreateComboBox(kAreaNumberComboId)) {
    return false;
  }
  comboBox()->setToolTip(QStringLiteral("アクティブ認識領域設定"));
  comboBox()->addItem(QStringLiteral("新規"));
  comboBox()->setCurrentIndex(0);
  return true;
}

CFaqToolBar::CFaqToolBar(QWidget* parent) : CComboToolBar(ToolBarKind::kFaq, kFaqToolBarId, parent) {
  SetIconSize(iconSizeSetting());
}

void SetupHelpToolBar(CFaqToolBar& toolBar) { toolBar.setButtons(helpButtons()); }

}  // namespace quvel::app::shell
