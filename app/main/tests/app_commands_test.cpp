// The application's commands over a fake main frame and fake windows:
// scanning with a fake acquisition, the template commands over swapped
// engine entries, the whole-page area, the field filter, the PDF viewer,
// the printer by name and the pattern registration's questions.

#include "app/main/app_commands.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "app/core/dib_pictures.h"
#include "app/core/folder_slots.h"
#include "app/core/picture_holder.h"
#include "app/core/program_folders.h"
#include "app/core/tests/null_frame_services.h"
#include "app/main/pat_rgst.h"
#include "app/main/tests/app_fixture.h"
#include "app/main/work_state_file.h"
#include "app/userpattern/tests/fake_pattern_host.h"
#include "app/userpattern/upat_man.h"
#include "app/userpattern/user_patterns.h"
#include "platform/alloc/alloc.h"
#include "platform/base/byte_order.h"
#include "platform/base/cp932.h"
#include "platform/compound/compound_file.h"
#include "platform/profile/ini_file.h"

namespace quvel::app::test {
namespace {

namespace fs = std::filesystem;

// Keeps what the commands write through the frame services so that a test can read it back. Run
// mode is read and written through one field: a command that changes the mode and later restores
// it leaves the old value here, and the mode in between can be seen only from inside a fake call
// made during the command. Services not overridden here keep NullFrameServices' behaviour.
class FakeServices : public NullFrameServices {
 public:
  int GetRunMode() const override { return runMode; }
  void SetRunMode(int mode) override { runMode = mode; }
  int GetCurPageId() const override { return curPage; }
  void SetStatusResolution(int dpi) override { resolution = dpi; }
  void UpdateStatusDictionary() override { ++dictionaryUpdates; }
  SystemPatterns GetSystemPatterns() const override { return patterns; }
  void SetSystemPatterns(const SystemPatterns& p) override { patterns = p; }

  int runMode = 0;
  int curPage = 0;
  int resolution = 0;
  int dictionaryUpdates = 0;
  SystemPatterns patterns;
};

// Stands for the main window, the image view and the dialogs at once. Actions are counted or
// stored in public fields, and the answers (managerOk, hasView, selection, recognised) are set by
// the test before it runs a command.
class FakeWindows : public CommandWindows {
 public:
  FrameServices& Services() override { return services; }
  void EnableMainWindow(bool enabled) override { mainEnabled = enabled; }
  void ShowMainWindow(bool shown) override { mainShown = shown; }
  void ClearPendingPages() override { ++pendingCleared; }
  int ScannedPageCount() const override { return scanned; }
  void SetScannedPageCount(int count) override { scanned = count; }
  void SetCorrectionExportItem(bool shown) override { correctionItem = shown; }
  void ForwardSaveAs(int command) override { saveAs.push_back(command); }
  void ShowAboutBox() override { ++aboutBoxes; }
  // Presses OK on the real model without a dialog, so the model's own registration work runs. True
  // comes back only when that work ends in Registered.
  bool RunPatternRegistration(CPatRgst& model) override {
    ++registrationDialogs;
    return model.Ok() == CPatRgst::State::Registered;
  }
  // The list is copied before its marks are changed, so managerList shows what the application
  // passed in. Afterwards only id 2 is marked, even when managerOk is false; the caller has to go
  // by the returned bool and not by the list alone.
  bool RunPatternManager(UserPatterns& driver, std::vector<SystemPattern>& list, int mode) override {
    managerModes.push_back(mode);
    managerList = list;
    if (!managerFile.empty()) driver.ChangeUserPatternFile(managerFile);
    for (SystemPattern& p : list) p.selected = p.id == 2 ? 1 : 0;
    return managerOk;
  }
  std::optional<std::string> ChooseDictionary(const std::string&) override { return std::nullopt; }
  // The fake hands itself out as the view. Clearing hasView is how a test says that no image view
  // is open.
  ui::WindowRef ImageViewWindow() override { return hasView ? this : nullptr; }
  void CloseImageWindow() override { ++imageWindowsClosed; }
  // Hands over the address of this object's own attributes, not a copy. Whatever the command
  // changes in the request therefore lands in `attributes`, and the tests compare that field
  // before and after the call. The count of 7 is replaced once RecognizeViewAgain has run.
  void GetRecogInput(RecognitionRequest& request) override {
    request.attributes = &attributes;
    request.cellCount = 7;
  }
  // The same three numbers are expected by TemplateCalls::dialog as zoom 2, x 10 and y 20, so
  // change both together.
  ViewPosition GetViewPosition() override { return {2, 10, 20}; }
  void ClearAreaSelection() override { ++selectionsCleared; }
  void RepaintImageView() override { ++repaints; }
  std::optional<Rect> EditSelection() override { return selection; }
  GHandle CutImage(const Rect&) override { return nullptr; }
  // Writes `text`'s cells (single bytes, then the end cell) and records
  // what the call was given.
  short RecognizeViewAgain(RecognitionRequest& request) override {
    cellBytes = ghSize(request.cells);
    rectBytes = ghSize(request.rects);
    // Copied by value, because the caller puts its attributes back after the call and a pointer
    // would then show the restored ones.
    attributesDuring = *request.attributes;
    GLockGuard lock(request.cells);
    auto* cells = static_cast<TextCell*>(lock.data());
    std::int16_t n = 0;
    for (const char c : recognised) cells[n++] = TextCell{{0, static_cast<std::uint8_t>(c)}};
    // The end cell is written only after some text: "abc" gives 4 cells, while an empty string
    // gives a count of 0, the case of a recognition that found nothing.
    if (!recognised.empty()) cells[n++] = TextCell{{0, kCellEndOfText}};
    request.cellCount = n;
    return 0;
  }

