// The image window without widgets: its toolbars' layouts, its command
// table, its tools and modes, and the loops over the selected pages.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "app/core/string_table.h"
#include "app/imageview/image_commands.h"
#include "app/shell/attr_state.h"
#include "app/shell/command_enabling.h"
#include "app/shell/pict_frame_rules.h"
#include "app/shell/pict_frame_tools.h"
#include "app/shell/pict_page_loops.h"
#include "app/shell/pict_tool_bar_buttons.h"

namespace quvel::app::shell {
namespace {

std::vector<int> commandsOf(const std::vector<ToolButton>& buttons) {
  std::vector<int> out;
  for (const ToolButton& b : buttons) out.push_back(b.command);
  return out;
}

TEST(PictToolBars, LayoutsOfBothModesAndTheSecondBar) {
  const std::vector<ToolButton> edit = pictEditButtons();
  ASSERT_EQ(edit.size(), 22U);
  EXPECT_EQ(edit[0].command, kPictModeComboId);
  EXPECT_EQ(edit[0].width, kPictComboWidth);
  EXPECT_EQ(edit[4].style, ButtonStyle::kWholeDropDown);  // the line width
  EXPECT_EQ(edit[11].command, kCmdNoiseDropDown);
  EXPECT_EQ(edit[21].command, kCmdImageMerge);
  EXPECT_EQ(edit[21].image, 46);

  // True gives the buttons of layout processing, false those of template mode. Their positions
  // differ as well: index 3 is the delete range in one and the ignored region in the other.
  const std::vector<int> layout = commandsOf(pictAreaButtons(true));
  const std::vector<int> templ = commandsOf(pictAreaButtons(false));
  ASSERT_EQ(layout.size(), 20U);
  ASSERT_EQ(templ.size(), 19U);
  EXPECT_EQ(layout[3], kCmdDeleteRange);
  EXPECT_EQ(layout[4], kCmdSeparatorInsert);
  EXPECT_EQ(templ[3], kCmdIgnoredRegion);
  // The difference in size alone would not show which button is absent from template mode.
  EXPECT_EQ(std::count(templ.begin(), templ.end(), kCmdSeparatorInsert), 0);
  EXPECT_EQ(pictCommandText(kCmdDeleteRange), "削除範囲設定");
  EXPECT_EQ(layout.back(), kCmdToolUndo);
  EXPECT_EQ(commandsOf(pictBar2Buttons()),
            (std::vector<int>{kCmdZoomDropDown, kCmdZoomTool, 0, kCmdMoveTool, kCmdRotationDropDown}));
  EXPECT_EQ(pictFullScreenButtons().size(), 11U);
  EXPECT_EQ(pictFullScreenButtons().back().command, kCmdLeaveFullScreen);
}

TEST(PictToolBars, DropDownsCursorsTextsAndDisabling) {
  EXPECT_EQ(pictDropDownItems(kCmdZoomDropDown).size(), 9U);
  EXPECT_EQ(pictDropDownItems(kCmdRotationDropDown).back().command, 32823);
  EXPECT_EQ(pictDropDownItems(kCmdLineWidthDropDown)[4].command, kCmdToolWidth15);
  EXPECT_EQ(pictDropDownItems(kCmdNoiseDropDown)[1].command, kCmdNoiseWeak);
  // The zoom tool is a plain button, so it has no items.
  EXPECT_TRUE(pictDropDownItems(kCmdZoomTool).empty());
  for (const auto& [tool, cursor] : std::vector<std::pair<int, int>>{
           {kCmdToolLine, 261}, {kCmdToolEraser, 258}, {kCmdToolPencil, 257}, {kCmdToolSelect, 259}, {0, 259}}) {
    // No tool (0) gets the same cursor as the selection tool.
    EXPECT_EQ(GetDrawToolCursor(tool), cursor) << tool;
  }
  // Command texts may hold a long and a short form with a line break between them. The part after
  // the break is returned, or the whole text when there is none.
  EXPECT_EQ(textAfterLineBreak("画像リストを表示します。\n画像リストの表示"), "画像リストの表示");
  EXPECT_EQ(textAfterLineBreak("移動"), "移動");
  EXPECT_EQ(zoomButtonImage(32858), 6);  // 1/4
  // The second kind leaves zoom and move usable.
  EXPECT_EQ(pictBar2DisabledButtons(false), std::vector<int>{kCmdRotationDropDown});
  EXPECT_EQ(pictBar2DisabledButtons(true).size(), 4U);
  // Run modes 1, 4 and 17 give the first kind of disabling, 2 and 8 the second, and idle gives 0.
  for (const auto& [mode, kind] : std::vector<std::pair<int, int>>{{0, 0}, {1, 1}, {4, 1}, {17, 1}, {2, 2}, {8, 2}}) {
    EXPECT_EQ(pictDisablingForRunMode(mode), kind) << mode;
  }
  // An empty result is not the same as 0, which is what the idle mode gives.
  EXPECT_FALSE(pictDisablingForRunMode(64).has_value());
  const std::vector<int> areaTools = pictModeTools(kCmdAreaMode, false);
  EXPECT_NE(std::find(areaTools.begin(), areaTools.end(), kCmdIgnoredRegion), areaTools.end());
}

// ---- The command table

struct RuleCase {
  const char* what;
  std::function<void(PictSnapshot&)> set;
  int command;
  bool enabled;
  // Left empty, the tick is not compared, except for kCmdAreaMode, where empty is itself the
  // expected value.
  std::optional<bool> checked = std::nullopt;
};

// The rows often come in pairs that differ in one field, so that the field named in the text is
// what turns the command on or off. A new row should likewise set whatever else its command needs,
// or it may pass for another reason.
TEST(PictCommandTable, EachCommandIsEnabledExactlyWhenItCanAct) {
  const std::vector<RuleCase> cases = {
      {"idle area mode", [](PictSnapshot&) {}, kCmdAreaMode, true, true},
      {"order mode leaves the mode tick", [](PictSnapshot& s) { s.orderMode = true; }, kCmdAreaMode, true},
      {"busy", [](PictSnapshot& s) { s.runMode = 4; }, kCmdEditMode, false, false},
      {"range tool", [](PictSnapshot&) {}, kCmdRangeSetting, true, true},
      {"range tool under overlay", [](PictSnapshot& s) { s.overlay = true; }, kCmdRangeSetting, false, true},
      {"range tool with zoom", [](PictSnapshot& s) { s.zoomTool = kCmdZoomTool; }, kCmdRangeSetting, true, false},
      {"delete range needs areas", [](PictSnapshot&) {}, kCmdDeleteRange, false, false},
      {"delete range with areas", [](PictSnapshot& s) { s.hasAreas = true; }, kCmdDeleteRange, true, false},
      {"ignored region needs a selection in template mode",
       [](PictSnapshot& s) {
         // Areas are present here, so the refusal comes from the lack of a selected one.
         s.layoutProcessing = false;
         s.hasAreas = true;
       },
       kCmdIgnoredRegion, false},
      {"ignored region in Asian mode",
       [](PictSnapshot& s) {
         // With the same areas and no language mode set, the row "delete range with areas" finds
         // this command enabled; multiLangMode 2 is what disables it.
         s.hasAreas = true;
         s.multiLangMode = 2;
       },
       kCmdDeleteRange, false},
      {"separator ticked",
       [](PictSnapshot& s) {
         // 2 is the value that choosing kCmdSeparatorInsert gives the area draw mode, as the test
         // of the area tools shows.
         s.hasAreas = true;
         s.areaTool = 2;
       },
       kCmdSeparatorInsert, true, true},
      {"separator not in template mode",
       [](PictSnapshot& s) {
         s.hasAreas = true;
         s.layoutProcessing = false;
       },
       kCmdSeparatorInsert, false},
      {"order without areas", [](PictSnapshot& s) { s.orderMode = true; }, kCmdAreaOrder, false, false},
      {"order ticked",
       [](PictSnapshot& s) {
         s.hasAreas = true;
         s.orderMode = true;
       },
       kCmdAreaOrder, true, true},
      {"order in Western mode",
       [](PictSnapshot& s) {
         // The areas would enable the command, as in the row before; multiLangMode 1 overrides
         // them and no tick is shown either.
         s.hasAreas = true;
         s.multiLangMode = 1;
       },
       kCmdAreaOrder, false, false},
      {"auxiliary lines on a table area",
       [](PictSnapshot& s) {
         // Both fields count: the next row selects an area without making it a table, and the
         // command stays off.
         s.areaSelected = true;
         s.currentAreaKind = kKindTable;
       },
       kCmdAuxLines, true},
      {"auxiliary lines on a text area", [](PictSnapshot& s) { s.areaSelected = true; }, kCmdAuxLines, false},
      {"layout undo with history", [](PictSnapshot& s) { s.undoHistory = true; }, kCmdLayoutUndo, true},
      {"layout redo without history", [](PictSnapshot& s) { s.undoHistory = true; }, kCmdLayoutRedo, false},
      {"layout undo in template mode",
       [](PictSnapshot& s) {
         // The history would enable undo in layout processing, so the mode is the reason for the
         // refusal.
         s.undoHistory = true;
         s.layoutProcessing = false;
       },
       kCmdLayoutUndo, false},
      {"sort in order mode", [](PictSnapshot& s) { s.orderMode = true; }, kCmdLayoutSort, false},
      {"layout cancel without areas on one page", [](PictSnapshot& s) { s.selectedPages = 1; }, kCmdLayoutCancel,
       false},
      {"layout cancel over pages of a hidden window",
       [](PictSnapshot& s) {
         // With several pages selected the command needs neither areas nor a visible window, while
         // for one page the row above requires areas.
         s.selectedPages = 3;
         s.visible = false;
       },
       kCmdLayoutCancel, true},
      {"overlay font needs the overlay", [](PictSnapshot&) {}, kCmdOverlayFont, false},
      {"cell numbers ticked",
       [](PictSnapshot& s) {
         s.hasAreas = true;
         s.cellNumbers = true;
       },
       kCmdCellNumbers, true, true},
      {"zoom drop-down in reanalysis", [](PictSnapshot& s) { s.runMode = 17; }, kCmdZoomDropDown, false},
      {"zoom tool in reanalysis", [](PictSnapshot& s) { s.runMode = 17; }, kCmdZoomTool, true, false},
      {"move tool ticked", [](PictSnapshot& s) { s.zoomTool = kCmdMoveTool; }, kCmdMoveTool, true, true},
      {"rotation under overlay", [](PictSnapshot& s) { s.overlay = true; }, kCmdRotationDropDown, false},
      {"edit tool ticked", [](PictSnapshot& s) { s.editTool = kCmdToolEraser; }, kCmdToolEraser, true, true},
      {"edit tool under zoom",
       [](PictSnapshot& s) {
         // The edit tool stays chosen and can be clicked, but loses its tick while the zoom tool
         // has the mouse.
         s.editTool = kCmdToolEraser;
         s.zoomTool = kCmdZoomTool;
       },
       kCmdToolEraser, true, false},
      {"width ticked while busy", [](PictSnapshot& s) { s.runMode = 4; }, kCmdToolWidth3, true, true},
      {"invert without a selection", [](PictSnapshot&) {}, kCmdToolInvert, false},
      {"invert on a colour page",
       [](PictSnapshot& s) {
         // The selection is there, so it is the 24-bit depth that disables inverting.
         s.editSelection = true;
         s.bitsPerPixel = 24;
       },
       kCmdToolInvert, false},
      {"black and white on a 1-bit page", [](PictSnapshot&) {}, kCmdReduceToBlackAndWhite, false},
      {"trimming in area mode", [](PictSnapshot& s) { s.editSelection = true; }, kCmdTrimToSelection, false},
      {"trimming a recognised page",
       [](PictSnapshot& s) {
         // The selection and the edit mode are both set, which leaves the page's status of 1,
         // processed, as the reason.
         s.editSelection = true;
         s.windowMode = kCmdEditMode;
         s.pageStatus = 1;
       },
       kCmdTrimToSelection, false},
      {"merge of two pages", [](PictSnapshot& s) { s.selectedPages = 2; }, kCmdImageMerge, true},
      {"merge of three pages", [](PictSnapshot& s) { s.selectedPages = 3; }, kCmdImageMerge, false},
      {"colour correction in edit view", [](PictSnapshot& s) { s.viewEditMode = true; }, kCmdColourManual, true},
      {"delete an area", [](PictSnapshot& s) { s.areaSelected = true; }, kCmdImageDelete, true},
      {"delete with the region tool and no region",
       [](PictSnapshot& s) {
         // A selected area is enough for deletion with the default tool, as the row before shows.
         // With area tool 1 it no longer counts.
         s.areaSelected = true;
         s.areaTool = 1;
       },
       kCmdImageDelete, false},
      {"delete in edit mode without a selection",
       [](PictSnapshot& s) {
         // In edit mode a selected area doesn't enable deletion.
         s.areaSelected = true;
         s.windowMode = kCmdEditMode;
       },
       kCmdImageDelete, false},
      {"paste needs a bitmap", [](PictSnapshot& s) { s.editSelection = true; }, kCmdImagePaste, false},
      {"undo of a lifted piece", [](PictSnapshot& s) { s.floatingSelection = true; }, kCmdImageUndo, true},
      {"tool undo while busy",
       [](PictSnapshot& s) {
         // The lifted piece would allow an undo, as in the row before, but run mode 8 forbids it.
         s.floatingSelection = true;
         s.runMode = 8;
       },
       kCmdToolUndo, false},
      {"overlay colour ticked",
       [](PictSnapshot& s) {
         s.overlay = true;
         s.overlayColourFlag = 1;
       },
       kCmdOverlayColour, true, true},
      {"image list outside full screen", [](PictSnapshot&) {}, kCmdImageList, false},
      {"next image while busy",
       [](PictSnapshot& s) {
         // There is a next page, so the refusal comes from the run mode.
         s.nextPage = true;
         s.runMode = 4;
       },
       kCmdNextPage, false},
      {"large icons", [](PictSnapshot& s) { s.iconSize = kIconLarge; }, kCmdPictLargeIcons, true, true},
  };
  for (const RuleCase& c : cases) {
    // A new snapshot for each row keeps the changes of one row out of the next.
    PictSnapshot snapshot;
    c.set(snapshot);
    const std::optional<PictCommandUi> ui = findPictCommand(pictCommandStates(snapshot), c.command);
    // A command without a state is different from a disabled one and must stop the test before
    // `ui` is read.
    ASSERT_TRUE(ui.has_value()) << c.what;
    EXPECT_EQ(ui->enabled, c.enabled) << c.what;
    // The second condition is for the order mode row: there the area mode button must have no tick
    // state at all, neither on nor off.
    if (c.checked.has_value() || c.command == kCmdAreaMode) {
      EXPECT_EQ(ui->checked, c.checked) << c.what;
    }
  }
}

TEST(PictCommandTable, NoiseImageFollowsTheSelectionAndOverlayLeavesDeleteAlone) {
  PictSnapshot snapshot;
  EXPECT_EQ(findPictCommand(pictCommandStates(snapshot), kCmdNoiseDropDown)->image, 25);
  // A selection in the image changes the button's picture from 25 to 29 while the command stays
  // the same.
  snapshot.editSelection = true;
  EXPECT_EQ(findPictCommand(pictCommandStates(snapshot), kCmdNoiseDropDown)->image, 29);
  // At 8 bits per pixel the command is disabled and no picture is given, although the selection is
  // still there.
  snapshot.bitsPerPixel = 8;
  const PictCommandUi colour = *findPictCommand(pictCommandStates(snapshot), kCmdNoiseDropDown);
  EXPECT_FALSE(colour.enabled);
  EXPECT_FALSE(colour.image.has_value());
  snapshot.overlay = true;
  // Under the overlay the table holds no state for the delete command, which is not the same as
  // reporting it disabled.
  EXPECT_FALSE(findPictCommand(pictCommandStates(snapshot), kCmdImageDelete).has_value());
}

// ---- Tools and modes

class RecordingView : public PictModePort {
 public:
  std::vector<std::string> log;
  int mouseTool = -1;
  int drawMode = 0;
  bool order = false;
  bool areas = true;
  bool layout = true;
  bool edited = false;
  int touchUpTool = 0;
  int pen = 0;

