// The recognise and lay-out loops on fakes of the driver, the view, the page
// list, the text document and the prompts: page choice, questions, the
// driver's failures, empty pages, the attribute bytes, the half-width list
// and the line-control filter.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "app/core/string_table.h"
#include "app/core/tests/null_frame_services.h"
#include "app/recognition/page_loops.h"
#include "platform/base/cp932.h"

namespace quvel::app {
namespace {

// Runs the page loops and the commands around them against fakes that are joined in one
// LoopContext. Each fake has fields a test sets beforehand to script its answers, and several keep
// lists of the calls they received, which the test compares afterwards. The driver writes cells
// and rectangles into the request, the loop turns them into an append to the text document, and
// the view, frame and later windows are told about it in a fixed order. State carries over between
// two runs in the same test, so a test either clears the records or counts on from them.
std::string sj(std::string_view utf8) { return utf8ToCp932(utf8).value_or(""); }

// Stands in for the recognition engine. Calls are counted from 0 over the whole test, not per run,
// so a scripted failure in a second run needs the index that follows the first run's calls.
struct Driver : PageDriver {
  std::map<int, short> results;  // call index -> result; default: cells written
  int cellsWritten = 3;
  int calls = 0;
  int layouts = 0;
  short layoutResult = 1;
  std::vector<int> gbk;
  // Copies, not pointers: the loop changes the view's attributes only for the time of the call, so
  // they have to be captured while it lasts.
  std::vector<AreaAttributes> attributesSeen;
  std::vector<std::int16_t> halfWidthCounts;
  // Points at the frame's current page, the only way for this fake to note which page a call was
  // for, since the request is not asked for it.
  int* currentPage = nullptr;
  std::vector<int> pagesRead;
  short RecognizePage(RecognitionRequest& request, const PageRecognitionOptions&) override {
    const int index = calls++;
    pagesRead.push_back(currentPage ? *currentPage : 0);
    if (request.attributes) attributesSeen.push_back(*request.attributes);
    halfWidthCounts.push_back(request.halfWidthCount);
    auto it = results.find(index);
    // A negative result returns before anything is written, so the request keeps the cells and
    // counts it came with. A result of 0 or more replaces cellsWritten as the number of cells.
    if (it != results.end() && it->second < 0) return it->second;
    const int n = it != results.end() ? it->second : cellsWritten;
    GLockGuard cells(request.cells);
    GLockGuard rects(request.rects);
    auto* c = static_cast<TextCell*>(cells.data());
    auto* r = static_cast<CellRect*>(rects.data());
    for (int i = 0; i < n; ++i) {
      c[i].bytes[0] = 0x82;
      c[i].bytes[1] = static_cast<std::uint8_t>(0xA0 + i);
      // Rectangles are counted from 1 and entry 0 is left alone. With four cells the last one goes
      // to r[4], while rectCount says 4, so the loop has to hand on five entries to include it.
      r[i + 1] = CellRect{i, i, i + 10, i + 10};
    }
    request.cellCount = static_cast<std::int16_t>(n);
    request.rectCount = static_cast<std::int16_t>(n);
    return static_cast<short>(n);
  }
  short Layout(RecognitionRequest&, char*, int, int) override {
    ++layouts;
    return layoutResult;
  }
  // The template calls: their result, and the folder they write back.
  short templateResult = 0;
  std::string templateFolderOut;
  std::vector<std::string> templateCalls;
  // The folder buffer is both input and output. The incoming path is recorded before the answer
  // overwrites it, and the caller's buffer must have room for templateFolderOut, because strcpy
  // does not check.
  short templateCall(const char* name, char* folder) {
    templateCalls.push_back(std::string(name) + " " + folder);
    if (!templateFolderOut.empty()) std::strcpy(folder, templateFolderOut.c_str());
    return templateResult;
  }
  short MatchTemplateAuto(RecognitionRequest&, char* folder, std::int16_t*) override {
    return templateCall("auto", folder);
  }
  short ReadTemplateInto(RecognitionRequest&, char* folder, int, std::int16_t*) override {
    return templateCall("read", folder);
  }
  short MatchTemplate(RecognitionRequest& request, char* folder, const ViewPosition& position) override {
    // Matching has to start from a request without cells, and with the position that
    // View::Position reports, whose zoom is 2.
    EXPECT_EQ(request.cellCount, 0);
    EXPECT_EQ(position.zoom, 2);
    return templateCall("match", folder);
  }
  short ReadInTemplate(short value, Fld**, char* folder) override {
    return templateCall(value == 1 ? "readin 1" : "readin 0", folder);
  }
  void ClearLastTemplateResult() override {}
  void SetGBKLang(int mode) override { gbk.push_back(mode); }
};

// The steps list mixes calls on the areas with calls on the window, because the tests check their
// order relative to each other.
struct View : LoopView {
  AreaAttributes attributes{};
  Fld* list = nullptr;
  bool allLaidOut = false;
  int clears = 0;
  int selectedArea = 0;
  // What the loops did to the areas and the window, in order.
  std::vector<std::string> steps;
  void GetRecogInput(RecognitionRequest& request, bool) override {
    request.width = 200;
    request.height = 100;
    request.resolution = 300;
    // The request gets a pointer to the view's own attributes, so whatever the loop changes
    // through it would stay in the view unless it is put back.
    request.attributes = &attributes;
    request.areaList = &list;
  }
  int FitToWindow() override { return 2; }
  ViewPosition Position() const override { return {2, 10, 20}; }
  std::vector<PictureAreaRecord> SpecialAreas(int) const override { return {}; }
  bool AllAreasLaidOut() const override { return allLaidOut; }
  int SelectedAreaIndex() const override { return selectedArea; }
  void SelectArea(int index) override { steps.push_back("select " + std::to_string(index)); }
  void DeselectAreas() override { steps.push_back("deselect"); }
  void ClearAllAreas() override {
    ++clears;
    steps.push_back("clear");
  }
  void ReloadPageAreas() override { steps.push_back("reload"); }
  void Repaint() override { steps.push_back("repaint"); }
  void BringToTop() override { steps.push_back("top"); }
  void StoreImageToPageList() override { steps.push_back("store image"); }
  void SetTemplateMouse(bool on) override { steps.push_back(on ? "mouse on" : "mouse off"); }
};

// The three lists are independent of each other and of the marks: a test that wants processed
// pages has to empty unprocessed and set the marks itself.
struct Pages : LoopPages {
  std::vector<int> all{1, 2, 3};
  std::vector<int> unprocessed{1, 2, 3};
  std::vector<int> selected{1, 2, 3};
  std::map<int, int> marks;
  std::vector<int> processed;
  std::vector<int> UnprocessedPages() const override { return unprocessed; }
  std::vector<int> AllPages() const override { return all; }
  std::vector<int> SelectedPages() const override { return selected; }
  // A page without an entry counts as 0, having no result. The tests use 1 for a page that has
  // one.
  int PageMark(int id) const override { return marks.count(id) ? marks.at(id) : 0; }
  bool IsColourPage(int) const override { return false; }
  void SetRunMark(int) override {}
  void SetProcessed(int id) override { processed.push_back(id); }
  void SelectPages(std::span<const int>) override {}
  void StoreCurrentLayout() override {}
  bool CheckDiskSpace(int) override { return true; }
  void BackUpWorkState() override {}
};

struct Appended {
  std::vector<TextCell> cells;
  std::vector<Rect> rects;
  int pageId = 0;
  int mode = -1;
};

struct Text : LoopTextDocument {
  std::vector<Appended> pages;
  std::vector<int> arrangements;
  int AppendRecognizedText(std::span<const TextCell> cells, std::span<const Rect> rects, int pageId,
                           std::span<const PictureAreaRecord>, int, const RecognitionRequest&, int mode) override {
    // The spans point into buffers of the caller, so their contents are copied to outlive the
    // call.
    pages.push_back({{cells.begin(), cells.end()}, {rects.begin(), rects.end()}, pageId, mode});
    return 1;
  }
  void ShowTextWindow(int arrangement) override { arrangements.push_back(arrangement); }
};

// The later windows' calls, in order.
struct Seams : LoopSeams {
  std::vector<std::string> calls;
  int replaceEntries = 0;
  void ShowTextOnImage() override { calls.push_back("text on image"); }
  void EndLinkedDisplays() override { calls.push_back("end displays"); }
  void RestoreTextWindow() override { calls.push_back("restore text"); }
  void RefreshCandidateToolBar() override { calls.push_back("candidates"); }
  bool ReanalyzeText() override {
    calls.push_back("reanalyse");
    return true;
  }
  // With the default of 0 the replace list counts as empty, and the loop is expected not to apply
  // it even when the option is on.
  int ReplaceListCount() const override { return replaceEntries; }
  void ApplyReplaceList() override { calls.push_back("replace"); }
  void RefreshFindDialog() override { calls.push_back("find"); }
  void RefreshTextView() override { calls.push_back("refresh"); }
  void FolderWatchLog(const std::string& line) override { calls.push_back("log " + line); }
};

// By default messages are on, a question about existing results is answered with overwrite, and OK
// is pressed. The flag stored with each question tells whether the skip choice was offered.
struct Prompts : LoopPrompts {
  bool messagesOn = true;
  int answer = kChoiceOverwrite;
  bool okCancel = true;
  std::vector<std::string> messages;
  std::vector<std::pair<std::string, bool>> questions;
  std::vector<int> sounds;
  bool MessagesOn() const override { return messagesOn; }
  int AskRerecognize(const std::string& text, bool skip) override {
    questions.push_back({text, skip});
    return answer;
  }
  bool AskOkCancel(const std::string& text) override {
    // Questions with OK and Cancel are kept in the same list as plain messages, so a check of
    // messages covers both.
    messages.push_back(text);
    return okCancel;
  }
  void ShowMessage(const std::string& text) override { messages.push_back(text); }
  void PlaySoundEvent(int event) override { sounds.push_back(event); }
};

struct Frame : NullFrameServices {
  int current = 0;
  int runMode = 0;
  std::vector<int> modes;
  std::string hankaku;
  int GetRunMode() const override { return runMode; }
  // Records the modes that are set through the interface. A test that assigns runMode directly
  // leaves no trace in modes, so an empty list proves that the code under test changed nothing.
  void SetRunMode(int mode) override {
    runMode = mode;
    modes.push_back(mode);
  }
  int GetCurPageId() const override { return current; }
  void ChangePage(int id, bool) override { current = id; }
  int GetHankakuChars(std::string& out) const override {
    out = hankaku;
    // The characters are two bytes each in CP932, so the count returned is half the string's
    // length.
    return static_cast<int>(hankaku.size() / 2);
  }
  std::string templateFolder = "/forms";
  int immediateLayout = 0;
  int GetLastFolder(int slot, std::string& out) const override {
    // Slot 4 is the one that holds the template folder. Any other slot reports that nothing is
    // stored.
    if (slot != 4) return 0;
    out = templateFolder;
    return 1;
  }
  bool SetLastFolder(int slot, const std::string& path) override {
    if (slot == 4) templateFolder = path;
    return slot == 4;
  }
  int GetImmediateLayoutMode() const override { return immediateLayout; }
};

struct Loops : ::testing::Test {
  Driver driver;
  View view;
  Pages pages;
  Text text;
  Prompts prompts;
  Frame frame;
  Seams seams;
  LoopContext context;
  void SetUp() override {
    // Ties the driver to the frame, so that ChangePage in the loop decides which page number the
    // driver records.
    driver.currentPage = &frame.current;
    context.driver = &driver;
    context.view = &view;
    context.pages = &pages;
    context.text = &text;
    context.prompts = &prompts;
    context.frame = &frame;
    context.seams = &seams;
  }
  // A default RecognizeRun reads the selected pages, which are 1, 2 and 3 unless the test changes
  // them.
  short selected() { return RecognizePages(context, RecognizeRun{}); }
};

TEST_F(Loops, NoPageSelectedShowsTheMessageAndReadsNothing) {
  pages.selected.clear();
  EXPECT_EQ(selected(), 0);
  ASSERT_EQ(prompts.messages.size(), 1u);
  EXPECT_EQ(prompts.messages[0], *loadString(kIdsNoUsablePageSelected));
  EXPECT_EQ(driver.calls, 0);
  // The message depends on the setting, the result does not: the run returns 0 either way.
  prompts.messagesOn = false;
  prompts.messages.clear();
  EXPECT_EQ(selected(), 0);
  EXPECT_TRUE(prompts.messages.empty());
}

TEST_F(Loops, AllImagesAllProcessedAsksWithoutSkipAndOverwritesEveryPage) {
  pages.unprocessed.clear();
  // Each of the three pages has a result, so skipping would leave nothing to read and the question
  // must not offer it.
  pages.marks = {{1, 1}, {2, 1}, {3, 1}};
  RecognizeRun run;
  run.allPages = true;
  EXPECT_EQ(RecognizePages(context, run), 0);
  ASSERT_EQ(prompts.questions.size(), 1u);
  EXPECT_EQ(prompts.questions[0].first, sj("すべての画像が認識済みまたは認識保留状態です。\n再認識を行いますか？"));
  EXPECT_FALSE(prompts.questions[0].second);
  ASSERT_EQ(text.pages.size(), 3u);
  for (const Appended& page : text.pages) EXPECT_EQ(page.mode, kChoiceOverwrite);

  // No choice cancels the run before the driver is reached: the call count stays at the 3 of the
  // first run.
  prompts.answer = kChoiceNone;
  EXPECT_EQ(RecognizePages(context, run), kRunCancelled);
  EXPECT_EQ(driver.calls, 3);
}

TEST_F(Loops, SkipPassesOverPagesWithAResult) {
  pages.selected = {1, 2};
  // Only page 1 has a result, so the question offers to skip it. Page 2 is then the only one read,
  // with mode 0, because the answer concerns just the pages that already had text.
  pages.marks = {{1, 1}};
  prompts.answer = kChoiceSkip;
  EXPECT_EQ(selected(), 0);
  ASSERT_EQ(prompts.questions.size(), 1u);
  EXPECT_EQ(prompts.questions[0].first, *loadString(kIdsSomePagesRecognised));
  EXPECT_TRUE(prompts.questions[0].second);
  ASSERT_EQ(text.pages.size(), 1u);
  EXPECT_EQ(text.pages[0].pageId, 2);
  EXPECT_EQ(text.pages[0].mode, 0);
}

TEST_F(Loops, OnePageWithAResultKeepsTheDialogsTextWithoutSkip) {
  pages.selected = {1};
  pages.marks = {{1, 1}};
  prompts.answer = kChoiceAdd;
  EXPECT_EQ(selected(), 0);
  ASSERT_EQ(prompts.questions.size(), 1u);
  // For a single page the loop passes an empty text, which leaves the dialog its own wording.
  EXPECT_EQ(prompts.questions[0].first, "");
  EXPECT_FALSE(prompts.questions[0].second);
  // Adding to the existing text brings its window back before any other of the later windows'
  // calls. The at() makes an empty list fail with an exception instead of reading past its end.
  EXPECT_EQ(seams.calls.at(0), "restore text");
  ASSERT_EQ(text.pages.size(), 1u);
  EXPECT_EQ(text.pages[0].mode, kChoiceAdd);
}

TEST_F(Loops, PageWithoutCellsGetsOneEmptyFieldCoveringThePage) {
  pages.selected = {1};
  // Zero cells is a success, not a failure, so the page still has to reach the document and be
  // marked as processed.
  driver.cellsWritten = 0;
  EXPECT_EQ(selected(), 0);
  ASSERT_EQ(text.pages.size(), 1u);
  const Appended& page = text.pages[0];
  ASSERT_EQ(page.cells.size(), 1u);
  EXPECT_EQ(page.cells[0].bytes[0], 0);
  EXPECT_EQ(page.cells[0].bytes[kCellCodeOffset], kCellFieldEnd);
  // The single cell ends a field and refers to rectangle 1 and field 1, matching the numbering
  // from 1. Entry 0 of the two rectangles is only the unused place in front.
  EXPECT_EQ(page.cells[0].bytes[kCellRectOffset], 1);
  EXPECT_EQ(page.cells[0].bytes[kCellFieldOffset], 1);
  ASSERT_EQ(page.rects.size(), 2u);
  // The right and bottom edges are inclusive: a page of 200 by 100 ends at 199 and 99.
  EXPECT_EQ(page.rects[1], (Rect{0, 0, 199, 99}));
  EXPECT_EQ(pages.processed, std::vector<int>{1});
}

TEST_F(Loops, TheLastRectangleReachesTheDocument) {
  pages.selected = {1};
  driver.cellsWritten = 4;
  EXPECT_EQ(selected(), 0);
  ASSERT_EQ(text.pages.size(), 1u);
  // Four cells give rectangles 1 to 4, and with the unused entry 0 that makes five. Passing on
  // just rectCount entries would lose the last one.
  ASSERT_EQ(text.pages[0].rects.size(), 5u);
  EXPECT_EQ(text.pages[0].rects[4], (Rect{3, 3, 13, 13}));
}

TEST_F(Loops, StopOnTheFirstPageLeavesTheOthersUntouched) {
  // A stop ends the run at once: pages 2 and 3 are neither read nor made current, and nothing is
  // appended for page 1.
  driver.results = {{0, kRecognizeStopped}};
  EXPECT_EQ(selected(), kRunCancelled);
  EXPECT_EQ(driver.calls, 1);
  EXPECT_TRUE(text.pages.empty());
  EXPECT_EQ(frame.current, 1);
}

TEST_F(Loops, FailureShowsItsMessageAndEndsTheRun) {
  driver.results = {{0, kRecognizeFailed}};
  // Unlike the oversized page in the next test, a plain failure keeps the remaining pages from
  // being read.
  EXPECT_EQ(selected(), kRunFailed);
  EXPECT_EQ(driver.calls, 1);
  EXPECT_EQ(prompts.messages, std::vector<std::string>{sj("認識に失敗しました。")});
}

TEST_F(Loops, OversizedPageIsReportedAfterTheRunAndDoesNotStopIt) {
  pages.selected = {1, 2};
  driver.results = {{0, kRecognizeTooLarge}};
  // The run goes on to page 2 and appends its text, yet the result still reports the failure of
  // page 1.
  EXPECT_EQ(selected(), kRunFailed);
  EXPECT_EQ(driver.pagesRead, (std::vector<int>{1, 2}));
  ASSERT_EQ(text.pages.size(), 1u);
  EXPECT_EQ(text.pages[0].pageId, 2);
  ASSERT_EQ(prompts.messages.size(), 1u);
  // Searching backwards from position 0 can only match at the start, so this checks how the
  // message begins and leaves the rest of it open.
  EXPECT_EQ(prompts.messages[0].rfind(sj("画像サイズが制限を越えた画像がありました。"), 0), 0u);

  context.settings.folderWatching = true;
  // The first run used calls 0 and 1, so index 2 is page 1 of the second run. While a folder is
  // watched, no message may appear.
  driver.results = {{2, kRecognizeTooLarge}};
  prompts.messages.clear();
  EXPECT_EQ(selected(), kRunFailed);
  EXPECT_TRUE(prompts.messages.empty());
}

TEST_F(Loops, EveryAttributeByteThePageChangesIsPutBack) {
  pages.selected = {1, 2};
  context.settings.layoutLangAuto = true;
  context.settings.layoutRcgJMode = 3;
  context.settings.indentSplit = true;
  view.attributes.language = 1;
  view.attributes.mixedEuropean = 0;
  view.attributes.mixedRatio = 0;
  // A copy taken before the run. The view's attributes are what the driver sees through the
  // request, so only a saved copy can show that they were restored.
  const AreaAttributes before = view.attributes;
  EXPECT_EQ(selected(), 0);
  ASSERT_EQ(driver.attributesSeen.size(), 2u);
  for (const AreaAttributes& seen : driver.attributesSeen) {
    EXPECT_EQ(seen.languageByRecog, 1);
    EXPECT_EQ(seen.mixedEuropean, 1);
    // The ratio comes from layoutRcgJMode, set to 3 above. Together with the other three bytes it
    // must be in place for both pages, which shows that restoring after page 1 does not lose the
    // settings for page 2.
    EXPECT_EQ(seen.mixedRatio, 3);
    EXPECT_EQ(seen.splitAtIndent, 1);
  }
  EXPECT_EQ(view.attributes, before);
  // The language mode is set once per page, to 0 when the Asian mode is off.
  EXPECT_EQ(driver.gbk, (std::vector<int>{0, 0}));
}

TEST_F(Loops, AsianModeSetsTheChineseLanguageAndClearsTheLanguageBytes) {
  pages.selected = {1};
  context.settings.multiLanguageMode = 2;
  context.settings.asianLanguage = 2;
  view.attributes.language = 1;
  EXPECT_EQ(selected(), 0);
  EXPECT_EQ(driver.gbk, std::vector<int>{200});
  // The driver sees the language cleared to 0, while the view has its 1 back after the run.
  EXPECT_EQ(driver.attributesSeen[0].language, 0);
  EXPECT_EQ(view.attributes.language, 1);
}

TEST_F(Loops, HalfWidthListOfAnAutomatedRun) {
  context.settings.automated = true;
  context.settings.conv2SingleByteChar = 2;
  HalfWidthChoice choice = ChooseHalfWidth(context.settings, &frame);
  EXPECT_EQ(choice.halfWidth, 1);
  // With setting 2 an automated run takes a built-in list of 76 bytes, without the frame having
  // supplied one.
  EXPECT_EQ(choice.list.size(), 76u);
  context.settings.conv2SingleByteChar = 1;
  // The frame now has a list of its own. With setting 1 an automated run ignores it and turns the
  // conversion off, while the same setting in a normal run takes it over.
  frame.hankaku = sj("！");
  choice = ChooseHalfWidth(context.settings, &frame);
  EXPECT_EQ(choice.halfWidth, 0);
  EXPECT_TRUE(choice.list.empty());
  context.settings.automated = false;
  choice = ChooseHalfWidth(context.settings, &frame);
  EXPECT_EQ(choice.halfWidth, 1);
  EXPECT_EQ(choice.list, sj("！"));
}

TEST(LineControl, DropsFieldsWithAMarkedEndAndCellsAfterTheLastEnd) {
  auto letter = [](std::uint8_t c) { TextCell t{}; t.bytes[0] = 0x82; t.bytes[1] = c; return t; };
  // The end marker sits in the second byte and the flag in the fourth. A flag of 1 marks the whole
  // field in front of it for removal.
  auto end = [](std::uint8_t fourth) { TextCell t{}; t.bytes[1] = kCellFieldEnd; t.bytes[3] = fourth; return t; };
  // Letter 1 and letter 4 survive with their ends. Letters 2 and 3 go together with the end marked
  // 1, and letter 5 goes because no end follows it, which leaves four cells.
  const std::vector<TextCell> cells{letter(1), end(0), letter(2), letter(3), end(1), letter(4), end(0), letter(5)};
  const std::vector<TextCell> out = FilterFieldsForLineControl(cells);
  ASSERT_EQ(out.size(), 4u);
  EXPECT_EQ(out[0].bytes[1], 1);
  EXPECT_EQ(out[2].bytes[1], 4);
  EXPECT_EQ(out[3].bytes[1], kCellFieldEnd);
}

TEST_F(Loops, LayoutOfOneLaidOutPageSaysSoWithoutTheEngine) {
  pages.selected = {1};
  view.allLaidOut = true;
  // Having nothing left to lay out still counts as success, and the run mode goes to busy and back
  // to idle although the engine is not called.
  EXPECT_EQ(LayoutPages(context, false), 1);
  EXPECT_EQ(driver.layouts, 0);
  EXPECT_EQ(prompts.messages,
            std::vector<std::string>{sj("設定されている範囲はすでにレイアウト解析済みです。\n新しい範囲を設定してください。")});
  EXPECT_EQ(frame.modes, (std::vector<int>{kRunModeBusy, kRunModeIdle}));
}

TEST_F(Loops, LayoutRunsOverThePagesUntilOneFails) {
  EXPECT_EQ(LayoutPages(context, false), 1);
  EXPECT_EQ(driver.layouts, 3);
  // The second run stops at its first page, so the total rises from 3 to 4 instead of 6.
  driver.layoutResult = 0;
  EXPECT_EQ(LayoutPages(context, false), 0);
  EXPECT_EQ(driver.layouts, 4);
  pages.unprocessed.clear();
  // With no unprocessed page left the call for all images has to ask first. Cancel gives 0 and
  // leaves the count of layouts at 4.
  prompts.okCancel = false;
  EXPECT_EQ(LayoutPages(context, true), 0);
  EXPECT_EQ(prompts.messages.back(), *loadString(kIdsLayoutPendingPages));
  EXPECT_EQ(driver.layouts, 4);
}

TEST_F(Loops, CommandsKeepContinuousModeAndPlayTheSoundAfterSuccess) {
  EXPECT_EQ(RunRecognizeCommand(context, kRecognizeSelectedImages), 0);
  EXPECT_EQ(frame.modes, (std::vector<int>{kRunModeBusy, kRunModeIdle}));
  EXPECT_EQ(prompts.sounds, std::vector<int>{1});
  frame.modes.clear();
  // Set directly so that modes stays empty unless the command itself changes the mode. In
  // continuous mode it must leave the mode alone.
  frame.runMode = kRunModeContinuous;
  // The first command read three pages as calls 0 to 2, so index 3 is the first page of the second
  // one. Its failure must not add a second sound.
  driver.results = {{3, kRecognizeFailed}};
  EXPECT_EQ(RunRecognizeCommand(context, kRecognizeSelectedImages), kRunFailed);
  EXPECT_TRUE(frame.modes.empty());
  EXPECT_EQ(prompts.sounds, std::vector<int>{1});
}

TEST_F(Loops, PendingPagesAreTheUnprocessedOnesInListOrder) {
  pages.unprocessed = {1, 3};
  // Given in reverse on purpose: the pages are read as 1, 3, following the page list, and page 2
  // is dropped because it is already processed. No question is asked, as nothing that has a result
  // is read again.
  const std::vector<int> chosen{3, 2, 1};
  EXPECT_EQ(RecognizePendingPages(context, chosen), 1);
  EXPECT_EQ(driver.pagesRead, (std::vector<int>{1, 3}));
  EXPECT_TRUE(prompts.questions.empty());
}

TEST_F(Loops, AfterAPageTheStoredAreasComeBackOrAllGo) {
  pages.selected = {1};
  // Reloading the stored areas loses the selection, so a run for one area has to select number 2
  // again after the reload and before the repaint. The next run, for whole pages, leaves it out.
  view.selectedArea = 2;
  RecognizeRun area;
  area.selectedAreaOnly = true;
  frame.current = 1;
  EXPECT_EQ(RecognizePages(context, area), 0);
  EXPECT_EQ(view.steps, (std::vector<std::string>{"top", "deselect", "reload", "select 2", "repaint"}));

  view.steps.clear();
  EXPECT_EQ(selected(), 0);
  EXPECT_EQ(view.steps, (std::vector<std::string>{"top", "deselect", "reload", "repaint"}));

  view.steps.clear();
  // Without this option the areas are cleared instead of reloaded, and the deselect and repaint
  // steps fall away as well.
  context.settings.remainLayout = false;
  EXPECT_EQ(selected(), 0);
  EXPECT_EQ(view.steps, (std::vector<std::string>{"top", "clear"}));
}

TEST_F(Loops, TheWindowsAndTheOptionsAfterAPage) {
  pages.selected = {1};
  struct Case {
    bool arrange, stacked, unattended, reanalyse, replace;
    int multiLanguage, replaceEntries;
    std::vector<int> arrangements;
    std::vector<std::string> calls;
  };
  // The rows check the order after a page: linked displays end first, reanalysis comes before the
  // replace list, and the find dialog and text view are refreshed last. The unattended row
  // arranges no window and leaves the candidates tool bar alone, yet still reanalyses. The row
  // with arranging off still makes the call, with kArrangeNone.
  const std::vector<Case> cases{
      {true, false, false, false, false, 0, 0, {kArrangeSideBySide}, {"end displays", "candidates", "find", "refresh"}},
      {true, true, false, true, true, 0, 1, {kArrangeStacked},
       {"end displays", "candidates", "reanalyse", "replace", "find", "refresh"}},
      {false, false, false, true, true, 2, 0, {kArrangeNone}, {"end displays", "find", "refresh"}},
      {true, false, true, true, false, 0, 0, {}, {"end displays", "reanalyse", "find", "refresh"}},
  };
  for (const Case& c : cases) {
    // Each row sets all of the options it lists, so nothing carries over from the row before it.
    context.settings.arrangeWindows = c.arrange;
    context.settings.arrangeStacked = c.stacked;
    context.settings.reanalyzeAfter = c.reanalyse;
    context.settings.replaceListAfter = c.replace;
    context.settings.multiLanguageMode = c.multiLanguage;
    seams.replaceEntries = c.replaceEntries;
    RecognizeRun run;
    run.unattended = c.unattended;
    text.arrangements.clear();
    seams.calls.clear();
    EXPECT_EQ(RecognizePages(context, run), 0);
    EXPECT_EQ(text.arrangements, c.arrangements);
    EXPECT_EQ(seams.calls, c.calls);
  }
}

TEST_F(Loops, TextOverTheImageAfterTheCommandsAndTheSizeLimitInTheWatchLog) {
  context.settings.textOnImageAfter = true;
  // One failure for each of the first two commands, since each stops at its first page. The
  // automatic run after them starts at call 2 and succeeds.
  driver.results = {{0, kRecognizeFailed}, {1, kRecognizeFailed}};
  // The selected images only after success, the other commands after any result.
  EXPECT_EQ(RunRecognizeCommand(context, kRecognizeSelectedImages), kRunFailed);
  EXPECT_EQ(std::count(seams.calls.begin(), seams.calls.end(), "text on image"), 0);
  EXPECT_EQ(RunRecognizeCommand(context, kRecognizeAllImages), kRunFailed);
  EXPECT_EQ(std::count(seams.calls.begin(), seams.calls.end(), "text on image"), 1);
  EXPECT_EQ(RecognizeForAutoProcess(context, false, false), 1);
  EXPECT_EQ(seams.calls.back(), "text on image");

  seams.calls.clear();
  pages.selected = {1};
  context.settings.folderWatching = true;
  // Keyed by the current count, so the very next call fails, however many were made before.
  driver.results = {{driver.calls, kRecognizeTooLarge}};
  EXPECT_EQ(selected(), kRunFailed);
  // In a watched folder the size limit goes to the log instead of a message. With no page read,
  // the candidates, find and refresh calls are absent too.
  EXPECT_EQ(seams.calls, (std::vector<std::string>{
                             "end displays", "log " + sj("画像サイズが制限を越えたため認識することができませんでした。")}));
}

TEST_F(Loops, LayoutTemplatesKeepTheFolderAndTheReadPageImage) {
  pages.selected = {1};
  driver.templateFolderOut = "/chosen";
  struct Case {
    int mode;
    short result;
    std::string folderAfter;
    bool imageStored;
  };
  // The folder written back by the driver is kept only when the result is not negative: -160 and
  // -121 both leave "/forms". The page image is stored only after a successful read, not after an
  // automatic match.
  for (const Case& c : std::vector<Case>{{kTemplateAuto, 0, "/chosen", false},
                                         {kTemplateAuto, -160, "/forms", false},
                                         {kTemplateRead, 0, "/chosen", true},
                                         {kTemplateRead, -121, "/forms", false}}) {
    // Put back for each row, because a successful row before it has changed the folder to
    // "/chosen".
    frame.templateFolder = "/forms";
    view.steps.clear();
    context.settings.templateMode = c.mode;
    driver.templateResult = c.result;
    LayoutPages(context, false);
    EXPECT_EQ(frame.templateFolder, c.folderAfter) << c.mode << " " << c.result;
    EXPECT_EQ(std::count(view.steps.begin(), view.steps.end(), "store image"), c.imageStored ? 1 : 0);
  }
}

TEST_F(Loops, TemplateCommandsTakeTheTemplatesAreas) {
  pages.selected = {1};
  driver.templateFolderOut = "/chosen";
  struct Case {
    bool readIn;
    short result;
    int immediateLayout;
    std::string folderAfter;
    std::vector<std::string> steps;
    int layouts;
  };
  // A positive result means areas were taken over, which drops the selection, and with
  // immediateLayout it also starts a layout. Zero keeps the folder but does neither, and a
  // negative result does not even keep the folder. In the fourth row the second deselect, the
  // first repaint and the top come from that layout run. Reading in stores the page image and does
  // not switch the mouse on, but it still switches it off at the end.
  const std::vector<Case> cases{
      {false, 3, 0, "/chosen", {"mouse on", "deselect", "mouse off", "repaint"}, 0},
      {false, 0, 1, "/chosen", {"mouse on", "mouse off", "repaint"}, 0},
      {false, -1, 1, "/forms", {"mouse on", "mouse off", "repaint"}, 0},
      {false, 1, 1, "/chosen", {"mouse on", "deselect", "deselect", "repaint", "top", "mouse off", "repaint"}, 1},
      {true, 2, 0, "/chosen", {"deselect", "store image", "mouse off", "repaint"}, 0},
      {true, -1, 0, "/forms", {"mouse off", "repaint"}, 0},
  };
  for (const Case& c : cases) {
    frame.templateFolder = "/forms";
    frame.immediateLayout = c.immediateLayout;
    // A mode other than the 0 expected after reading in, so that the check below can tell whether
    // the command ended the mode or, as matching does, left it alone.
    frame.runMode = 18;
    view.steps.clear();
    driver.templateCalls.clear();
    driver.layouts = 0;
    driver.templateResult = c.result;
    const short result = c.readIn ? ReadInTemplate(context, 1) : OnTemplateMatch(context);
    EXPECT_EQ(result, c.result);
    // The driver must be handed the folder stored before the call, not the one it writes back.
    EXPECT_EQ(driver.templateCalls, std::vector<std::string>{(c.readIn ? "readin 1 " : "match ") + std::string("/forms")});
    EXPECT_EQ(frame.templateFolder, c.folderAfter);
    EXPECT_EQ(view.steps, c.steps);
    EXPECT_EQ(driver.layouts, c.layouts);
    EXPECT_EQ(frame.runMode, c.readIn ? 0 : 18);
  }
  // Without a view nothing is read, and the read dialog's run mode still ends.
  context.view = nullptr;
  frame.runMode = 18;
  EXPECT_EQ(ReadInTemplate(context, 1), 0);
  EXPECT_EQ(frame.runMode, 0);
}

}  // namespace
}  // namespace quvel::app
