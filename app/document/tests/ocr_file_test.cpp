// The OCR document file: records, writer and reader over a private work
// folder and the headless host.

#include "app/document/ocr_file.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <functional>
#include <map>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/core/folder_slots.h"
#include "app/core/message_dialogs.h"
#include "app/core/message_switch.h"
#include "app/core/page_selection.h"
#include "app/core/tests/file_bytes.h"
#include "app/document/headless_ocr_file_host.h"
#include "app/document/page_list.h"
#include "platform/base/byte_order.h"
#include "platform/base/cp932.h"
#include "platform/imageio/imageio.h"
#include "platform/ui/headless_ui.h"

namespace quvel::app {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

using test::readBytes;
using test::writeBytes;

Bytes bytesOf(const std::string& text) { return Bytes(text.begin(), text.end()); }

// Directory iteration has no fixed order, so the names are sorted to let tests compare them with a
// literal list. Subfolders are listed but not entered.
std::vector<std::string> namesIn(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// A page to put into the list: its title, whether it has an image and
// whether it is recognised (with a text of `text` characters).
struct PageSpec {
  // Stem for every work file of the page that is named by title; the loaded list is checked
  // against it through `pageTitles`.
  std::string title;
  // When false, the record gets dpi 0 and neither the .tif nor the .drw is written, but the files
  // under FLD still are.
  bool image = true;
  bool recognised = false;
  // Code of the first character in the page's text; the second is this plus 2. Pages with
  // different values let a test tell whose text is shown. Ignored unless `recognised` is set.
  std::uint16_t firstCode = 0x82A0;
  // Sets only the record's `multiLevel`. The .tif that `addPage` writes is plain text bytes, so a
  // test that needs real pixels has to overwrite it.
  bool colour = false;
};

// Gives each test its own temporary root with a work folder, which the program finds through a
// folder slot, and an output folder for documents. Tests fill both with `addPage`, call `save`,
// usually start over with `restartEmpty`, then `load` and compare. Pages live in the host's list
// as well as on disk, so both have to be reset together.
class OcrFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the final name over the X characters, so this must be a writable array and
    // not a pointer to a literal.
    char pattern[] = "/tmp/ocr-file-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    root_ = pattern;
    work_ = root_ / "work";
    out_ = root_ / "out";
    fs::create_directories(out_);
    makeWorkFolder();
    ASSERT_TRUE(InitFolderSlots());
    ASSERT_TRUE(SetFolderSlot(kSlotWorkFolder, work_.string()));
    // The host is made once the slot is set, and `TearDown` drops it before the slots are freed,
    // so it exists only while the work folder can be looked up.
    host_ = std::make_unique<HeadlessOcrFileHost>();
  }
  void TearDown() override {
    // Switches messages on again so that a test which turned them off cannot silence the ones
    // after it in the same process.
    setMessagesEnabled(true);
    host_.reset();
    FreeFolderSlots();
    fs::remove_all(root_);
  }
  void makeWorkFolder() {
    // Creating FLD/Image also creates FLD, where `addPage` puts its field files.
    for (const char* sub : {"TEXT", "FLT", "FLA", "FLD/Image"}) fs::create_directories(work_ / sub);
  }
  // The program starts again on an empty work folder.
  void restartEmpty() {
    // The assignment destroys the old host before its folder is wiped. The new host has an empty
    // page list, so ids start at 1 again; the folder path stays the same, so the slot needs no
    // update.
    host_ = std::make_unique<HeadlessOcrFileHost>();
    fs::remove_all(work_);
    makeWorkFolder();
  }