  FakeServices services;
  bool mainEnabled = true;
  bool mainShown = true;
  int pendingCleared = 0;
  int scanned = 0;
  bool correctionItem = false;
  std::vector<int> saveAs;
  int aboutBoxes = 0;
  int registrationDialogs = 0;
  std::vector<int> managerModes;
  std::vector<SystemPattern> managerList;
  std::string managerFile;
  bool managerOk = true;
  bool hasView = true;
  int imageWindowsClosed = 0;
  AreaAttributes attributes{};
  int selectionsCleared = 0;
  int repaints = 0;
  std::optional<Rect> selection;
  std::string recognised;
  std::size_t cellBytes = 0;
  std::size_t rectBytes = 0;
  AreaAttributes attributesDuring{};
};

// An acquisition that adds `pages` scanned pages to the frame's page list,
// checking the state the scan runs in.
class FakeScanner : public ScannerLayer {
 public:
  // Takes the frame pointer by reference because the frame does not exist yet when the fixture
  // builds the scanner; InitInstance makes it later, and Acquire then sees the current value.
  FakeScanner(FakeFrame*& frame, FakeWindows& windows) : frame_(frame), windows_(windows) {}
  std::string IniFile() override { return ini; }
  // Run mode and window state are noted first, since the command restores them once this returns.
  // `pages` and `result` are independent, so a test can also play a layer that reports success
  // without bringing a page.
  int Acquire(int variant, bool withView, int side) override {
    calls.push_back({variant, withView ? 1 : 0, side});
    runModeDuring = windows_.services.runMode;
    enabledDuring = windows_.mainEnabled;
    shownDuring = windows_.mainShown;
    if (pages > 0) {
      EXPECT_EQ(frame_->pages.ReadPageList(pageListBlock(numberedRecords(pages), static_cast<std::int16_t>(pages),
                                                         static_cast<std::int16_t>(pages))),
                pages);
      // The last page becomes the current one: with pages = 2 the page list holds two records and
      // both the current page and the scanned count are 2.
      windows_.services.curPage = pages;
      windows_.SetScannedPageCount(pages);
    }
    return result;
  }

  std::string ini;
  int pages = 0;
  int result = 1;
  std::vector<std::array<int, 3>> calls;
  int runModeDuring = -1;
  bool enabledDuring = true;
  bool shownDuring = true;

 private:
  FakeFrame*& frame_;
  FakeWindows& windows_;
};

class AppCommands : public AppTest {
 protected:
  // The slots must be initialised before the work folder can be set in one. The folder is made
  // inside the private home, so the backup a scan writes ends up there.
  AppCommands() {
    work_ = home_.root() / "work";
    fs::create_directories(work_ / "FLD");
    EXPECT_TRUE(InitFolderSlots());
    EXPECT_TRUE(SetFolderSlot(kSlotWorkFolder, work_.string()));
  }
  // Folder slots are reached through free functions and not through the application object, so the
  // fixture has to release them itself after each test.
  ~AppCommands() override { FreeFolderSlots(); }

  // InitInstance comes first because it creates the frame; until then frame_ is null. The fake
  // windows and scanner are installed after it, so start-up itself runs without them. Tests call
  // this before they touch frame_.
  CSapOcrApp& started() {
    EXPECT_TRUE(app().InitInstance());
    app().SetCommandWindows(&windows_);
    app().SetScannerLayer(&scanner_);
    return app();
  }

