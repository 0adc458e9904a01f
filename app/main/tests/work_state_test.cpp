// The work-state file, the crash backup and the recovery, over a private
// home and working folder, with the headless UI port answering the
// question as each test scripts it.

#include "app/main/work_state.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/core/folder_slots.h"
#include "app/core/message_switch.h"
#include "app/core/string_table.h"
#include "app/core/tests/test_home.h"
#include "app/main/headless_work_state_host.h"
#include "app/main/tests/unprivileged_files.h"
#include "platform/base/byte_order.h"
#include "platform/base/cp932.h"
#include "platform/ui/headless_ui.h"
#include "records/text_cells.h"

namespace quvel::app {
namespace {

namespace fs = std::filesystem;
using test::readFile;
using test::writeFile;

// Saves a session's state to the backup file, starts again and checks what the recovery makes of
// that file. restart() replaces the host and the keeper but leaves the working folder and the
// message port, so restored pages and settings can only come from disk. The port's answer has to
// be set before OfferRecovery, which asks the question itself. The damage test patches fields by
// offset and so relies on the file's layout: 16 bytes of head, 580 for each page and 50 for the
// display.
std::string cp932(std::string_view utf8) { return utf8ToCp932(utf8).value(); }

// The files left under `folder`, relative, sorted.
std::vector<std::string> filesUnder(const fs::path& folder) {
  std::vector<std::string> files;
  for (const auto& e : fs::recursive_directory_iterator(folder)) {
    // Folders are left out, so a tree of empty folders gives an empty list.
    if (!e.is_directory()) files.push_back(fs::relative(e.path(), folder).string());
  }
  // Directory iteration has no fixed order; without sorting, two lists of the same files could
  // differ.
  std::sort(files.begin(), files.end());
  return files;
}

class WorkStateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    work_ = home_.root() / "work";
    for (const char* sub : {"TEXT", "FLT", "FLA", "FLD/Image"}) fs::create_directories(work_ / sub);
    // The slots must exist before the working folder is set. The keeper takes no path for its
    // backup, so this slot and backup_ have to name the same folder.
    ASSERT_TRUE(InitFolderSlots());
    ASSERT_TRUE(SetFolderSlot(kSlotWorkFolder, work_.string()));
    backup_ = (work_ / kCrashBackupFileName).string();
    restart();
  }
  void TearDown() override {
    // The slots and the message switch live outside the fixture and would otherwise carry over
    // into the next test.
    FreeFolderSlots();
    setMessagesEnabled(true);
  }

  // The program starts again: nothing of the last run is in memory.
  void restart() {
    // The keeper was built on *host_, so it goes before the host is replaced.
    keeper_.reset();
    host_ = std::make_unique<HeadlessWorkStateHost>();
    keeper_ = std::make_unique<WorkStateKeeper>(*host_);
  }

  // Puts a page and its work image into the list (it becomes current); a
  // recognised page also gets its text page file with the text あい.
  int addPage(const std::string& title, bool recognised) {
    // The tests count on ids given in the order of adding: on a fresh host the first page is 1 and
    // the second 2. The layout values 7 and 5 are there to be recognised later in the call "layout
    // image 2 7 5".
    PageRecord record;
    record.dpi = 300;
    record.imagePath = (work_ / (title + ".tif")).string();
    record.sourcePath = "/scans/" + title + ".png";
    record.imageMode = 2;
    record.layoutParamA = 7;
    record.layoutParamB = 5;
    const int id = host_->pageList.AddPageCopy(record);
    writeFile(record.imagePath, "image of " + title);
    if (recognised) writeText(id);
    return id;
  }
  // Separate from addPage because gtest's ASSERT macros need a function that returns void. A
  // failure here leaves only this helper; the calling test runs on.
  void writeText(int id) {
    host_->makeTextDocument();
    CTextPage& pages = host_->textPages;
    pages.AddPage(static_cast<std::uint16_t>(id));
    std::vector<TextCell> cells(3);
    // 0x82A0 and 0x82A2 are あ and い in code page 932; a control cell makes up the third of the
    // three cells.
    writeCharacterCell(cells[0], CharacterCell{0x82A0, 1});
    writeCharacterCell(cells[1], CharacterCell{0x82A2, 2});
    writeControlCell(cells[2], 0);
    TextPageHeader header;
    header.cellCount = 3;
    // The header only borrows the cells, so the vector has to live until WritePageText has
    // returned.
    header.cells = cells.data();
    header.pageId = static_cast<std::uint16_t>(id);
    const std::vector<Rect> rects{{0, 0, 0, 0}, {10, 10, 40, 40}, {50, 10, 80, 40}};
    ASSERT_EQ(pages.WritePageText({&header, 1, {}, rects, nullptr}), 1);
  }