  // Puts a page and its work files into the list and the work folder.
  std::uint16_t addPage(const PageSpec& page) {
    PageRecord record;
    record.dpi = page.image ? 300 : 0;
    const std::string image = (work_ / (page.title + ".tif")).string();
    record.imagePath = image;
    // Lies outside the work folder on purpose: after a load the source path is expected to point
    // into the work folder, which would prove nothing if it had started there.
    record.sourcePath = "/scans/" + page.title + ".png";
    record.arrangement = 1;
    record.imageMode = 2;
    record.layoutParamA = 7;
    record.multiLevel = page.colour ? 1 : 0;
    // The id matters beyond the list: the text and layout files are named after it, for example
    // TEXT.0003 for page 3.
    const auto id = static_cast<std::uint16_t>(host_->pageList.AddPageCopy(record));
    if (page.image) {
      // The contents carry the title and the kind of file, so a part restored to the wrong page or
      // the wrong file shows up in a byte comparison.
      writeBytes(image, bytesOf("image of " + page.title));
      writeBytes(work_ / (page.title + ".drw"), bytesOf("lines of " + page.title));
    }
    writeBytes(work_ / "FLD" / (page.title + ".fld"), bytesOf("fields of " + page.title));
    writeBytes(work_ / "FLD" / (page.title + ".fld.rcg"), bytesOf("rcg of " + page.title));
    writeBytes(work_ / "FLD" / "Image" / (page.title + ".bpc"), bytesOf("bpc of " + page.title));
    if (page.recognised) writeText(id, page.firstCode);
    return id;
  }
  // The page's text file (with a confidence list), layout files.
  void writeText(std::uint16_t id, std::uint16_t firstCode) {
    CTextPage& pages = host_->TextPages();
    pages.AddPage(id);
    // Two characters and a closing control cell. The rectangle and confidence lists below also
    // have three entries, with entry 0 left at zero.
    std::vector<TextCell> cells(3);
    writeCharacterCell(cells[0], CharacterCell{firstCode, 1});
    writeCharacterCell(cells[1], CharacterCell{static_cast<std::uint16_t>(firstCode + 2), 2});
    writeControlCell(cells[2], 0);
    TextPageHeader header;
    header.cellCount = 3;
    // The header only points at the cells, so the vector has to stay alive and unchanged until
    // `WritePageText` has returned.
    header.cells = cells.data();
    header.pageId = id;
    header.pointSize = 105;
    const std::vector<Rect> rects{{0, 0, 0, 0}, {10, 10, 40, 40}, {50, 10, 80, 40}};
    const std::vector<std::uint16_t> confidences{0, 90, 80};
    const std::vector<PictureAreaRecord> areas{{0, 5, 5, 100, 100}};
    ASSERT_EQ(pages.WritePageText({&header, 1, areas, rects, &confidences}), 1);
    std::string name;
    // The names are asked for after the page was added and written, and come out with this page's
    // number.
    ASSERT_EQ(pages.GetFltFileName(name, 0), 1);
    writeBytes(name, bytesOf("flt of " + std::to_string(id)));
    ASSERT_EQ(pages.GetFlaFileName(name, 0), 1);
    writeBytes(name, bytesOf("fla of " + std::to_string(id)));
  }

  // Saves the pages `ids` (all pages when empty) to `target`.
  int save(const fs::path& target, std::vector<std::uint16_t> ids = {}, std::uint64_t limit = 0) {
    std::vector<SelectedPageEntry> entries;
    for (const PageRecord& record : host_->pageList.records()) {
      const auto id = static_cast<std::uint16_t>(record.id);
      const bool chosen = ids.empty() || std::find(ids.begin(), ids.end(), id) != ids.end();
      entries.push_back({static_cast<std::uint16_t>(chosen ? 1 : 0), id, "p"});
    }
    UniqueGHandle block(makePageSelectionBlock(entries));
    COcrFile file(*host_);
    if (limit != 0) file.SetVolumeLimit(limit);
    return file.Write(target.string(), static_cast<std::int16_t>(entries.size()), block.get(), 0);
  }
  int load(const fs::path& path) {
    COcrFile file(*host_);
    return file.Load(path.string(), 0);
  }
  std::vector<std::string> messages() const {
    std::vector<std::string> texts;
    // Messages arrive in CP932 and are converted so they can be compared with the UTF-8 literals
    // in the tests.
    for (const auto& m : ui_.messages()) texts.push_back(cp932ToUtf8(m.text, Unconvertible::Replace).value_or(""));
    return texts;
  }
  // Titles come from the image paths in list order, so comparisons also check the order in which
  // pages were added.
  std::vector<std::string> pageTitles() const {
    std::vector<std::string> titles;
    for (const auto& record : host_->pageList.records()) titles.push_back(fs::path(record.imagePath).stem().string());
    return titles;
  }

  fs::path root_, work_, out_;
  std::unique_ptr<HeadlessOcrFileHost> host_;
  ui::HeadlessEngineUi ui_;
  ui::ScopedEngineUi scope_{ui_};
};