  fs::path work_;
  FakeWindows windows_;
  FakeScanner scanner_{frame_, windows_};
};

// The type is checked as part of ScanImages, so a plain scan is enough to trigger the clearing.
// The second half calls ResetScannerChoice directly to see its answer for a type that is not 3.
TEST_F(AppCommands, AScannerOfTypeThreeHasItsChoiceCleared) {
  const fs::path ini = home_.root() / "scanner.ini";
  std::ofstream(ini) << "[SCANNER SET]\r\nSCANNER TYPE=3\r\nSCANNER MODEL=X-100\r\nSELECTITEM=2\r\n"
                     << "[Current Source Sec]\r\nSourceName=Flatbed\r\n[Other]\r\nKeep=1\r\n";
  scanner_.ini = ini.string();
  started().ScanImages(1, 0, 1);
  // The default "absent" tells an emptied key from a missing one. Every key listed must be there
  // with an empty value, even COMTWAIN CHECK, which the file did not hold before the scan.
  for (const char* key : {"COMTWAIN CHECK", "SCANNER PARA PORT", "SELECTITEM", "SCANNER TYPE", "SCANNER DLLNAME",
                          "SCANNER SECNAME", "SCANNER MODEL"})
    EXPECT_EQ(profile::iniReadString(ini, "SCANNER SET", key, "absent"), "") << key;
  EXPECT_EQ(profile::iniReadString(ini, "Current Source Sec", "SourceName", "absent"), "");
  EXPECT_EQ(profile::iniReadString(ini, "Other", "Keep", ""), "1");
  // Another type is left alone.
  ASSERT_TRUE(profile::iniWriteString(ini, "SCANNER SET", "SCANNER TYPE", "2"));
  ASSERT_TRUE(profile::iniWriteString(ini, "SCANNER SET", "SCANNER MODEL", "Y"));
  EXPECT_FALSE(ResetScannerChoice(ini.string()));
  EXPECT_EQ(profile::iniReadString(ini, "SCANNER SET", "SCANNER MODEL", ""), "Y");
}

TEST_F(AppCommands, AScanOfTwoPagesRunsInScanModeAndBacksUpAfter) {
  CSapOcrApp& a = started();
  frame_->image = std::make_unique<FakeImageView>();
  scanner_.pages = 2;
  // A value other than 0 or 1 shows that the layer's result is passed through unchanged when pages
  // came.
  scanner_.result = 5;
  EXPECT_EQ(a.ScanImages(1, 2, 1), 5);
  ASSERT_EQ(scanner_.calls.size(), 1u);
  // The second argument of ScanImages reaches the layer as its last one, the side: 2 here.
  EXPECT_EQ(scanner_.calls[0], (std::array<int, 3>{1, 1, 2}));
  EXPECT_EQ(scanner_.runModeDuring, kRunModeScanning);
  // During this scan the main window is disabled but stays visible; afterwards it is enabled again
  // and the run mode is back to 0.
  EXPECT_FALSE(scanner_.enabledDuring);
  EXPECT_TRUE(scanner_.shownDuring);
  EXPECT_EQ(windows_.services.runMode, 0);
  EXPECT_TRUE(windows_.mainEnabled);
  EXPECT_EQ(frame_->pages.CountImagePages(), 2);
  EXPECT_EQ(windows_.services.resolution, 300);
  // Pending image edits are committed by way of the frame, and that is the one command the scan
  // sends to it.
  EXPECT_EQ(frame_->commands, std::vector<int>{kCmdCommitImageEdits});
  EXPECT_TRUE(fs::exists(work_ / kCrashBackupFileName));
  // The image view was there before the scan, so it is not the scan's to close.
  EXPECT_EQ(windows_.imageWindowsClosed, 0);
  // Continuous processing keeps its run mode; show 0 hides the main window
  // and passes no view.
  windows_.services.runMode = kRunModeContinuous;
  EXPECT_EQ(a.ScanImages(0, 0, 0), 5);
  EXPECT_EQ(scanner_.calls[1], (std::array<int, 3>{0, 0, 0}));
  EXPECT_EQ(scanner_.runModeDuring, kRunModeContinuous);
  // In this run the window is hidden and not disabled, and it is shown again once the layer
  // returns.
  EXPECT_TRUE(scanner_.enabledDuring);
  EXPECT_FALSE(scanner_.shownDuring);
  EXPECT_TRUE(windows_.mainShown);
  EXPECT_EQ(windows_.services.runMode, kRunModeContinuous);
}

TEST_F(AppCommands, AScanThatBringsNothingClosesTheWindowItMade) {
  CSapOcrApp& a = started();
  ASSERT_EQ(frame_->image, nullptr);
  // The scanner's defaults are result 1 and pages 0. With no image view present the command makes
  // one before acquiring, then asks for it to be closed since no page arrived.
  EXPECT_EQ(a.ScanImages(1, 0, 1), 0) << "the stand-in layer acquires nothing";
  EXPECT_NE(frame_->image, nullptr);
  EXPECT_EQ(windows_.imageWindowsClosed, 1);
  EXPECT_EQ(frame_->retiles, 1) << "tiled when the window was made";
  // A window that existed before stays.
  scanner_.result = 0;
  // The fake only counts the close request and leaves frame_->image set, so this second scan finds
  // an existing window. That is why the close count stays at 1.
  EXPECT_EQ(a.ScanImages(1, 0, 1), 0);
  EXPECT_EQ(windows_.imageWindowsClosed, 1);
  // The layer said yes but no page came.
  scanner_.result = 1;
  // Removed by hand so that the next scan has to make its own window again, which it then closes:
  // the count goes from 1 to 2. The result is 0 although the layer answered 1.
  frame_->image.reset();
  EXPECT_EQ(a.ScanImages(1, 0, 1), 0);
  EXPECT_EQ(windows_.imageWindowsClosed, 2);
}

TEST_F(AppCommands, ScanningRefusesWithTooLittleDiskSpace) {
  CSapOcrApp& a = started();
  // Reports 49 * 1048576 = 51380224 free bytes. The check has to come before the acquisition,
  // hence the empty call list below.
  a.SetFreeSpaceProbe([](const std::string&) { return std::optional<std::uint64_t>(49ull * 1048576); });
  EXPECT_EQ(a.ScanImages(1, 0, 1), 0);
  EXPECT_TRUE(scanner_.calls.empty());
  ASSERT_EQ(messages().size(), 1u);
  EXPECT_EQ(messages()[0].text, *loadString(kIdsDiskSpaceLow));
}

// Engine entries with static state (plain function pointers).
struct TemplateCalls {
  // The engine table holds plain function pointers, which cannot carry an object, so results and
  // records live in statics. They outlast a test: set `result` and `busy` before running a
  // command.
  static inline short result = 0;
  static inline int busyDuring = -1;
  static inline int* busy = nullptr;
  static inline int calls = 0;
  // Serves the registration entry. The folder is written whatever the result is, even for a
  // cancel, so the caller must look at the result before it keeps the name. The busy flag is read
  // through the pointer in the middle of the call.
  static short dialog(void*, void*, Fld**, int zoom, int x, int y, char* folder) {
    ++calls;
    busyDuring = busy != nullptr ? *busy : -1;
    EXPECT_EQ(zoom, 2);
    EXPECT_EQ(x, 10);
    EXPECT_EQ(y, 20);
    std::strcpy(folder, "/chosen/Template");
    return result;
  }
  // Shared by the read and delete entries. Unlike the registration entry it does not check its
  // position arguments.
  static short list(void* w, void* a, void* l, int zoom, int x, int y, char* folder) {
    ++calls;
    std::strcpy(folder, "/chosen/Template");
    (void)w, (void)a, (void)l, (void)zoom, (void)x, (void)y;
    return result;
  }
};

TEST_F(AppCommands, TemplateCommandsKeepTheFolderTheEngineChose) {
  EngineCalls calls = realEngineCalls();
  // The entries are replaced before the driver is built from the table; those not named here
  // remain the real ones.
  calls.regTemplate = &TemplateCalls::dialog;
  calls.redTemplate = &TemplateCalls::list;
  calls.delTemplate = &TemplateCalls::list;
  CRecognize driver(calls);
  ASSERT_TRUE(SetFolderSlot(kSlotTemplateFolder, "/old/Template"));
  int busy = 0;
  TemplateCalls::busy = &busy;
  std::string folder;

  TemplateCalls::result = 1;
  // A result of 1 clears the selection, repaints the view and stores the chosen folder in the
  // slot. The busy flag is 1 while the engine runs and 0 again afterwards.
  EXPECT_EQ(RunTemplateCommand(kCmdTemplateRegistration, driver, windows_, busy), 1);
  EXPECT_EQ(windows_.selectionsCleared, 1);
  EXPECT_EQ(windows_.repaints, 1);
  EXPECT_EQ(TemplateCalls::busyDuring, 1);
  EXPECT_EQ(busy, 0);
  ASSERT_TRUE(GetFolderSlot(kSlotTemplateFolder, folder));
  EXPECT_EQ(folder, "/chosen/Template");

  // Cancelled: the selection and the slot stay.
  ASSERT_TRUE(SetFolderSlot(kSlotTemplateFolder, "/old/Template"));
  TemplateCalls::result = -1;
  // The fake wrote "/chosen/Template" this time too, so an unchanged slot shows that the command
  // went by the result of -1.
  EXPECT_EQ(RunTemplateCommand(kCmdTemplateRegistration, driver, windows_, busy), -1);
  EXPECT_EQ(windows_.selectionsCleared, 1);
  ASSERT_TRUE(GetFolderSlot(kSlotTemplateFolder, folder));
  EXPECT_EQ(folder, "/old/Template");
  EXPECT_EQ(RunTemplateCommand(kCmdTemplateDelete, driver, windows_, busy), -1);
  ASSERT_TRUE(GetFolderSlot(kSlotTemplateFolder, folder));
  EXPECT_EQ(folder, "/old/Template");

  // The read leaves run mode 18 and the busy flag to its completion; a read
  // that never started puts both back.
  TemplateCalls::result = 0;
  // Here 0 means that the read has started, not that it failed; success for the registration above
  // was 1.
  EXPECT_EQ(RunTemplateCommand(kCmdTemplateRead, driver, windows_, busy), 0);
  EXPECT_EQ(windows_.services.runMode, kRunModeTemplateRead);
  EXPECT_EQ(busy, 1);
  // Done by hand in place of the completion, so that the next case starts from mode 0 and not
  // busy.
  windows_.services.runMode = 0;
  busy = 0;
  TemplateCalls::result = -1;
  EXPECT_EQ(RunTemplateCommand(kCmdTemplateRead, driver, windows_, busy), -1);
  EXPECT_EQ(windows_.services.runMode, 0);
  EXPECT_EQ(busy, 0);

  // Without a view the register and read commands do nothing.
  windows_.hasView = false;
  // The call counter is static and already counts the commands above, so the check compares it
  // with its present value and not with zero.
  const int before = TemplateCalls::calls;
  EXPECT_EQ(RunTemplateCommand(kCmdTemplateRegistration, driver, windows_, busy), -1);
  EXPECT_EQ(RunTemplateCommand(kCmdTemplateRead, driver, windows_, busy), -1);
  EXPECT_EQ(TemplateCalls::calls, before);
}

TEST(WholePageArea, TheRequestGetsOneAreaCoveringThePage) {
  AreaAttributes attributes{};
  attributes.code = 5;
  attributes.mixedEuropean = 1;
  attributes.language = 1002;
  attributes.kind = 7;
  // Room for three rectangles, because the page's area is written at index 1 and not at index 0.
  UniqueGHandle rects(ghAlloc(3 * sizeof(CellRect)));
  RecognitionRequest request;
  request.width = 640;
  request.height = 480;
  request.attributes = &attributes;
  request.rects = rects.get();
  request.cellCount = 9;
  request.thirdCount = 4;
  int count = 0;
  SetWholePageArea(request, count);
  EXPECT_EQ(count, 1);
  EXPECT_EQ(request.cellCount, 1);
  EXPECT_EQ(request.rectCount, 1);
  EXPECT_EQ(request.thirdCount, 0);
  GLockGuard lock(rects.get());
  // Skips entry 0. The four 32-bit little-endian values that follow are the first corner and then
  // the last.
  const auto* r = static_cast<const std::uint8_t*>(lock.data()) + sizeof(CellRect);
  EXPECT_EQ(readLe32(r), 0u);
  EXPECT_EQ(readLe32(r + 4), 0u);
  // The edges are inclusive: a width of 640 ends at 639 and a height of 480 at 479.
  EXPECT_EQ(readLe32(r + 8), 639u);
  EXPECT_EQ(readLe32(r + 12), 479u);
  EXPECT_EQ(attributes.pictureSearch, 2);
  EXPECT_EQ(attributes.code, 1);
  EXPECT_EQ(attributes.mixedEuropean, 0);
  EXPECT_EQ(attributes.ignoreDottedSeparators, 1);
  EXPECT_EQ(attributes.language, 0);
  EXPECT_EQ(attributes.kind, 7) << "bytes past the first fourteen stay";
}

// Builds a cell with bytes 0, 1 and 3 set; the others stay zero. Byte 3 is the one the field
// filter looks at in an end cell.
TextCell cell(std::uint8_t lead, std::uint8_t code, std::uint8_t byte3 = 0) {
  TextCell c{};
  c.bytes[0] = lead;
  c.bytes[1] = code;
  c.bytes[3] = byte3;
  return c;
}

// Byte 3 of the end cell decides for the whole field and is compared as a signed number: 0 and
// 0xFF (-1) are below 1 and keep the field, 1 drops it. Cells 0 to 2 and 5 to 6 come out, end
// cells included, so the count is 5. Cells 7 and 8 have no field end after them and are left out.
TEST(FieldFilter, FieldsWhoseEndHasByteThreeBelowOneAreKept) {
  const std::vector<TextCell> cells = {
      cell(0x88, 0x9f), cell(0, 'a'), cell(0, kCellFieldEnd, 0),     // kept
      cell(0, 'b'), cell(0, kCellFieldEnd, 1),                       // dropped
      cell(0, 'c'), cell(0, kCellFieldEnd, 0xFF),                    // kept: -1
      cell(0, 'd'), cell(0, kCellEndOfText)};                        // after the last end
  // As large as the input, which is the most a filter that only drops cells can write.
  std::vector<TextCell> out(cells.size());
  ASSERT_EQ(FilterRecognisedFields(cells, out), 5);
  const std::vector<int> expected = {0, 1, 2, 5, 6};
  for (std::size_t i = 0; i < expected.size(); ++i)
    EXPECT_EQ(std::memcmp(out[i].bytes, cells[static_cast<std::size_t>(expected[i])].bytes, kTextCellSize), 0) << i;
}

// The first mapping takes a plain number, the second an area code of 2000 plus that number: 2 and
// 2002 both give 200. Values outside 1 to 3, or 2001 to 2003, fall back to mode 0.
TEST(GbkModes, LanguagesMapToTheReadersModes) {
  for (auto [language, mode] : {std::pair{0, 0}, {1, 100}, {2, 200}, {3, 300}, {4, 0}})
    EXPECT_EQ(GbkModeOfAsianLanguage(language), mode) << language;
  for (auto [code, mode] : {std::pair{2000, 0}, {2001, 100}, {2002, 200}, {2003, 300}, {2004, 0}, {0, 0}})
    EXPECT_EQ(GbkModeOfAreaLanguage(code), mode) << code;
}

// The program and its arguments go into one list as separate entries, so an argument that was
// split or added would show as an extra entry. An empty path from Find means that the program is
// not installed.
class RecordingLauncher : public ProgramLauncher {
 public:
  std::string Find(const std::string& program) override { return present ? "/usr/bin/" + program : ""; }
  bool Start(const std::string& program, const std::vector<std::string>& arguments) override {
    started.push_back(program);
    for (const std::string& a : arguments) started.push_back(a);
    return starts;
  }
  bool present = true;
  bool starts = true;
  std::vector<std::string> started;
};

TEST_F(AppCommands, APdfGoesToTheViewerAsOneArgument) {
  CSapOcrApp& a = started();
  RecordingLauncher launcher;
  a.SetProgramLauncher(&launcher);
  // The name holds spaces and a semicolon, which a shell would split. It has to arrive as one
  // argument, exactly as it is.
  const fs::path pdf = home_.root() / "a b; rm -rf ~.pdf";
  std::ofstream(pdf) << "%PDF-1.4\n";
  EXPECT_EQ(a.OpenPdfInViewer(pdf.string(), 3), 0);
  // The page number 3 given to the call does not appear among the arguments.
  EXPECT_EQ(launcher.started, (std::vector<std::string>{"/usr/bin/xdg-open", pdf.string()}));
  EXPECT_TRUE(messages().empty());
  struct Case {
    bool present, starts;
    std::string path;
    int result;
    const char* message;
  };
  // Each failure has its own result and message: -1 for a file that is not there, -3 when no
  // viewer is found, -2 when the viewer was found but did not start.
  const Case cases[] = {
      {true, true, (home_.root() / "missing.pdf").string(), -1, "PDFファイルがありません。"},
      {false, true, pdf.string(), -3, "Adobe Readerにアクセスできません。"},
      {true, false, pdf.string(), -2, "PDFファイルを開けません。"},
  };
  for (const Case& c : cases) {
    launcher.present = c.present;
    launcher.starts = c.starts;
    EXPECT_EQ(a.OpenPdfInViewer(c.path, 1), c.result);
    ASSERT_FALSE(messages().empty());
    // rfind from position 0 makes this a prefix check, so the message may go on after the expected
    // sentence. Message texts are CP932, hence the conversion from the UTF-8 literal.
    EXPECT_EQ(messages().back().text.rfind(*utf8ToCp932(c.message), 0), 0u) << c.result;
  }
}

// The name is kept as the printer list spells it, not as the caller typed it. An unknown name also
// returns 0 and leaves the earlier choice, so the return value does not tell whether a printer was
// found; PrinterName does.
TEST_F(AppCommands, APrinterIsFoundWhateverTheCaseOfItsName) {
  CSapOcrApp& a = started();
  a.SetPrinterList([] { return std::vector<std::string>{"Office_Laser", "Label"}; });
  EXPECT_EQ(a.SelectPrinterByName("office_laser"), 0);
  EXPECT_EQ(a.PrinterName(), "Office_Laser");
  EXPECT_EQ(a.SelectPrinterByName("Nowhere"), 0);
  EXPECT_EQ(a.PrinterName(), "Office_Laser");
  // The list is asked for again on each selection: "Label" was in the earlier list but can no
  // longer be chosen.
  a.SetPrinterList([] { return std::vector<std::string>{}; });
  EXPECT_EQ(a.SelectPrinterByName("label"), 0);
  EXPECT_EQ(a.PrinterName(), "Office_Laser");
}

TEST_F(AppCommands, TheDataSourceGetsThePageTextFromBuffersOfEveryCell) {
  CSapOcrApp& a = started();
  windows_.attributes.language = 2002;
  windows_.attributes.languageByRecog = 1;
  windows_.attributes.mixedRatio = 3;
  // The command works on the window's own attributes, so this copy is what shows that they were
  // put back.
  const AreaAttributes before = windows_.attributes;
  windows_.recognised = "abc";
  UniqueGHandle text;
  EXPECT_EQ(a.RecognizeForDataSource(text, false), 1);
  // Both buffers must hold at least 20002 entries, however little text is recognised; this run
  // fills only four cells.
  EXPECT_GE(windows_.cellBytes, std::size_t{20002} * kTextCellSize);
  EXPECT_GE(windows_.rectBytes, std::size_t{20002} * sizeof(CellRect));
  ASSERT_TRUE(text);
  {
    GLockGuard lock(text.get());
    EXPECT_STREQ(static_cast<const char*>(lock.data()), "abc");
  }
  // The mixing option (on by default) with degree 0: bytes 4 and 5 cleared
  // for the call, everything put back after it.
  EXPECT_EQ(windows_.attributesDuring.languageByRecog, 1);
  EXPECT_EQ(windows_.attributesDuring.mixedEuropean, 0);
  EXPECT_EQ(windows_.attributesDuring.mixedRatio, 0);
  EXPECT_EQ(windows_.attributes, before);
  // The Chinese reader: the area's language is cleared for the call.
  a.SetEngineKind(kEngineKindChinese);
  EXPECT_EQ(a.RecognizeForDataSource(text, false), 1);
  EXPECT_EQ(windows_.attributesDuring.language, 0);
  EXPECT_EQ(windows_.attributes, before);
  // Rich text gives no block yet; no cells, no text; no view, -1.
  EXPECT_EQ(a.RecognizeForDataSource(text, true), 0);
  // The handle still held the text of the previous call, so the command has to empty it even when
  // it yields nothing.
  EXPECT_FALSE(text);
  windows_.recognised.clear();
  EXPECT_EQ(a.RecognizeForDataSource(text, false), 0);
  windows_.hasView = false;
  EXPECT_EQ(a.RecognizeForDataSource(text, false), -1);
}

// The return value says whether the command was handled here; kCmdRecognize is refused. Both save
// commands go through the same window call and are told apart by the id passed on.
TEST_F(AppCommands, CommandsGoToTheirWindows) {
  CSapOcrApp& a = started();
  EXPECT_TRUE(a.OnAppCommand(kCmdAboutBox));
  EXPECT_TRUE(a.OnAppCommand(kCmdImageSaveAs));
  EXPECT_TRUE(a.OnAppCommand(kCmdTextSaveAs));
  EXPECT_FALSE(a.OnAppCommand(kCmdRecognize));
  EXPECT_EQ(windows_.aboutBoxes, 1);
  EXPECT_EQ(windows_.saveAs, (std::vector<int>{kCmdImageSaveAs, kCmdTextSaveAs}));
  a.SetCorrectionExportMenu(true);
  EXPECT_TRUE(windows_.correctionItem);
  a.SetCorrectionExportMenu(false);
  EXPECT_FALSE(windows_.correctionItem);
}

// A page image for the registration: an inked stroke on white.
class ImageWithPage : public FakeImageView {
 public:
  ImageWithPage() {
    PictureHolder page;
    page.p.width = 120;
    page.p.height = 80;
    page.p.bitsPerPixel = 1;
    // 120 pixels at one bit each take 15 bytes, padded to 16 because rows of a DIB end on a
    // multiple of four bytes.
    page.p.bytesPerRow = 16;
    page.p.xResolution = page.p.yResolution = 200;
    page.p.pixels = static_cast<std::uint8_t*>(ICALLOC(16 * 80, 1));
    // Byte 2 of a row with its top bit set is pixel x = 2 * 8 = 16. The stroke is one pixel wide
    // and covers rows 10 to 39, which the registration tests use as their rectangle.
    for (int y = 10; y < 40; ++y) page.p.pixels[y * 16 + 2] = 0x80;
    dib.reset(ConvertPictToDibHandle(&page.p));
  }
  // The caller gets the address of a handle, so the handle must live in a member and not on the
  // stack. Ownership stays with `dib`.
  bool CurrentImage(GHandle*& image, int& width, int& height) override {
    slot = dib.get();
    image = &slot;
    width = 120;
    height = 80;
    return slot != nullptr;
  }
  UniqueGHandle dib;
  GHandle slot = nullptr;
};

class AppPatterns : public AppCommands {
 protected:
  // The host is set before the store is asked for its patterns, and the dictionary file is chosen
  // before it is loaded. patterns_ is borrowed from the application's store. The page image comes
  // last; it replaces any view the frame has and is what registration cuts characters from.
  AppPatterns() {
    started();
    app().UserPatternStoreOf().SetHost(std::make_unique<FakeHost>(scratch_.path()), &recogniser_);
    patterns_ = app().UserPatternStoreOf().Patterns();
    path_ = scratch_.file("user.upt");
    EXPECT_TRUE(patterns_->SetUserPatternFile(path_));
    EXPECT_EQ(patterns_->LoadUserPatterns(nullptr, true, false), kLoadOk);
    frame_->image = std::make_unique<ImageWithPage>();
  }

