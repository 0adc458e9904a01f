// The OCR document file commands and the save dialog's panel, headless:
// the dialogs are scripted, the pages real work files in a private folder.

#include "app/document/ocr_file_commands.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/core/folder_slots.h"
#include "app/core/page_selection.h"
#include "app/core/select_item.h"
#include "app/document/headless_ocr_file_host.h"
#include "app/document/ocr_file.h"
#include "app/document/page_list.h"
#include "platform/base/byte_order.h"
#include "platform/base/cp932.h"
#include "platform/imageio/imageio.h"
#include "platform/ui/headless_ui.h"

namespace quvel::app {
namespace {

namespace fs = std::filesystem;

// Creates missing parent folders first, and writes in binary so the bytes on disk are exactly
// those of `text`.
void writeText(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

// Messages and alerts are kept in CP932 while the expected texts in this source are UTF-8, so they
// are converted before comparing.
std::string utf8Of(const std::string& cp932) { return cp932ToUtf8(cp932, Unconvertible::Replace).value_or(""); }

// The file host whose black-and-white option is the main window's setting.
class SettingsFileHost : public HeadlessOcrFileHost {
 public:
  // Reads the setting at the time of the call, so a box changed in the save dialog already counts
  // for the save that follows it.
  bool ReduceColourPages() override { return settings.intOf("Settings", "1BitImageOcrFile") != 0; }
  Settings settings;
};

// The fixture is itself the frame and the dialogs of the commands under test, which is why they
// are built with (*host_, *this, *this). A test scripts the user through saveScript_ and
// openPaths_ and reads what happened from runModes_, dialogFolders_, the host's counters and the
// captured messages.
class OcrFileCommandsTest : public ::testing::Test, public OcrFileFrame, public OcrFileDialogs {
 protected:
  void SetUp() override {
    // mkdtemp replaces the X characters in place, so this has to be a writable array.
    char pattern[] = "/tmp/ocr-commands-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    root_ = pattern;
    work_ = root_ / "work";
    for (const char* sub : {"TEXT", "FLT", "FLA", "FLD/Image"}) fs::create_directories(work_ / sub);
    fs::create_directories(root_ / "out");
    // The slots must exist before they are set, and the work folder must be set before pages are
    // saved or loaded.
    ASSERT_TRUE(InitFolderSlots());
    ASSERT_TRUE(SetFolderSlot(kSlotWorkFolder, work_.string()));
    ASSERT_TRUE(SetFolderSlot(kSlotTextFolder, (root_ / "start").string()));
    host_ = std::make_unique<SettingsFileHost>();
  }
  void TearDown() override {
    // The host goes first, while the folder slots and the work files still exist.
    host_.reset();
    FreeFolderSlots();
    fs::remove_all(root_);
  }

  // ---- OcrFileFrame
  bool HasImageView() override { return imageView_; }
  void SetRunMode(int mode) override { runModes_.push_back(mode); }
  Settings& MainSettings() override { return host_->settings; }
  // ---- OcrFileDialogs: the dialog opens, the script plays the user.
  bool runSaveDialog(COcrFileSaveDlg& dialog, const std::string& folder, std::string& path) override {
    dialogFolders_.push_back(folder);
    // Runs before the script, as when a real dialog opens, so the script sees the panel after its
    // start rules have been applied. Without a script the dialog counts as cancelled.
    dialog.OnInitDialog();
    if (!saveScript_) return false;
    path = (root_ / "out" / "doc.quv").string();
    return saveScript_(dialog);
  }
  bool runOpenDialog(const std::string& folder, std::vector<std::string>& paths) override {
    dialogFolders_.push_back(folder);
    paths = openPaths_;
    // An empty list stands for a cancelled dialog.
    return !paths.empty();
  }

  // A page with its work image (24-bit when `colour`) and ruled lines.
  std::uint16_t addPage(const std::string& title, bool colour = false) {
    // The title ties a page together: "p1" gives the image p1.tif and the lines p1.drw in the work
    // folder, and titlesIn later recovers "p1" from the image's file name. The multiLevel flag has
    // to agree with the bit depth written.
    PageRecord record;
    record.dpi = 300;
    record.imagePath = (work_ / (title + ".tif")).string();
    record.sourcePath = "/scans/" + title + ".png";
    record.multiLevel = colour ? 1 : 0;
    writeImage(record.imagePath, colour ? 24 : 1);
    writeText(work_ / (title + ".drw"), "lines of " + title);
    return static_cast<std::uint16_t>(host_->pageList.AddPageCopy(record));
  }
  // Returns nothing because the ASSERT macros can only leave a void function. The picture borrows
  // the characters of `path`, which outlives the save.
  static void writeImage(const std::string& path, int bits) {
    CPICT_INFO picture;
    InitCPictInfo(&picture);
    picture.width = 32;
    picture.height = 16;
    picture.bitsPerPixel = bits;
    picture.xResolution = picture.yResolution = 300;
    ASSERT_EQ(CreateNewImageToCPictInfo(&picture), kImgOk);
    picture.filePath = path.c_str();
    picture.saveFileType = kPictFileTiff;
    ASSERT_EQ(SaveImageFileProc(&picture), kImgOk);
    ClearCPictInfo(&picture);
  }
  void makeCurrent(int id) {
    // Makes a page current by a round trip: the list is written to a block, the 16-bit
    // little-endian id at byte 2 is replaced, and the block is read back. ReadPageList answers
    // with the current id, which confirms the change.
    std::vector<std::uint8_t> block;
    host_->pageList.WritePageList(block);
    writeLe16(block.data() + 2, static_cast<std::uint16_t>(id));
    ASSERT_EQ(host_->pageList.ReadPageList(block), id);
  }
  // The pages of a saved file as a fresh program opens them: titles and
  // colour flags.
  std::vector<std::string> titlesIn(const fs::path& file, std::vector<int>* colour = nullptr) {
    // Loads into a separate host, so the page list of host_ is untouched. The work folder is
    // shared, however, and is emptied first so that leftovers cannot pass for loaded files. A test
    // that goes on saving must write its pages' work files again.
    SettingsFileHost reader;
    fs::remove_all(work_);
    for (const char* sub : {"TEXT", "FLT", "FLA", "FLD/Image"}) fs::create_directories(work_ / sub);
    COcrFile load(reader);
    EXPECT_EQ(load.Load(file.string(), 0), kOcrLoadDone);
    std::vector<std::string> titles;
    for (const PageRecord& r : reader.pageList.records()) {
      titles.push_back(fs::path(r.imagePath).stem().string());
      if (colour != nullptr) colour->push_back(r.multiLevel);
    }
    return titles;
  }
  // The chooser as the user leaves it: rows `keep` (0-based) selected.
  static void choose(COcrFileSaveDlg& dialog, const std::vector<int>& keep) {
    // Plays the chooser in the order a user would: set up, start, select, accept, and then report
    // the count to the panel. The order within `keep` is lost, since it only sets flags: {2, 0}
    // and {0, 2} select the same rows. Indices must lie below the number of rows.
    CSelectItem chooser;
    dialog.setupChooser(chooser);
    chooser.start();
    std::vector<bool> rows(chooser.rowNames().size());
    for (int k : keep) rows[static_cast<std::size_t>(k)] = true;
    chooser.selectionChanged(rows);
    chooser.accept();
    dialog.chooserClosed(chooser.GetSelCount());
  }
  std::vector<std::string> messages() const {
    std::vector<std::string> texts;
    for (const auto& m : ui_.messages()) texts.push_back(utf8Of(m.text));
    return texts;
  }

  fs::path root_, work_;
  std::unique_ptr<SettingsFileHost> host_;
  bool imageView_ = true;
  std::vector<int> runModes_;
  std::vector<std::string> dialogFolders_;
  std::function<bool(COcrFileSaveDlg&)> saveScript_;
  std::vector<std::string> openPaths_;
  // Must stay declared before scope_, which refers to it and has to be destroyed first.
  ui::HeadlessEngineUi ui_;
  ui::ScopedEngineUi scope_{ui_};
};

TEST_F(OcrFileCommandsTest, TheRangeDecidesWhichPagesAreSaved) {
  addPage("p1");
  addPage("p2");
  addPage("p3");
  struct Case {
    const char* name;
    std::function<void(COcrFileSaveDlg&)> user;
    std::vector<std::string> saved;
  };
  const Case cases[] = {
      {"current page", [](COcrFileSaveDlg& d) { d.chooseRange(COcrFileSaveDlg::kRangeCurrent); }, {"p2"}},
      {"chooser then all pages",
       [](COcrFileSaveDlg& d) {
         // The rows chosen here must have no effect once the range goes back to all pages.
         d.chooseRange(COcrFileSaveDlg::kRangeChosen);
         choose(d, {0, 2});
         d.chooseRange(COcrFileSaveDlg::kRangeAll);
       },
       {"p1", "p2", "p3"}},
      {"chosen pages in page-list order",
       [](COcrFileSaveDlg& d) {
         d.chooseRange(COcrFileSaveDlg::kRangeChosen);
         choose(d, {2, 0});
       },
       {"p1", "p3"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Page 2 is made current in every round, so "current page" means p2 and differs from the first
    // page and from the last.
    makeCurrent(2);
    saveScript_ = [&](COcrFileSaveDlg& d) {
      c.user(d);
      // The script closes the dialog only if the panel accepts, so the panel's own checks are part
      // of this test.
      return d.OnFileNameOK(nullptr) == COcrFileSaveDlg::NameCheck::Accept;
    };
    const int backups = host_->backups;
    OcrFileCommands commands(*host_, *this, *this);
    commands.OnFileSaveOcr();
    // One save command is expected to back up twice.
    EXPECT_EQ(host_->backups, backups + 2);
    const fs::path file = root_ / "out" / "doc.quv";
    const std::vector<std::string> saved = titlesIn(file);
    EXPECT_EQ(saved, c.saved);
    // The pages are back in the work folder for the next case.
    for (const char* t : {"p1", "p2", "p3"}) {
      // titlesIn emptied the work folder, but the page list still names these files.
      writeImage((work_ / (std::string(t) + ".tif")).string(), 1);
      writeText(work_ / (std::string(t) + ".drw"), "lines");
    }
    // Otherwise a later case that saved nothing could read this case's file and seem to work.
    fs::remove(file);
  }
  // The first dialog opens in the folder the slot held at the start. After a save the slot holds
  // the folder of the saved file, here "out".
  EXPECT_EQ(dialogFolders_.front(), (root_ / "start").string());
  std::string slot;
  ASSERT_TRUE(GetFolderSlot(kSlotTextFolder, slot));
  EXPECT_EQ(slot, (root_ / "out").string());
}

TEST_F(OcrFileCommandsTest, CancelWritesNothingAndKeepsTheLastRange) {
  addPage("p1");
  OcrFileCommands commands(*host_, *this, *this);
  saveScript_ = [](COcrFileSaveDlg& d) {
    // The range is changed before cancelling, so the 0 expected below shows that a cancelled
    // dialog does not pass its choice on.
    d.chooseRange(COcrFileSaveDlg::kRangeCurrent);
    return false;
  };
  commands.OnFileSaveOcr();
  EXPECT_FALSE(fs::exists(root_ / "out" / "doc.quv"));
  EXPECT_EQ(host_->backups, 0);
  EXPECT_EQ(commands.lastRangeChoice(), 0);

  // A save keeps its range for the next dialog.
  int seen = -1;
  saveScript_ = [&](COcrFileSaveDlg& d) {
    // Read after OnInitDialog, so it is the range the user would see. The current-page range
    // survives that step only because imageView_ is true; without a view or a recognised page it
    // would fall back to 0.
    seen = d.rangeChoice;
    d.chooseRange(COcrFileSaveDlg::kRangeCurrent);
    return true;
  };
  commands.OnFileSaveOcr();
  EXPECT_EQ(seen, 0);
  // The dialog before this one saved with the current-page range, so this one must open with it.
  commands.OnFileSaveOcr();
  EXPECT_EQ(seen, COcrFileSaveDlg::kRangeCurrent);
  EXPECT_EQ(OcrFileCommands(*host_, *this, *this).lastRangeChoice(), 0) << "a new main window starts at 0";
}

TEST_F(OcrFileCommandsTest, TheBlackAndWhiteBoxIsTheSettingTheWriterFollows) {
  addPage("colour", true);
  OcrFileCommands commands(*host_, *this, *this);
  int shown = -1;
  for (const int box : {0, 1}) {
    SCOPED_TRACE(box);
    saveScript_ = [&](COcrFileSaveDlg& d) {
      // Taken before the box is changed. The second round therefore sees the 0 stored by the
      // first, and that is the value checked after the loop.
      shown = d.monochrome;
      d.monochrome = box;
      return true;
    };
    commands.OnFileSaveOcr();
    EXPECT_EQ(host_->settings.intOf("Settings", "1BitImageOcrFile"), box);
    std::vector<int> colour;
    EXPECT_EQ(titlesIn(root_ / "out" / "doc.quv", &colour), std::vector<std::string>{"colour"});
    // With the box clear the page comes back in colour (1); with it set the file holds a
    // black-and-white page (0).
    EXPECT_EQ(colour, std::vector<int>{box == 0 ? 1 : 0});
    // The colour image was removed by titlesIn and must be 24-bit again for the second round.
    writeImage((work_ / "colour.tif").string(), 24);
    writeText(work_ / "colour.drw", "lines");
  }
  EXPECT_EQ(shown, 0) << "the dialog shows the setting";
}

TEST_F(OcrFileCommandsTest, SaveIsEnabledWithPagesAndAView) {
  OcrFileCommands commands(*host_, *this, *this);
  EXPECT_FALSE(commands.OnUpdateFileSaveOcr()) << "no page";
  addPage("p1");
  EXPECT_TRUE(commands.OnUpdateFileSaveOcr());
  // Saving needs a page and a view. With the image view gone, the text document created below is
  // enough to enable it again.
  imageView_ = false;
  EXPECT_FALSE(commands.OnUpdateFileSaveOcr()) << "neither an image nor a text view";
  ASSERT_NE(host_->GetOrCreateTextDoc(), nullptr);
  EXPECT_TRUE(commands.OnUpdateFileSaveOcr()) << "a text view";
  EXPECT_TRUE(OcrFileCommands::OnUpdateFileOpenOcr());
}

TEST_F(OcrFileCommandsTest, OpenReadsEveryFileInRunModeFour) {
  addPage("a1");
  addPage("a2");
  // The range is left at 0, all pages, so both pages of a host go into its file.
  saveScript_ = [](COcrFileSaveDlg&) { return true; };
  OcrFileCommands commands(*host_, *this, *this);
  commands.OnFileSaveOcr();
  const fs::path first = root_ / "in" / "first.quv";
  fs::create_directories(first.parent_path());
  fs::rename(root_ / "out" / "doc.quv", first);
  // The earlier commands object works on the host replaced here, so a second one is built for the
  // new pages.
  host_ = std::make_unique<SettingsFileHost>();
  addPage("b1");
  addPage("b2");
  OcrFileCommands second(*host_, *this, *this);
  second.OnFileSaveOcr();
  const fs::path other = root_ / "in" / "second.quv";
  fs::rename(root_ / "out" / "doc.quv", other);

  // A fresh program with one page of its own.
  host_ = std::make_unique<SettingsFileHost>();
  fs::remove_all(work_);
  for (const char* sub : {"TEXT", "FLT", "FLA", "FLD/Image"}) fs::create_directories(work_ / sub);
  addPage("own");
  // The missing file stands between two good ones, so the pages b1 and b2 can only appear if
  // loading goes on after the failure.
  openPaths_ = {first.string(), (root_ / "in" / "missing.quv").string(), other.string()};
  OcrFileCommands opener(*host_, *this, *this);
  opener.OnFileOpenOcr();
  std::vector<std::string> titles;
  for (const PageRecord& r : host_->pageList.records()) titles.push_back(fs::path(r.imagePath).stem().string());
  EXPECT_EQ(titles, (std::vector<std::string>{"own", "a1", "a2", "b1", "b2"})) << "a failed file does not stop";
  // Mode 4 is set once for the whole batch, not once per file, and 0 is set again at the end even
  // though one file failed.
  EXPECT_EQ(runModes_, (std::vector<int>{4, 0}));
  std::string slot;
  ASSERT_TRUE(GetFolderSlot(kSlotTextFolder, slot));
  EXPECT_EQ(slot, (root_ / "in").string());
  ASSERT_FALSE(messages().empty());
  // Every message has to name the missing file, so the two good files must have raised none.
  for (const std::string& m : messages()) EXPECT_NE(m.find("missing.quv"), std::string::npos) << m;
  EXPECT_NE(messages().back().find("の読み込みに失敗しました。"), std::string::npos);
}

TEST_F(OcrFileCommandsTest, OpenStopsAtTheFileThatFillsThePageList) {
  addPage("f1");
  addPage("f2");
  saveScript_ = [](COcrFileSaveDlg&) { return true; };
  OcrFileCommands(*host_, *this, *this).OnFileSaveOcr();
  const fs::path saved = root_ / "out" / "doc.quv";

  host_ = std::make_unique<SettingsFileHost>();
  PageRecord filler;
  // Fills the list to one below its limit, leaving room for f1 but not for f2. The id returned
  // equals the number of pages added so far. The fillers need no image files, as only their
  // records count here.
  for (int i = 1; i < kMaxPages; ++i) {
    filler.imagePath = (work_ / ("x" + std::to_string(i) + ".tif")).string();
    ASSERT_EQ(host_->pageList.AddPageCopy(filler), i);
  }
  // One page of the first file fits, the second file is never opened.
  openPaths_ = {saved.string(), (root_ / "out" / "never.quv").string()};
  OcrFileCommands opener(*host_, *this, *this);
  opener.OnFileOpenOcr();
  EXPECT_EQ(host_->pageList.size(), static_cast<std::size_t>(kMaxPages));
  // The full list is reported through the host's alerts, while a file that cannot be read is
  // reported through the messages of ui_. never.quv does not exist, so an attempt to open it would
  // have left a message.
  EXPECT_EQ(host_->alerts.size(), 1u);
  EXPECT_TRUE(messages().empty()) << "never.quv was not read";
  EXPECT_EQ(runModes_, (std::vector<int>{4, 0}));

  // At 10000 pages the command says so before any dialog.
  dialogFolders_.clear();
  opener.OnFileOpenOcr();
  // dialogFolders_ was cleared just before, so an entry here would mean that the open dialog had
  // been shown.
  EXPECT_TRUE(dialogFolders_.empty());
  ASSERT_EQ(host_->alerts.size(), 2u);
  // An alert is kept as its text and its help page, joined by a bar.
  EXPECT_EQ(utf8Of(host_->alerts[1]), "画像がいっぱいになりました。これ以上処理できません。|::/エラーメッセージ/msg_07.htm");
}

// ---- The panel's rules

struct PanelFixture {
  // The first `selected` pages are marked, so (3, 2) marks pages 1 and 2 and leaves page 3
  // unmarked. The count must fit the panel's 16-bit field.
  explicit PanelFixture(int pages, int selected = 0) {
    std::vector<SelectedPageEntry> entries;
    for (int i = 1; i <= pages; ++i) {
      entries.push_back({static_cast<std::uint16_t>(i <= selected ? 1 : 0), static_cast<std::uint16_t>(i), "p"});
    }
    block.reset(makePageSelectionBlock(entries));
    dialog.entryCount = static_cast<std::int16_t>(pages);
    dialog.entries = block.get();
  }
  // Owns the entries that the dialog only borrows. Declared first, so it is destroyed after the
  // dialog.
  UniqueGHandle block;
  COcrFileSaveDlg dialog;
};

TEST(OcrFileSavePanel, TheCurrentPageRadioNeedsARecognisedPageOrAnImageView) {
  const struct {
    int mark;
    bool imageView;
    int range;
    bool enabled;
    int rangeAfter;
  } cases[] = {
      {0, false, 1, false, 0}, {-1, false, 2, false, 2}, {0, true, 1, true, 1}, {3, false, 1, true, 1},
  };
  for (const auto& c : cases) {
    // The radio is enabled by a mark above 0 or by an image view; 0 and -1 without a view disable
    // it. Only a range of 1 then falls back to 0, while range 2 stays, as the second case shows.
    PanelFixture f(3, 2);
    f.dialog.curPageMark = c.mark;
    f.dialog.hasImageView = c.imageView;
    f.dialog.rangeChoice = c.range;
    f.dialog.OnInitDialog();
    EXPECT_EQ(f.dialog.currentPageEnabled(), c.enabled) << c.mark << c.imageView;
    EXPECT_EQ(f.dialog.rangeChoice, c.rangeAfter) << c.mark << c.imageView;
    EXPECT_EQ(f.dialog.countText(), "2") << "the block's selected entries";
    // The controls for chosen pages follow the range left after the fallback, not the one set
    // before it.
    EXPECT_EQ(f.dialog.rangeControlsEnabled(), c.rangeAfter == 2);
  }
}

TEST(OcrFileSavePanel, SaveChecksTheRangeAndAsksFromAThousandPages) {
  ui::HeadlessEngineUi ui;
  ui::ScopedEngineUi scope(ui);
  const struct {
    const char* name;
    int pages;
    int range;
    // The limit applies to the pages that would be saved, not to those in the list: 999 chosen out
    // of 1200 pass without a question, 1000 chosen ask, and the current page of 1000 counts as
    // one.
    int chosen;  // rows left by the chooser, -1 without it
    COcrFileSaveDlg::NameCheck result;
    int questions;
  } cases[] = {
      {"chosen range, nothing chosen", 5, 2, -1, COcrFileSaveDlg::NameCheck::ChooseRange, 1},
      {"all of 999 pages", 999, 0, -1, COcrFileSaveDlg::NameCheck::Accept, 0},
      {"all of 1000 pages, No", 1000, 0, -1, COcrFileSaveDlg::NameCheck::KeepOpen, 1},
      {"the current of 1000 pages", 1000, 1, -1, COcrFileSaveDlg::NameCheck::Accept, 0},
      {"1000 chosen pages", 1200, 2, 1000, COcrFileSaveDlg::NameCheck::KeepOpen, 1},
      {"999 chosen pages", 1200, 2, 999, COcrFileSaveDlg::NameCheck::Accept, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ui.clear();
    PanelFixture f(c.pages);
    // Set so that the current-page range is not turned back to 0 by OnInitDialog.
    f.dialog.hasImageView = true;
    f.dialog.rangeChoice = c.range;
    f.dialog.OnInitDialog();
    // For -1 the chooser is never closed, so the chosen range has no pages and must be refused.
    if (c.chosen >= 0) f.dialog.chooserClosed(c.chosen);
    EXPECT_EQ(f.dialog.OnFileNameOK(nullptr), c.result);
    ASSERT_EQ(ui.messages().size(), static_cast<std::size_t>(c.questions));
    if (c.result == COcrFileSaveDlg::NameCheck::Accept) {
      // Ranges that do not use the chooser leave the count at 0.
      EXPECT_EQ(f.dialog.chosenCount, c.chosen < 0 ? 0 : c.chosen);
    }
  }
  // The texts and their buttons.
  ui.clear();
  // Two pages with none marked, so the chosen range is empty and gives the first of the two
  // messages checked below.
  PanelFixture none(2);
  none.dialog.rangeChoice = 2;
  none.dialog.OnInitDialog();
  none.dialog.OnFileNameOK(nullptr);
  PanelFixture many(1000);
  many.dialog.OnInitDialog();
  // Set before the call, because the question is asked and answered inside OnFileNameOK. With Yes,
  // the same 1000 pages that kept the dialog open above are accepted.
  ui.setAnswer(ui::MessageResult::Yes);
  EXPECT_EQ(many.dialog.OnFileNameOK(nullptr), COcrFileSaveDlg::NameCheck::Accept);
  ASSERT_EQ(ui.messages().size(), 2u);
  EXPECT_EQ(utf8Of(ui.messages()[0].text), "保存範囲が指定されていません。");
  EXPECT_EQ(ui.messages()[0].buttons, ui::MessageButtons::Ok);
  EXPECT_EQ(utf8Of(ui.messages()[1].text),
            "保存ページが1000ページ選択されています。\n"
            "認識結果の内容によっては、保存に時間がかかる場合があります。\n"
            "また、保存ファイル容量が600Mバイトを超えた場合には自動的にファイル分割されます。\n"
            "保存を実行しますか？");
  // No is the default button, so confirming without a deliberate choice does not start a long
  // save.
  EXPECT_EQ(ui.messages()[1].buttons, ui::MessageButtons::YesNoDefaultNo);
}

}  // namespace
}  // namespace quvel::app