TEST(OcrFileRecords, HeaderAndPageRecordBytes) {
  OcrFileHeader header;
  header.pageCount = 0x0102;
  const auto headerBytes = writeOcrFileHeader(header);
  // The count 0x0102 has two different bytes, so 02 01 at the end proves it is stored low byte
  // first. The whole header is 7 bytes, which is why the tests below find the first page at offset
  // 7.
  EXPECT_EQ(Bytes(headerBytes.begin(), headerBytes.end()), (Bytes{'Q', 'U', 'V', 11, 0, 0x02, 0x01}));

  OcrFilePageRecord record;
  // A chunk is the fixed record plus its parts: 624 + 5 + 7 = 636. The record itself is 4 bytes of
  // record size, 4 of chunk size, 580 of page data and nine 4-byte part sizes. Page byte 579
  // therefore sits at 8 + 579 = 587, and part size 8 at 588 + 8 * 4 = 620.
  record.chunkSize = 624 + 5 + 7;
  record.page[0] = 0x2A;
  record.page[579] = 0x5B;
  record.partSizes[0] = 5;
  record.partSizes[8] = 7;
  const auto bytes = writeOcrFilePageRecord(record);
  EXPECT_EQ(readLe32(bytes.data()), 624u);
  EXPECT_EQ(readLe32(bytes.data() + 4), 636u);
  EXPECT_EQ(bytes[8], 0x2A);
  EXPECT_EQ(bytes[587], 0x5B);
  EXPECT_EQ(readLe32(bytes.data() + 588), 5u);
  EXPECT_EQ(readLe32(bytes.data() + 620), 7u);
  const auto back = readOcrFilePageRecord(bytes);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->page, record.page);
  EXPECT_EQ(back->partSizes, record.partSizes);
  // The second argument is how many bytes follow the record. The parts need 5 + 7 = 12, so 12 is
  // just enough and 11 is cut short.
  EXPECT_EQ(checkOcrFilePageRecord(*back, 12), OcrChunkFault::None);
  EXPECT_EQ(checkOcrFilePageRecord(*back, 11), OcrChunkFault::Truncated);
}

TEST(OcrFileRecords, ChunkChecks) {
  struct Case {
    const char* what;
    std::int32_t recordSize, chunkSize, part0, part1;
    OcrChunkFault fault;
  };
  // With 1000 bytes available, none of these can fail for lack of data. In "negative part" the sum
  // 624 + 10 - 10 equals the chunk size, so only a check of each part's sign finds it. In "chunk
  // lies" the parts are fine but 624 + 4 + 6 = 634, not 700.
  for (const Case& c : {Case{"valid", 624, 634, 4, 6, OcrChunkFault::None},
                        Case{"record size", 592, 634, 4, 6, OcrChunkFault::RecordSize},
                        Case{"negative part", 624, 624, 10, -10, OcrChunkFault::PartSize},
                        Case{"chunk lies", 624, 700, 4, 6, OcrChunkFault::ChunkSize},
                        Case{"wraps", 624, 624 + 4 - 2147483647 - 1, 4, 2147483647, OcrChunkFault::ChunkSize}}) {
    OcrFilePageRecord record;
    record.recordSize = c.recordSize;
    record.chunkSize = c.chunkSize;
    record.partSizes[0] = c.part0;
    record.partSizes[1] = c.part1;
    EXPECT_EQ(checkOcrFilePageRecord(record, 1000), c.fault) << c.what;
  }
}

TEST(OcrFileRecords, StoredImageTitles) {
  struct Case {
    std::string path;
    std::optional<std::string> title;
  };
  const std::string sjisName = "\x95\x5C.tif";  // 表.tif in CP932: a second byte of "\"
  // Both separators are accepted and only the last extension is dropped, so "page.2.tif" keeps
  // "page.2". A result that is empty, "." or ".." is refused, since it could not name a file in
  // the work folder; "..tif" falls under this because removing ".tif" leaves ".".
  for (const Case& c : {Case{"C:\\Work\\scan01.tif", "scan01"}, Case{"/home/u/work/page.2.tif", "page.2"},
                        Case{"plain.tif", "plain"}, Case{"C:\\w\\" + sjisName, "表"},
                        Case{"/w/..", std::nullopt}, Case{"/w/.", std::nullopt}, Case{"", std::nullopt},
                        Case{"C:\\w\\", std::nullopt}, Case{"/w/..tif", std::nullopt}}) {
    EXPECT_EQ(ocrStoredImageTitle(c.path), c.title) << c.path;
  }
}

