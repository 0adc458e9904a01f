// A page's work-file names, scan names, the deletion of field files, and
// the checks that keep a file out whose work name a page already has.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/core/headless_dialog_views.h"
#include "app/core/message_dialogs.h"
#include "app/document/page_list.h"
#include "app/document/page_registration.h"
#include "app/document/tests/page_list_fixture.h"
#include "platform/base/cp932.h"
#include "platform/ui/headless_ui.h"

namespace quvel::app {
namespace {

namespace fs = std::filesystem;

// Checks the names given to a page's work files and the refusal of input files whose work name is
// already taken. The fixture connects the page list to two recorders: views_ plays modal dialogs
// with answers queued before the call, and ui_ collects plain message boxes, so a test can tell
// which kind appeared. Expected texts pass through sjis because the messages are compared as
// Shift-JIS bytes.
std::string sjis(std::string_view utf8) { return utf8ToCp932(utf8).value(); }

class PageWorkFiles : public test::PageListTest {
 protected:
  void SetUp() override {
    PageListTest::SetUp();
    list_.setMessages({&views_, nullptr, sjis("/usr/share/quvel/help")});
  }
  // The messages of the modal dialogs shown so far, by kind.
  std::vector<std::string> judgeMessages() const {
    return messagesOf(CJudge2Dlg::kIdIgnoreAll, CJudge2Dlg::kIdMessage);
  }
  std::vector<std::string> helpAlerts() const { return messagesOf(CAlertWithHelp::kIdHelp, CAlertWithHelp::kIdMessage); }
  // The messages of the dialogs that have the control `marker`.
  std::vector<std::string> messagesOf(int marker, int message) const {
    std::vector<std::string> out;
    for (const auto& dialog : views_.modalDialogs()) {
      // A dialog is recognised by a control that the other kind lacks; its message is read only
      // after that match.
      if (dialog.face.control(marker) != nullptr) out.push_back(dialog.face.control(message)->text);
    }
    return out;
  }
  // The title is the work name without folder and extension, such as "scan" for /e/b/scan.png.
  std::string registered(std::string_view title) const {
    return sjis(std::string(title) + " と同名の画像が既に登録されているため画像を開くことができません。");
  }