  // p1 and the recognised p2, current, shown side by side.
  void twoPagesSideBySide() {
    addPage("p1", false);
    addPage("p2", true);
    host_->imageView = true;
    host_->syncMode = 1;
    host_->textWindow = {{400, 0, 800, 600}, 1};
    host_->imageWindow = {{0, 0, 400, 600}, 1};
    host_->zoom = 2;
    host_->textColour = 0x00123456;
  }

  // The boxes shown since the last forgetMessages().
  std::vector<ui::HeadlessEngineUi::Message> messages() const {
    // The port keeps all its boxes; forgetMessages() merely moves the mark seen_ to the end.
    // restart() does not move it, so a test that starts again in a loop must call forgetMessages()
    // itself.
    return {port_.messages().begin() + static_cast<std::ptrdiff_t>(seen_), port_.messages().end()};
  }
  void forgetMessages() { seen_ = port_.messages().size(); }

  test::TestHome home_;
  ui::HeadlessEngineUi port_;
  // Members are destroyed in reverse order, so usePort_ goes before the port it was given, and
  // keeper_ before the host it works on.
  ui::ScopedEngineUi usePort_{port_};
  fs::path work_;
  std::string backup_;
  std::unique_ptr<HeadlessWorkStateHost> host_;
  std::unique_ptr<WorkStateKeeper> keeper_;
  std::size_t seen_ = 0;
};

TEST_F(WorkStateTest, AnAbnormalEndIsTakenUpAgainOnOk) {
  twoPagesSideBySide();
  ASSERT_EQ(keeper_->BackupWorkState(), 1);
  EXPECT_EQ(host_->settingsSaves, 1);
  // For two pages that is 66 + 1160 = 1226 bytes. The formula is checked in figures as well, so a
  // changed record size cannot pass unnoticed.
  EXPECT_EQ(fs::file_size(backup_), workStateFileSize(2));
  EXPECT_EQ(workStateFileSize(2), 66u + 580u * 2);

  restart();  // ended without ExitInstance
  port_.setAnswer(ui::MessageResult::Ok);
  // The result 1 says that a backup was found and dealt with, not that it was restored: Cancel and
  // a damaged file give 1 too. Without a backup it is 0.
  EXPECT_EQ(keeper_->OfferRecovery(), 1);
  ASSERT_EQ(messages().size(), 1u);
  EXPECT_EQ(messages()[0].text, *loadString(kIdsRecoveryQuestion));
  EXPECT_EQ(messages()[0].buttons, ui::MessageButtons::OkCancel);

  HeadlessWorkStateHost& h = *host_;
  ASSERT_EQ(h.pageList.size(), 2u);
  EXPECT_EQ(h.pageList.GetCurPageId(), 2);
  EXPECT_EQ(h.activePage, 2);
  ASSERT_NE(h.textDocument(), nullptr);
  EXPECT_EQ(h.textPages.GetRecognizedCount(), 1);
  EXPECT_EQ(h.textPages.GetCurrentPage(), 1);
  const TextPageHeader& shown = h.textView().PageHeader();
  ASSERT_EQ(shown.cellCount, 3);
  // The cell holds the bytes 82 A0 in this order; read as a little-endian number they give 0xA082.
  EXPECT_EQ(readLe16(shown.cells[0].bytes), 0xA082) << "あ, lead byte first";
  EXPECT_EQ(h.syncMode, 1);
  EXPECT_EQ(h.textColour, 0x00123456u);
  const std::vector<std::string> steps{
      "page list bar",       "new text document",
      "new image document",  "activate 2",
      "layout image 2 7 5",  "text window 400,0,800,600 shown",
      "image window 0,0,400,600 shown", "zoom 2",
      "prepare text view",   "side by side"};
  // The comparison covers the order too: the documents are made before the page is activated, the
  // windows are placed after that, and the side-by-side display comes last.
  EXPECT_EQ(h.calls, steps);
  EXPECT_EQ(h.waitTitles, std::vector<std::string>{cp932(kRestoreWaitTitle)});
  EXPECT_EQ(h.openWaitBoxes, 0);
}