TEST_F(OcrFileTest, PagesComeBackByteForByteIntoAnEmptyWorkFolder) {
  addPage({"scan01", true, true, 0x82A0});
  addPage({"photo", true, false});
  addPage({"gone", false, true, 0x8340});
  // The FLA and FLT names contain page ids. They match after the load only because the restarted
  // list hands out 1, 2 and 3 in the same order.
  const std::vector<std::string> kept = {"scan01.tif", "scan01.drw", "photo.tif", "photo.drw",
                                         "FLD/scan01.fld", "FLD/scan01.fld.rcg", "FLD/Image/scan01.bpc",
                                         "FLD/photo.fld", "FLD/gone.fld", "FLA/TEXT.0001.fla",
                                         "FLT/TEXT.0003.flt"};
  std::map<std::string, Bytes> before;
  for (const auto& name : kept) before[name] = readBytes(work_ / name);
  const auto textBefore1 = reduceTextPageFile(readBytes(work_ / "TEXT/TEXT.0001"));
  const auto textBefore3 = reduceTextPageFile(readBytes(work_ / "TEXT/TEXT.0003"));
  // Both must hold a value: two failed reductions would compare equal later and hide a loss.
  ASSERT_TRUE(textBefore1 && textBefore3);

  const fs::path target = out_ / "doc.quv";
  ASSERT_EQ(save(target), 1);
  // Also shows that the writer left no temporary file beside the target.
  EXPECT_EQ(namesIn(out_), std::vector<std::string>{"doc.quv"});
  EXPECT_EQ(host_->commands, std::vector<int>{kCmdStoreImagePageState});
  EXPECT_EQ(host_->textViewSaves, 1);

  // Slots by what each page has: no image, no recognition, slot 5 never.
  const Bytes file = readBytes(target);
  ASSERT_GE(file.size(), 7u + 3 * 624);
  EXPECT_EQ(readLe16(file.data() + 5), 3);
  std::size_t at = 7;
  std::vector<std::array<std::int32_t, 9>> slots;
  // Walks the chunks by their stated sizes. The fault check gets the bytes left after the 624-byte
  // record, and it must pass before `chunkSize` is used to move on.
  while (at < file.size()) {
    const auto record = readOcrFilePageRecord(std::span(file).subspan(at));
    ASSERT_TRUE(record);
    ASSERT_EQ(checkOcrFilePageRecord(*record, file.size() - at - 624), OcrChunkFault::None);
    slots.push_back(record->partSizes);
    at += static_cast<std::size_t>(record->chunkSize);
  }
  ASSERT_EQ(slots.size(), 3u);
  EXPECT_GT(slots[0][2], 0);
  EXPECT_EQ(slots[1][2], 0) << "an unrecognised page has no text";
  // The chunk check above has ruled out negative sizes, so a sum of 0 means both parts are empty.
  EXPECT_EQ(slots[1][3] + slots[1][6], 0);
  EXPECT_EQ(slots[2][0] + slots[2][1], 0) << "a page without image";
  EXPECT_GT(slots[2][4], 0);
  for (const auto& s : slots) EXPECT_EQ(s[5], 0);

  restartEmpty();
  ASSERT_EQ(load(target), kOcrLoadDone);
  EXPECT_EQ(messages(), std::vector<std::string>{});
  EXPECT_EQ(pageTitles(), (std::vector<std::string>{"scan01", "photo", "gone"}));
  EXPECT_EQ(host_->recentFiles, std::vector<std::string>{target.string()});
  EXPECT_EQ(host_->backups, 2);
  for (const auto& [name, bytes] : before) EXPECT_EQ(readBytes(work_ / name), bytes) << name;
  EXPECT_EQ(reduceTextPageFile(readBytes(work_ / "TEXT/TEXT.0001")), textBefore1);
  EXPECT_EQ(reduceTextPageFile(readBytes(work_ / "TEXT/TEXT.0003")), textBefore3);
  // The temporary layout file used while loading must not stay behind in the work folder.
  EXPECT_FALSE(fs::exists(work_ / "FLT" / "$fltfile.tmp"));

  // The document shows the last page with text: the same cells.
  const COcrTxDoc* doc = host_->textDocument();
  ASSERT_NE(doc, nullptr);
  ASSERT_EQ(doc->GetCellCount(), 3);
  EXPECT_EQ(readTextCell(doc->CellBuffer()[0]).code, 0x8340);
  EXPECT_EQ(host_->textView().PageHeader().pageId, 3);
  EXPECT_EQ(host_->textView().displayFonts.pointSize, 105);
  // The records as stored, new ids, paths in the work folder; the engine
  // gets each page's image mode.
  EXPECT_EQ(host_->pageList.records()[1].sourcePath, (work_ / "photo.tif").string());
  ASSERT_EQ(host_->enginePages.size(), 3u);
  EXPECT_EQ(host_->enginePages[0].imageMode, 2);
  EXPECT_EQ(host_->enginePages[0].layoutParamA, 7);
  EXPECT_EQ(host_->listItems, (std::vector<std::uint16_t>{1, 2, 3}));
  EXPECT_EQ(host_->windowCalls,
            (std::vector<std::string>{"redisplay", "arrange 1", "sync", "hide text", "tile", "redisplay", "tile"}));
}

