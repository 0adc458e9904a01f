// The rotation menu over a fake main window: the current page alone, the
// selected pages after the question, the reference-line tool.

#include <gtest/gtest.h>

#include <map>

#include "app/core/string_table.h"
#include "app/document/page_record.h"
#include "app/imageview/image_commands.h"
#include "app/imageview/rotate_selected_images.h"

namespace quvel::app {
namespace {

// Stands in for the main window and records what the rotation commands ask of it, so the tests can
// compare pages turned, questions, messages and run modes. A test fills in the selection, the
// current page and the answers, passes the port to OnRotateSelectedImages and then reads the
// records. A rotation is logged against whichever page is current at that moment, so ChangePage
// has to come before RotateCurrentPage for the log to name the right page. Each scenario builds a
// fresh port, because the records only accumulate.
class FakePort : public RotationCommandPort {
 public:
  std::vector<int> selected;
  std::vector<int> reselected;
  std::map<int, int> status;
  int current = 1;
  int runMode = 0;
  int maxRunMode = 0;
  bool answer = true;
  int freePagesBeforeFull = 100;  // disk checks that pass
  std::vector<std::string> questions;
  std::vector<int> messages;
  std::vector<std::pair<int, int>> rotated;  // page, type
  std::vector<int> visited;
  int backups = 0;
  bool tool = false;

  std::vector<int> SelectedPageIds() override { return selected; }
  void SelectPages(const std::vector<int>& ids) override { reselected = ids; }
  int CurrentPageId() override { return current; }
  void ChangePage(int id) override {
    current = id;
    visited.push_back(id);
  }
  // A page without an entry is added with status 0, which the command does not skip, so a test
  // sets only the pages that differ.
  int PageStatus(int id) override { return status[id]; }
  bool HasDiskSpace(int megabytes) override {
    EXPECT_EQ(megabytes, 10);
    // The old value is compared and then lowered: starting from 1, the first check passes and the
    // second fails.
    return freePagesBeforeFull-- > 0;
  }
  void BackupWorkState() override { ++backups; }
  bool ConfirmOkCancel(const std::string& text) override {
    questions.push_back(text);
    return answer;
  }
  void ShowMessageById(int id) override { messages.push_back(id); }
  int GetRunMode() override { return runMode; }
  void SetRunMode(int mode) override {
    runMode = mode;
    // The highest mode is kept because the command puts the run mode back before it returns, and
    // the final value alone would not show the change.
    maxRunMode = std::max(maxRunMode, mode);
  }
  bool RotateCurrentPage(int type) override {
    rotated.emplace_back(current, type);
    return true;
  }
  void StartReferenceLineTool() override { tool = true; }
};

TEST(RotateSelectedImages, CommandsMapToTheirTypes) {
  const std::pair<int, int> table[] = {{32815, 2}, {32816, 3}, {32817, 4},  {32818, 5},  {32819, 10},
                                       {32820, 12}, {32821, 11}, {32822, 6}, {32823, 7}, {32824, 0}, {32825, 0}};
  for (const auto& [command, type] : table) EXPECT_EQ(rotationTypeOfCommand(command), type) << command;
  FakePort port;
  // 32814 lies just below the first id in the table. False means the command was not handled here.
  EXPECT_FALSE(OnRotateSelectedImages(32814, port));
  EXPECT_TRUE(OnRotateSelectedImages(kCmdSkewReferenceLine, port));
  EXPECT_TRUE(port.tool);
  EXPECT_TRUE(port.rotated.empty());
}

TEST(RotateSelectedImages, OnePageOrTheDialogTypesTurnTheCurrentPageOnly) {
  // The two skew commands turn only the current page, 1, even with several pages selected, and
  // they ask no question.
  for (const auto& [command, ids] : std::vector<std::pair<int, std::vector<int>>>{
           {kCmdRotateLeft, {1}}, {kCmdSkewSpreadManual, {1, 2, 3}}, {kCmdSkewSelection, {1, 2}}}) {
    FakePort port;
    port.selected = ids;
    ASSERT_TRUE(OnRotateSelectedImages(command, port));
    EXPECT_EQ(port.rotated, (std::vector<std::pair<int, int>>{{1, rotationTypeOfCommand(command)}}));
    EXPECT_TRUE(port.questions.empty());
  }
  // With nothing selected the command still counts as handled. It shows a message and turns no
  // page.
  FakePort none;
  ASSERT_TRUE(OnRotateSelectedImages(kCmdRotateLeft, none));
  EXPECT_EQ(none.messages, std::vector<int>{kIdsNoUsablePageSelected});
  EXPECT_TRUE(none.rotated.empty());
}

TEST(RotateSelectedImages, SeveralPagesAfterTheQuestion) {
  FakePort cancel;
  cancel.selected = {1, 2};
  cancel.answer = false;
  ASSERT_TRUE(OnRotateSelectedImages(kCmdRotateHalf, cancel));
  EXPECT_EQ(cancel.questions, std::vector<std::string>{rotateManyPagesQuestion()});
  EXPECT_TRUE(cancel.rotated.empty()) << "Cancel turns nothing";

  FakePort port;
  port.selected = {2, 3, 4};
  port.current = 4;
  // Page 3 is marked processed, so of the three selected pages only 2 and 4 are turned, each with
  // one backup of the work state.
  port.status[3] = kPageProcessed;
  port.runMode = 0;
  ASSERT_TRUE(OnRotateSelectedImages(kCmdSkewAuto, port));
  EXPECT_EQ(port.rotated, (std::vector<std::pair<int, int>>{{2, 5}, {4, 5}})) << "processed pages are skipped";
  EXPECT_EQ(port.backups, 2);
  EXPECT_EQ(port.current, 4);
  EXPECT_EQ(port.reselected, port.selected);
  // The run mode is 4 while the pages are turned and returns to its earlier value, 0, afterwards.
  EXPECT_EQ(port.maxRunMode, 4);
  EXPECT_EQ(port.runMode, 0);

  // The loop stops when the disk fills.
  FakePort full;
  full.selected = {1, 2, 3};
  // The one check that passes covers page 1. The check for page 2 fails, so pages 2 and 3 stay as
  // they were.
  full.freePagesBeforeFull = 1;
  ASSERT_TRUE(OnRotateSelectedImages(kCmdRotateRight, full));
  EXPECT_EQ(full.rotated, (std::vector<std::pair<int, int>>{{1, 3}}));
  EXPECT_EQ(full.current, 1);
}

}  // namespace
}  // namespace quvel::app
