#include "app/shell/ui/command_actions.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <QMenuBar>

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

  applyCommandStates(commandStates(CommandSnapshot{}).menuItems, menu.actions());
  EXPECT_TRUE(open->isEnabled());
  EXPECT_EQ(watch->text(), QStringLiteral("フォルダ監視開始(&O)"));
  EXPECT_EQ(commandId(plain), 0);
}

TEST(CommandActions, TransferButtonsAndMenuBar) {
  QMenu bar;
  QAction* shown = addCommand(bar, 32977, "a");
  QAction* hidden = addCommand(bar, 51740, "DUMMY");
  hidden->setVisible(false);
  applyToVisibleButtons(false, bar.actions());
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

}  // namespace
}  // namespace quvel::app::shell