TEST_F(OcrFileTest, NoSelectedPageLeavesTheTargetAlone) {
  addPage({"a"});
  const fs::path target = out_ / "doc.quv";
  writeBytes(target, bytesOf("the user's file"));
  // No page has id 99, so every entry is unselected and the save must give up before it touches
  // the existing file.
  EXPECT_EQ(save(target, {99}), 0);
  EXPECT_EQ(messages(), std::vector<std::string>{"保存可能なページがありません。保存出来ませんでした。"});
  EXPECT_EQ(readBytes(target), bytesOf("the user's file"));
  EXPECT_EQ(namesIn(out_), std::vector<std::string>{"doc.quv"});
}

TEST_F(OcrFileTest, HeadersThatAreNotReadAreRefused) {
  struct Case {
    const char* what;
    Bytes header;
    std::string message;
  };
  const std::string version = "OCRファイルフォーマットのバージョンが違います。\nこのバージョンには対応していません。";
  // A wrong version and a nonzero byte after it give the version message, and so does the QVE mark
  // with version 0. Other marks, and files too short to hold a header, are reported as not being
  // of this format. Each case also gets the general load failure as a second message.
  for (const Case& c : {Case{"version 12", {'Q', 'U', 'V', 12, 0, 0, 0}, version},
                        Case{"reserved 1", {'Q', 'U', 'V', 11, 1, 0, 0}, version},
                        Case{"version 0", {'Q', 'V', 'E', 0, 0, 1, 0}, version},
                        Case{"magic", {'Q', 'U', 'X', 11, 0, 1, 0}, "OCRファイルフォーマットのファイルではありません。"},
                        Case{"short", {'Q', 'U'}, "OCRファイルフォーマットのファイルではありません。"}}) {
    // The messages pile up in the shared UI object, so each case has to start from an empty list.
    ui_.clear();
    const fs::path path = out_ / "bad.quv";
    writeBytes(path, c.header);
    EXPECT_EQ(load(path), kOcrLoadFailed) << c.what;
    EXPECT_EQ(messages(), (std::vector<std::string>{c.message, "OCRファイル : " + path.string() +
                                                                   "\nの読み込みに失敗しました。"}))
        << c.what;
    EXPECT_EQ(host_->pageList.size(), 0u);
  }
}

TEST_F(OcrFileTest, ALargeSaveIsCutIntoVolumes) {
  for (const char* title : {"p1", "p2", "p3"}) addPage({title, true, true});
  const fs::path target = out_ / "x.quv";
  // One page's chunk is about 1.2 KB: a limit under two pages.
  ASSERT_EQ(save(target, {}, 1500), 1);
  // The first volume takes two pages although together they exceed 1500 bytes, so a volume may run
  // past the limit with its last page. When a save is split, the numbered names replace the plain
  // x.quv.
  EXPECT_EQ(namesIn(out_), (std::vector<std::string>{"x_1.quv", "x_2.quv"}));
  EXPECT_EQ(readLe16(readBytes(out_ / "x_1.quv").data() + 5), 2);
  EXPECT_EQ(readLe16(readBytes(out_ / "x_2.quv").data() + 5), 1);

  restartEmpty();
  ASSERT_EQ(load(out_ / "x_1.quv"), kOcrLoadDone);
  // Loading the second volume adds to the list rather than replacing it; volumes loaded in order
  // give back the original page order.
  ASSERT_EQ(load(out_ / "x_2.quv"), kOcrLoadDone);
  EXPECT_EQ(pageTitles(), (std::vector<std::string>{"p1", "p2", "p3"}));
}

