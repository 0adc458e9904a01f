// The enable and check rules of the application object's commands.

#include "app/main/menu_state.h"

#include <gtest/gtest.h>

#include "app/main/app_ports.h"
#include "app/main/sap_ocr_app.h"
#include "app/main/tests/app_fixture.h"

namespace quvel::app {
namespace {

// Both windows shown, idle, area mode, Japanese engine.
MenuState shown() {
  // Fields not set here keep the defaults of MenuState. Each test state starts from this one and
  // changes only what its rule looks at, so a different answer can be traced to that change.
  MenuState s;
  s.imageViewExists = s.imageViewVisible = true;
  s.textViewExists = s.textViewVisible = true;
  s.imageFrameMode = kImageModeArea;
  return s;
}

// Each row asks for one command in one state. Several rows come in pairs, such as layout and
// recognition with the multi-language engine, to show that a condition blocks one command and not
// its neighbour.
TEST(MenuState, RulesByCommand) {
  struct Case {
    const char* what;
    int command;
    MenuState state;
    bool enabled;
  };
  MenuState multiLanguage = shown();
  multiLanguage.engineKind = 1;
  MenuState noText = shown();
  noText.textViewExists = noText.textViewVisible = false;
  MenuState hiddenImage = shown();
  hiddenImage.imageViewVisible = false;
  MenuState busy = shown();
  busy.runMode = 3;
  MenuState editMode = shown();
  editMode.imageFrameMode = kImageModeEdit;
  MenuState textOnImage = shown();
  textOnImage.textOnImage = true;
  MenuState chinese = shown();
  chinese.engineKind = 2;
  // The selection is set so that the engine kind alone can be the reason for refusing pattern
  // registration; the row with a selection and the default engine allows it.
  chinese.editSelection = true;
  MenuState selection = shown();
  selection.editSelection = true;
  MenuState oneProcessed = shown();
  oneProcessed.selectedPages = 1;
  // This flag blocks rotation only when one page is selected. The next state sets it too, but with
  // three pages selected, and rotation stays enabled.
  oneProcessed.singlePageProcessed = true;
  MenuState someProcessed = shown();
  someProcessed.selectedPages = 3;
  someProcessed.singlePageProcessed = true;
  MenuState areaPicked = shown();
  areaPicked.areaSelected = true;
  // Copied from the state with a picked area, so the area kind of -2 is the only difference
  // between the enabled row and the refused one.
  MenuState badArea = areaPicked;
  badArea.currentAreaKind = -2;
  MenuState noPages = shown();
  noPages.pagesWithImages = false;
  MenuState withPages = shown();
  withPages.pagesWithImages = true;
  withPages.recognizedPages = 1;

  const Case cases[] = {
      {"layout, multi-language engine", 32800, multiLanguage, false},
      {"recognise, multi-language engine", 32801, multiLanguage, true},
      {"layout 1295, multi-language engine", 1295, multiLanguage, false},
      {"recognise, image hidden", 32801, hiddenImage, false},
      {"recognise, busy", 32923, busy, false},
      {"recognise, image-edit mode", 1297, editMode, false},
      {"recognise, text on image", 32801, textOnImage, false},
      {"tile, no text window", 32870, noText, false},
      {"text on image, no text window", 32869, noText, false},
      {"sync off, no text window", 32872, noText, false},
      {"text on image, image-edit mode", 32869, editMode, false},
      {"tile, both shown", 32871, shown(), true},
      {"zoom, no text window", 32858, noText, true},
      {"zoom, image hidden", 32858, hiddenImage, false},
      {"rotate, one page processed", 32815, oneProcessed, false},
      {"rotate, some of three processed", 32815, someProcessed, true},
      {"correct selection, no selection", 32823, shown(), false},
      {"correct selection, selection", 32823, selection, true},
      {"pattern registration, Chinese engine", 32804, chinese, false},
      {"pattern registration, selection", 32804, selection, true},
      {"recognise area", 32893, areaPicked, true},
      {"recognise area, unreadable area", 32893, badArea, false},
      {"template read, multi-language engine", 32889, multiLanguage, false},
      {"template delete, multi-language engine", 32891, multiLanguage, true},
      {"image save, no pages", 32910, noPages, false},
      {"image save, pages", 32910, withPages, true},
      {"text save, no recognised page", 32774, shown(), false},
      {"text save, a recognised page", 32774, withPages, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::optional<CommandState> state = menuCommandState(c.command, c.state);
    // Has to stop the test, since the next line reads through the optional; rows after a failing
    // one are not run.
    ASSERT_TRUE(state.has_value());
    EXPECT_EQ(state->enabled, c.enabled);
  }
  // An empty optional means the command is not ruled on here, which a caller must keep apart from
  // a command that is disabled.
  EXPECT_FALSE(menuCommandState(57600, shown()).has_value());
}

// Check marks depend on three separate fields. Stacked mode checks 32870 but neither 32871 nor
// 32872; the zoom mark goes to the command whose number equals zoomCommand, here 32861 and not
// 32855; the text-on-image mark is set alongside both.
TEST(MenuState, CheckMarks) {
  MenuState s = shown();
  s.syncMode = kSyncStacked;
  s.zoomCommand = 32861;
  s.textOnImage = true;
  EXPECT_TRUE(menuCommandState(32870, s)->checked);
  EXPECT_FALSE(menuCommandState(32871, s)->checked);
  EXPECT_FALSE(menuCommandState(32872, s)->checked);
  EXPECT_TRUE(menuCommandState(32861, s)->checked);
  EXPECT_FALSE(menuCommandState(32855, s)->checked);
  EXPECT_TRUE(menuCommandState(32869, s)->checked);
}

using MenuStateOfTheApp = test::AppTest;

// The app collects the state anew at each UpdateCommand: the test changes the fake frame between
// calls without telling the app, and the answers follow.
TEST_F(MenuStateOfTheApp, TheStateIsReadFromTheViews) {
  test::FakeFrame& frame = frameWithViews();
  app().SetEngineKind(kEngineKindMultiLanguage);
  EXPECT_FALSE(app().UpdateCommand(32800)->enabled);
  EXPECT_TRUE(app().UpdateCommand(32801)->enabled);
  frame.runMode = 1;
  EXPECT_FALSE(app().UpdateCommand(32801)->enabled);
  // Back to idle, so that the refusals below come from the missing text view and not from the busy
  // rule.
  frame.runMode = 0;
  // Destroys the view, so an app that kept an earlier pointer or state would answer wrongly here.
  frame.text.reset();
  EXPECT_FALSE(app().UpdateCommand(32870)->enabled);
  EXPECT_FALSE(app().UpdateCommand(32830)->enabled);
}

}  // namespace
}  // namespace quvel::app
