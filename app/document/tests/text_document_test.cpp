// The recognised-text document over a private work folder, a faked page
// list, the headless text view and a recording host and corrector.

#include "app/document/text_document.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <vector>

#include "app/core/folder_slots.h"
#include "app/core/message_switch.h"
#include "app/core/tests/cell_fixtures.h"
#include "app/document/gutter_column.h"
#include "app/document/page_layout_file.h"
#include "app/document/page_list.h"
#include "app/document/tests/engine_page_fixture.h"
#include "platform/ui/headless_ui.h"

namespace quvel::app {
namespace {

namespace fs = std::filesystem;
using namespace test;

// Page ids 1, 2, 3 ... at positions 1, 2, 3 ...
class SequentialPages : public RecognizedPages {
 public:
  // Position and id are the same number, and a position below 1 gives 0, which stands for no page.
  std::uint16_t GetRecognizedPageIdByOrder(int position) override {
    return static_cast<std::uint16_t>(position >= 1 ? position : 0);
  }
  int GetRecognizedPageOrder(std::uint16_t pageId) override { return pageId; }
  void AddPageUse(std::uint16_t) override {}
  void ReleasePageUse(std::uint16_t) override {}
};

// Answers with a settable engine kind, which decides in the tests below whether the corrector runs
// and whether ruby is linked, and keeps what the document reports for later comparison.
class RecordingHost : public TextDocumentHost {
 public:
  int engineKind = kEngineKindJapanese;
  int linkedDisplaysEnded = 0;
  std::vector<std::pair<int, int>> statusPages;

  int EngineKind() const override { return engineKind; }
  void SetStatusPageNumber(int current, int count) override { statusPages.emplace_back(current, count); }
  void EndLinkedDisplays() override { ++linkedDisplaysEnded; }
};

// The result save dialog answers OK with a text file in `folder`
// (`saveResult` 1) or Cancel.
class DialogSaveHost : public DocumentSaveHost {
 public:
  int saveResult = 1;
  int saves = 0;
  fs::path folder;

  // Fills in the kind and the path even when it answers Cancel, so a test can tell that the
  // document goes by the answer and not by the request's contents.
  int RunResultSaveDialog(ResultSaveDialogRequest& request) override {
    ++saves;
    request.options.outputKind = 1;
    request.path = (folder / "saved.txt").string();
    return saveResult != 0 ? kIdOk : kIdCancel;
  }
};

// Records its calls and turns the first character into 亜.
class RecordingCorrector : public TextCorrector {
 public:
  std::vector<std::string> calls;
  std::string dictionary, ngram;
  int resolution = 0;
  int accuracy = -1;
  std::vector<std::uint16_t> seen;  // the codes it was given
  std::uint16_t secondBecomes = 0;  // its choice for the second cell, if any