TEST_F(WorkStateTest, CancelEmptiesTheWorkingFolderAndKeepsItsFolders) {
  twoPagesSideBySide();
  ASSERT_EQ(keeper_->BackupWorkState(), 1);
  restart();
  port_.setAnswer(ui::MessageResult::Cancel);
  EXPECT_EQ(keeper_->OfferRecovery(), 1);
  EXPECT_EQ(host_->pageList.size(), 0u);
  // The backup lies in this same folder and goes with the other files, which is why the second
  // offer below returns 0.
  EXPECT_TRUE(filesUnder(work_).empty());
  for (const char* folder : {"TEXT", "FLT", "FLA", "FLD/Image"}) EXPECT_TRUE(fs::is_directory(work_ / folder));
  EXPECT_EQ(keeper_->OfferRecovery(), 0) << "no backup any more";
}

// A damaged backup changes nothing: no page, no document, no window, the
// working folder as it was, and the user is told which file failed.
TEST_F(WorkStateTest, ADamagedBackupChangesNothing) {
  twoPagesSideBySide();
  ASSERT_EQ(keeper_->BackupWorkState(), 1);
  const std::string good = readFile(backup_);
  // 16 + 1160 = 1176; the zoom at t + 48 therefore fills the last two bytes of the 1226.
  const std::size_t t = 16 + 580 * 2;  // the display part
  // Writes a 16-bit value, low byte first, into a copy of the good file. For example, patched(596,
  // 1) hits the start of the second page's record and turns its id 2 into 1, the id of the first
  // page.
  const auto patched = [&](std::size_t offset, std::uint16_t value) {
    std::string bytes = good;
    bytes[offset] = static_cast<char>(value & 0xFF);
    bytes[offset + 1] = static_cast<char>(value >> 8);
    return bytes;
  };
  // The size is right for 10001 pages, 66 + 5800580 bytes, so the file cannot be refused for its
  // length; the count in bytes 12 and 13 has to be what stops it.
  std::string tooMany(workStateFileSize(10001), '\0');
  tooMany[12] = static_cast<char>(10001 & 0xFF);
  tooMany[13] = static_cast<char>(10001 >> 8);
  // The first two cases disagree with the page count in the head: one byte short, and exactly one
  // page record too long. The cases made with patched() keep the right length and have one wrong
  // field each.
  const struct {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"cut by one byte", good.substr(0, good.size() - 1)},
      {"580 bytes added", good + std::string(580, '\0')},
      {"10001 pages", tooMany},
      {"empty", ""},
      {"recognised pages above the limit", patched(0, 10001)},
      {"current text page beyond the pages", patched(2, 2)},
      {"modified flag 2", patched(4, 2)},
      {"an id repeated", patched(16 + 580, 1)},
      {"an id of 0", patched(16, 0)},
      {"the current id no page's", patched(14, 9)},
      {"synchronised display 3", patched(t, 3)},
      {"text on image 2", patched(t + 2, 2)},
      {"text window visible 2", patched(t + 24, 2)},
      {"image window visible -1", patched(t + 44, 0xFFFF)},
      {"zoom 7", patched(t + 48, 7)},
  };
  // Taken while the good backup is in place, so the list includes it: a refused recovery must
  // delete neither the backup nor the page files.
  const std::vector<std::string> filesBefore = filesUnder(work_);
  const std::string failed = *loadString(kIdsRecoveryFailed) + "\n" + backup_;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    writeFile(backup_, c.bytes);
    restart();
    forgetMessages();
    port_.setAnswer(ui::MessageResult::Ok);
    EXPECT_EQ(keeper_->OfferRecovery(), 1);
    EXPECT_EQ(host_->pageList.size(), 0u);
    // No call and no wait box, even when only the last field is wrong: the whole file has to be
    // checked before any part of it is applied.
    EXPECT_TRUE(host_->calls.empty());
    EXPECT_TRUE(host_->waitTitles.empty());
    EXPECT_EQ(filesUnder(work_), filesBefore);
    // The first box is the recovery question, the second the report of the failure.
    ASSERT_EQ(messages().size(), 2u);
    EXPECT_EQ(messages()[1].text, failed);
    EXPECT_EQ(messages()[1].icon, ui::MessageIcon::Error);
  }
  writeFile(backup_, good);
  restart();
  // Shows that the refusals above came from the patched bytes and not from the way the test was
  // set up.
  EXPECT_EQ(keeper_->RestoreWorkState(backup_), 1) << "the undamaged file still restores";
}