  HeadlessDialogViews views_;
  ui::HeadlessEngineUi ui_;
  // Declared after ui_, so it is built later and destroyed earlier than the object it refers to.
  ui::ScopedEngineUi scope_{ui_};
};

TEST_F(PageWorkFiles, FieldFileNamesLieInTheWorkFolder) {
  const std::string work = work_.string();
  std::string path = "/elsewhere/Scan.tif";
  // The path is both input and result; its folder is replaced by the work folder's and its
  // extension by the new one.
  ASSERT_TRUE(CDrawListDlg::MakeFldPath(path));
  EXPECT_EQ(path, work + "/FLD/Scan.fld");
  path = "/elsewhere/Scan.tif";
  ASSERT_TRUE(CDrawListDlg::MakeRcgPath(path));
  EXPECT_EQ(path, work + "/FLD/Scan.fld.rcg");
  path = "/elsewhere/Scan.tif";
  ASSERT_TRUE(CDrawListDlg::MakeFldImagePath(path, ".gpc"));
  EXPECT_EQ(path, work + "/FLD/Image/Scan.gpc");

  // The name has 250 bytes less the length of the work folder. With "/FLD/" and ".fld.rcg" the
  // path comes to 263 bytes and is refused; with ".fld" it is exactly 259 and fits.
  const std::string tooLong = "/w/" + std::string(259 - work.size() - 9, 'x') + ".tif";
  path = tooLong;
  EXPECT_FALSE(CDrawListDlg::MakeRcgPath(path));
  // A refused name leaves the caller's path unchanged.
  EXPECT_EQ(path, tooLong);
  path = tooLong;
  EXPECT_TRUE(CDrawListDlg::MakeFldPath(path));

  // A page never laid out has no field files to delete.
  PageRecord record;
  record.imagePath = work + "/never.tif";
  EXPECT_EQ(CDrawListDlg::DeleteFldFiles(record), 1);
  EXPECT_EQ(CDrawListDlg::DeletePageImageFiles(record), 1);
}

TEST_F(PageWorkFiles, ScanNamesCarryTheNextIdOrTheDuplexCounter) {
  addPage("a.png");
  addPage("b.png");
  std::string prefix = "scan";
  EXPECT_EQ(list_.MakeScanImageName(prefix), 1);
  // Ids 1 and 2 are taken, so the name carries 3, padded to five digits.
  EXPECT_EQ(prefix, "scan00003.tif");
  // Number and extension add 9 bytes: 246 + 9 = 255 is accepted, 247 + 9 = 256 is not and leaves
  // the prefix alone.
  for (std::size_t length : {246u, 247u}) {
    prefix = std::string(length, 'p');
    EXPECT_EQ(list_.MakeScanImageName(prefix), length == 246 ? 1 : 0);
    EXPECT_EQ(prefix.size(), length == 246 ? 255u : 247u);
  }

  // The counter moves by two: up from the odd 5 to 7, down from the even 2 to 0. From 0 it goes to
  // -2, and the result is 0 although the name is still made.
  const struct {
    int counter;
    const char* name;
    int next, result;
  } duplex[] = {{5, "d00005.tif", 7, 1}, {2, "d00002.tif", 0, 1}, {0, "d00000.tif", -2, 0}};
  for (const auto& c : duplex) {
    // The counter is static and so shared by all lists, which is why each case sets it first.
    CDrawListDlg::SetDuplexPageCounter(c.counter);
    prefix = "d";
    EXPECT_EQ(CDrawListDlg::MakeDuplexScanImageName(prefix), c.result) << c.counter;
    EXPECT_EQ(prefix, c.name);
    EXPECT_EQ(CDrawListDlg::DuplexPageCounter(), c.next);
  }
  CDrawListDlg::SetDuplexPageCounter(3);
  prefix = std::string(247, 'p');
  EXPECT_EQ(CDrawListDlg::MakeDuplexScanImageName(prefix), 0);
  EXPECT_EQ(prefix.size(), 247u);
  // A name that is too long does not use up a number.
  EXPECT_EQ(CDrawListDlg::DuplexPageCounter(), 3);
}

TEST_F(PageWorkFiles, AFileWhoseWorkNameIsTakenIsRefused) {
  ASSERT_EQ(addPage("scan.jpg"), 1);
  // Folder, extension and letter case are ignored, so SCAN.png meets the page made from scan.jpg.
  EXPECT_EQ(list_.FindPageByPath("/e/b/SCAN.png"), 1);
  EXPECT_EQ(list_.CheckFileRegistered("/e/b/free.png", true), 0);
  EXPECT_EQ(list_.CheckFileRegistered("/e/b/Scan.png", false), 1);
  // With false as the second argument the file is still reported as taken, but without a message.
  EXPECT_TRUE(views_.modalDialogs().empty());

  // Help opens the topic and leaves the alert up, so a second answer is needed to close it. It is
  // still recorded as one dialog.
  views_.answer(CAlertWithHelp::kIdHelp);
  views_.answer(kIdOk);
  EXPECT_EQ(list_.CheckFileRegistered("/e/b/scan.png", true), 1);
  ASSERT_EQ(helpAlerts(), std::vector<std::string>{registered("scan")});
  ASSERT_EQ(views_.helpPages().size(), 1u);
  EXPECT_EQ(views_.helpPages()[0], helpTopicUrl(sjis("/usr/share/quvel/help::/エラーメッセージ/msg_10.htm")));
  EXPECT_TRUE(ui_.messages().empty());

  // The page went, its result lives on: a different message, in a plain box.
  list_.AddPageUse(1);
  list_.DeletePage(1);
  EXPECT_EQ(list_.CheckFileRegistered("/e/b/scan.png", true), 1);
  ASSERT_EQ(ui_.messages().size(), 1u);
  EXPECT_EQ(ui_.messages()[0].text,
            sjis("scan と同名の認識結果が存在しているため画像を開くことができません。"));

  // A name the work folder cannot hold.
  const std::string longPath = "/in/" + std::string(300, 'n') + ".png";
  // -1 sets an unusable name apart from 0, no page found; the check below refuses the file all the
  // same.
  EXPECT_EQ(list_.FindPageByPath(longPath), -1);
  EXPECT_EQ(list_.CheckFileRegistered(longPath, true), 1);
  ASSERT_EQ(ui_.messages().size(), 2u);
  EXPECT_EQ(ui_.messages()[1].text, sjis("ファイル名が長すぎるため登録できません。\n" + longPath));
}

TEST_F(PageWorkFiles, ASinglePageInputAsksOrTellsByTheCallersChoice) {
  ASSERT_EQ(addPage("scan.jpg"), 1);
  // While ask is true, useQuestion picks the question or the help alert. Ignore-all clears ask for
  // the files that follow, and cancel gives a result of its own. With ask false the file is
  // skipped without a dialog.
  const struct {
    bool ask, useQuestion;
    int answer;
    int result;
    bool askAfter;
    std::size_t judges, alerts;
  } cases[] = {
      {true, true, kIdOk, kInputFileSkipped, true, 1, 0},
      {true, true, CJudge2Dlg::kIdIgnoreAll, kInputFileSkipped, false, 1, 0},
      {true, true, kIdCancel, kInputFileCancelled, true, 1, 0},
      {true, false, kIdOk, kInputFileSkipped, true, 0, 1},
      {false, true, kIdOk, kInputFileSkipped, false, 0, 0},
  };
  for (const auto& c : cases) {
    // New views for each case, so the dialog counts start at zero and an unused answer is not left
    // over.
    HeadlessDialogViews views;
    list_.setMessages({&views, nullptr, ""});
    views.answer(c.answer);
    bool ask = c.ask;
    EXPECT_EQ(list_.CheckInputFileRegistered("/missing/scan.tif", ask, c.useQuestion), c.result) << c.answer;
    EXPECT_EQ(ask, c.askAfter);
    std::size_t judges = 0, alerts = 0;
    for (const auto& d : views.modalDialogs()) {
      judges += d.face.control(CJudge2Dlg::kIdIgnoreAll) != nullptr;
      alerts += d.face.control(CAlertWithHelp::kIdHelp) != nullptr;
    }
    EXPECT_EQ(judges, c.judges);
    EXPECT_EQ(alerts, c.alerts);
  }
  bool ask = true;
  EXPECT_EQ(list_.CheckInputFileRegistered("/missing/other.tif", ask, true), kInputFileOpen);
}

TEST_F(PageWorkFiles, EveryPageOfAMultiPageFileIsCheckedByItsOwnName) {
  const std::string doc = workFile("in/doc.tif");
  fs::create_directories(work_ / "in");
  // Eight pixels need one byte; the other three of each row are padding that matches the stride of
  // 4.
  const std::uint8_t rows[4][4] = {{0xF0}, {0x0F}, {0xF0}, {0x0F}};
  test::writeBilevelTiff(doc, 8, 4, 300, &rows[0][0], 4, 3);
  // Page n of doc.tif has the work name docpage<n>, so these two sources occupy the names of its
  // first pages.
  addPage("docpage1.tif");
  addPage("docpage2.tif");

  // Pages 1 and 2 taken: a question each, then the file opens for page 3.
  views_.answer(kIdOk);
  views_.answer(kIdOk);
  bool ask = true;
  // One free page is enough to open the file. The questions appear although useQuestion is false,
  // because further pages follow; that choice affects the last page.
  EXPECT_EQ(list_.CheckInputFileRegistered(doc, ask, false), kInputFileOpen);
  EXPECT_EQ(judgeMessages(), (std::vector<std::string>{registered("docpage1"), registered("docpage2")}));

  // All three taken: the last page is told in the help alert without the question.
  addPage("docpage3.tif");
  HeadlessDialogViews views;
  list_.setMessages({&views, nullptr, sjis("/help")});
  for (int i = 0; i < 3; ++i) views.answer(kIdOk);
  EXPECT_EQ(list_.CheckInputFileRegistered(doc, ask, false), kInputFileSkipped);
  ASSERT_EQ(views.modalDialogs().size(), 3u);
  EXPECT_NE(views.modalDialogs()[2].face.control(CAlertWithHelp::kIdHelp), nullptr);
  ASSERT_EQ(views.helpPages().size(), 0u);

  // Cancel at the first question stops at once; "ignore all" asks no more.
  HeadlessDialogViews cancelled;
  list_.setMessages({&cancelled, nullptr, ""});
  cancelled.answer(kIdCancel);
  EXPECT_EQ(list_.CheckInputFileRegistered(doc, ask, true), kInputFileCancelled);
  // Pages 2 and 3 are not asked about after the cancel.
  EXPECT_EQ(cancelled.modalDialogs().size(), 1u);
  HeadlessDialogViews ignored;
  list_.setMessages({&ignored, nullptr, ""});
  ignored.answer(CJudge2Dlg::kIdIgnoreAll);
  EXPECT_EQ(list_.CheckInputFileRegistered(doc, ask, true), kInputFileSkipped);
  // The flag is the caller's own variable, so the choice lasts beyond this file.
  EXPECT_FALSE(ask);
  EXPECT_EQ(ignored.modalDialogs().size(), 1u);
}

// Counts how often a registration asks for the text window to be hidden.
class CountingHook : public TextWindowHook {
 public:
  void HideTextWindow() override { ++hidden; }
  int hidden = 0;
};

TEST_F(PageWorkFiles, RegistrationAppendsToThePageSelectionOnlyWhenThePageWasAdded) {
  CountingHook hook;
  PageRegistration registration(list_, &hook);
  for (const char* source : {"/in/a.png", "/in/b.png"}) {
    PageImageDescription page;
    page.sourcePath = source;
    page.size = {10, 10};
    page.dpi = 300;
    EXPECT_GT(registration.AddPageFromImage(page), 0);
  }
  EXPECT_EQ(registration.PageSelection(), (std::vector<std::int16_t>{1, 2}));
  EXPECT_EQ(hook.hidden, 2);

  // The block replaces the two pages and fills the list, so the next registration must fail.
  ASSERT_EQ(list_.ReadPageList(test::pageListBlock(test::numberedRecords(10000), 10000, 0)), 0);
  // Emptied first, so that an entry for the refused page would show.
  registration.ClearPageSelection();
  PageImageDescription more;
  more.sourcePath = "/in/c.png";
  EXPECT_EQ(registration.AddPageFromImage(more), -1);
  EXPECT_TRUE(registration.PageSelection().empty());
  EXPECT_EQ(list_.size(), 10000u);
  // The refused page did not hide the text window either.
  EXPECT_EQ(hook.hidden, 2);
}

}  // namespace
}  // namespace quvel::app