  void SetMouseTool(int tool) override { mouseTool = tool; }
  // Recorded both ways: the value for what is in force, the log to show whether the view was told
  // again.
  void SetAreaDrawMode(int mode) override {
    drawMode = mode;
    log.push_back("draw " + std::to_string(mode));
  }
  bool OrderMode() override { return order; }
  void StartOrderMode() override { order = true; }
  void EndOrderMode() override { order = false; }
  bool HasAreas() override { return areas; }
  void ClearCurrentArea() override { log.push_back("no current area"); }
  void SelectTouchUpTool(int tool) override { touchUpTool = tool; }
  void SetPenWidth(int dots) override { pen = dots; }
  bool LayoutProcessing() override { return layout; }
  void SetViewMode(int mode) override { log.push_back("view mode " + std::to_string(mode)); }
  void TextOverlayOff() override { log.push_back("overlay off"); }
  void HideTextFrame() override { log.push_back("text hidden"); }
  void TileChildren() override { log.push_back("tiled"); }
  bool ImageEdited() override { return edited; }
  void CommitEditedImage() override { log.push_back("commit"); }
  void ArrangeForPage() override { log.push_back("arranged"); }
  void RebuildToolBar() override { log.push_back("rebuilt"); }
};

TEST(PictTools, ZoomToolTwiceThenAnEditTool) {
  PictFrameTools tools;
  RecordingView view;
  EXPECT_TRUE(tools.OnToolCommand(kCmdZoomTool, view));
  EXPECT_EQ(tools.ZoomTool(), kCmdZoomTool);
  EXPECT_EQ(view.mouseTool, kMouseToolZoom);
  // Choosing the zoom tool a second time puts it away and gives the mouse back with tool 0.
  EXPECT_TRUE(tools.OnToolCommand(kCmdZoomTool, view));
  EXPECT_EQ(tools.ZoomTool(), 0);
  EXPECT_EQ(view.mouseTool, 0);
  (void)tools.OnToolCommand(kCmdMoveTool, view);
  (void)tools.OnToolCommand(kCmdToolLine, view);
  // An edit tool replaces the move tool chosen just before, since a zoom or move tool and an edit
  // tool can't both have the mouse.
  EXPECT_EQ(tools.EditTool(), kCmdToolLine);
  EXPECT_EQ(tools.ZoomTool(), 0);
  EXPECT_EQ(view.mouseTool, 0);
  EXPECT_EQ(view.touchUpTool, kCmdToolLine);
  // A width selects the current tool again with the new pen.
  (void)tools.OnToolCommand(kCmdToolWidth15, view);
  EXPECT_EQ(view.pen, 15);
  EXPECT_EQ(tools.LineWidth(), kCmdToolWidth15);
  EXPECT_EQ(view.touchUpTool, kCmdToolLine);
  // False means that the command is not one of the tools, and nothing is done for it here.
  EXPECT_FALSE(tools.OnToolCommand(kCmdLayoutCancel, view));
}

TEST(PictTools, AreaToolsAndOrderMode) {
  PictFrameTools tools;
  RecordingView view;
  // Order mode is on at the start, so that choosing an area tool can be seen to end it.
  view.order = true;
  (void)tools.OnToolCommand(kCmdDeleteRange, view);
  EXPECT_EQ(tools.AreaTool(), 1);
  EXPECT_FALSE(view.order);
  // The draw mode is set before the current area is cleared.
  EXPECT_EQ(view.log, (std::vector<std::string>{"draw 1", "no current area"}));
  (void)tools.OnToolCommand(kCmdSeparatorInsert, view);
  EXPECT_EQ(view.drawMode, 2);
  tools.ResetAreaEditTool(view);
  EXPECT_EQ(view.drawMode, 0);
  view.log.clear();
  tools.ResetAreaEditTool(view);  // already 0: the view is not told again
  EXPECT_TRUE(view.log.empty());
  // In order mode with the zoom tool on, the first 33553 puts the zoom
  // tool away and the second ends order mode.
  (void)tools.OnToolCommand(kCmdAreaOrder, view);
  EXPECT_TRUE(view.order);
  (void)tools.OnToolCommand(kCmdZoomTool, view);
  (void)tools.OnToolCommand(kCmdAreaOrder, view);
  EXPECT_TRUE(view.order);
  EXPECT_EQ(tools.ZoomTool(), 0);
  (void)tools.OnToolCommand(kCmdAreaOrder, view);
  EXPECT_FALSE(view.order);
}

TEST(PictModes, ImageEditThenAreaSettingInTheirSteps) {
  PictFrameTools tools;
  RecordingView view;
  (void)tools.OnToolCommand(kCmdToolEraser, view);
  tools.EnterImageEditMode(view);
  EXPECT_EQ(tools.WindowMode(), kCmdEditMode);
  // The tool bar is rebuilt last, after the view mode has changed and the windows have been tiled.
  // The selection tool and the pen of 3 are set too, but the fake view doesn't log them.
  EXPECT_EQ(view.log, (std::vector<std::string>{"view mode 1", "overlay off", "text hidden", "tiled", "rebuilt"}));
  EXPECT_EQ(tools.EditTool(), kCmdToolSelect);
  EXPECT_EQ(view.touchUpTool, kCmdToolSelect);
  EXPECT_EQ(view.pen, 3);
  view.log.clear();
  // Entering the mode that is already on does nothing, so the view isn't rearranged again.
  tools.EnterImageEditMode(view);
  EXPECT_TRUE(view.log.empty());

  view.edited = true;
  tools.EnterAreaMode(view);
  EXPECT_EQ(tools.WindowMode(), kCmdAreaMode);
  // The edited image is committed before the view mode changes; otherwise the view would have left
  // the edit mode with the changes still pending.
  EXPECT_EQ(view.log, (std::vector<std::string>{"commit", "view mode 0", "arranged", "rebuilt"}));
  view.log.clear();
  tools.EnterAreaMode(view);  // not in image-edit mode: nothing committed
  EXPECT_EQ(view.log.front(), "view mode 0");
}

TEST(PictModes, RebuildLanguageToolsAndTheCommitsCameraFlag) {
  // With the first argument false, either a true second argument or the continuous run mode
  // forbids the rebuild. With it true, neither does.
  EXPECT_TRUE(pictToolBarRebuildAllowed(false, false, 0));
  EXPECT_FALSE(pictToolBarRebuildAllowed(false, false, kRunContinuous));
  EXPECT_FALSE(pictToolBarRebuildAllowed(false, true, 0));
  EXPECT_TRUE(pictToolBarRebuildAllowed(true, true, kRunContinuous));
  // Language mode 1 has no region tool; mode 2 has the region tool but no separator.
  EXPECT_EQ(pictLanguageTools(1).region, false);
  EXPECT_EQ(pictLanguageTools(2).region, true);
  EXPECT_EQ(pictLanguageTools(2).separator, false);
  // A camera page (source kind 4, layout mode 99) goes as mode 0 with the
  // camera flag, never with its source kind.
  EXPECT_EQ(pictCommitArgs(true, 99, 4, 7, 8, 3), (PictCommitArgs{0, 1, 7, 8, 0}));
  // The last argument is cut to its low 16 bits: 0x10003 becomes 3. For the camera page above it
  // is 0 whatever was passed in.
  EXPECT_EQ(pictCommitArgs(true, 2, 2, 0, 0, 0x10003), (PictCommitArgs{2, 0, 0, 0, 3}));
  // With the first argument false the other values are ignored and default arguments result.
  EXPECT_EQ(pictCommitArgs(false, 99, 4, 7, 8, 3), PictCommitArgs{});
}

// ---- Loops over the selected pages

class FakePages : public PictPageLoopPort {
 public:
  std::vector<int> selected{3, 5, 7};
  std::vector<int> reselected;
  int current = 5;
  int runMode = 0;
  // Stays -1 until a page is worked on, then holds the run mode in force at that moment.
  int runModeDuringWork = -1;
  int diskPages = 100;  // pages before the disk runs out
  bool answer = true;
  int questions = 0;
  std::vector<std::string> log;
  int waits = 0;

