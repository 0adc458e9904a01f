#pragma once
// The main frame's five toolbars: the main toolbar, the one-touch transfer
// toolbar, the recognition-attribute toolbar, the recognition-settings
// toolbar with the area-number combo and the help toolbar.

#include <QIcon>
#include <vector>

#include "app/shell/ui/size_tool_bar.h"

namespace quvel::app::shell {

// Acquisition, recognition and save buttons; at size 20 its images are
// 48 x 28 with the text beside them, at 32 72 x 39 with the text below.
// The disabled and hot images are shaded from the 32-bit strip.
class CMainToolBar : public CSizeToolBar {
 public:
  explicit CMainToolBar(QWidget* parent = nullptr);
  void SetIconSize(int size) override;

 protected:
  void loadImages() override;
};

// One button per transfer target, with the target program's icon; the
// icons are 16 pixels at the small size and 32 at the large.
class CAppToolBar : public CSizeToolBar {
 public:
  struct Target {
    int command = 0;
    QIcon icon;
  };
  explicit CAppToolBar(QWidget* parent = nullptr);
  // The targets' buttons in their order, then the hidden 51740; no
  // targets: no buttons.
  void setTargets(const std::vector<Target>& targets);

 protected:
  void loadImages() override;

 private:
  std::vector<Target> targets_;
};

// The recognition-attribute buttons, one of three sets.
class CAttrToolBar : public CSizeToolBar {
 public:
  enum class ButtonSet { kJapaneseEuropean, kAsian, kAsianWithSettings };
  explicit CAttrToolBar(QWidget* parent = nullptr);
  void selectButtonSet(ButtonSet set);
};

// The area-number combo (106) over a 75-pixel gap.
class CNumComboToolBar : public CComboToolBar {
 public:
  explicit CNumComboToolBar(QWidget* parent = nullptr);
  // Creates the combo box, adds "新規" and selects it; false when it cannot
  // be made.
  bool CreateComboWithNew();
};

// The help toolbar; its buttons come from SetupHelpToolBar.
class CFaqToolBar : public CComboToolBar {
 public:
  explicit CFaqToolBar(QWidget* parent = nullptr);
};

// The help toolbar's two text buttons: 33401 "よくある質問" and 32836
// "操作説明".
void SetupHelpToolBar(CFaqToolBar& toolBar);

}  // namespace quvel::app::shell
