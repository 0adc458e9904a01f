// The field file: its byte layout, SaveFldToFile and LoadFldFromFile with
// the page images, and a reader that refuses truncated and lying files.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/frame/dorvane.h"
#include "engine/frame/field_file.h"
#include "engine/frame/field_file_store.h"
#include "engine/frame/layout_history.h"
#include "engine/frame/tests/layout_test_util.h"
#include "records/recg_list.h"
#include "records/text_line_list.h"
#include "platform/alloc/alloc.h"
#include "platform/base/byte_order.h"

namespace fs = std::filesystem;
using namespace dorvane;
using dorvane::test::addArea;
using dorvane::test::AreaList;
using dorvane::test::LayoutTest;
using dorvane::test::listX1;

namespace {

// Reads the whole file without text translation; a file that can't be opened gives an empty vector
// rather than an error.
std::vector<std::uint8_t> fileBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Replaces whatever the file held. The stream is a temporary, so it is flushed and closed at the
// end of the statement, and the caller can read the file at once.
void writeBytes(const fs::path& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

// Returns a reference to the list head itself, so tests can append through its address and also
// compare it with null once a layout is cleared.
Fld*& results() { return pageState().curLayout.list[kLayoutFields]; }

// A table field with a text line of two plus one boxes, a child and a cell.
Fld* addRichField(Fld** list, int x) {
  // The coordinates derive from x, so fields made with different x can be told apart by listX1.
  // RecordSizesAndOrder counts the bytes of exactly this tree: adding a box, line, child or cell
  // here means changing its sums too.
  Fld* field = addArea(list, x, 1, x + 50, 40);
  field->attr.kind = kFldKindTable;
  field->attr.language = 3;
  field->fieldNo = 7;
  Recg* box = createRecg(&field->recg);
  box->x1 = 3;
  box->codes[0] = 0x82A0;
  box->candidateCount = 1;
  TextLine* line = createTextLine(&field->lines);
  line->x2 = 44;
  line->lineRole = 2;
  line->stdPitch = 12;
  // Two boxes go on the line's recg list and one on its chosen list; in the file they make three
  // box records after the line.
  createRecg(&line->recg)->x1 = 5;
  createRecg(&line->recg)->x1 = 6;
  createRecg(&line->chosen)->distances[0] = 300;
  addArea(&field->children, x + 1, 2, x + 3, 4);
  Fld* cell = addArea(&field->cells, x + 5, 5, x + 9, 9);
  cell->attr.kind = kFldKindCellText;
  addArea(&cell->children, x + 6, 6, x + 7, 7);
  return field;
}

// Gives each test its own folder with a subfolder W and the path of a field file in it. The Image
// folder is not made here: tests that don't create it rely on SaveFldToFile to do so.
class FieldFileTest : public LayoutTest {
 protected:
  FieldFileTest() {
    // The process id and test name keep test processes running side by side out of each other's
    // files; remove_all then clears what an earlier run with the same id may have left.
    folder_ = fs::temp_directory_path() / ("fieldfile-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(folder_);
    fs::create_directories(folder_ / "W");
    path_ = (folder_ / "W" / "page1.fld").string();
  }
  ~FieldFileTest() override { fs::remove_all(folder_); }

  // A page with every image but the colour one, ruled pixels, a layout and
  // two snapshots.
  void makeFullPage() {
    // layoutImage[0] is written without being made here, so the base fixture must have set it up.
    // The ASSERTs return from this helper alone; the calling test goes on after a failure.
    PageState& state = pageState();
    makePage(state.gimg0[0], 160, 80, 8);
    makePage(state.rcgImage[0], 160, 80, 1);
    makePage(state.closedImage[0], 160, 80, 1);
    state.layoutImage[0].pixels[21] = 0x5A;
    // Set on rcgImage, yet the round trip test expects 240 on layoutImage as well after a load.
    state.rcgImage[0].workResolution = 240;
    state.gimg0[0].pixels[5] = 77;
    addRichField(&results(), 10);
    addArea(&state.curLayout.list[kLayoutHSeparators], 0, 50, 150, 51);
    // Snapshots are taken between the additions: the first holds the field at x 10, the second
    // those at 10 and 100. Success is 0 here, whereas SaveHistory returns 1.
    ASSERT_EQ(saveHistorySnapshot(0), 0);
    addRichField(&results(), 100);
    ASSERT_EQ(saveHistorySnapshot(0), 0);
    Fld* area = addArea(&areas_.list, 0, 0, 159, 79, kAreaCodeAuto);
    addArea(&area->children, 2, 2, 8, 8);
  }

  fs::path folder_;
  std::string path_;
  AreaList areas_;
};

// Works on encodeFieldFile and decodeFieldFile directly, with no page state or disk, and pins the
// layout byte by byte so that a changed record size or order shows up.
TEST(FieldFileFormat, RecordSizesAndOrder) {
  Fld* areas = nullptr;
  Fld* area = addArea(&areas, 1, 2, 3, 4);
  addArea(&area->children, 5, 6, 7, 8);
  LayoutFlds layout{};
  addRichField(&layout.list[kLayoutFields], 10);
  LayoutFlds history[kHistorySlots]{};
  FieldFileSource source;
  source.name = "ab";
  source.number = 9;
  source.areas = areas;
  source.layout = &layout;
  source.history = history;
  source.historyCount = 1;
  std::vector<std::uint8_t> bytes;
  ASSERT_EQ(encodeFieldFile(source, bytes), 1);
  // Header: 2 + 2 + 2 + 2 + (158 + 2 + 158).
  const std::size_t header = 2 + 2 + 2 + 2 + 158 + 2 + 158;
  // The field: record, one box, a line with three boxes, children (a list
  // of one field) and cells (a list of one field that has one child).
  const std::size_t child = 150;
  // A nested list has a 4-byte count of its own, written when the record says it has members. The
  // cell's child has none, so it ends after its 150 bytes: 150 + 4 + 150 = 304.
  const std::size_t cell = 150 + 4 + 150;
  // Boxes and lines follow without a list count, as the record already holds their numbers: 150 +
  // 74 + 42 + 222 + 154 + 304 + 4 = 950.
  const std::size_t field = 150 + 74 + 42 + 3 * 74 + (4 + child) + (4 + cell);
  // Unlike nested lists, the layout's own lists write a count even when empty: 4 + 950 for the
  // fields, then four empty lists of 4 bytes, 970 in all.
  const std::size_t layoutBytes = 4 + field + 4 * 4;
  // All slots are written whatever historyCount says, so an empty history still takes five 4-byte
  // counts per slot after its two 16-bit values.
  const std::size_t historyBytes = 2 + 2 + kHistorySlots * 5 * 4;
  EXPECT_EQ(bytes.size(), header + layoutBytes + historyBytes);
  EXPECT_EQ(quvel::readLe16(bytes.data()), 2);
  EXPECT_EQ(std::string(bytes.begin() + 2, bytes.begin() + 4), "ab");
  EXPECT_EQ(quvel::readLe16(&bytes[4]), 9);
  EXPECT_EQ(quvel::readLe16(&bytes[6]), 1);
  // The field record: x1 first, then the counts of lines, cells, boxes, children.
  const std::uint8_t* record = &bytes[header + 4];
  EXPECT_EQ(quvel::readLe32(record), 10u);
  EXPECT_EQ(quvel::readLe32(record + 16), 7u);    // number
  EXPECT_EQ(record[76 + 18], kFldKindTable);      // attribute block
  EXPECT_EQ(quvel::readLe32(record + 134), 1u);   // lines
  EXPECT_EQ(quvel::readLe32(record + 138), 1u);   // cells
  EXPECT_EQ(quvel::readLe32(record + 142), 1u);   // boxes
  EXPECT_EQ(quvel::readLe32(record + 146), 1u);   // children
  // The boxes come before the lines, so the first one starts right behind the 150-byte record.
  EXPECT_EQ(quvel::readLe16(record + 150 + 16), 0x82A0);  // the box's first code

  FieldFileContents read;
  ASSERT_EQ(decodeFieldFile(bytes, true, nullptr, read), 1);
  EXPECT_EQ(read.name, "ab");
  EXPECT_EQ(read.number, 9);
  EXPECT_EQ(read.historyCount, 1);
  // Encoding what was decoded must give the same bytes. This covers the values that the checks
  // above don't look at one by one.
  std::vector<std::uint8_t> again;
  source.areas = read.areas;
  source.layout = &read.layout;
  source.history = read.history;
  ASSERT_EQ(encodeFieldFile(source, again), 1);
  EXPECT_EQ(again, bytes);
  freeFldList(&areas);
  freeLayoutFlds(&layout);
}

TEST_F(FieldFileTest, SaveWritesTheImagesThatHavePixels) {
  makeFullPage();
  fs::create_directories(folder_ / "W" / "Image");
  // The page has no colour image, so the save has to delete this file; otherwise a later load
  // would take it for the page's colour picture.
  writeBytes(folder_ / "W" / "Image" / "page1.cpc", {1, 2, 3});  // stale
  ASSERT_EQ(SaveFldToFile(path_.c_str(), areas_.list, "page", 3), 1);
  const fs::path w = folder_ / "W";
  EXPECT_TRUE(fs::exists(w / "page1.fld"));
  EXPECT_TRUE(fs::exists(w / "page1.fld.rcg"));
  EXPECT_TRUE(fs::exists(w / "Image" / "page1.bpc"));
  EXPECT_TRUE(fs::exists(w / "Image" / "page1.gpc"));
  EXPECT_TRUE(fs::exists(w / "Image" / "page1.mpc"));
  EXPECT_FALSE(fs::exists(w / "Image" / "page1.cpc"));
  EXPECT_EQ(fieldImagePath(path_, kFieldImageClosed), w / "Image" / "page1.mpc");

  // An image that has lost its pixels since the last save must lose its file too.
  ClearCPictInfo(&pageState().closedImage[0]);
  ASSERT_EQ(SaveFldToFile(path_.c_str(), areas_.list, "page", 3), 1);
  EXPECT_FALSE(fs::exists(w / "Image" / "page1.mpc"));
  // Nothing but the files of the page is left in the folders.
  EXPECT_EQ(std::distance(fs::directory_iterator(w), fs::directory_iterator()), 3);
}

TEST_F(FieldFileTest, SaveLoadSaveGivesTheSameFileImagesAndResolution) {
  makeFullPage();
  ASSERT_EQ(SaveFldToFile(path_.c_str(), areas_.list, "page", 3), 1);
  const std::vector<std::uint8_t> first = fileBytes(path_);
  std::vector<std::uint8_t> layoutPixels(pageState().layoutImage[0].pixels,
                                         pageState().layoutImage[0].pixels + 20 * 80);
  // Dropping the whole page state makes sure that what is found after the load came from the
  // files. charKindData is a pointer and has to be set again, because the load puts it into the
  // attributes of the fields it reads.
  releasePageState();
  loadPageState();
  pageState().charKindData = builtinCharKindData();

  AreaList loaded;
  char name[256];
  // Filled with a non-zero byte so that a name copied without its terminator would fail the
  // comparison.
  std::memset(name, 'x', sizeof name);
  std::int16_t number = 0, missing = 0;
  ASSERT_EQ(LoadFldFromFile(path_.c_str(), &loaded.list, 1, name, &number, &missing), 1);
  EXPECT_STREQ(name, "page");
  EXPECT_EQ(number, 3);
  EXPECT_EQ(missing, 8);  // no colour page
  EXPECT_EQ(listX1(results()), (std::vector<std::int32_t>{10, 100}));
  EXPECT_EQ(results()->next->attr.charKindData, builtinCharKindData());
  EXPECT_EQ(pageState().historyCount, 2);
  ASSERT_EQ(numberOfFlds(loaded.list), 1);
  EXPECT_EQ(numberOfFlds(loaded.list->next->children), 1);
  const CPICT_INFO& page = pageState().layoutImage[0];
  ASSERT_NE(page.pixels, nullptr);
  // 160 pixels at one bit make 20 bytes per row, times 80 rows.
  EXPECT_EQ(std::vector<std::uint8_t>(page.pixels, page.pixels + 20 * 80), layoutPixels);
  EXPECT_EQ(page.workResolution, 240);
  EXPECT_EQ(pageState().rcgImage[0].workResolution, 240);
  EXPECT_EQ(pageState().gimg0[0].pixels[5], 77);
  EXPECT_EQ(pageState().closedImage[0].bitsPerPixel, 1);

  ASSERT_EQ(SaveFldToFile(path_.c_str(), loaded.list, name, number), 1);
  EXPECT_EQ(fileBytes(path_), first);
}

TEST_F(FieldFileTest, LoadWithoutLayoutAppendsAreasOnly) {
  makeFullPage();
  ASSERT_EQ(SaveFldToFile(path_.c_str(), areas_.list, "", 3), 1);
  const std::vector<std::uint8_t> bytes = fileBytes(path_);
  EXPECT_EQ(quvel::readLe16(bytes.data()), 0);  // an empty name has length 0
  // Replaces the saved layout and history with a marker field at x 555, so a load that touched
  // either would be noticed.
  freeLayoutFlds(&pageState().curLayout);
  addArea(&results(), 555, 0, 556, 1);
  ClearAllHistory();
  ASSERT_EQ(SaveHistory(), 1);

  AreaList callers;
  addArea(&callers.list, 77, 0, 78, 1);
  char name[256] = "zz";
  std::int16_t number = 0;
  ASSERT_EQ(LoadFldFromFile(path_.c_str(), &callers.list, 0, name, &number, nullptr), 1);
  // The caller's area at 77 stays in front and the file's area at 0 is appended after it.
  EXPECT_EQ(listX1(callers.list), (std::vector<std::int32_t>{77, 0}));
  EXPECT_STREQ(name, "");
  EXPECT_EQ(listX1(results()), std::vector<std::int32_t>{555});
  EXPECT_EQ(pageState().historyCount, 1);
  EXPECT_EQ(listX1(pageState().layoutHistory[0].list[kLayoutFields]), std::vector<std::int32_t>{555});
}

TEST_F(FieldFileTest, UnwritableFieldFileFailsTheSave) {
  makeFullPage();
  fs::create_directories(path_);  // a folder where the file should go
  EXPECT_EQ(SaveFldToFile(path_.c_str(), areas_.list, "page", 3), 0);
  // With its terminator this name would need 257 bytes, more than the 256-byte buffers the tests
  // load names into. The path is a writable one, so the length is what fails the save.
  const std::string longName(256, 'n');
  EXPECT_EQ(SaveFldToFile((folder_ / "W" / "other.fld").string().c_str(), areas_.list, longName.c_str(), 3), 0);
}

TEST_F(FieldFileTest, MissingFieldFileFailsTheLoadYetLoadsTheImages) {
  makeFullPage();
  ASSERT_EQ(SaveFldToFile(path_.c_str(), areas_.list, "page", 3), 1);
  fs::remove(path_);
  releasePageState();
  loadPageState();
  // This field and its snapshot are there to be cleared: a load with layout empties both even when
  // it fails.
  addArea(&results(), 5, 5, 6, 6);
  ASSERT_EQ(SaveHistory(), 1);
  AreaList loaded;
  std::int16_t number = 0, missing = 0;
  EXPECT_EQ(LoadFldFromFile(path_.c_str(), &loaded.list, 1, nullptr, &number, &missing), 0);
  EXPECT_EQ(number, -1);
  EXPECT_EQ(missing, 8);
  EXPECT_EQ(pageState().historyCount, 0);
  EXPECT_EQ(results(), nullptr);
  EXPECT_NE(pageState().layoutImage[0].pixels, nullptr);
}

TEST_F(FieldFileTest, LoadOutOfMemoryLeavesNoHalfLayout) {
  makeFullPage();
  ASSERT_EQ(SaveFldToFile(path_.c_str(), areas_.list, "page", 3), 1);
  int failures = 0;
  // Fails a different allocation on each pass. The page state carries over between passes, so a
  // failing load must also clear the layout left by an earlier successful one.
  for (unsigned long nth = 1; nth <= 60; ++nth) {
    AreaList loaded;
    int result;
    {
      // The inner scope ends the forced failure before the checks and the next pass run.
      quvel::alloc::FailNthAllocation fail(nth);
      result = LoadFldFromFile(path_.c_str(), &loaded.list, 1, nullptr, nullptr, nullptr);
    }
    if (result == 1) continue;
    ++failures;
    EXPECT_EQ(loaded.list, nullptr) << nth;
    EXPECT_EQ(results(), nullptr) << nth;
    EXPECT_EQ(pageState().historyCount, 0) << nth;
  }
  // Guards against a loop that passes because hardly any load failed, which would leave the checks
  // above unused.
  EXPECT_GT(failures, 20);
}

TEST_F(FieldFileTest, ImagesOfTheWrongDepthAreRefused) {
  makeFullPage();
  ASSERT_EQ(SaveFldToFile(path_.c_str(), areas_.list, "page", 3), 1);
  // A grey picture where the binary page belongs.
  fs::copy_file(folder_ / "W" / "Image" / "page1.gpc", folder_ / "W" / "Image" / "page1.bpc",
                fs::copy_options::overwrite_existing);
  std::int16_t missing = 0;
  AreaList loaded;
  // An unusable image doesn't fail the load; it is reported as a bit in missing, here 2 for the
  // binary page beside the 8 for the absent colour page.
  ASSERT_EQ(LoadFldFromFile(path_.c_str(), &loaded.list, 1, nullptr, nullptr, &missing), 1);
  EXPECT_EQ(missing, 2 | 8);
  EXPECT_EQ(pageState().layoutImage[0].pixels, nullptr);
}

TEST_F(FieldFileTest, TruncatedAndLyingFilesFailCleanly) {
  makeFullPage();
  ASSERT_EQ(SaveFldToFile(path_.c_str(), areas_.list, "page", 3), 1);
  const std::vector<std::uint8_t> good = fileBytes(path_);
  // Every shorter file is refused and leaves nothing behind.
  for (std::size_t size = 0; size < good.size(); size += 7) {
    FieldFileContents read;
    const std::vector<std::uint8_t> cut(good.begin(), good.begin() + size);
    // Steps of 7 divide neither the 150-byte field record nor the 74-byte box, so the cuts fall at
    // shifting places inside the records. LoadFldFromFile turns the decoder's -123 into 0.
    ASSERT_EQ(decodeFieldFile(cut, true, nullptr, read), -123) << size;
    EXPECT_EQ(read.areas, nullptr);
    EXPECT_EQ(read.layout.list[kLayoutFields], nullptr);
  }
  // Lying numbers: a name longer than the caller's buffer, negative and
  // huge counts, history out of range.
  struct Lie {
    std::size_t offset;
    std::vector<std::uint8_t> value;
  };
  // Length, name, number and area count take 10 bytes; the area is 158 plus a 2-byte child count,
  // and its child 158 without a count, hence the final - 2. That gives 10 + 318 = 328.
  const std::size_t layoutStart = 2 + 4 + 2 + 2 + 2 * (158 + 2) - 2;  // name "page", one area with one child
  const Lie lies[] = {
      {0, {0x00, 0x01}},                          // name of 256 bytes
      {8, {0xFF, 0x7F}},                          // 32767 areas
      {8, {0xFF, 0xFF}},                          // -1 areas
      {layoutStart, {0xFF, 0xFF, 0xFF, 0x7F}},    // 2^31 - 1 fields
      {layoutStart + 4 + 134, {0, 0, 0, 0x40}},   // lines of the first field
      {layoutStart + 4 + 142, {0xFF, 0xFF, 0xFF, 0xFF}},  // -1 boxes
  };
  for (const Lie& lie : lies) {
    std::vector<std::uint8_t> bad = good;
    // Overwrites in place, so the file keeps its length and the altered number alone is at fault.
    std::copy(lie.value.begin(), lie.value.end(), bad.begin() + lie.offset);
    FieldFileContents read;
    EXPECT_EQ(decodeFieldFile(bad, true, nullptr, read), -123) << lie.offset;
    writeBytes(path_, bad);
    char name[256];
    AreaList loaded;
    EXPECT_EQ(LoadFldFromFile(path_.c_str(), &loaded.list, 1, name, nullptr, nullptr), 0) << lie.offset;
    EXPECT_EQ(loaded.list, nullptr);
    EXPECT_EQ(results(), nullptr);
  }
  // History values out of range.
  FieldFileContents layoutOnly;
  ASSERT_EQ(decodeFieldFile(good, true, nullptr, layoutOnly), 1);
  std::vector<std::uint8_t> layoutPart;
  FieldFileSource source;
  source.name = "page";
  source.areas = layoutOnly.areas;
  source.layout = &layoutOnly.layout;
  source.history = layoutOnly.history;
  // The encoder writes 11 as given and returns 1; the range check belongs to the decoder.
  source.historyCount = 11;
  ASSERT_EQ(encodeFieldFile(source, layoutPart), 1);
  FieldFileContents read;
  EXPECT_EQ(decodeFieldFile(layoutPart, true, nullptr, read), -123);
}

// A field file whose layout holds one field nested `levels` deep through
// children.
std::vector<std::uint8_t> nestedFieldFile(int levels) {
  std::vector<std::uint8_t> bytes = {0, 0, 0, 0, 0, 0};  // no name, number 0, no areas
  quvel::ByteWriter out(bytes);
  for (int level = 0; level < levels; ++level) {
    out.i32(1);                            // a list of one field
    // With the count below this fills one 150-byte field record, whose child count sits at offset
    // 146. Two levels give 1, zeros, 1, then 1, zeros, 0.
    out.zeros(146);
    out.i32(level + 1 < levels ? 1 : 0);   // its children
  }
  // Starts at 1 because the loop above has already written the first list.
  for (int list = 1; list < kLayoutLists; ++list) out.i32(0);
  out.zeros(4 + kHistorySlots * kLayoutLists * 4);
  return bytes;
}

TEST(FieldFileFormat, DeepNestingIsRefused) {
  FieldFileContents read;
  // The top field counts as depth 0, so kFieldFileMaxDepth + 1 levels still pass and one more is
  // refused. These files are otherwise well formed, which leaves depth as the reason.
  EXPECT_EQ(decodeFieldFile(nestedFieldFile(kFieldFileMaxDepth + 1), true, nullptr, read), 1);
  EXPECT_EQ(decodeFieldFile(nestedFieldFile(kFieldFileMaxDepth + 2), true, nullptr, read), -123);
  EXPECT_EQ(decodeFieldFile(nestedFieldFile(100000), true, nullptr, read), -123);
}

}  // namespace