  int Open(const std::uint8_t*, int, int, const std::string& d, const std::string& n, int dpi) override {
    calls.push_back("open");
    dictionary = d;
    ngram = n;
    resolution = dpi;
    return 1;
  }
  // The codes are noted before anything is changed, so `seen` holds the input and not the result.
  // Codes go in high byte first: a `secondBecomes` of 0x8295 writes 0x82 and then 0x95. The first
  // cell is written without a check, so there must be at least one.
  int Correct(std::span<TextCell> cells, std::span<const Rect>, int accuracyPriority) override {
    calls.push_back("correct");
    accuracy = accuracyPriority;
    seen.clear();
    for (const TextCell& cell : cells) seen.push_back(cellCode(cell));
    if (secondBecomes != 0 && cells.size() > 1) {
      cells[1].bytes[0] = static_cast<std::uint8_t>(secondBecomes >> 8);
      cells[1].bytes[1] = static_cast<std::uint8_t>(secondBecomes);
    }
    cells[0].bytes[0] = 0x88;
    cells[0].bytes[1] = 0x9F;
    return 1;
  }
  void Close() override { calls.push_back("close"); }
};

// A page of `fields` fields (numbered from `firstField`) of `chars`
// characters 字 each; every character has a rectangle of its own, numbered
// from 1 (negative when `western`).
struct Page {
  Cells cells;
  // Starts with an empty placeholder at index 0, which is why the first real rectangle has number
  // 1.
  std::vector<Rect> rects{Rect{}};
};

// Each field is its characters, a run marker and a field end, so the page has fields * (chars + 2)
// cells and fields * chars + 1 rectangles. fieldsPage(2, 3) gives 10 cells and 7 rectangles. No
// end-of-text cell is added; the document does that.
Page fieldsPage(int fields, int chars, int firstField = 1, bool western = false) {
  Page page;
  for (int f = 0; f < fields; ++f) {
    for (int c = 0; c < chars; ++c) {
      page.rects.push_back(Rect{10 * c, 10 * f, 10 * c + 9, 10 * f + 9});
      // Taken after the push, so it is the index of the rectangle just added.
      const auto index = static_cast<std::int16_t>(page.rects.size() - 1);
      page.cells += charCell(0x8E9A, western ? static_cast<std::int16_t>(-index) : index);
    }
    page.cells += runMarker(static_cast<std::int16_t>(firstField + f));
    page.cells += fieldEnd(static_cast<std::int16_t>(firstField + f));
  }
  return page;
}

// Gives the engine a blank page laid out as one picture area: the layout
// whose files a recognised page writes.
void layOutBlankPage() {
  constexpr int kSize = 200;
  // Static, so the pixels are still there after this function returns, when a later append works
  // with the engine's layout.
  static const std::vector<std::uint8_t> rows(dibStride(kSize, 1) * kSize);
  AreaAttributes picture{};
  picture.code = kAreaCodePicture;
  ASSERT_EQ(layOutEnginePage(rows.data(), kSize, kSize, 300, {{Rect{10, 10, 100, 100}, picture}}, AreaAttributes{}), 1);
}

class TextDocumentTest : public ::testing::Test {
 protected:
  // The order matters: the folders and the slot come first, then the view, hosts, page list and
  // corrector, and only then the new document. The blank page is laid out last, so that the engine
  // has a layout whenever a test appends a page.
  void SetUp() override {
    // A writable array, because mkdtemp replaces the X characters in place.
    char pattern[] = "/tmp/text-document-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    work_ = pattern;
    for (const char* sub : {"TEXT", "FLT", "FLA"}) fs::create_directory(work_ / sub);
    ASSERT_TRUE(InitFolderSlots());
    ASSERT_TRUE(SetFolderSlot(kSlotWorkFolder, work_.string()));
    doc_.AddView(&view_);
    doc_.SetHost(&host_);
    saveHost_.folder = work_;
    doc_.SetSaveHost(&saveHost_);
    // One recognised page in the page list, for the saves.
    PageRecord record;
    record.sourcePath = "page.tif";
    // The copy becomes page 1, the id that the next line takes into use.
    ASSERT_EQ(pageList_.AddPageCopy(record), 1);
    ASSERT_EQ(pageList_.AddPageUse(1), 0);
    doc_.SetPageList(&pageList_);
    doc_.SetCorrector(&corrector_);
    ASSERT_EQ(doc_.OnNewDocument(), 1);
    layOutBlankPage();
  }
  void TearDown() override {
    // The message switch is global. A test that turned it off would otherwise silence the messages
    // that later tests count.
    setMessagesEnabled(true);
    FreeFolderSlots();
    fs::remove_all(work_);
  }

  // Builds the request that most tests use, with a fixed image of 2480 by 3508 at 300 dpi; that
  // resolution is what the corrector is later expected to receive. Half-width output stays at its
  // default, so the test for it fills in a request of its own.
  int append(const Page& page, std::uint16_t pageId, int mode, std::span<const PictureAreaRecord> areas = {},
             const std::vector<std::uint16_t>* confidences = nullptr) {
    RecognizedPageText in;
    in.cells = page.cells;
    in.rects = page.rects;
    in.pageId = pageId;
    in.pictureAreas = areas;
    in.image = {2480, 3508, 300};
    in.mode = mode;
    in.confidences = confidences;
    return doc_.AppendRecognizedText(in);
  }
  // Includes the end-of-text cell, since GetCellCount counts it. This is a view of the document's
  // buffer and not a copy, so fetch it again after an append.
  std::span<const TextCell> docCells() const {
    return {doc_.CellBuffer(), static_cast<std::size_t>(doc_.GetCellCount())};
  }
  // Copies the rectangles while the block is locked, so the result stays valid after the lock is
  // gone.
  std::vector<Rect> docRects() {
    GLockGuard lock(doc_.GetRectBufferPtr()->get());
    const auto* r = lock.as<const Rect>();
    return {r, r + doc_.GetRectCount()};
  }