  // Writes the records into the dictionary file directly and not through patterns_, which makes a
  // nearly full dictionary quick to set up. Ids run from 0 to count - 1.
  void fill(int count) {
    std::vector<PatternRecord> records(static_cast<std::size_t>(count));
    for (std::size_t i = 0; i < records.size(); ++i) records[i].id = static_cast<std::uint16_t>(i);
    ASSERT_TRUE(compound::replaceStreams(path_, {{kImageStream, serialisePatternBlock(records)}}));
  }

  int stored(const std::string& path) {
    // Starts at -1 so that a count that was never filled in cannot pass for an empty dictionary.
    int count = -1;
    patterns_->GetUserPatternCount(path, count);
    return count;
  }

  ScratchFolder scratch_;
  FakeRecogniser recogniser_;
  UserPatterns* patterns_ = nullptr;
  std::string path_;
};

TEST_F(AppPatterns, AutomaticRegistrationWidensAThinRectangle) {
  std::string text = "A";
  // Left and right are both 16, so the rectangle is widened to 17 before the recogniser gets it.
  // The text is passed by reference and comes back as the full-width form.
  EXPECT_EQ(app().RegisterCharPattern(text, {16, 10, 16, 39}, CPatRgst::kModeAutomatic), 1);
  EXPECT_EQ(text, *utf8ToCp932("Ａ"));
  ASSERT_EQ(recogniser_.boxes.size(), 1u);
  EXPECT_EQ(recogniser_.boxes[0], (std::array<std::int32_t, 4>{16, 10, 17, 39}));
  EXPECT_EQ(stored(path_), 1);
  // An empty rectangle has nothing to register.
  EXPECT_EQ(app().RegisterCharPattern(text, {30, 30, 20, 20}, CPatRgst::kModeAutomatic), 1);
  EXPECT_EQ(stored(path_), 1);
  // Interactive: the dialog runs (its fake presses OK).
  text = *utf8ToCp932("亜");
  EXPECT_EQ(app().RegisterCharPattern(text, {10, 10, 39, 39}, CPatRgst::kModeInteractive), 1);
  EXPECT_EQ(windows_.registrationDialogs, 1);
  EXPECT_EQ(stored(path_), 2);
  EXPECT_TRUE(messages().empty());
}

TEST_F(AppPatterns, AFullDictionaryAsksForANewOneFirst) {
  // One below the limit: 4999 records, so the next registration brings the dictionary to exactly
  // 5000 and the one after it meets the question.
  fill(kUserPatternLimit - 1);
  std::string text = "B";
  EXPECT_EQ(app().RegisterCharPattern(text, {10, 10, 39, 39}, CPatRgst::kModeAutomatic), 1);
  EXPECT_TRUE(messages().empty()) << "4999 take one more without a question";
  EXPECT_EQ(stored(path_), kUserPatternLimit);

  // Cancelling the question ends the registration with 0, before the manager is opened.
  ui_.setAnswer(ui::MessageResult::Cancel);
  EXPECT_EQ(app().RegisterCharPattern(text, {10, 10, 39, 39}, CPatRgst::kModeAutomatic), 0);
  ASSERT_EQ(messages().size(), 1u);
  EXPECT_EQ(messages()[0].text, *utf8ToCp932("登録可能件数をオーバーしています。\n新規辞書を作成して登録しますか？"));
  EXPECT_TRUE(windows_.managerModes.empty());
  // The manager left without OK.
  ui_.setAnswer(ui::MessageResult::Ok);
  // The question is answered with OK but the manager is not, so the result is again 0. The manager
  // was opened in mode 1, unlike the plain menu call, which uses 0.
  windows_.managerOk = false;
  EXPECT_EQ(app().RegisterCharPattern(text, {10, 10, 39, 39}, CPatRgst::kModeAutomatic), 0);
  EXPECT_EQ(windows_.managerModes, std::vector<int>{1});
  // OK: the manager makes a new dictionary, the character goes there.
  windows_.managerOk = true;
  // Makes the fake manager switch the driver to another file, as a user creating a dictionary
  // would. The character must land there: 1 record in the new file, still 5000 in the full one,
  // and the recogniser uses the new file from then on.
  windows_.managerFile = scratch_.file("new.upt");
  EXPECT_EQ(app().RegisterCharPattern(text, {10, 10, 39, 39}, CPatRgst::kModeAutomatic), 1);
  EXPECT_EQ(stored(windows_.managerFile), 1);
  EXPECT_EQ(stored(path_), kUserPatternLimit);
  EXPECT_EQ(app().Recognizer().GetUserPatternFile(), windows_.managerFile);
}

TEST_F(AppPatterns, TheManagerMarksAndKeepsTheChosenSystemPatterns) {
  std::string folder;
  ASSERT_TRUE(GetProgramFolder(folder));
  fs::create_directories(fs::path(folder) / "AppData");
  // Each line holds an id and a name. The manager's list is built from this file, and the marks
  // come from the Japanese selection: ids 1 and 3 are marked, 2 is not.
  std::ofstream(fs::path(folder) / "AppData" / "SysPat.lst") << "1,Kanji\r\n2,Kana\r\n3,Digits\r\n";
  windows_.services.patterns.japanese = {1, 3};
  windows_.services.patterns.european = {7};
  EXPECT_EQ(app().ShowUserPatternManager(), 1);
  ASSERT_EQ(windows_.managerList.size(), 3u);
  EXPECT_EQ(windows_.managerList[0].selected, 1);
  EXPECT_EQ(windows_.managerList[1].selected, 0);
  EXPECT_EQ(windows_.managerList[2].selected, 1);
  EXPECT_EQ(windows_.managerModes, std::vector<int>{0});
  // The fake manager chose entry 2 only.
  EXPECT_EQ(windows_.services.patterns.japanese, std::vector<std::int32_t>{2});
  // Id 7 is not in the list file, and the European selection stays as it was.
  EXPECT_EQ(windows_.services.patterns.european, std::vector<std::int32_t>{7});
  EXPECT_EQ(windows_.services.dictionaryUpdates, 1);
  // Cancel keeps the selection; a mode is answered through its argument.
  windows_.managerOk = false;
  EXPECT_EQ(app().ShowUserPatternManager(), 0);
  EXPECT_EQ(windows_.services.patterns.japanese, std::vector<std::int32_t>{2});
  // With a mode argument the manager's outcome is also written back into it: 1 goes in and 0 comes
  // out because the manager was left without OK.
  int mode = 1;
  EXPECT_EQ(app().ShowUserPatternManager(&mode), 0);
  EXPECT_EQ(mode, 0);
  // The status display is refreshed after each of the three calls, the two cancelled ones
  // included.
  EXPECT_EQ(windows_.services.dictionaryUpdates, 3);
}

}  // namespace
}  // namespace quvel::app::test