TEST_F(OcrFileTest, DuplicatesAreAskedAboutOnceWithIgnoreAll) {
  for (const char* title : {"d1", "d2", "d3", "d4", "d5"}) addPage({title});
  const fs::path target = out_ / "dup.quv";
  ASSERT_EQ(save(target), 1);
  restartEmpty();
  for (const char* title : {"d2", "d4"}) addPage({title});
  // The answer is queued beforehand because the dialog is run inside `load`. It is given for d2,
  // page 2 of the file, and must also cover d4 without a second dialog.
  host_->views.answer(CJudge2Dlg::kIdIgnoreAll);
  EXPECT_EQ(load(target), kOcrLoadDone);
  ASSERT_EQ(host_->views.modalDialogs().size(), 1u);
  EXPECT_EQ(cp932ToUtf8(host_->views.modalDialogs()[0].face.control(CJudge2Dlg::kIdMessage)->text).value_or(""),
            "d2 と同名のデータが既に登録されています。\n読み込みOCRデータ 2 ページ目は登録できません。");
  // Pages already in the list keep their places, and the new ones follow in file order.
  EXPECT_EQ(pageTitles(), (std::vector<std::string>{"d2", "d4", "d1", "d3", "d5"}));

  // Every page already there: nothing added, the all-duplicates message.
  ui_.clear();
  host_->views.answer(CJudge2Dlg::kIdIgnoreAll);
  EXPECT_EQ(load(target), kOcrLoadNoPages);
  ASSERT_EQ(messages().size(), 1u);
  EXPECT_NE(messages()[0].find("既に全てのページと同名の画像が登録されている"), std::string::npos);
  // Cancel on the first duplicate stops without a message.
  ui_.clear();
  host_->views.answer(kIdCancel);
  EXPECT_EQ(load(target), kOcrLoadStopped);
  EXPECT_TRUE(messages().empty());
}

// Damage found in page 3 of 4: pages 1 and 2 stay, nothing of page 3.
TEST_F(OcrFileTest, ADamagedPageAddsNothingAndEarlierPagesStay) {
  for (const char* title : {"k1", "k2", "k3", "k4"}) addPage({title, true, true});
  const fs::path target = out_ / "k.quv";
  ASSERT_EQ(save(target), 1);
  const Bytes good = readBytes(target);
  // The chunk offsets of the pages.
  std::vector<std::size_t> starts;
  // The second field of each record, at offset 4, is the chunk size, which leads to the next page.
  for (std::size_t at = 7; at < good.size(); at += readLe32(good.data() + at + 4)) starts.push_back(at);
  ASSERT_EQ(starts.size(), 4u);
  const std::size_t page3 = starts[2];
  // Start of part 2, the text: it follows the record and parts 0 and 1, whose sizes are at 588 and
  // 592. The size of part n is at 588 + 4 * n.
  const std::size_t text3 = page3 + 624 + readLe32(good.data() + page3 + 588) + readLe32(good.data() + page3 + 592);

  struct Case {
    const char* what;
    std::function<void(Bytes&)> damage;
  };
  // Each entry breaks one rule of page 3. Adding 8 to the chunk size makes it disagree with its
  // parts; 0xFFFFFFF0 at offset 620 reads as -16 for part 8; 612 is not the record size 624. The
  // stored path starts 16 bytes into the page data, at record offset 8 + 16: one case gives it the
  // title "..", the other fills its 260 bytes so that no terminating zero remains.
  const std::vector<Case> cases{
      {"cut inside the text", [&](Bytes& b) { b.resize(text3 + 100); }},
      {"chunk size lies", [&](Bytes& b) { writeLe32(b.data() + page3 + 4, readLe32(b.data() + page3 + 4) + 8); }},
      {"negative part", [&](Bytes& b) { writeLe32(b.data() + page3 + 620, 0xFFFFFFF0u); }},
      {"record size", [&](Bytes& b) { writeLe32(b.data() + page3, 612); }},
      {"rectangle count", [&](Bytes& b) { writeLe16(b.data() + text3 + 262 + 18, 20003); }},
      {"text longer than its counts",
       [&](Bytes& b) {
         // One byte moved from slot 3 into slot 2.
         writeLe32(b.data() + page3 + 596, readLe32(b.data() + page3 + 596) + 1);
         // Taking the byte back here keeps the sum of the parts and the chunk size correct, so the
         // damage can only be found by checking the text against its own counts.
         writeLe32(b.data() + page3 + 600, readLe32(b.data() + page3 + 600) - 1);
       }},
      {"path outside", [&](Bytes& b) { std::memcpy(b.data() + page3 + 8 + 16, "/tmp/..\0", 8); }},
      {"path without its end", [&](Bytes& b) { std::memset(b.data() + page3 + 8 + 16, 'a', 260); }},
      {"count above the pages", [&](Bytes& b) {
         // The file now ends exactly after page 2 while the header promises four pages, so the
         // missing page 3 has to be reported as damaged.
         b.resize(page3);
         writeLe16(b.data() + 5, 4);
       }}};
  for (const Case& c : cases) {
    // Pages 1 and 2 stay loaded after each failure, so without a restart the next case would meet
    // them as duplicates.
    restartEmpty();
    ui_.clear();
    Bytes bytes = good;
    c.damage(bytes);
    writeBytes(target, bytes);
    EXPECT_EQ(load(target), kOcrLoadFailed) << c.what;
    EXPECT_EQ(pageTitles(), (std::vector<std::string>{"k1", "k2"})) << c.what;
    const auto shown = messages();
    ASSERT_EQ(shown.size(), 2u) << c.what;
    EXPECT_EQ(shown[0], "OCRファイル : " + target.string() + "\nの 3 ページ目が壊れています。") << c.what;
    for (const char* file : {"k3.tif", "k3.drw", "FLD/k3.fld", "FLD/k3.fld.rcg", "FLD/Image/k3.bpc"})
      EXPECT_FALSE(fs::exists(work_ / file)) << c.what << ": " << file;
    EXPECT_FALSE(fs::exists(work_ / "TEXT/TEXT.0003")) << c.what;
    // Listing the whole folder also catches a leftover temporary file, not just a layout file of
    // page 3.
    EXPECT_EQ(namesIn(work_ / "FLT"), (std::vector<std::string>{"TEXT.0001.flt", "TEXT.0002.flt"})) << c.what;
  }
}

