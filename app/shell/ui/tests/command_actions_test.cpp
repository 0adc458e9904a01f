/*
 * Checks how computed command states reach real Qt actions, menus and toolbars. A CommandSnapshot
 * goes through commandStates(), and the result is applied to actions that setCommandId() has
 * tagged, so the id is the only link between a rule and a widget. The tests reuse the same actions
 * for successive snapshots, so a check often depends on what the previous step left behind.
 */
#include "app/shell/ui/command_actions.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>

namespace quvel::app::shell {
namespace {

QAction* addCommand(QMenu& menu, int command, const char* text) {
  QAction* action = menu.addAction(QString::fromUtf8(text));
  setCommandId(action, command);
  return action;
}

TEST(CommandActions, MenuItemsFollowTheStates) {
  QMenu menu;
  QAction* open = addCommand(menu, kCmdOpenImage, "画像ファイルを開く");
  QAction* watch = addCommand(menu, kCmdFolderWatch, "フォルダ監視開始(&O)");
  QAction* other = addCommand(menu, 40000, "other");
  // Disabled beforehand, because a freshly made action is enabled: if the rules touched this one
  // by enabling it, the later check would show it.
  other->setEnabled(false);
  QAction* plain = menu.addAction(QStringLiteral("no command"));
  plain->setEnabled(false);
  menu.addSeparator();

  CommandSnapshot watching;
  watching.runMode = kRunAutoProcessing;
  applyCommandStates(commandStates(watching).menuItems, menu.actions());
  EXPECT_FALSE(open->isEnabled());
  EXPECT_TRUE(watch->isEnabled());
  EXPECT_EQ(watch->text(), QStringLiteral("フォルダ監視終了(&O)"));
  EXPECT_FALSE(other->isEnabled());  // not a command of the rules: left alone
  EXPECT_FALSE(plain->isEnabled());

  // A default snapshot stands for the idle frame. Applying it to the same actions shows that both
  // the greying and the changed caption are undone.
  applyCommandStates(commandStates(CommandSnapshot{}).menuItems, menu.actions());
  EXPECT_TRUE(open->isEnabled());
  EXPECT_EQ(watch->text(), QStringLiteral("フォルダ監視開始(&O)"));
  // An action that never got an id reads as 0, so 0 can't serve as a real command id.
  EXPECT_EQ(commandId(plain), 0);
}

TEST(CommandActions, TransferButtonsAndMenuBar) {
  QMenu bar;
  QAction* shown = addCommand(bar, 32977, "a");
  QAction* hidden = addCommand(bar, 51740, "DUMMY");
  hidden->setVisible(false);
  applyToVisibleButtons(false, bar.actions());
  // Shown again before the checks, so that isEnabled() reports what applyToVisibleButtons() did
  // and not an effect of being hidden.
  hidden->setVisible(true);
  EXPECT_FALSE(shown->isEnabled());
  EXPECT_TRUE(hidden->isEnabled());  // hidden buttons are left alone

  QMenuBar menuBar;
  QMenu* file = menuBar.addMenu(QStringLiteral("ファイル(&F)"));
  QMenu* edit = menuBar.addMenu(QStringLiteral("編集(&E)"));
  applyMenuBarEnabled(false, menuBar);
  EXPECT_FALSE(file->menuAction()->isEnabled());
  EXPECT_FALSE(edit->menuAction()->isEnabled());
  applyMenuBarEnabled(true, menuBar);
  EXPECT_TRUE(file->menuAction()->isEnabled());
}

// A run-mode change reaches every bar at once; a value outside the modes
// leaves them as they are.
TEST(CommandActions, FrameBarsByRunMode) {
  QMenuBar menuBar;
  QMenu* file = menuBar.addMenu(QStringLiteral("ファイル(&F)"));
  QToolBar main;
  QAction* continuous = main.addAction(QStringLiteral("c"));
  setCommandId(continuous, kCmdContinuous);
  QAction* recognize = main.addAction(QStringLiteral("r"));
  setCommandId(recognize, kCmdRecognize);
  QToolBar transfer;
  QAction* target = transfer.addAction(QStringLiteral("t"));
  setCommandId(target, 32977);
  QWidget combo;
  QToolBar attr;
  const FrameBarTargets targets{&menuBar, &main, &attr, &transfer, nullptr, {&combo}};

  struct Case {
    int mode;
    bool menu, continuous, recognize, target, combo;
  };
  // from idle with an image view: 32, 3 (no change), 4, back to 0
  const Case cases[] = {{32, false, true, false, false, false},
                        {3, false, true, false, false, false},
                        {4, false, false, false, false, false},
                        {0, true, true, true, true, true}};
  // The bars are not reset between rows, so the order matters. Mode 3 expects exactly what mode 32
  // left; run first, it would find everything still enabled.
  for (const Case& c : cases) {
    CommandSnapshot snapshot;
    snapshot.runMode = c.mode;
    snapshot.imageViewExists = true;
    snapshot.imageViewVisible = true;
    applyToFrameBars(commandStates(snapshot), targets);
    EXPECT_EQ(file->menuAction()->isEnabled(), c.menu) << c.mode;
    EXPECT_EQ(continuous->isEnabled(), c.continuous) << c.mode;
    EXPECT_EQ(recognize->isEnabled(), c.recognize) << c.mode;
    EXPECT_EQ(target->isEnabled(), c.target) << c.mode;
    EXPECT_EQ(combo.isEnabled(), c.combo) << c.mode;
  }
  // without the transfer toolbar the toolbars are not touched
  CommandSnapshot busy;
  // The toolbar and the combo are expected enabled only because the table ended with mode 0; the
  // menu bar alone follows the busy state here.
  busy.runMode = kRunBusy;
  applyToFrameBars(commandStates(busy), FrameBarTargets{&menuBar, &main, &attr, nullptr, nullptr, {&combo}});
  EXPECT_FALSE(file->menuAction()->isEnabled());
  EXPECT_TRUE(continuous->isEnabled());
  EXPECT_TRUE(combo.isEnabled());
}

TEST(CommandActions, MenuRulesReachSubmenusWhenShown) {
  QMenu menu;
  QMenu* sub = menu.addMenu(QStringLiteral("認識設定(&R)"));
  QAction* save = addCommand(*sub, 33098, "保存(&S)...");
  int multiLang = 1;
  // The callback is called anew on each aboutToShow and reads multiLang by reference, so changing
  // the variable between two signals is enough. Only the outer menu emits the signal, yet the
  // action in the submenu must change.
  updateMenuOnShow(menu, [&multiLang] {
    CommandSnapshot s;
    s.multiLangMode = multiLang;
    return s;
  });
  emit menu.aboutToShow();
  EXPECT_FALSE(save->isEnabled());
  multiLang = 0;
  emit menu.aboutToShow();
  EXPECT_TRUE(save->isEnabled());
}

}  // namespace
}  // namespace quvel::app::shell