  std::vector<int> SelectedPageIds() override { return selected; }
  void SelectPages(const std::vector<int>& ids) override { reselected = ids; }
  int CurrentPageId() override { return current; }
  void ChangePage(int id) override { current = id; }
  bool HasDiskSpace(int megabytes) override {
    EXPECT_EQ(megabytes, 10);
    // Tests the count before lowering it: with diskPages 1 the first page is allowed and the
    // second refused.
    return diskPages-- > 0;
  }
  void BackupWorkState() override { log.push_back("backup " + std::to_string(current)); }
  bool ConfirmOkCancel(const std::string&) override {
    ++questions;
    return answer;
  }
  void ShowMessageById(int id) override { log.push_back("message " + std::to_string(id)); }
  int GetRunMode() override { return runMode; }
  void SetRunMode(int mode) override { runMode = mode; }
  // Counts up and down, so a result of 0 after a loop means that each wait cursor shown was also
  // taken away.
  void SetWaitCursor(bool on) override { waits += on ? 1 : -1; }
  void RemoveNoise(int level) override {
    runModeDuringWork = runMode;
    log.push_back("noise " + std::to_string(level) + " on " + std::to_string(current));
  }
  void ClearAllAreas(int flag) override {
    runModeDuringWork = runMode;
    log.push_back("clear " + std::to_string(flag) + " on " + std::to_string(current));
  }
};

TEST(PictLoops, NoiseOverThreePagesAsksOnceAndPutsEverythingBack) {
  FakePages pages;
  // A mode other than idle shows that the loop restores the mode it found and doesn't simply set
  // 0.
  pages.runMode = 2;
  EXPECT_TRUE(RemoveNoiseFromSelectedPages(kCmdNoiseMedium, pages));
  EXPECT_EQ(pages.questions, 1);
  EXPECT_EQ(pages.log, (std::vector<std::string>{"noise 25 on 3", "noise 25 on 5", "noise 25 on 7"}));
  EXPECT_EQ(pages.runModeDuringWork, kRunBusy);
  EXPECT_EQ(pages.runMode, 2);
  EXPECT_EQ(pages.current, 5);
  // The loop changes the current page as it goes, so the selection is put back afterwards.
  EXPECT_EQ(pages.reselected, pages.selected);
  EXPECT_EQ(pages.waits, 0);
  // A command that names no noise level is refused before any page is touched.
  EXPECT_FALSE(RemoveNoiseFromSelectedPages(kCmdLayoutCancel, pages));
}

TEST(PictLoops, NoiseOnOnePageNoneCancelAndAFullDisk) {
  struct Case {
    const char* what;
    std::vector<int> selected;
    bool answer;
    int diskPages;
    std::vector<std::string> log;
  };
  // The first row answers "cancel" and still does its work, which shows that a single page brings
  // no question. With the disk full, page 3 stays processed and page 7 is left alone.
  const std::vector<Case> cases = {
      {"one page: no question", {5}, false, 100, {"noise -1 on 5"}},
      {"none", {}, true, 100, {"message 51722"}},
      {"cancelled", {3, 7}, false, 100, {}},
      {"disk full after one page", {3, 7}, true, 1, {"noise -1 on 3"}},
  };
  for (const Case& c : cases) {
    FakePages pages;
    pages.selected = c.selected;
    pages.answer = c.answer;
    pages.diskPages = c.diskPages;
    // The result is true even for a cancelled question or a full disk: it says that the command
    // was a noise command, not that pages were changed.
    EXPECT_TRUE(RemoveNoiseFromSelectedPages(kCmdNoiseAuto, pages));
    EXPECT_EQ(pages.log, c.log) << c.what;
    EXPECT_EQ(pages.runMode, 0) << c.what;
    EXPECT_EQ(pages.current, 5) << c.what;
    EXPECT_EQ(pages.questions, c.selected.size() > 1 ? 1 : 0) << c.what;
  }
}

TEST(PictLoops, LayoutCancelAsksAndLeavesTheLastPageCurrent) {
  FakePages one;
  one.selected = {5};
  CancelLayoutOfSelectedPages(one);
  // Unlike noise removal, this loop asks even for a single page. It then takes no backup of the
  // work state.
  EXPECT_EQ(one.questions, 1);
  EXPECT_EQ(one.log, (std::vector<std::string>{"clear 1 on 5"}));

  FakePages many;
  CancelLayoutOfSelectedPages(many);
  EXPECT_EQ(many.questions, 1);
  // With several pages, the work state is backed up after changing to a page and before its areas
  // are cleared.
  EXPECT_EQ(many.log, (std::vector<std::string>{"backup 3", "clear 1 on 3", "backup 5", "clear 1 on 5", "backup 7",
                                                "clear 1 on 7"}));
  EXPECT_EQ(many.runModeDuringWork, kRunBusy);
  EXPECT_EQ(many.runMode, 0);
  // Page 5 was current at the start. Noise removal returns to it, whereas this loop stays on the
  // last page it cleared.
  EXPECT_EQ(many.current, 7);
  EXPECT_EQ(many.reselected, many.selected);

  FakePages refused;
  refused.answer = false;
  CancelLayoutOfSelectedPages(refused);
  // After a refusal there is neither a backup nor any clearing.
  EXPECT_TRUE(refused.log.empty());
}

}  // namespace
}  // namespace quvel::app::shell