  // The declaration order is the construction order: the text page needs `pages_`, the document
  // needs `settings_` and `textPage_`, and `scope_` needs `ui_`. Moving one of them above what it
  // refers to would hand out a reference to an object not yet built.
  fs::path work_;
  SequentialPages pages_;
  CTextPage textPage_{pages_};
  Settings settings_;
  COcrTxDoc doc_{settings_, textPage_};
  HeadlessTextView view_;
  RecordingHost host_;
  DialogSaveHost saveHost_;
  CDrawListDlg pageList_;
  RecordingCorrector corrector_;
  ui::HeadlessEngineUi ui_;
  ui::ScopedEngineUi scope_{ui_};
};

TEST_F(TextDocumentTest, ANewPageWritesItsFilesAndReadsBack) {
  const Page page = fieldsPage(2, 3);
  ASSERT_EQ(append(page, 1, kAppendNewPage), 1);
  for (const char* file : {"TEXT/TEXT.0001", "FLT/TEXT.0001.flt", "FLA/TEXT.0001.fla"})
    EXPECT_TRUE(fs::exists(work_ / file)) << file;
  // Ten cells from the recognised page and the end-of-text cell make 11.
  EXPECT_EQ(doc_.GetCellCount(), static_cast<int>(page.cells.size()) + 1);
  EXPECT_EQ(textCellKind(docCells().back()), TextCellKind::EndOfText);
  EXPECT_EQ(doc_.GetRectCount(), 7);
  EXPECT_EQ(view_.PageHeader().pageId, 1);
  EXPECT_EQ(view_.PageHeader().cellCount, doc_.GetCellCount());
  EXPECT_EQ(view_.lastLayoutMode, -1);
  EXPECT_TRUE(doc_.IsModified());
  EXPECT_EQ(host_.statusPages, (std::vector<std::pair<int, int>>{{1, 1}}));
  // The settings are untouched here, so this also shows that correction runs by default, with one
  // open and one close around it.
  EXPECT_EQ(corrector_.calls, (std::vector<std::string>{"open", "correct", "close"}));
  // Without reject output every confidence word is 10.
  for (const TextCell& cell : docCells().first(page.cells.size())) EXPECT_EQ(readTextCell(cell).confidence, 10);

  UniqueGHandle cells;
  ASSERT_EQ(doc_.ReadPageCells(cells, 1), doc_.GetCellCount());
  GLockGuard lock(cells.get());
  // The page read back from the work folder must match the buffer byte for byte, not just in its
  // text.
  EXPECT_EQ(std::memcmp(lock.data(), doc_.CellBuffer(), doc_.GetCellCount() * kTextCellSize), 0);
  EXPECT_EQ(checkTextPage(docCells(), doc_.GetRectCount()).fault, TextPageFault::None);
}

TEST_F(TextDocumentTest, AppendingContinuesFieldNumbersAndRectangles) {
  // Page 1: a ruby line over 漢字 in field 1, then fields 2 to 7; the ruby
  // link numbers written over it must not count as field numbers.
  Page first;
  for (const auto& [code, r] : {std::pair{0x82A9, Rect{100, 0, 110, 10}}, {0x82F1, Rect{112, 0, 122, 10}},
                                {0x82B6, Rect{135, 0, 145, 10}}}) {
    first.rects.push_back(r);
    first.cells += charCell(static_cast<std::uint16_t>(code), static_cast<std::int16_t>(first.rects.size() - 1));
  }
  // The three kana above it become one ruby run. Their boxes lie over the two kanji that follow,
  // which lets the document link them.
  first.cells += rubyRunMarker(1);
  for (const auto& [code, r] : {std::pair{0x8ABF, Rect{100, 30, 129, 60}}, {0x8E9A, Rect{131, 30, 160, 60}}}) {
    first.rects.push_back(r);
    first.cells += charCell(static_cast<std::uint16_t>(code), static_cast<std::int16_t>(first.rects.size() - 1));
  }
  first.cells += runMarker(1);
  first.cells += fieldEnd(1);
  const Page rest = fieldsPage(6, 1, 2);
  for (std::size_t i = 0; i < rest.cells.size(); ++i) {
    TextCell cell = rest.cells[i];
    // The index is written before the rectangle is pushed, so the current size is the number the
    // new one will get. Six rectangles are held when the loop starts, so the first character here
    // names rectangle 6. Swapping the two lines would name the next one.
    if (!isMarkerKind(textCellKind(cell))) writeLe16(cell.bytes + kCellRectOffset, static_cast<std::uint16_t>(first.rects.size()));
    if (!isMarkerKind(textCellKind(cell))) first.rects.push_back(Rect{0, 100, 9, 109});
    first.cells += cell;
  }
  // Padding up to 40 that no cell uses. The second page must therefore be shifted by the number of
  // rectangles held, not by the highest one in use, which is 11.
  first.rects.resize(40, Rect{0, 200, 9, 209});
  ASSERT_EQ(append(first, 1, kAppendNewPage), 1);
  // Cell 4 is the first kanji, after three kana and their marker. The -1 proves that linking took
  // place, without which the rest of the test would show nothing about link numbers.
  ASSERT_EQ(cellFieldNumber(docCells()[4]), -1) << "the ruby was linked";
  const int held = doc_.GetCellCount();

  // Page 2: fields 1 and 2, the second of Western text at rectangle -3.
  Page second = fieldsPage(2, 2);
  // Cell 4 is the first character of the second field, after two characters, a run marker and a
  // field end. Its rectangle was 3; the minus sign marks Western text and must survive the shift.
  writeLe16(second.cells[4].bytes + kCellRectOffset, static_cast<std::uint16_t>(-3));
  ASSERT_EQ(append(second, 1, kAppendToPage), 1);
  const std::span<const TextCell> cells = docCells();
  // The first new cell takes the place of the old end-of-text cell, hence one less than the count.
  const int start = held - 1;
  EXPECT_EQ(cellFieldNumber(cells[start + 2]), 8);  // run marker of the first new field
  EXPECT_EQ(cellFieldNumber(cells[start + 3]), 8);
  EXPECT_EQ(cellFieldNumber(cells[start + 7]), 9);
  // Forty rectangles are held and the new page's placeholder becomes number 40, so rectangle 1
  // becomes 41. For Western text the shift goes away from zero: -3 becomes -43.
  EXPECT_EQ(cellRectIndex(cells[start]), 41);
  EXPECT_EQ(cellRectIndex(cells[start + 4]), -43);
  EXPECT_EQ(runMarkerFirstRect(cells[start + 2]), 41);
  EXPECT_EQ(runMarkerLastRect(cells[start + 2]), 42);
  EXPECT_EQ(doc_.GetRectCount(), 45);
  EXPECT_EQ(docRects()[40], (Rect{1, 1, 1, 1})) << "the new page's placeholder";
  // The count grows by exactly the new cells, as the old end-of-text cell is replaced by a new one
  // at the end.
  EXPECT_EQ(doc_.GetCellCount(), held + static_cast<int>(second.cells.size()));
  EXPECT_EQ(checkTextPage(cells, doc_.GetRectCount()).fault, TextPageFault::None);
}

TEST_F(TextDocumentTest, AFullPageIsCutAfterItsLastFittingField) {
  // 19950 cells held: one field of 19947 characters.
  Page big;
  big.rects.push_back(Rect{1, 1, 9, 9});
  // All the characters share rectangle 1, so only the limit on cells can be reached here and not
  // the one on rectangles.
  big.cells.assign(19947, charCell(0x8E9A, 1));
  big.cells += runMarker(1);
  big.cells += fieldEnd(1);
  ASSERT_EQ(append(big, 1, kAppendNewPage), 1);
  ASSERT_EQ(doc_.GetCellCount(), 19950);
  ASSERT_TRUE(ui_.messages().empty());

  // 100 cells: ten fields of ten cells, ending at 9, 19, ... 99; room for 52.
  ASSERT_EQ(append(fieldsPage(10, 8), 1, kAppendToPage), 1);
  // The page held 19949 cells before its terminator. Five whole fields of ten bring that to 19999,
  // and the terminator makes 20000. The sixth field is dropped entirely rather than split.
  EXPECT_EQ(doc_.GetCellCount(), 19950 + 50);
  ASSERT_EQ(ui_.messages().size(), 1u);
  EXPECT_EQ(utf8(ui_.messages()[0].text), "テキストが一杯になりました。認識結果の一部は追加できません。");
  EXPECT_EQ(textCellKind(docCells()[19999]), TextCellKind::EndOfText);
  EXPECT_EQ(textCellKind(docCells()[19998]), TextCellKind::FieldEnd);
  UniqueGHandle cells;
  EXPECT_EQ(doc_.ReadPageCells(cells, 1), 20000);

  // With messages off the page is cut just the same, silently.
  setMessagesEnabled(false);
  // The page is already full, so not one field fits. The append still answers 1 and the count
  // stays the same.
  ASSERT_EQ(append(fieldsPage(10, 8), 1, kAppendToPage), 1);
  EXPECT_EQ(doc_.GetCellCount(), 20000);
  EXPECT_EQ(ui_.messages().size(), 1u);
}

TEST_F(TextDocumentTest, RectanglesAreCutTogetherWithTheirCells) {
  Page held;
  // Nearly all the rectangles are taken while the page has just three cells, so here the limit on
  // rectangles is the one that bites.
  held.rects.assign(19990, Rect{1, 1, 9, 9});
  held.cells = {charCell(0x8E9A, 19989), runMarker(1), fieldEnd(1)};
  ASSERT_EQ(append(held, 1, kAppendNewPage), 1);
  ASSERT_EQ(doc_.GetRectCount(), 19990);

  // Three fields of ten characters: only the first names rectangles that
  // fit in the 12 left (its placeholder included).
  ASSERT_EQ(append(fieldsPage(3, 10), 1, kAppendToPage), 1);
  // The rectangles fill up to the limit, although the cells of the second and third field are left
  // out.
  EXPECT_EQ(doc_.GetRectCount(), kMaxPageRects);
  // Three cells held, the first new field with ten characters and two markers, and the terminator.
  // Its rectangles 1 to 10 become 19991 to 20000. The second field begins at 11, which would still
  // fit, but its other characters would not, so the whole field goes.
  EXPECT_EQ(doc_.GetCellCount(), 3 + 12 + 1);
  ASSERT_EQ(ui_.messages().size(), 1u);
  int largest = 0;
  for (const TextCell& cell : docCells()) {
    // Western text has negative numbers, so the size is compared without the sign. Markers are
    // left out because they don't name a rectangle in this way.
    if (!isMarkerKind(textCellKind(cell))) largest = std::max(largest, std::abs(int(cellRectIndex(cell))));
  }
  EXPECT_LT(largest, doc_.GetRectCount());
  EXPECT_EQ(checkTextPage(docCells(), doc_.GetRectCount()).fault, TextPageFault::None);
}

TEST_F(TextDocumentTest, AppendingKeepsStoredPictureAreasAndConfidences) {
  const std::vector<PictureAreaRecord> firstAreas{{0, 1, 1, 50, 50}};
  const std::vector<PictureAreaRecord> newAreas{{1, 60, 60, -90, 90}};
  const std::vector<std::uint16_t> firstValues{9, 8, 7};
  // One value for each rectangle, the placeholder included: two characters need three values.
  ASSERT_EQ(append(fieldsPage(1, 2), 1, kAppendNewPage, firstAreas, &firstValues), 1);
  ASSERT_EQ(append(fieldsPage(1, 1), 1, kAppendToPage, newAreas), 1);

  std::vector<PictureAreaRecord> areas;
  EXPECT_EQ(textPage_.ReadPictureAreaBlock(areas, 0), 2);
  // The stored area comes first and the new one after it, with its negative coordinate kept.
  EXPECT_EQ(areas, (std::vector<PictureAreaRecord>{firstAreas[0], newAreas[0]}));
  std::vector<std::uint16_t> values;
  ASSERT_EQ(textPage_.ReadRectList(1, &values), 5);
  // The second append brings no confidences, so its two rectangles, placeholder and character, are
  // filled with kNoConfidence and the list stays as long as the rectangles.
  EXPECT_EQ(values, (std::vector<std::uint16_t>{9, 8, 7, kNoConfidence, kNoConfidence}));
}

// Correction needs three things together: its switch on, reject output off and the Japanese
// engine. Each of the last three cases breaks just one of them.
TEST_F(TextDocumentTest, TheCorrectorRunsOnlyWithItsSwitchesAndTheJapaneseEngine) {
  struct Case {
    int correction;
    int rejectOut;
    int engineKind;
    bool runs;
  } const cases[] = {
      {1, 0, kEngineKindJapanese, true},
      {0, 0, kEngineKindJapanese, false},
      {1, 1, kEngineKindJapanese, false},
      {1, 0, kEngineKindMultiLanguage, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.correction << c.rejectOut << c.engineKind);
    settings_.autoSteps.items[13] = c.correction;
    settings_.autoSteps.items[12] = 1;
    settings_.intOf("Settings", "RejectOut") = c.rejectOut;
    host_.engineKind = c.engineKind;
    corrector_.calls.clear();
    Page page = fieldsPage(1, 2);
    // A confidence unlike the usual 10, to show what becomes of it: with reject output on the word
    // 0x85 is kept, otherwise it is replaced by 10, whether or not the corrector runs.
    writeLe16(page.cells[1].bytes + kCellConfidenceOffset, 0x85);
    ASSERT_EQ(append(page, 1, 1), 1);
    EXPECT_EQ(!corrector_.calls.empty(), c.runs);
    // With mode 1 the page starts afresh, so cell 0 belongs to this case and not to the one
    // before. It holds the corrector's 0x889F or the original character.
    EXPECT_EQ(cellCode(doc_.CellBuffer()[0]), c.runs ? 0x889F : 0x8E9A);
    EXPECT_EQ(readTextCell(doc_.CellBuffer()[1]).confidence, c.rejectOut ? 0x85 : 10);
  }
  // Only the first case opened the corrector, so these are the values it left behind.
  EXPECT_TRUE(corrector_.dictionary.ends_with("/THREAD.DIC")) << corrector_.dictionary;
  EXPECT_TRUE(corrector_.ngram.ends_with("/Kanji_ngram")) << corrector_.ngram;
  EXPECT_EQ(corrector_.resolution, 300);
  EXPECT_EQ(corrector_.accuracy, 1);
}

// With half-width output the corrector reads Latin letters in full width;
// what it leaves comes back as recognition wrote it, its choices as
// recognition would have written them.
TEST_F(TextDocumentTest, TheCorrectorReadsHalfWidthLettersInFullWidth) {
  settings_.autoSteps.items[13] = 1;
  host_.engineKind = kEngineKindJapanese;
  // Declared outside the loop because the request holds just a pointer to it.
  const HalfWidthOutput on{true, {}};
  struct Case {
    const HalfWidthOutput* halfWidth;
    std::uint16_t choice;  // the corrector's for 'U', 0 none
    std::uint16_t seenU, seenX, u, x;
  } const cases[] = {
      {&on, 0, 0x8274 /* Ｕ */, 0x8298 /* ｘ */, 'U', 'x'},
      {&on, 0x8295 /* ｕ */, 0x8274, 0x8298, 'u', 'x'},
      {nullptr, 0, 'U', 'x', 'U', 'x'},
  };
  for (const Case& c : cases) {
    Page page;
    page.rects = {Rect{}, Rect{0, 0, 9, 9}, Rect{10, 0, 19, 9}, Rect{20, 0, 29, 9}};
    page.cells += charCell(0x8E9A, 1);
    page.cells += charCell('U', 2);
    page.cells += charCell('x', 3);
    page.cells += runMarker(1);
    page.cells += fieldEnd(1);
    // Changes cell 1, the 'U'. Cell 0 is overwritten by the corrector in every case, so the checks
    // below start at cell 1.
    corrector_.secondBecomes = c.choice;
    RecognizedPageText in;
    in.cells = page.cells;
    in.rects = page.rects;
    in.pageId = 1;
    in.image = {2480, 3508, 300};
    in.mode = 1;
    in.halfWidth = c.halfWidth;
    ASSERT_EQ(doc_.AppendRecognizedText(in), 1);
    // Stops the test before the indexing below if the corrector was not run or got too few cells.
    ASSERT_GE(corrector_.seen.size(), 3U);
    EXPECT_EQ(corrector_.seen[1], c.seenU);
    EXPECT_EQ(corrector_.seen[2], c.seenX);
    EXPECT_EQ(cellCode(doc_.CellBuffer()[1]), c.u);
    EXPECT_EQ(cellCode(doc_.CellBuffer()[2]), c.x);
  }
}

TEST_F(TextDocumentTest, TheChineseEngineLeavesRubyUnlinked) {
  Page page;
  page.rects = {Rect{}, Rect{100, 0, 110, 10}, Rect{100, 30, 129, 60}};
  page.cells = {charCell(0x82A9, 1), rubyRunMarker(1), charCell(0x8ABF, 2), runMarker(1), fieldEnd(1)};
  host_.engineKind = kEngineKindChinese;
  ASSERT_EQ(append(page, 1, kAppendNewPage), 1);
  // The kana keeps 0 as its field number. The Japanese engine, given the same page again, links it
  // to the kanji below and the number becomes 1.
  EXPECT_EQ(cellFieldNumber(doc_.CellBuffer()[0]), 0);
  host_.engineKind = kEngineKindJapanese;
  ASSERT_EQ(append(page, 1, 1), 1);
  EXPECT_EQ(cellFieldNumber(doc_.CellBuffer()[0]), 1);
}

// The result 1 means that the caller may go on and 0 that it must stop. Cancel at either the
// question or the save dialog gives 0 and keeps the document modified. With messages off nobody is
// asked: the document is not saved, yet the flag is cleared and the answer is 1.
TEST_F(TextDocumentTest, SaveModifiedAsksAndActsOnTheAnswer) {
  EXPECT_EQ(doc_.SaveModified(), 1) << "not modified: nothing asked";
  EXPECT_TRUE(ui_.messages().empty());
  struct Case {
    std::optional<ui::MessageResult> answer;  // nullopt: messages off
    int saveResult;
    int result;
    bool stillModified;
    int saves;
  } const cases[] = {
      {ui::MessageResult::Cancel, 1, 0, true, 0},
      {ui::MessageResult::No, 1, 1, false, 0},
      {ui::MessageResult::Yes, 1, 1, false, 1},
      {ui::MessageResult::Yes, 0, 0, true, 1},
      {std::nullopt, 1, 1, false, 0},
  };
  for (const Case& c : cases) {
    // Set again for each case, since most of them clear it.
    doc_.SetModifiedFlag();
    saveHost_.saves = 0;
    saveHost_.saveResult = c.saveResult;
    setMessagesEnabled(c.answer.has_value());
    ui_.setAnswer(c.answer);
    EXPECT_EQ(doc_.SaveModified(), c.result);
    EXPECT_EQ(doc_.IsModified(), c.stillModified);
    EXPECT_EQ(saveHost_.saves, c.saves);
  }
  // Five cases but four questions, as the last one runs with messages off.
  ASSERT_EQ(ui_.messages().size(), 4u);
  EXPECT_EQ(utf8(ui_.messages()[0].text), "認識結果を保存しますか？");
  EXPECT_EQ(ui_.messages()[0].buttons, ui::MessageButtons::YesNoCancel);
}

// Two kinds of failure are kept apart: -1 for a page that does not exist, and 0 for a page that
// does but cannot be read, because its text file is gone or no view is attached. The handle stays
// null in both.
TEST_F(TextDocumentTest, ReadsOfPagesThatAreNotThere) {
  UniqueGHandle cells;
  EXPECT_EQ(doc_.ReadPageCells(cells, 0), -1) << "no current page";
  ASSERT_EQ(append(fieldsPage(1, 2), 1, kAppendNewPage), 1);
  EXPECT_EQ(doc_.ReadPageCells(cells, 2), -1);
  // Page 1 exists by now, so the high bit must not be dropped and the number taken for page 1.
  EXPECT_EQ(doc_.ReadPageCells(cells, 0x8001), -1);
  EXPECT_EQ(cells, nullptr);
  fs::remove(work_ / "TEXT" / "TEXT.0001");
  EXPECT_EQ(doc_.ReadPageCells(cells, 1), 0);
  EXPECT_EQ(cells, nullptr);

  // Without a view the document neither reads, appends nor restores.
  doc_.AddView(nullptr);
  EXPECT_EQ(doc_.ReadPageCells(cells, 1), 0);
  EXPECT_EQ(append(fieldsPage(1, 2), 2, kAppendNewPage), 0);
  EXPECT_EQ(doc_.RestorePageText(1, 1), nullptr);
}

TEST_F(TextDocumentTest, PagesReadBackWithRectanglesAndRestore) {
  ASSERT_EQ(append(fieldsPage(1, 2), 1, kAppendNewPage), 1);
  // Page 2 is written with the view's fonts of the time.
  view_.PageHeader().fonts[0].weight = 700;
  view_.PageHeader().pointSize = 12;
  ASSERT_EQ(append(fieldsPage(2, 3), 2, kAppendNewPage), 1);
  UniqueGHandle cells, rects;
  std::vector<std::uint16_t> confidences;
  // Two characters, two markers and the end-of-text cell.
  ASSERT_EQ(doc_.ReadPageCellsAndRects(cells, rects, &confidences, 1), 5);
  // The block has its full fixed size however few rectangles the page uses, so the number in use,
  // 3 here, has to be counted from the contents.
  EXPECT_EQ(ghSize(rects.get()), kPageRectBlockBytes);
  EXPECT_EQ(COcrTxDoc::CountUsedRects(rects.get()), 3);

  // Changed after page 2 was written, so the 700 and 12 expected below can only come from the
  // page's own file and not from what the view still holds.
  view_.PageHeader().fonts[0].weight = 400;
  view_.PageHeader().pointSize = 9;
  ASSERT_EQ(doc_.OnNewDocument(), 1);
  // An empty document still has its end-of-text cell.
  EXPECT_EQ(doc_.GetCellCount(), 1);
  EXPECT_EQ(view_.PageHeader().cellCount, 1);

  // The last page comes back into the view and the buffers.
  ASSERT_EQ(doc_.RestorePageText(2, -1), &view_);
  EXPECT_EQ(doc_.GetTitle(), "TEXT");
  EXPECT_EQ(textPage_.GetCurrentPage(), 2);
  EXPECT_EQ(doc_.GetCellCount(), 11);
  EXPECT_EQ(doc_.GetRectCount(), 7);
  EXPECT_EQ(view_.PageHeader().pageId, 2);
  EXPECT_EQ(view_.displayFonts.fonts[0].weight, 700);
  EXPECT_EQ(view_.displayFonts.pointSize, 12);
  EXPECT_EQ(COcrTxDoc::CountUsedRects(doc_.GetRectBufferPtr()->get()), 7);
}

TEST_F(TextDocumentTest, LifecycleCallsReachTheHostAndTheView) {
  // Opening a document by path is refused with 0 whatever the path; pages come in by appending or
  // restoring.
  EXPECT_EQ(doc_.OnOpenDocument("/tmp/anything"), 0);
  doc_.OnCloseDocument();
  EXPECT_EQ(host_.linkedDisplaysEnded, 1);
  // A leftover page id, to see that a new document resets the view's header.
  view_.PageHeader().pageId = 9;
  ASSERT_EQ(doc_.OnNewDocument(), 1);
  EXPECT_EQ(view_.PageHeader().pageId, 0);
  EXPECT_EQ(textCellKind(doc_.CellBuffer()[0]), TextCellKind::EndOfText);
}

TEST_F(TextDocumentTest, SaveOptionsComeFromAndGoBackToTheSettings) {
  settings_.textKind = TextKind{94, 2, 1, 1, 0};
  settings_.intOf("Settings", "RTFlayoutForm") = 2;
  settings_.intOf("Settings", "Str2NumOnExcel") = 1;
  settings_.textOf("Settings", "EPUBTitle") = "title";
  doc_.LoadSaveOptions();
  // A reference into the document, so the changes made below are what StoreSaveOptions writes
  // back.
  TextSaveOptions& options = doc_.SaveOptions();
  EXPECT_EQ(options.outputKind, 94);
  EXPECT_EQ(options.pictureOutput, 2);
  EXPECT_EQ(options.ruledLineOutput, 1);
  EXPECT_EQ(options.spreadSplit, 1);
  EXPECT_EQ(options.layoutForm, 2);
  EXPECT_EQ(options.numbersFromStrings, 1);
  EXPECT_EQ(options.epubTitle, "title");

  options.outputKind = 6;
  options.spreadSplit = 2;
  options.tablesOnly = 1;
  doc_.StoreSaveOptions();
  // The kind and the spread split have changed, while the picture and ruled line values and the
  // last element come back as they were.
  EXPECT_EQ(settings_.textKind, (TextKind{6, 2, 1, 2, 0}));
  EXPECT_EQ(settings_.intOf("Settings", "TableOnlyOnExcel"), 1);
}

// Element 0 is counted without looking at its bottom. After it the count ends at the first bottom
// that is zero or negative, or at the end of the block: bottoms 0, 5, -1, 5 give 2, and the
// rectangle after the gap is not reached. A null handle gives 0.
TEST(CountUsedRects, CountsUpToTheFirstRectangleWithoutABottom) {
  EXPECT_EQ(COcrTxDoc::CountUsedRects(nullptr), 0);
  struct Case {
    std::vector<int> bottoms;  // element 0, the placeholder, first
    int used;
  } const cases[] = {{{0, 0, 5}, 1}, {{0, 5, 5, 5, 5, 0}, 5}, {{0, 5, -1, 5}, 2}, {{0, 5, 5}, 3}};
  for (const Case& c : cases) {
    UniqueGHandle block(ghAlloc(c.bottoms.size() * sizeof(Rect)));
    {
      // In a scope of its own, so the block is unlocked again before it is counted.
      GLockGuard lock(block.get());
      for (std::size_t i = 0; i < c.bottoms.size(); ++i) lock.as<Rect>()[i].y2 = c.bottoms[i];
    }
    EXPECT_EQ(COcrTxDoc::CountUsedRects(block.get()), c.used);
  }
}

// The areas span x from 0 to 300, so the middle third is 100 to 200. Columns ending at 120 and
// starting at 180 leave a free strip whose middle is 150. A strip from 40 to 80 lies outside that
// third and gives 0, as does a block over the full width. A picture filling the strip does not
// count as text, so the result is still 150.
TEST(FindGutterColumn, TheMiddleStripOfATwoColumnPage) {
  char pattern[] = "/tmp/gutter-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const fs::path folder = pattern;
  const std::string path = (folder / "page.flt").string();
  auto area = [](std::int16_t kind, Rect r) {
    LayoutAreaRecord a;
    a.kind = kind;
    a.rect = r;
    return a;
  };
  struct Case {
    const char* name;
    std::vector<LayoutAreaRecord> areas;
    int gutter;
  } const cases[] = {
      {"one block across the page", {area(100, Rect{0, 0, 300, 400})}, 0},
      {"two columns", {area(100, Rect{0, 0, 120, 400}), area(100, Rect{180, 0, 300, 400})}, 150},
      {"the strip outside the middle third", {area(100, Rect{0, 0, 40, 400}), area(100, Rect{80, 0, 300, 400})}, 0},
      {"a picture is no text", {area(100, Rect{0, 0, 120, 400}), area(2, Rect{120, 0, 180, 400}),
                                area(100, Rect{180, 0, 300, 400})},
       150},
  };
  for (const Case& c : cases) {
    PageLayout layout;
    layout.areas = c.areas;
    // Each case overwrites the same file, so a failed write must end the test; otherwise the
    // layout of the case before would be measured.
    ASSERT_EQ(writePageLayoutFile(path, layout), kLayoutOk);
    EXPECT_EQ(FindGutterColumn(path), c.gutter) << c.name;
  }
  // A missing file gives the same 0 as a page without a gutter, so callers cannot tell the two
  // apart.
  EXPECT_EQ(FindGutterColumn((folder / "missing.flt").string()), 0);
  fs::remove_all(folder);
}

}  // namespace
}  // namespace quvel::app
