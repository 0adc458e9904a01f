/*
 * Fills a CommandSnapshot with the program's situation and checks what commandStates derives from
 * it. The result keeps toolbar buttons, menu items and the switches for whole bars apart. A button
 * the rules leave alone is missing from the list, and a switch they leave alone is an empty
 * optional, which is different from being disabled. The tests therefore check presence and counts
 * as well as the enabled flags.
 */
#include "app/shell/command_enabling.h"

#include <gtest/gtest.h>

#include <set>

namespace quvel::app::shell {
namespace {

// Disabled buttons and buttons missing from the list both drop out here, so the caller also
// compares the size of the list to tell them apart.
std::set<int> enabledButtons(const CommandStates& states) {
  std::set<int> enabled;
  for (const CommandUi& ui : states.toolbarButtons) {
    if (ui.enabled) {
      enabled.insert(ui.command);
    }
  }
  return enabled;
}

// The bars' greying by run mode: which buttons stay usable, whether the
// menu bar and the bar controls are touched.
TEST(CommandEnabling, BarsByRunMode) {
  struct Case {
    int mode;
    bool automation;
    std::optional<bool> menuBar;
    std::set<int> usable;
    std::size_t buttonsSet;  // how many buttons the mode decides
  };
  // The sums count groups of buttons. Mode 32 decides 24; under automation five of them are left
  // alone, which makes 19; the other run modes decide two more, 26 in all. Modes 3 and 100 decide
  // none, so the optional for the menu bar stays empty.
  const Case cases[] = {
      // automatic processing: only the two commands that stop it
      {32, false, false, {kCmdContinuous, kCmdFolderWatch}, 13 + 11},
      // under automation the acquisition buttons and the wizard stay as they are
      {32, true, false, {kCmdContinuous, kCmdFolderWatch}, 13 + 6},
      {4, false, false, {}, 13 + 11 + 2},
      {1, false, false, {}, 13 + 11 + 2},
      {64, false, false, {}, 13 + 11 + 2},
      // not a run mode: nothing changes
      {3, false, std::nullopt, {}, 0},
      {100, false, std::nullopt, {}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    CommandSnapshot snapshot;
    snapshot.runMode = c.mode;
    snapshot.automation = c.automation;
    // With an image present, the greying seen here must come from the run mode and not from a
    // missing image.
    snapshot.imageViewExists = true;
    const CommandStates states = commandStates(snapshot);
    EXPECT_EQ(states.menuBarEnabled, c.menuBar);
    EXPECT_EQ(enabledButtons(states), c.usable);
    EXPECT_EQ(states.toolbarButtons.size(), c.buttonsSet);
    const bool decided = c.menuBar.has_value();
    EXPECT_EQ(states.transferButtonsEnabled.has_value(), decided);
    EXPECT_EQ(states.barControlsEnabled.has_value(), decided);
    // Guards the dereferences: for modes 3 and 100 the optionals are empty, and reading them would
    // be undefined.
    if (decided) {
      EXPECT_FALSE(*states.transferButtonsEnabled);
      EXPECT_FALSE(*states.barControlsEnabled);
    }
    // the help toolbar is left alone by automatic processing only
    EXPECT_EQ(findCommand(states.toolbarButtons, kCmdHelp).has_value(), decided && c.mode != 32);
  }
}

// Back to idle: the buttons that need a page image follow the image view.
TEST(CommandEnabling, IdleFollowsTheImageView) {
  struct Case {
    bool imageView;
    int multiLangMode;
    int multiLangOutput;
    std::optional<bool> layout, recognize, saveAs, charKinds, ruby;
  };
  // A missing image wins over the engine's output: with mode 1 and output 1 the layout button is
  // left alone while an image exists, but is disabled without one. The other four buttons depend
  // on the image alone in these rows.
  const Case cases[] = {
      {false, 0, 0, false, false, false, false, false},
      {true, 0, 0, true, true, true, true, true},
      {true, 1, 0, true, true, true, true, true},
      // the multi-language engine's output decides the layout button
      {true, 1, 1, std::nullopt, true, true, true, true},
      {false, 1, 1, false, false, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.imageView << " " << c.multiLangMode << " " << c.multiLangOutput);
    CommandSnapshot snapshot;
    snapshot.imageViewExists = c.imageView;
    snapshot.imageViewVisible = c.imageView;
    snapshot.multiLangMode = c.multiLangMode;
    snapshot.multiLangOutput = c.multiLangOutput;
    const CommandStates states = commandStates(snapshot);
    // Keeps three outcomes apart: enabled, disabled, and nullopt for a button that is not in the
    // list.
    auto enabled = [&](int command) -> std::optional<bool> {
      const auto ui = findCommand(states.toolbarButtons, command);
      return ui ? std::optional<bool>(ui->enabled) : std::nullopt;
    };
    EXPECT_EQ(enabled(kCmdLayout), c.layout);
    EXPECT_EQ(enabled(kCmdRecognize), c.recognize);
    EXPECT_EQ(enabled(kCmdSaveAs), c.saveAs);
    EXPECT_EQ(enabled(kCmdCharKinds), c.charKinds);
    EXPECT_EQ(enabled(kCmdRuby), c.ruby);
    // These two buttons stay usable in every row, with or without an image.
    EXPECT_EQ(enabled(kCmdContinuous), true);
    EXPECT_EQ(enabled(kCmdFaq), true);
    EXPECT_EQ(states.menuBarEnabled, true);
    EXPECT_EQ(states.barControlsEnabled, true);
  }
}

TEST(CommandEnabling, TransferButtonsInIdle) {
  struct Case {
    bool imageView, visible, editMode;
    int source;
    bool enabled;
  };
  // Either a visible image or an acquisition source is enough, -1 meaning no source. Editing the
  // image overrules both, and an image whose window is hidden does not count.
  const Case cases[] = {
      {true, true, false, 0, true},     {true, true, true, 0, false},  // the image frame edits the image
      {false, false, false, -1, false},                                // no image and no acquisition source
      {true, false, false, -1, false},                                 // the image window hidden
      {true, true, false, -1, true},    {false, false, false, 1, true},
  };
  for (const Case& c : cases) {
    CommandSnapshot snapshot;
    snapshot.imageViewExists = c.imageView;
    snapshot.imageViewVisible = c.visible;
    snapshot.imageEditMode = c.editMode;
    snapshot.acquisitionSource = c.source;
    EXPECT_EQ(commandStates(snapshot).transferButtonsEnabled, c.enabled)
        << c.imageView << c.visible << c.editMode << " " << c.source;
  }
}

// The idle update rules of the menu items.
TEST(CommandEnabling, MenuRules) {
  struct Case {
    const char* name;
    CommandSnapshot snapshot;
    int command;
    bool enabled;
  };
  // Ties visibility to existence, so a hidden image needs a snapshot of its own, as after the
  // loop.
  auto snap = [](int runMode, int multi, bool image, bool edit, int pages) {
    CommandSnapshot s;
    s.runMode = runMode;
    s.multiLangMode = multi;
    s.imageViewExists = image;
    s.imageViewVisible = image;
    s.imageEditMode = edit;
    s.pageCount = pages;
    return s;
  };
  // Saving needs an idle program and either pages or a visible image. Folder watching stays
  // enabled in mode 32, where the command ends it, but not in mode 4. Command 33184 needs pages
  // and is off in mode 2 even with three of them.
  const Case cases[] = {
      {"open image idle", snap(0, 0, false, false, 0), kCmdOpenImage, true},
      {"open image busy", snap(4, 0, false, false, 0), kCmdOpenImage, false},
      {"pattern dictionary Asian", snap(0, 2, false, false, 0), 32803, false},
      {"pattern dictionary Western", snap(0, 1, false, false, 0), 32803, true},
      {"settings save multi", snap(0, 1, false, false, 0), 33098, false},
      {"analysis settings busy", snap(4, 0, false, false, 0), 33549, false},
      {"Asian settings off", snap(0, 0, false, false, 0), kCmdAsianSettings, false},
      {"Asian settings on", snap(0, 2, false, false, 0), kCmdAsianSettings, true},
      {"DocuWorks multi", snap(0, 2, false, false, 0), 33094, false},
      {"OCR file busy", snap(4, 0, false, false, 0), 32921, true},
      {"continuous edit mode", snap(0, 0, true, true, 1), kCmdContinuous, false},
      {"wizard multi", snap(0, 1, true, false, 1), kCmdWizard, false},
      {"folder watch watching", snap(32, 0, false, false, 0), kCmdFolderWatch, true},
      {"folder watch busy", snap(4, 0, false, false, 0), kCmdFolderWatch, false},
      {"save as pages only", snap(0, 0, false, false, 1), kCmdSaveAs, true},
      {"save as nothing", snap(0, 0, false, false, 0), kCmdSaveAs, false},
      {"save as busy", snap(4, 0, true, false, 1), kCmdSaveAs, false},
      {"book structure empty", snap(0, 0, false, false, 0), 33184, false},
      {"book structure Asian", snap(0, 2, false, false, 3), 33184, false},
      {"book structure", snap(0, 0, false, false, 3), 33184, true},
      {"image window", snap(0, 0, true, false, 1), 32948, true},
      {"image window edit", snap(0, 0, true, true, 1), 32948, false},
  };
  for (const Case& c : cases) {
    const auto ui = findCommand(commandStates(c.snapshot).menuItems, c.command);
    // Asserted, because the next line dereferences the optional.
    ASSERT_TRUE(ui) << c.name;
    EXPECT_EQ(ui->enabled, c.enabled) << c.name;
  }
  // No pages and a hidden image: with neither source left, saving must be grey as well.
  CommandSnapshot hiddenImage = snap(0, 0, true, false, 0);
  hiddenImage.imageViewVisible = false;
  EXPECT_FALSE(findCommand(commandStates(hiddenImage).menuItems, 32948)->enabled);
  EXPECT_FALSE(findCommand(commandStates(hiddenImage).menuItems, kCmdSaveAs)->enabled);
}

// One command both starts and ends the watching, so its caption has to change with the run mode;
// the access key O stays the same.
TEST(CommandEnabling, FolderWatchCaptionFollowsTheMode) {
  CommandSnapshot s;
  EXPECT_EQ(findCommand(commandStates(s).menuItems, kCmdFolderWatch)->text, "フォルダ監視開始(&O)");
  s.runMode = kRunAutoProcessing;
  EXPECT_EQ(findCommand(commandStates(s).menuItems, kCmdFolderWatch)->text, "フォルダ監視終了(&O)");
}

TEST(CommandEnabling, LayoutButtonByMultiLanguageMode) {
  EXPECT_EQ(layoutButtonEnabled(0), true);
  EXPECT_EQ(layoutButtonEnabled(1), false);
  // Empty means that the button is left as it is. Callers must compare the value: an optional
  // holding false still tests true in a plain if.
  EXPECT_EQ(layoutButtonEnabled(2), std::nullopt);
}

}  // namespace
}  // namespace quvel::app::shell
