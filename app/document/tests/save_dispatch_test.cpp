// The save dispatcher: the format table, saves by format code, the
// automatic and per-page saves with the overwrite question, the pages of a
// transfer, the interactive save through a faked result save dialog and
// the PDF security step read back with qpdf.

#include <gtest/gtest.h>

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFWriter.hh>

#include <cstdio>
#include <memory>

#include "app/core/headless_dialog_views.h"
#include "app/core/message_dialogs.h"
#include "app/core/small_dialogs.h"
#include "app/document/headless_ocr_file_host.h"
#include "app/document/pdf_security.h"
#include "app/document/result_save_dialog.h"
#include "app/document/save_formats.h"
#include "app/document/tests/save_fixture.h"
#include "app/document/text_save.h"

namespace quvel::app {
namespace {

using namespace test;

// Codes 105, 0, -3 and 200 have no entry and fall back to the one for code 1. Code 13 does too,
// since its entry reports code 1, while 14 is a text entry of its own.
TEST(SaveFormats, OneEntryPerCodeTextForTheRest) {
  for (const int code : {1, 14, 13, 105, 0, -3, 200}) EXPECT_EQ(saveFormatFor(code).driver, SaveDriver::kText) << code;
  EXPECT_EQ(saveFormatFor(14).code, 14);
  EXPECT_EQ(saveFormatFor(13).code, 1);
  for (const int code : {2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 15, 91, 92, 98, 101, 102, 103, 104, 106})
    EXPECT_EQ(saveFormatFor(code).driver, SaveDriver::kNotYet) << code;
  EXPECT_EQ(saveFormatFor(99).driver, SaveDriver::kOcrDocument);
  for (const int code : {93, 94}) EXPECT_EQ(saveFormatFor(code).driver, SaveDriver::kNotAvailable) << code;
  // The security flag has to be set for exactly codes 5, 11 and 15, so a new PDF format must be
  // added to this condition as well. The name must not be empty because the failure messages quote
  // it, as in 「RTF」.
  for (const SaveFormat& format : saveFormats()) {
    EXPECT_EQ(format.pdfSecurity, format.code == 5 || format.code == 11 || format.code == 15) << format.code;
    EXPECT_FALSE(format.name.empty());
  }
}

// Two recognised pages of one character each, so a saved file shows by its content which pages
// went into it and in what order: 一, 二 or 一二. The image names a.tif and b.tif are what the saves
// by image name turn into a.txt and b.txt.
class SaveDispatchTest : public SaveFixture {
 protected:
  void SetUp() override {
    SaveFixture::SetUp();
    // Set before any save, because the expected text of both pages together is 一二 with nothing
    // between them.
    settings_.intOf("Settings", "InsertTextPageTerm") = 0;
    addPage(1, fieldCells("一", 1), {layoutArea(kAreaText)}, 128, "/scans/a.tif");
    addPage(2, fieldCells("二", 1), {layoutArea(kAreaText)}, 128, "/scans/b.tif");
  }
  // The pages of the processing run.
  void markRun(std::initializer_list<int> ids) {
    // Old marks go first, so a second call replaces the run instead of adding to it; the overwrite
    // test narrows its run from two pages to one this way. A failed ASSERT leaves only this
    // helper, not the test that called it.
    pageList_.ClearRunMarks();
    for (const int id : ids) ASSERT_EQ(pageList_.SetRunMark(id, 1), 1);
  }
  std::string at(const char* name) const { return (out_ / name).string(); }
};

// Code 2 has a driver still to come and 93 one that is not available here. Both return 0 before
// the target is opened: the first leaves no file behind, the second leaves the old content in
// place.
TEST_F(SaveDispatchTest, FormatsStillToComeFailWithoutTouchingTheTarget) {
  const UniqueGHandle list = pageList();
  EXPECT_EQ(doc_.SaveAsFormat(at("x.rtf"), 2, pageCount(), list.get(), 0, 0, -1), 0);
  EXPECT_FALSE(fs::exists(at("x.rtf")));
  writeFile(at("x.xdw"), "kept");
  EXPECT_EQ(doc_.SaveAsFormat(at("x.xdw"), 93, pageCount(), list.get(), 0, 0, -1), 0);
  EXPECT_EQ(readFile(at("x.xdw")), "kept");
  ASSERT_EQ(ui_.messages().size(), 2u);
  EXPECT_EQ(messageText(0), "「RTF」形式の保存はまだ用意されていません。");
  EXPECT_EQ(messageText(1), "「DocuWorks」形式はこのシステムでは保存できません。");
  // With messages switched off the save still fails, but the count stays at the two from before.
  // TearDown switches them on again for the next test.
  setMessagesEnabled(false);
  EXPECT_EQ(doc_.SaveAsFormat(at("x.xml"), 98, pageCount(), list.get(), 0, 0, -1), 0);
  EXPECT_EQ(ui_.messages().size(), 2u);

  EXPECT_EQ(doc_.SaveAsFormat(at("x.txt"), 14, pageCount(), list.get(), 0, 0, -1), 1);
  // The first two bytes are the little-endian byte order mark, which tells the Unicode text of
  // code 14 from the Shift-JIS text of code 1.
  EXPECT_EQ(readFile(at("x.txt")).substr(0, 2), "\xFF\xFE");
  // RTF in a layout form it does not know saves as text.
  settings_.intOf("Settings", "RTFlayoutForm") = 5;
  EXPECT_EQ(doc_.SaveAsFormat(at("y.rtf"), 2, pageCount(), list.get(), 0, 0, -1), 1);
  EXPECT_EQ(readFile(at("y.rtf")), sjis("一二"));
}

TEST_F(SaveDispatchTest, OcrDocumentFilesGoThroughTheirWriter) {
  const UniqueGHandle list = pageList();
  // The fixture leaves ocrFiles null, so the dispatcher finds no host for the writer and gives up
  // without creating the file.
  EXPECT_EQ(doc_.SaveAsFormat(at("x.quv"), 99, pageCount(), list.get(), 0, 0, -1), 0) << "no writer's host";
  EXPECT_FALSE(fs::exists(at("x.quv")));
  HeadlessOcrFileHost files;
  // The writer's host keeps a page list of its own, separate from the fixture's pageList_, so two
  // pages are added there to stand beside the document's two.
  for (const char* title : {"a.tif", "b.tif"}) {
    PageRecord record;
    record.imagePath = (work_ / title).string();
    ASSERT_GT(files.pageList.AddPageCopy(record), 0);
  }
  saveHost_.ocrFiles = &files;
  EXPECT_EQ(doc_.SaveAsFormat(at("x.quv"), 99, pageCount(), list.get(), 0, 0, -1), 1);
  // The length 7 is given because the expected bytes contain zeros; built from the literal alone,
  // the string would end after the fourth byte.
  EXPECT_EQ(readFile(at("x.quv")).substr(0, 7), std::string("QUV\x0B\0\x02\0", 7));
}

TEST_F(SaveDispatchTest, AutomaticSavesOfTheProcessingRun) {
  // The source name set here takes the place of the a.tif and b.tif the pages were added with: the
  // save by image name below writes "first page.txt" and "second.txt", keeping the space and
  // changing the extension.
  ASSERT_EQ(pageList_.SetPageSourceName(1, "/scans/first page.tif"), 1);
  ASSERT_EQ(pageList_.SetPageSourceName(2, "/scans/second.tif"), 1);
  markRun({1, 2});
  // Numbered files take the given stem, an underscore and a five-digit number from 00001, one file
  // for each page of the run.
  EXPECT_EQ(doc_.AutoSaveNumbered(out_.string(), "scan", 1), 1);
  EXPECT_EQ(readFile(at("scan_00001.txt")), sjis("一"));
  EXPECT_EQ(readFile(at("scan_00002.txt")), sjis("二"));
  EXPECT_EQ(doc_.AutoSaveByImageName(out_.string(), 1), 1);
  EXPECT_EQ(readFile(at("first page.txt")), sjis("一"));
  EXPECT_EQ(readFile(at("second.txt")), sjis("二"));
  // None of the four targets existed, so neither a message box nor a dialog may have come up.
  EXPECT_TRUE(ui_.messages().empty());
  EXPECT_TRUE(views_.modalDialogs().empty());

  // Set by hand so that the check below can show that saving the whole document to one file clears
  // the flag.
  doc_.SetModifiedFlag();
  EXPECT_EQ(doc_.AutoSaveAllToFile(out_.string(), "all", 1), 1);
  EXPECT_EQ(readFile(at("all.txt")), sjis("一二"));
  EXPECT_FALSE(doc_.IsModified());
  // The file all.txt now exists from the save above, so the same call has to ask first. Cancel
  // makes it return 0.
  ui_.setAnswer(ui::MessageResult::Cancel);
  EXPECT_EQ(doc_.AutoSaveAllToFile(out_.string(), "all", 1), 0);
  ASSERT_EQ(ui_.messages().size(), 1u);
  EXPECT_EQ(messageText(0), at("all.txt") + " は既に存在します。\n上書きしますか？");
}

// A run of several pages asks through CJudgeDlg, whose buttons can settle one file or the rest.
// All on a.txt also covers b.txt, so one question is enough. No skips a.txt, goes on to b.txt and
// still counts as success. Cancel on b.txt ends the run with 0, but a.txt, already written after
// Yes, stays written.
TEST_F(SaveDispatchTest, TheOverwriteQuestion) {
  markRun({1, 2});
  struct Case {
    std::vector<int> answers;
    std::string a, b;  // the files after the run
    int result;
    std::size_t questions;
  } const cases[] = {
      {{CJudgeDlg::kIdAllButton}, sjis("一"), sjis("二"), 1, 1},
      {{CJudgeDlg::kIdNoButton, CJudgeDlg::kIdYesButton}, "old", sjis("二"), 1, 2},
      {{CJudgeDlg::kIdYesButton, CJudgeDlg::kIdCancelButton}, sjis("一"), "old", 0, 2},
  };
  for (const Case& c : cases) {
    writeFile(at("a.txt"), "old");
    writeFile(at("b.txt"), "old");
    // The list of shown dialogs grows over the whole test, so each case counts only what it adds.
    // The answers are used up in order, one for each question.
    const std::size_t before = views_.modalDialogs().size();
    for (const int answer : c.answers) views_.answer(answer);
    EXPECT_EQ(doc_.AutoSaveByImageName(out_.string(), 1), c.result);
    EXPECT_EQ(readFile(at("a.txt")), c.a);
    EXPECT_EQ(readFile(at("b.txt")), c.b);
    EXPECT_EQ(views_.modalDialogs().size() - before, c.questions);
  }
  // A run of one page asks Yes or No in a message box, No preselected.
  markRun({1});
  writeFile(at("a.txt"), "old");
  // The message box takes its answer from ui_, not from the queue in views_ that serves CJudgeDlg.
  // With one page, No leaves nothing saved, so the result is 0, unlike No within a longer run.
  ui_.setAnswer(ui::MessageResult::No);
  EXPECT_EQ(doc_.AutoSaveByImageName(out_.string(), 1), 0);
  EXPECT_EQ(readFile(at("a.txt")), "old");
  ASSERT_EQ(ui_.messages().size(), 1u);
  EXPECT_EQ(ui_.messages()[0].buttons, ui::MessageButtons::YesNoDefaultNo);
}

TEST_F(SaveDispatchTest, EachPageIntoItsOwnFile) {
  // Only page 2 is selected, so the p1.txt written next must survive the save, and without a
  // question.
  UniqueGHandle list = pageList({false, true});
  writeFile(at("p1.txt"), "not selected");
  doc_.SetModifiedFlag();
  EXPECT_EQ(doc_.SaveEachPageToFolder(out_.string(), 1, pageCount(), list.get(), 1, 0), 1);
  EXPECT_EQ(readFile(at("p1.txt")), "not selected");
  EXPECT_EQ(readFile(at("p2.txt")), sjis("二"));
  // Page 1 was not saved, so the document still counts as modified; only the later save of both
  // pages clears the flag.
  EXPECT_TRUE(doc_.IsModified());
  // The block is read back after the call because the caller's selection must come out as it went
  // in: page 1 off, page 2 on.
  const auto entries = readPageSelectionBlock(pageCount(), list.get());
  EXPECT_EQ(entries[0].selected, 0);
  EXPECT_EQ(entries[1].selected, 1) << "the selection is put back";
  list = pageList();
  // Both p1.txt and p2.txt exist by now, so the save asks at the first one and All settles both.
  views_.answer(CJudgeDlg::kIdAllButton);
  EXPECT_EQ(doc_.SaveEachPageToFolder(out_.string(), 1, pageCount(), list.get(), 0, 0), 1);
  EXPECT_EQ(readFile(at("p1.txt")), sjis("一"));
  EXPECT_FALSE(doc_.IsModified());
  // Without a selection block there is nothing to go by, and the call returns 0.
  EXPECT_EQ(doc_.SaveEachPageToFolder(out_.string(), 1, pageCount(), nullptr, 0, 0), 0);
}

// An empty bar selection gives 0 and no block. With the question switched off, the last choice
// decides: page 2 alone, or all three pages. Cancel gives 99 and leaves the question on. OK with
// "do not ask" switches it off for later transfers. With one page in the bar the block lists all
// three pages and marks the chosen ones; with 3 and 1 in the bar it lists just those two, in page
// order.
TEST_F(SaveDispatchTest, PagesOfATransfer) {
  addPage(3, fieldCells("三", 1), {layoutArea(kAreaText)});
  struct Case {
    std::vector<std::uint16_t> bar;
    int ask, lastAll;
    int answer, answerAll, doNotAsk;
    int result;
    std::vector<std::uint16_t> selected;  // the ids selected in the list handed over
    std::size_t entries;
    int askAfter;
  } const cases[] = {
      {{}, 1, 0, kIdOk, 1, 0, 0, {}, 0, 1},
      {{2}, 0, 0, kIdOk, 1, 0, 1, {2}, 3, 0},
      {{2}, 0, 1, kIdOk, 0, 0, 1, {1, 2, 3}, 3, 0},
      {{2}, 1, 0, kIdCancel, 1, 0, 99, {}, 0, 1},
      {{2}, 1, 0, kIdOk, 1, 1, 1, {1, 2, 3}, 3, 0},
      {{3, 1}, 1, 0, kIdOk, 0, 0, 1, {1, 3}, 2, 1},
  };
  for (const Case& c : cases) {
    saveHost_.barSelection = c.bar;
    // The question's state lives in the host and outlasts a call, so each row sets it anew;
    // otherwise the row that switches it off would change the next one.
    saveHost_.TransferQuestion() = {c.ask, c.lastAll};
    saveHost_.transferAnswer = c.answer;
    saveHost_.transferAll = c.answerAll;
    saveHost_.transferDoNotAsk = c.doNotAsk;
    // Starts at -1 so that the check can treat a count left alone and a count of 0 alike, as no
    // entries.
    std::int16_t count = -1;
    UniqueGHandle list;
    EXPECT_EQ(doc_.SelectTransferPages(count, list), c.result);
    EXPECT_EQ(static_cast<std::size_t>(std::max<int>(count, 0)), c.entries);
    std::vector<std::uint16_t> selected;
    for (const auto& e : readPageSelectionBlock(count, list.get()))
      if (e.selected == 1) selected.push_back(e.pageNumber);
    EXPECT_EQ(selected, c.selected);
    EXPECT_EQ(saveHost_.TransferQuestion().ask, c.askAfter);
  }
}

TEST_F(SaveDispatchTest, TheInteractiveSave) {
  saveHost_.chosenPath = at("chosen.txt");
  saveHost_.chosenKind = kFormatUnicodeText;
  settings_.intOf("Settings", "UseRcgName") = 1;
  settings_.intOf("Settings", "RcgNameIndex") = 0;
  // The dialog ends itself once, then OK.
  saveHost_.dialogAnswers = {kResultSaveDialogReopen, kIdOk};
  ASSERT_TRUE(SetFolderSlot(kSlotTextFolder, "/last/folder"));
  doc_.SetModifiedFlag();
  EXPECT_EQ(doc_.SaveRecognitionResult(), 1);
  ASSERT_EQ(saveHost_.dialogRequests.size(), 2u);
  EXPECT_EQ(saveHost_.dialogRequests[0].folder, "/last/folder");
  EXPECT_EQ(saveHost_.dialogRequests[0].pageCount, 2);
  EXPECT_EQ(saveHost_.dialogRequests[0].options.creator, "Quorvel PRO v.15.0");
  // On reopening, the proposal is the plain "untitled" and naming by recognised text is off,
  // although the setting above switched it on.
  EXPECT_EQ(saveHost_.dialogRequests[1].proposal, "untitled");
  EXPECT_EQ(saveHost_.dialogRequests[1].useRcgName, 0);
  // Each page is written as a complete piece: byte order mark, text, line end. The mark therefore
  // appears again before 二. The lengths 2, 6 and 4 keep the zero bytes in the expected string.
  EXPECT_EQ(readFile(at("chosen.txt")), std::string("\xFF\xFE", 2) + utf16le("一") + std::string("\r\0\n\0\xFF\xFE", 6) +
                                            utf16le("二") + std::string("\r\0\n\0", 4));
  // After a successful save the chosen format goes into the settings and the folder of the chosen
  // path replaces /last/folder, so the next dialog starts from both.
  EXPECT_EQ(settings_.textKind.formatCode, kFormatUnicodeText);
  std::string last;
  ASSERT_TRUE(GetFolderSlot(kSlotTextFolder, last));
  EXPECT_EQ(last, out_.string());
  EXPECT_FALSE(doc_.IsModified());

  // A format still to come: its own message, no second one.
  saveHost_.chosenKind = 101;
  // One answer only: the call after this one finds the queue empty, and the fake then returns
  // Cancel.
  saveHost_.dialogAnswers = {kIdOk};
  EXPECT_EQ(doc_.SaveRecognitionResult(), 0);
  ASSERT_EQ(ui_.messages().size(), 1u);
  EXPECT_EQ(messageText(0), "「Word 2007以降」形式の保存はまだ用意されていません。");
  // Cancel, no pages, no view.
  EXPECT_EQ(doc_.SaveRecognitionResult(), 0);
  // Without a page list both the interactive and the automation save return 0, and the message
  // count below stays at 1, so they fail silently.
  doc_.SetPageList(nullptr);
  saveHost_.dialogAnswers = {kIdOk};
  EXPECT_EQ(doc_.SaveRecognitionResult(), 0);
  EXPECT_EQ(doc_.SaveForAutomation(1, at("auto.txt"), 1, 0), 0);
  EXPECT_EQ(ui_.messages().size(), 1u);
}

TEST_F(SaveDispatchTest, SavesForAutomation) {
  // Page 2, added last, is current.
  EXPECT_EQ(doc_.SaveForAutomation(1, at("current.txt"), 0, 0), 1);
  // A third argument of 0 saves just the current page, 1 saves them all.
  EXPECT_EQ(readFile(at("current.txt")), sjis("二"));
  EXPECT_EQ(doc_.SaveForAutomation(1, at("all.txt"), 1, 0), 1);
  EXPECT_EQ(readFile(at("all.txt")), sjis("一二"));
  // A new page without a result becomes current.
  ASSERT_EQ(pageList_.AddPageCopy(PageRecord{}), 3);
  EXPECT_EQ(doc_.SaveForAutomation(1, at("none.txt"), 0, 0), 0);
  // Taking the view away makes even the save of all pages fail, though it succeeded above with the
  // view in place.
  doc_.AddView(nullptr);
  EXPECT_EQ(doc_.SaveForAutomation(1, at("none.txt"), 1, 0), 0);
}

TEST_F(SaveDispatchTest, AreaTextNamesTheFile) {
  Cells cells = fieldCells("請求書:2024/05", 1);
  cells += fieldCells("図", 2);
  cells += fieldCells("本文", 3);
  cells += fieldCells("追記<\"控\">", 4);
  std::string eighty;
  for (int i = 0; i < 80; ++i) eighty += "あ";
  cells += fieldCells(eighty, 5);
  // Five fields but only three areas: field 2 is a picture and field 3 a text area with language
  // 1002, and neither gives a name. Fields 4 and 5 lie past the areas, so only the name maker can
  // use them.
  addPage(3, cells, {layoutArea(kAreaText), layoutArea(kAreaPicture), layoutArea(kAreaText, 1002)});
  ASSERT_NE(doc_.RestorePageText(3, 3), nullptr);
  std::string name = "x";
  // An area names a file when it exists and may; the name maker also takes
  // fields past the areas.
  std::string first75;
  for (int i = 0; i < 75; ++i) first75 += "あ";
  // The expected names lose characters that cannot stand in a file name: the colon and slash of
  // field 1, the angle brackets and quotes of field 4. Fields 0 and 6 do not exist and give an
  // empty name. As name is reused from row to row, an empty result also shows that the old value
  // was cleared.
  const struct {
    int field;
    const char* area;
    std::string made;
  } rows[] = {{1, "請求書202405", "請求書202405"}, {2, "", ""}, {3, "", ""},
              {4, "", "追記控"},                 {5, "", first75}, {0, "", ""}, {6, "", ""}};
  for (const auto& r : rows) {
    doc_.GetAreaTextForName(name, r.field);
    EXPECT_EQ(name, sjis(r.area)) << r.field;
    EXPECT_EQ(doc_.MakeSaveNameFromText(r.field), sjis(r.made)) << r.field;
  }
  // Field 5 holds 80 characters of two bytes each, 160 in all. A 76th character would end at byte
  // 152, past the limit, so 75 remain.
  EXPECT_EQ(doc_.MakeSaveNameFromText(5).size(), 150u) << "at most 151 bytes, whole characters";

  // The interactive save proposes it and hands the dialog its areas and
  // name maker: choosing field 1 there names the file by it.
  settings_.intOf("Settings", "UseRcgName") = 1;
  // The index counts from 0, so 0 stands for field 1, whose text is the proposal expected below.
  settings_.intOf("Settings", "RcgNameIndex") = 0;
  // No answer is queued, so the fake cancels and the save returns 0. The request is recorded
  // before that and can still be examined.
  EXPECT_EQ(doc_.SaveRecognitionResult(), 0);
  ASSERT_EQ(saveHost_.dialogRequests.size(), 1u);
  ResultSaveDialogRequest request = saveHost_.dialogRequests[0];
  request.pages = nullptr;  // the dispatcher's block is gone
  request.pageCount = 0;
  EXPECT_EQ(request.proposal, sjis("請求書202405"));
  EXPECT_EQ(request.areas.size(), 3u);
  // A real dialog built from the recorded request, to show that the name maker passed along still
  // works after the save has returned.
  CFileSaveDlgEx dialog = makeResultSaveDialog(request);
  dialog.OnInitDialog(request.areas);
  dialog.setFieldName(false);
  dialog.setFieldName(true);
  dialog.chooseFieldNumber(1);
  EXPECT_EQ(dialog.nameBox, "請求書202405");

  // A current page without a result gives no name.
  ASSERT_EQ(pageList_.AddPageCopy(PageRecord{}), 4);
  EXPECT_EQ(doc_.MakeSaveNameFromText(1), "");
}

// ---- The PDF security step

std::string showEncryption(const std::string& path, const std::string& password) {
  // Runs the qpdf command line tool, which must be installed. Its error output is merged in,
  // because the wrong-password message is looked for in the same text.
  const std::string command = "qpdf --show-encryption --password='" + password + "' '" + path + "' 2>&1";
  // The deleter closes the pipe on return; it is not called when popen failed, and the loop then
  // leaves the text empty.
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
  std::string out;
  char buffer[256];
  while (pipe && fgets(buffer, sizeof buffer, pipe.get()) != nullptr) out += buffer;
  return out;
}

// Writes over whatever is at the path, so each part of the security test starts from an
// unencrypted file.
void writeEmptyPdf(const std::string& path) {
  QPDF pdf;
  pdf.emptyPDF();
  QPDFWriter writer(pdf, path.c_str());
  writer.write();
}

TEST_F(SaveDispatchTest, PdfSecurityEncryptsWithTheRecordsRoles) {
  const std::string path = at("doc.pdf");
  writeEmptyPdf(path);
  PdfSecurityRecord open;
  open.openPasswordOn = 1;
  open.openPassword = "secret";
  // Without restrictions all the permission bits of the PDF standard are set: 0xF00 + 0x3C. This
  // is why "not allowed" may not appear in qpdf's listing.
  EXPECT_EQ(pdfPermissionBits(open), 0xF3Cu);
  EXPECT_EQ(doc_.ApplyPdfSecurity(path, open), 1);
  const std::string shown = showEncryption(path, "secret");
  EXPECT_NE(shown.find("R = 6"), std::string::npos) << shown;
  EXPECT_NE(shown.find("file encryption method: AESv3"), std::string::npos) << shown;
  EXPECT_EQ(shown.find("not allowed"), std::string::npos) << shown;
  EXPECT_NE(showEncryption(path, "wrong").find("Incorrect password supplied"), std::string::npos);

  writeEmptyPdf(path);
  PdfSecurityRecord restricted;
  restricted.restrictions = 1;
  restricted.permissionPassword = "owner";
  restricted.allowPrinting = 1;
  // Printing alone gives 0x004 for printing plus 0x800 for high resolution; changing and
  // extracting stay off.
  EXPECT_EQ(pdfPermissionBits(restricted), 0x804u);
  EXPECT_EQ(doc_.ApplyPdfSecurity(path, restricted), 1);
  // Only the permission password is set, so the file opens with an empty one and the limits can be
  // listed.
  const std::string limited = showEncryption(path, "");
  EXPECT_NE(limited.find("print high resolution: allowed"), std::string::npos) << limited;
  EXPECT_NE(limited.find("modify other: not allowed"), std::string::npos) << limited;
  EXPECT_NE(limited.find("extract for any purpose: not allowed"), std::string::npos) << limited;
  EXPECT_TRUE(ui_.messages().empty());

  // Not a PDF: failure, the file as it was, a message.
  writeFile(path, "not a pdf");
  EXPECT_EQ(doc_.ApplyPdfSecurity(path, open), 0);
  EXPECT_EQ(readFile(path), "not a pdf");
  ASSERT_EQ(ui_.messages().size(), 1u);
  EXPECT_EQ(messageText(0), "PDFファイルにセキュリティを設定できませんでした。\n" + path);
  // The output folder may hold nothing but doc.pdf, so a failed attempt must not leave a temporary
  // file behind.
  for (const auto& entry : fs::directory_iterator(out_)) EXPECT_EQ(entry.path().filename(), "doc.pdf");

  // The record from the main window's settings.
  settings_.intOf("Settings", "PdfUserPassword") = 1;
  // The open password is read from the key data2, and PdfUserPassword switches it on.
  settings_.textOf("Settings", "data2") = "pw";
  settings_.intOf("Settings", "PdfPermCopy") = 1;
  const PdfSecurityRecord fromSettings = pdfSecurityFromSettings(settings_);
  EXPECT_TRUE(pdfSecurityWanted(fromSettings));
  EXPECT_EQ(fromSettings.openPassword, "pw");
  EXPECT_FALSE(pdfSecurityWanted(PdfSecurityRecord{}));
}

// A host without its own question asks through the program's dialogs, and
// counts as Cancel without them.
TEST(TransferPageQuestion, AsksThroughTheDialogViews) {
  ui::HeadlessEngineUi port;
  HeadlessDialogViews views(port);
  // Overrides only Views, so the question runs through the base class's own AskTransferPages.
  struct Host : DocumentSaveHost {
    DialogViews* views = nullptr;
    DialogViews* Views() override { return views; }
  } host;
  host.views = &views;
  views.answer(kIdOk, {{CSelectTrnPage::kIdAllPages, true}, {CSelectTrnPage::kIdDoNotShow, true}});
  int all = 0;
  int doNotAsk = 0;
  EXPECT_EQ(host.AskTransferPages(all, doNotAsk), kIdOk);
  EXPECT_EQ(all, 1);
  EXPECT_EQ(doNotAsk, 1);
  // The plain base host has no views to ask through, so the answer is Cancel.
  DocumentSaveHost none;
  EXPECT_EQ(none.AskTransferPages(all, doNotAsk), kIdCancel);
}

}  // namespace
}  // namespace quvel::app