TEST_F(WorkStateTest, AFailedWriteNamesTheFileAndLeavesTheOldBackup) {
  twoPagesSideBySide();
  ASSERT_EQ(keeper_->BackupWorkState(), 1);
  const std::string before = readFile(backup_);
  // Changes the state to be written, so an overwritten backup would differ from the bytes kept in
  // before.
  host_->pageList.DeletePage(1);

  forgetMessages();
  fs::permissions(home_.root(), fs::perms::all);
  fs::permissions(work_, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::others_read |
                             fs::perms::others_exec);
  int written = 1;
  {
    const test::UnprivilegedFiles asUser;
    written = keeper_->WriteWorkState(backup_);
  }
  // Opened again before the second write, which must get as far as making its file in this folder.
  fs::permissions(work_, fs::perms::owner_all);
  EXPECT_EQ(written, 0);
  ASSERT_EQ(messages().size(), 1u);
  EXPECT_EQ(messages()[0].text, cp932("ファイルが作成できません。 " + backup_));
  EXPECT_EQ(messages()[0].icon, ui::MessageIcon::Error);
  EXPECT_EQ(readFile(backup_), before);

  // A file that is made but cannot replace its target.
  forgetMessages();
  // The target is an existing folder: a new file can be made beside it but cannot take its place,
  // so the message differs from the one above.
  EXPECT_EQ(keeper_->WriteWorkState((work_ / "FLT").string()), 0);
  ASSERT_EQ(messages().size(), 1u);
  EXPECT_EQ(messages()[0].text, *loadString(kIdsCannotWriteFile) + "\n" + (work_ / "FLT").string());
  // p1.tif is missing because deleting page 1 also removed its image.
  EXPECT_EQ(filesUnder(work_), (std::vector<std::string>{"$backup$.tmp", "TEXT/TEXT.0002", "p2.tif"}))
      << "no temporary file left";
}

TEST_F(WorkStateTest, NoBackupWithoutTheRecoveryModeOrWhenAutomated) {
  for (const bool automated : {false, true}) {
    restart();
    host_->automated = automated;
    // Each round leaves just one reason to refuse: first the recovery mode is off, then it is on
    // but the program is automated.
    host_->recoveryMode = automated;
    EXPECT_EQ(keeper_->BackupWorkState(), 0);
    EXPECT_EQ(host_->settingsSaves, 0);
    EXPECT_FALSE(fs::exists(backup_));
  }
}