TEST_F(OcrFileTest, APageWithResultsButNoTextPartGetsNoOtherPagesText) {
  addPage({"t1", true, true, 0x82A0});
  addPage({"t2", true, true, 0x8340});
  const fs::path target = out_ / "t.quv";
  ASSERT_EQ(save(target), 1);
  // Page 2 keeps its use count but loses its text part.
  Bytes bytes = readBytes(target);
  // Page 1 starts at 7 and its chunk size is 4 bytes further on, so adding that size to 7 gives
  // the start of page 2.
  const std::size_t page2 = 7 + readLe32(bytes.data() + 7 + 4);
  const std::uint32_t textSize = readLe32(bytes.data() + page2 + 596);
  writeLe32(bytes.data() + page2 + 596, 0);
  // Part 3 grows by what part 2 lost, which keeps the chunk size valid. Otherwise the load would
  // stop at the size check and never reach the case of a page without text.
  writeLe32(bytes.data() + page2 + 600, readLe32(bytes.data() + page2 + 600) + textSize);
  writeBytes(target, bytes);

  restartEmpty();
  EXPECT_EQ(load(target), kOcrLoadDone);
  EXPECT_EQ(pageTitles(), (std::vector<std::string>{"t1", "t2"}));
  EXPECT_EQ(host_->TextPages().GetRecognizedCount(), 1) << "page 2 has no text page";
  // The document must still show the text of t1, the last page that has one, and t2 must not take
  // it over.
  EXPECT_EQ(readTextCell(host_->textDocument()->CellBuffer()[0]).code, 0x82A0);
}

TEST_F(OcrFileTest, ACancelledSaveLeavesTheTargetAndNoTemporary) {
  for (const char* title : {"c1", "c2", "c3"}) addPage({title});
  const fs::path target = out_ / "c.quv";
  writeBytes(target, bytesOf("old"));
  std::vector<SelectedPageEntry> entries{{1, 1, "c1"}, {1, 2, "c2"}, {1, 3, "c3"}};
  UniqueGHandle block(makePageSelectionBlock(entries));
  // Set before the write, because the cancel is pressed from inside it. `Write` is called directly
  // here since `save` passes 0 as the last argument and this test passes 1 and expects a progress
  // dialog.
  host_->views.pressCancelAt(1);
  COcrFile file(*host_);
  EXPECT_EQ(file.Write(target.string(), 3, block.get(), 1), 0);
  EXPECT_EQ(readBytes(target), bytesOf("old"));
  EXPECT_EQ(namesIn(out_), std::vector<std::string>{"c.quv"});
  ASSERT_EQ(host_->views.progressDialogs().size(), 1u);
  EXPECT_EQ(cp932ToUtf8(host_->views.progressDialogs()[0].caption).value_or(""), "OCRファイル保存中...");
}

