// The main frame's close over a fake window and application object: when
// it is refused, what it asks, what it keeps or deletes, and that a second
// close does nothing.

#include "app/shell/frame_close.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/core/folder_slots.h"
#include "app/core/tests/test_home.h"
#include "app/settings/settings_values.h"
#include "app/shell/tests/fake_frame_host.h"
#include "platform/base/cp932.h"
#include "platform/ui/headless_ui.h"

namespace quvel::app::shell {
namespace {

namespace fs = std::filesystem;

// Logs the steps whose presence or absence the tests check. Leaving full screen, repainting and
// resetting the attribute state are silent, so the call lists do not depend on them.
class FakeCloseWindow : public FrameClosePort {
 public:
  int GetRunMode() const override { return runMode; }
  void LeaveFullScreenText() override {}
  void StoreCurrentPageState() override { calls.emplace_back("StoreCurrentPageState"); }
  int PageCount() const override { return pages; }
  bool AnyPageRecognised() const override { return recognised; }
  void Repaint() override {}
  void EndEngine() override { calls.emplace_back("EndEngine"); }
  void SaveWindowState() override { calls.emplace_back("SaveWindowState"); }
  void ResetAttributeState() override {}
  // An empty saveFailure means success. The reason is overwritten either way, so nothing from an
  // earlier save stays in it.
  bool SaveSettings(std::string& reason) override {
    calls.emplace_back("SaveSettings");
    reason = saveFailure;
    return saveFailure.empty();
  }

  int runMode = 0;
  int pages = 0;
  bool recognised = false;
  std::string saveFailure;
  std::vector<std::string> calls;
};

// The defaults describe an idle frame without pages, closed by its close box, and an expectation
// that the close is refused without a box. A row names what differs; one that leaves out closes
// expects a refusal. Designated initialisers have to keep the order of these fields.
struct CloseCase {
  const char* name;
  int runMode = 0;
  int pages = 0;
  bool recognised = false;
  bool keepWorkState = false;
  bool automated = false;
  bool textDocument = false;
  bool textDocumentAgrees = true;
  bool systemMenuEnabled = true;
  CloseRequest request = CloseRequest::kCloseBox;
  std::optional<ui::MessageResult> answer{};
  // Expected.
  bool closes = false;
  const char* question = nullptr;  // the one box shown, or none
  bool workStateWritten = false;
  bool workFilesDeleted = false;
};

// Some rows set answers that would stop the close if they were used. The session's end has a
// Cancel and a text document that refuses, yet still closes, which shows that neither was asked.
// In the recognised-page row no box appears, and the refusal comes from the text document alone.
const CloseCase kCases[] = {
    {.name = "a running operation refuses it without a word", .runMode = 4, .pages = 1},
    {.name = "pages without results ask; Cancel keeps the window", .pages = 2,
     .answer = ui::MessageResult::Cancel, .question = kPagesLoadedQuestion},
    {.name = "pages without results ask; OK closes", .pages = 2, .answer = ui::MessageResult::Ok,
     .closes = true, .question = kPagesLoadedQuestion, .workFilesDeleted = true},
    {.name = "a session's end asks nothing", .pages = 2, .textDocument = true, .textDocumentAgrees = false,
     .request = CloseRequest::kSessionEnd, .answer = ui::MessageResult::Cancel, .closes = true,
     .workFilesDeleted = true},
    {.name = "a recognised page leaves the question to the text document", .pages = 2, .recognised = true,
     .textDocument = true, .textDocumentAgrees = false},
    {.name = "no pages and no text document close at once", .closes = true, .workFilesDeleted = true},
    {.name = "keeping the work state asks nothing", .pages = 2, .keepWorkState = true, .textDocument = true,
     .closes = true, .workStateWritten = true},
    {.name = "automation never keeps the work state", .keepWorkState = true, .automated = true,
     .request = CloseRequest::kProgram, .closes = true, .workFilesDeleted = true},
    {.name = "automation refuses the close box", .automated = true},
    {.name = "a cleared close item refuses the close box", .systemMenuEnabled = false},
    {.name = "a cleared close item leaves the program's close", .systemMenuEnabled = false,
     .request = CloseRequest::kProgram, .closes = true, .workFilesDeleted = true},
};

// Serves the table of cases and the plain tests below. The plain ones have no parameter, so they
// must not call GetParam.
class FrameClose : public ::testing::TestWithParam<CloseCase> {
 protected:
  void SetUp() override {
    InitFolderSlots();
    work_ = home_.root() / "work";
    fs::create_directories(work_);
    // The slots are initialised before one is filled, and TearDown frees them, so the work folder
    // does not carry over into the next test.
    ASSERT_TRUE(SetFolderSlot(kSlotWorkFolder, work_.string()));
    settings_.textOf("FilePath", "WorkBufFile") = "QuvWork.buf";
  }
  void TearDown() override { FreeFolderSlots(); }

  // The headless UI holds its texts in CP932, while the expected ones are UTF-8. A text that
  // cannot be converted becomes "?" and fails the comparison instead of stopping the test.
  std::vector<std::string> boxes() const {
    std::vector<std::string> texts;
    for (const auto& m : ui_.messages()) texts.push_back(cp932ToUtf8(m.text).value_or("?"));
    return texts;
  }
  // Matches the whole entry, so a call with a path has to be given with that path.
  bool called(const std::vector<std::string>& calls, const std::string& call) const {
    return std::find(calls.begin(), calls.end(), call) != calls.end();
  }