TEST_F(WorkStateTest, EmptyingShowsItsWaitBoxOnlyAfterItsDelay) {
  const struct {
    const char* what;
    bool automated;
    std::int64_t msPerReading;
    std::size_t boxes;
  } cases[] = {
      {"quick", false, 100, 0},
      {"slow", false, 600, 1},
      {"slow, automated", true, 600, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    for (int i = 0; i < 4; ++i) writeFile(work_ / ("f" + std::to_string(i)), "x");
    restart();
    host_->automated = c.automated;
    host_->msPerReading = c.msPerReading;
    keeper_->DeleteWorkFiles();
    EXPECT_TRUE(filesUnder(work_).empty());
    // One pump for each of the four files, whether or not the wait box appears.
    EXPECT_EQ(host_->pumps, 4);
    EXPECT_EQ(host_->waitTitles.size(), c.boxes);
    EXPECT_EQ(host_->openWaitBoxes, 0);
  }
}

TEST_F(WorkStateTest, WithoutPagesOnlyTheDisplayStateIsRestored) {
  host_->textColour = 0x0000FF;
  host_->syncMode = 2;
  ASSERT_EQ(keeper_->WriteWorkState(backup_), 1);
  restart();
  // RestoreWorkState reads the file without asking, so no answer has to be set here.
  EXPECT_EQ(keeper_->RestoreWorkState(backup_), 1);
  EXPECT_EQ(host_->calls, std::vector<std::string>{"page list bar"});
  EXPECT_EQ(host_->textColour, 0x0000FFu);
  EXPECT_EQ(host_->textDocument(), nullptr);
  EXPECT_EQ(host_->syncMode, 0) << "no page, no linked display";
}

TEST_F(WorkStateTest, LinkedDisplaysNeedThePageAndAreSwitchedOnOnce) {
  addPage("p1", false);
  host_->imageView = true;
  host_->syncMode = 2;
  host_->textOnImage = 1;
  host_->imageWindow = {{0, 0, 300, 300}, 1};
  ASSERT_EQ(keeper_->WriteWorkState(backup_), 1);

  restart();
  EXPECT_EQ(keeper_->RestoreWorkState(backup_), 1);
  EXPECT_EQ(host_->syncMode, 2);
  EXPECT_EQ(host_->textOnImage, 1);
  // Both syncMode and textOnImage were saved as on, yet the display may be switched only once.
  EXPECT_EQ(std::count(host_->calls.begin(), host_->calls.end(), "text on image"), 1);
  EXPECT_NE(std::find(host_->calls.begin(), host_->calls.end(), "raise image"), host_->calls.end())
      << "no text window: the image window comes to the top";

  restart();
  // A page that cannot be activated does not fail the restore: it still returns 1, but both linked
  // displays stay off and the image is not laid out.
  host_->activateFails = true;
  EXPECT_EQ(keeper_->RestoreWorkState(backup_), 1);
  EXPECT_EQ(host_->syncMode, 0);
  EXPECT_EQ(host_->textOnImage, 0);
  // rfind with position 0 tests the beginning only, so a layout call counts whatever numbers
  // follow.
  EXPECT_EQ(std::count_if(host_->calls.begin(), host_->calls.end(),
                          [](const std::string& c) { return c.rfind("layout image", 0) == 0; }),
            0);
}

TEST_F(WorkStateTest, TheChineseAndKoreanLanguagesChooseTheirEngine) {
  ASSERT_EQ(keeper_->WriteWorkState(backup_), 1);
  const struct {
    int command;
    int kind;
  } cases[] = {{35061, 0}, {35062, 2}, {35063, 2}, {35064, 2}, {35065, 0}};
  // One file serves all five rounds; the language is set on the host after each restart. The outer
  // commands 35061 and 35065 mark the ends of the range: only the three between them choose engine
  // 2.
  for (const auto& c : cases) {
    restart();
    host_->asianLanguageCommand = c.command;
    EXPECT_EQ(keeper_->RestoreWorkState(backup_), 1);
    EXPECT_EQ(host_->engineKind, c.kind) << c.command;
  }
}

}  // namespace
}  // namespace quvel::app
