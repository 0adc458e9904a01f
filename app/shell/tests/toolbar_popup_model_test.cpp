// The chevron pop-up's items, keys and placement.

#include "app/shell/toolbar_popup_model.h"

#include <gtest/gtest.h>

namespace quvel::app::shell {
namespace {

TEST(ToolBarPopupModel, HiddenButtonsAndTheirTexts) {
  const std::vector<OwnerButton> buttons = {
      {1, 40, false, false, "見える", ""},   // inside the band
      {0, 60, true, false, "", ""},          // separator past the edge
      {2, 90, false, false, "表", "表の列数"},  // one character: padded
      {3, 120, false, true, "隠し", ""},     // hidden button
      {4, 150, false, false, "", "文字認識"},  // no text: the tip
      {5, 180, false, false, "ABC", ""},     // three bytes: padded
      {6, 210, false, false, "ABCD", ""},    // four: as it is
  };
  EXPECT_EQ(popupItems(buttons, 50), (std::vector<PopupItem>{{2, 2, "　表　"},
                                                              {4, 4, "文字認識"},
                                                              {5, 5, "　ABC　"},
                                                              {6, 6, "ABCD"}}));
  EXPECT_TRUE(popupItems(buttons, 210).empty());  // nothing hidden: nothing to show
}

TEST(ToolBarPopupModel, Keys) {
  const std::vector<int> commands = {10, 0, 30};
  const std::vector<bool> all = {true, true, true};
  struct Case {
    PopupKey key;
    int hot;
    PopupKeyResult result;
    int after;
  };
  const Case cases[] = {
      {PopupKey::kUp, -1, PopupKeyResult::kMoveHot, 2},   // no hot item: the last
      {PopupKey::kDown, -1, PopupKeyResult::kMoveHot, 0},  // the first
      {PopupKey::kDown, 2, PopupKeyResult::kMoveHot, 0},   // wraps
      {PopupKey::kUp, 0, PopupKeyResult::kMoveHot, 2},
      {PopupKey::kEnter, 2, PopupKeyResult::kRun, 2},
      {PopupKey::kEnter, -1, PopupKeyResult::kClose, -1},  // nothing hot
      {PopupKey::kEnter, 1, PopupKeyResult::kClose, 1},    // no command
      {PopupKey::kEscape, 0, PopupKeyResult::kClose, 0},
      {PopupKey::kAlt, 0, PopupKeyResult::kClose, 0},
      {PopupKey::kOther, 0, PopupKeyResult::kNothing, 0},
  };
  for (const Case& c : cases) {
    const PopupKeyStep step = popupKeyStep(c.key, c.hot, commands, all);
    EXPECT_EQ(step.result, c.result) << static_cast<int>(c.key) << " from " << c.hot;
    EXPECT_EQ(step.hot, c.after) << static_cast<int>(c.key) << " from " << c.hot;
  }
  // an item that may not be hot is passed over; none that may: no move
  EXPECT_EQ(popupKeyStep(PopupKey::kDown, 0, commands, {true, false, true}).hot, 2);
  EXPECT_EQ(popupKeyStep(PopupKey::kDown, -1, commands, {false, false, false}).result, PopupKeyResult::kNothing);
  EXPECT_EQ(popupKeyStep(PopupKey::kUp, -1, {}, {}).result, PopupKeyResult::kNothing);
}

TEST(ToolBarPopupModel, Placement) {
  const PopupRect screen{0, 0, 1000, 800};
  struct Case {
    int flags;
    int x;
    int y;
    PopupRect avoid;
    PopupRect expected;
    bool upward;
  };
  const Case cases[] = {
      {0, 100, 100, {}, {100, 100, 200, 150}, false},
      {kPopupCentreX | kPopupCentreY, 100, 100, {}, {50, 75, 150, 125}, false},
      {kPopupRightX | kPopupBottomY, 100, 100, {}, {0, 50, 100, 100}, false},
      {0, 950, 780, {}, {900, 750, 1000, 800}, false},  // pushed in at the right and bottom
      {kPopupRightX, 20, -30, {}, {0, 0, 100, 50}, false},  // and at the left and top
      // under a chevron near the top: below it
      {0, 300, 10, {300, 0, 314, 24}, {300, 24, 400, 74}, false},
      // near the bottom: above it
      {0, 300, 790, {300, 770, 314, 790}, {300, 720, 400, 770}, true},
      // room both ways: the shorter move
      {0, 300, 400, {300, 380, 314, 410}, {300, 410, 400, 460}, false},
      {0, 300, 360, {300, 380, 314, 410}, {300, 330, 400, 380}, true},
      // an avoid rectangle that does not overlap changes nothing
      {0, 100, 100, {500, 500, 510, 510}, {100, 100, 200, 150}, false},
  };
  for (const Case& c : cases) {
    const PopupPlacement placed = placePopup(c.flags, c.x, c.y, 100, 50, screen, c.avoid);
    EXPECT_EQ(placed.rect, c.expected) << c.flags << " " << c.x << "," << c.y;
    EXPECT_EQ(placed.upward, c.upward) << c.flags << " " << c.x << "," << c.y;
  }
}

}  // namespace
}  // namespace quvel::app::shell