  // Order matters: members are built from top to bottom and destroyed in reverse. The home has to
  // exist before the host borrows its profile, and the scope has to end before the UI it refers
  // to.
  test::TestHome home_;
  ui::HeadlessEngineUi ui_;
  ui::ScopedEngineUi scoped_{ui_};
  FakeFrameHost host_{home_.profile()};
  FakeCloseWindow window_;
  Settings settings_;
  fs::path work_;
};

TEST_P(FrameClose, FollowsItsSteps) {
  const CloseCase& c = GetParam();
  window_.runMode = c.runMode;
  window_.pages = c.pages;
  window_.recognised = c.recognised;
  settings_.intOf("Settings", "作業ﾌｧｲﾙの保存") = c.keepWorkState ? 1 : 0;
  host_.automated = c.automated;
  host_.textDocument = c.textDocument;
  host_.textDocumentAgrees = c.textDocumentAgrees;
  ui_.setAnswer(c.answer);
  FrameCloser closer(host_, window_, settings_, work_.string());
  closer.EnableSystemMenu(c.systemMenuEnabled);

  EXPECT_EQ(closer.Close(c.request), c.closes);
  const std::vector<std::string> shown = boxes();
  if (c.question != nullptr) {
    // Comparing the whole list also fails when a second box follows the right one.
    EXPECT_EQ(shown, std::vector<std::string>{c.question});
  } else {
    // The streamed text is evaluated on failure alone, so front() is not called on an empty list.
    EXPECT_TRUE(shown.empty()) << shown.front();
  }
  // Comparing with the expected flag checks both ways: the call must be there when the row says so
  // and absent otherwise.
  EXPECT_EQ(called(host_.calls, "WriteWorkState " + (work_ / "QuvWork.buf").string()), c.workStateWritten);
  EXPECT_EQ(called(host_.calls, "DeleteWorkFiles"), c.workFilesDeleted);
  // A refused close must save no settings and play no sound, because the window stays in use. The
  // window state has one more condition: an automated close leaves it unsaved.
  EXPECT_EQ(called(window_.calls, "SaveSettings"), c.closes);
  EXPECT_EQ(called(host_.calls, "PlayExitSound"), c.closes);
  EXPECT_EQ(called(window_.calls, "SaveWindowState"), c.closes && !c.automated);
  if (c.workStateWritten) {
    // The page's state is stored first; the document then asks nothing.
    EXPECT_TRUE(called(window_.calls, "StoreCurrentPageState"));
    EXPECT_TRUE(called(host_.calls, "ClearTextDocumentModified"));
    EXPECT_FALSE(called(host_.calls, "SaveTextDocumentIfModified"));
  }
  if (c.textDocument && !c.keepWorkState && c.request != CloseRequest::kSessionEnd) {
    EXPECT_TRUE(called(host_.calls, "SaveTextDocumentIfModified"));
  }

  // A second close does nothing after one that went through.
  if (c.closes) {
    // The logs are emptied so that any entry found afterwards belongs to the second close. The
    // boxes are not cleared, so their number is compared with the earlier one.
    host_.calls.clear();
    window_.calls.clear();
    EXPECT_FALSE(closer.Close(CloseRequest::kProgram));
    EXPECT_TRUE(host_.calls.empty());
    EXPECT_TRUE(window_.calls.empty());
    EXPECT_EQ(boxes().size(), shown.size());
  }
}

// Test names may hold letters, digits and underscores, so the row's sentence is rewritten: "a
// session's end asks nothing" becomes a_session_s_end_asks_nothing. Two rows must not end up with
// the same name after this.
INSTANTIATE_TEST_SUITE_P(Cases, FrameClose, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<CloseCase>& info) {
                           std::string name = info.param.name;
                           for (char& ch : name) {
                             // The cast is needed because isalnum is undefined for negative
                             // values, which a plain char can hold.
                             if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           }
                           return name;
                         });

// Six files go: those starting with Quv in either case with the extension tmp, pdf, xls or xlsx,
// and trn_call.txt under exactly that name. The host's DeleteWorkFiles deletes nothing in this
// fixture, so what disappears was removed by the closer itself.
TEST_F(FrameClose, DeletesTheSessionsTemporaryFilesOnly) {
  for (const char* name : {"Quv1.TMP", "quv2.tmp", "Quv3.pdf", "trn_call.txt", "Quv4.xls", "QUV5.xlsx",
                           "Quv6.tif", "work.TMP", "trn_call.txt.bak", "QuvWork.buf"}) {
    test::writeFile(work_ / name, "x");
  }
  // The name would match, but it is a folder and has to stay.
  fs::create_directories(work_ / "Quv7.TMP");
  FrameCloser closer(host_, window_, settings_, work_.string());
  ASSERT_TRUE(closer.Close(CloseRequest::kProgram));
  std::vector<std::string> left;
  for (const auto& entry : fs::directory_iterator(work_)) left.push_back(entry.path().filename().string());
  // A directory listing has no fixed order. Sorting compares bytes, which puts the capital Q names
  // before the lower-case ones.
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{"Quv6.tif", "Quv7.TMP", "QuvWork.buf", "trn_call.txt.bak", "work.TMP"}));
}

TEST_F(FrameClose, AFailedSettingsSaveIsToldAndTheWindowStillCloses) {
  window_.saveFailure = "profile.ini: No space left on device";
  FrameCloser closer(host_, window_, settings_, work_.string());
  // The result is still true: the failure is shown after the fixed message, on a line of its own,
  // and does not hold the window open.
  EXPECT_TRUE(closer.Close(CloseRequest::kProgram));
  EXPECT_EQ(boxes(), std::vector<std::string>{std::string(kSettingsNotSavedMessage) +
                                              "\nprofile.ini: No space left on device"});
}

}  // namespace
}  // namespace quvel::app::shell