TEST_F(OcrFileTest, AFullDiskFailsTheSaveAndKeepsTheTarget) {
  addPage({"big"});
  // 64 KiB is well above the 16 KiB limit set below, so the image cannot fit into the new file.
  writeBytes(work_ / "big.tif", Bytes(64 * 1024, 0x55));
  const fs::path target = out_ / "full.quv";
  writeBytes(target, bytesOf("old"));
  // The size limit holds for a whole process, and a lowered hard limit cannot normally be raised
  // again, so the save runs in a child and leaves the other tests unaffected.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // Files may not grow past 16 KiB: writes fail with EFBIG.
    std::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{16 * 1024, 16 * 1024};
    setrlimit(RLIMIT_FSIZE, &limit);
    setMessagesEnabled(false);
    // `_exit` skips `TearDown`, which would delete the folders the parent is about to inspect.
    // Exit code 0 means the save failed as expected.
    _exit(save(target) == 0 ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  // A child killed by a signal has no exit code, so this must hold before the code is read.
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the save reported success";
  EXPECT_EQ(readBytes(target), bytesOf("old"));
  EXPECT_EQ(namesIn(out_), std::vector<std::string>{"full.quv"});
}

TEST_F(OcrFileTest, WriteErrorsShowTheirMessage) {
  addPage({"w1"});
  // A folder that does not exist: the volume cannot be made.
  EXPECT_EQ(save(out_ / "missing" / "w.quv"), 0);
  const auto shown = messages();
  ASSERT_EQ(shown.size(), 1u);
  // `rfind` with position 0 matches only at the start, so this tests that the message begins with
  // this text and leaves the rest open.
  EXPECT_EQ(shown[0].rfind("ファイルが書き込めません。\n" + (out_ / "missing" / "w.quv").string(), 0), 0u);
}

TEST_F(OcrFileTest, ColourPagesAreStoredInBlackAndWhiteWhenAsked) {
  addPage({"colour", true, false, 0, true});
  CPICT_INFO picture;
  InitCPictInfo(&picture);
  picture.width = 64;
  picture.height = 32;
  picture.bitsPerPixel = 24;
  picture.xResolution = picture.yResolution = 300;
  ASSERT_EQ(CreateNewImageToCPictInfo(&picture), kImgOk);
  std::fill_n(picture.pixels, picture.bytesPerRow * 16, 0xFF);  // top white, bottom black
  const std::string image = (work_ / "colour.tif").string();
  picture.filePath = image.c_str();
  picture.saveFileType = kPictFileTiff;
  // Replaces the placeholder bytes from `addPage` with a real 24-bit TIFF, which the writer can
  // decode and reduce.
  ASSERT_EQ(SaveImageFileProc(&picture), kImgOk);
  ClearCPictInfo(&picture);

  host_->reduceColour = true;
  const fs::path target = out_ / "bw.quv";
  ASSERT_EQ(save(target), 1);
  // The reduced copy made beside the page's image has to be gone once the save is done.
  EXPECT_FALSE(fs::exists(image + ".tmp"));
  restartEmpty();
  ASSERT_EQ(load(target), kOcrLoadDone);
  // The stored record must match the stored image: it was added with `multiLevel` 1 and has to
  // come back as 0.
  EXPECT_EQ(host_->pageList.records()[0].multiLevel, 0);
  CPICT_INFO back;
  InitCPictInfo(&back);
  back.filePath = image.c_str();
  ASSERT_EQ(LoadImageFileProc(&back, 0, 0), kImgOk);
  EXPECT_EQ(back.bitsPerPixel, 1);
  EXPECT_EQ(back.width, 64);
  ClearCPictInfo(&back);
}

TEST_F(OcrFileTest, AFullPageListStopsWithItsAlert) {
  addPage({"f1"});
  addPage({"f2"});
  const fs::path target = out_ / "f.quv";
  ASSERT_EQ(save(target), 1);
  restartEmpty();
  PageRecord filler;
  // Adds `kMaxPages` - 1 pages and so leaves room for one. Loading then places f1 in the last slot
  // and stops at f2.
  for (int i = 1; i < kMaxPages; ++i) {
    filler.imagePath = (work_ / ("x" + std::to_string(i) + ".tif")).string();
    ASSERT_EQ(host_->pageList.AddPageCopy(filler), i);
  }
  EXPECT_EQ(load(target), kOcrLoadStopped);
  ASSERT_EQ(host_->pageList.size(), static_cast<std::size_t>(kMaxPages));
  EXPECT_EQ(fs::path(host_->pageList.records().back().imagePath).filename(), "f1.tif");
  // The full list is reported through the host's alert and not as a message, and f1 is kept.
  ASSERT_EQ(host_->alerts.size(), 1u);
  EXPECT_TRUE(messages().empty());
}

}  // namespace
}  // namespace quvel::app
