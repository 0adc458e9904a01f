// The page list: ids, the limit, deletion with results, order, iteration,
// id arrays and the page-list block.

#include "app/document/page_list.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <cstring>
#include <fstream>

#include "app/core/dib_blocks.h"
#include "app/core/page_image_files.h"
#include "app/core/page_selection.h"
#include "app/document/tests/page_list_fixture.h"
#include "platform/base/dib.h"

namespace quvel::app {
namespace {

namespace fs = std::filesystem;
using test::numberedRecords;
using test::pageListBlock;
using test::PageListTest;

// Drives a CDrawListDlg over a temporary work folder that the fixture makes and removes around
// each test. Pages added without an image are enough for ids, order and use counts, while
// smallPage supplies real bitmaps for the work-file checks and pageListBlock supplies long or
// faulty lists. Pages are named by id in calls such as DeletePage, by position from 0 in MovePage
// and records(), and by position from 1 in the ByOrder calls. The current page is shared state:
// adding a page makes it current, and later steps of a test build on that.
TEST_F(PageListTest, FreedIdsAreReusedAndNewPagesGoLast) {
  for (const char* name : {"a.png", "b.png", "c.png", "d.png"}) addPage(name);
  EXPECT_EQ(ids(), (std::vector<int>{1, 2, 3, 4}));
  ASSERT_EQ(list_.DeletePage(2), 1);
  EXPECT_EQ(list_.NewPageId(), 2);
  EXPECT_EQ(addPage("e.png"), 2);
  // A reused id does not bring back its old place: id 2 now stands behind 4.
  EXPECT_EQ(ids(), (std::vector<int>{1, 3, 4, 2}));
  EXPECT_EQ(list_.GetCurPageId(), 2);
  // Ids 1 to 4 are all taken again, so the next one is 5.
  EXPECT_EQ(addPage("f.png"), 5);

  // Index 3 is a position in the list; the record there has id 2.
  const PageRecord& e = list_.records()[3];
  EXPECT_EQ(e.imagePath, workFile("e.tif"));
  EXPECT_EQ(e.sourcePath, "/in/e.png");
  EXPECT_EQ(e.width, 100);
  EXPECT_EQ(e.height, 200);
  EXPECT_EQ(e.status, kPageNotProcessed);
}

TEST_F(PageListTest, TheListStopsAt10000Pages) {
  // One block brings in 9999 records, so a single AddPage reaches the limit. ReadPageList returns
  // the current id stated in the block; 0 means no current page here, and a refused block gives
  // -1.
  ASSERT_EQ(list_.ReadPageList(pageListBlock(numberedRecords(9999), 9999, 0)), 0);
  EXPECT_EQ(addPage("last.png"), 10000);
  EXPECT_EQ(addPage("more.png"), -1);
  EXPECT_EQ(list_.size(), 10000u);
  // The copying path obeys the same limit as AddPage and leaves size and current page alone.
  EXPECT_EQ(list_.AddPageCopy(list_.records()[0]), -1);
  EXPECT_EQ(list_.size(), 10000u);
  EXPECT_EQ(list_.GetCurPageId(), 10000);
}

TEST_F(PageListTest, ASourcePathTheRecordCannotHoldIsRefused) {
  // The path has 4 + 256 + 4 = 264 bytes, more than the 259 a path field holds before its closing
  // zero. The refusal is 0, unlike the -1 of a full list.
  EXPECT_EQ(list_.AddPage(nullptr, {1, 1}, 300, "/in/" + std::string(256, 'x') + ".png", 0, 2, 0), 0);
  EXPECT_EQ(list_.size(), 0u);
  EXPECT_EQ(list_.GetCurPageId(), 0);
}

// A bilevel page of `width` x 4 pixels as a packed bitmap block.
UniqueGHandle smallPage(int width) {
  BitmapInfoHeader header;
  header.width = width;
  // A negative height makes the rows of a DIB run from top to bottom.
  header.height = -4;
  header.bitCount = 1;
  header.xPelsPerMeter = header.yPelsPerMeter = dpiToPelsPerMeter(300);
  // Two palette entries of four bytes each: index 0 is white and index 1 black, so a set bit is
  // black.
  const std::uint8_t palette[8] = {0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0};
  // DIB rows are padded to a multiple of 4 bytes: width 16 takes 4 bytes a row, width 40 takes 8.
  const std::vector<std::uint8_t> rows(dibStride(static_cast<std::uint32_t>(width), 1) * 4, 0x5A);
  const std::vector<std::uint8_t> packed = packDib(header, palette, rows);
  UniqueGHandle dib(ghAlloc(packed.size()));
  // The temporary guard lives until the end of the statement, so the block stays locked during the
  // copy.
  std::memcpy(GLockGuard(dib.get()).data(), packed.data(), packed.size());
  return dib;
}

// Borrows the handle: the block is locked for this one call and the caller still has to free it.
int dibWidth(GHandle dib) { return GetDibWidth(GLockGuard(dib).data()); }

TEST_F(PageListTest, PageImagesAreSavedLoadedAndStoredThroughTheWorkFiles) {
  const UniqueGHandle image = smallPage(16);
  ASSERT_EQ(list_.AddPage(image.get(), {16, 4}, 300, "/in/Scan.png", 1, kPageSourceScanner, 90), 1);
  EXPECT_TRUE(fs::exists(workFile("Scan.tif")));
  EXPECT_TRUE(fs::exists(workFile("Scan.drw")));

  PageImageInfo info;
  ASSERT_EQ(list_.GetPageImageInfo(1, info, true, true), 1);
  // The call hands over a block of its own, which the caller must free; the handle wrapper does
  // that.
  const UniqueGHandle loaded(info.image);
  EXPECT_EQ(dibWidth(loaded.get()), 16);
  EXPECT_EQ(info.path, workFile("Scan.tif"));
  EXPECT_EQ(info.multiLevel, 1);
  EXPECT_EQ(info.sourceType, kPageSourceScanner);
  EXPECT_EQ(info.rotation, 90);

  // A larger image stored over the current page's work image.
  const UniqueGHandle wider = smallPage(40);
  PageImageInfo stored;
  stored.width = 40;
  stored.height = 4;
  EXPECT_EQ(list_.StoreCurPageImage(stored), 0) << "no image: only the size is taken";
  EXPECT_EQ(list_.records()[0].width, 40);
  // The handle is only lent; `wider` still frees the block at the end of the test.
  stored.image = wider.get();
  EXPECT_EQ(list_.StoreCurPageImage(stored), 1);
  // The page was added with a rotation of 90; storing a new image sets it back to 0.
  EXPECT_EQ(list_.records()[0].rotation, 0);
  PageImageInfo page;
  ASSERT_EQ(list_.LoadPage(1, page), 1);
  const UniqueGHandle reloaded(page.image);
  EXPECT_EQ(dibWidth(reloaded.get()), 40);
  // LoadPage reports the source path, whereas GetPageImageInfo above gave the path of the work
  // image.
  EXPECT_EQ(page.path, "/in/Scan.png");

  // An image file that went missing: not loaded, and not current unless recognised.
  ASSERT_EQ(list_.AddPage(nullptr, {1, 1}, 300, "/in/gone.png", 0, 2, 0), 2);
  // Adding page 2 made it current. Loading page 1 first makes that one current, so the failed load
  // of page 2 can be seen to change nothing.
  ASSERT_EQ(list_.LoadPage(1, page), 1);
  ghFree(page.image);
  EXPECT_EQ(list_.LoadPage(2, page), 0);
  EXPECT_EQ(list_.GetCurPageId(), 1);
  EXPECT_EQ(list_.GetPageImageInfo(2, page, false, true), 0);

  // A work image that cannot be written adds nothing.
  ASSERT_TRUE(SetFolderSlot(kSlotWorkFolder, (work_ / "missing").string()));
  EXPECT_EQ(list_.AddPage(image.get(), {16, 4}, 300, "/in/new.png", 0, 2, 0), 0);
  EXPECT_EQ(list_.size(), 2u);
  EXPECT_EQ(list_.GetCurPageId(), 1);
}

TEST_F(PageListTest, AStoredRecordIsCopiedUnderANewIdWithoutItsUses) {
  addPage("a.png");
  PageRecord stored = numberedRecords(1)[0];
  // Id 1 already belongs to a.png in this list, so the copy has to get id 2 instead of its stored
  // one.
  stored.id = 1;
  stored.useCount = 3;
  stored.mark = 1;
  stored.status = kPageProcessed;
  stored.layoutParamA = 5;
  EXPECT_EQ(list_.AddPageCopy(stored), 2);
  PageRecord copy;
  ASSERT_EQ(list_.GetPageRecord(2, copy), 1);
  // Use count and mark start again at 0, while paths, status and layout parameters are carried
  // over.
  EXPECT_EQ(copy.useCount, 0);
  EXPECT_EQ(copy.mark, 0);
  EXPECT_EQ(copy.imagePath, stored.imagePath);
  EXPECT_EQ(copy.sourcePath, stored.sourcePath);
  EXPECT_EQ(copy.status, kPageProcessed);
  EXPECT_EQ(copy.layoutParamA, 5);
  EXPECT_EQ(list_.GetCurPageId(), 2);
}

TEST_F(PageListTest, DeletingPagesRemovesTheirFilesAndKeepsTheRecordsResultsUse) {
  addPage("a.png");
  addPage("b.png");
  addPage("c.png");
  // One letter is enough as content, since deletion goes by the file names. Page c gets no files,
  // and deleting it still succeeds.
  for (const char* name : {"a.tif", "a.drw", "b.tif"}) std::ofstream(workFile(name)) << "x";
  fs::create_directories(work_ / "FLD" / "Image");
  for (const char* name : {"FLD/a.fld", "FLD/a.fld.rcg", "FLD/Image/a.bpc", "FLD/Image/a.mpc"}) {
    std::ofstream(workFile(name)) << "x";
  }
  ASSERT_EQ(list_.AddPageUse(1), 1);
  EXPECT_EQ(list_.GetPageMark(1), 1);
  // State 2 is a page with both an image and a result; the same page shows 3 below once its image
  // is gone.
  EXPECT_EQ(list_.GetPageUseState(1), 2);

  // The current page goes without a neighbour taking its place.
  EXPECT_EQ(list_.GetCurPageId(), 3);
  EXPECT_EQ(list_.DeletePage(3), 1);
  EXPECT_EQ(list_.GetCurPageId(), 0);

  // A page a result uses keeps its record without image.
  EXPECT_EQ(list_.DeletePage(1), 1);
  for (const char* name : {"a.tif", "a.drw", "FLD/a.fld", "FLD/a.fld.rcg", "FLD/Image/a.bpc", "FLD/Image/a.mpc"}) {
    EXPECT_FALSE(fs::exists(workFile(name))) << name;
  }
  EXPECT_EQ(ids(), (std::vector<int>{1, 2}));
  // A dpi of 0 is how a record says that it has no image; other tests add such pages directly with
  // dpi 0.
  EXPECT_EQ(list_.records()[0].dpi, 0);
  EXPECT_EQ(list_.HasPageImage(1), 0);
  EXPECT_EQ(list_.GetPageResultState(1), 1);
  EXPECT_EQ(list_.GetPageUseState(1), 3);
  // The results of ReleasePageUse differ by outcome: 1 when the last use goes and takes an
  // imageless record with it, 0 when the page stays, and -1 when there is no such page.
  EXPECT_EQ(list_.ReleasePageUse(1), 1);
  EXPECT_EQ(ids(), (std::vector<int>{2}));
  EXPECT_EQ(list_.ReleasePageUse(1), -1);
  EXPECT_EQ(list_.DeletePage(1), 0);

  // A page with its image stays after its last use, unprocessed again.
  list_.SetPageStatus(2, kPageProcessed);
  list_.AddPageUse(2);
  EXPECT_EQ(list_.ReleasePageUse(2), 0);
  // Without a result the page counts as work still to be done, so its processed status is taken
  // back.
  EXPECT_EQ(list_.GetPageStatus(2), kPageNotProcessed);
  EXPECT_EQ(list_.GetPageMark(2), 0);
}

TEST_F(PageListTest, DeleteAllPagesKeepsOnlyPagesResultsUse) {
  for (const char* name : {"a.png", "b.png", "c.png"}) addPage(name);
  list_.AddPageUse(2);
  EXPECT_EQ(list_.DeleteAllPages(), 0);
  EXPECT_EQ(ids(), (std::vector<int>{2}));
  // Page 2 outlives the call only as a record for its result; its image goes as with DeletePage.
  EXPECT_EQ(list_.HasPageImage(2), 0);
  EXPECT_EQ(list_.CurAreaList(), nullptr);
}

TEST_F(PageListTest, MovePageInsertsBeforeOrAfterTheDestination) {
  // Positions count from 0. A page moved towards the end lands after the destination, one moved
  // towards the front lands before it: 0 to 2 turns 1, 2, 3 into 2, 3, 1, and 2 to 0 gives 3, 1,
  // 2. Positions 3 and -1 lie outside the three pages, so the result is 0 and the order stays.
  const struct {
    int from, to, result;
    std::vector<int> order;
  } cases[] = {
      {0, 2, 1, {2, 3, 1}}, {2, 0, 1, {3, 1, 2}}, {1, 1, 1, {1, 2, 3}}, {0, 1, 1, {2, 1, 3}},
      {3, 0, 0, {1, 2, 3}}, {-1, 0, 0, {1, 2, 3}},
  };
  for (const auto& c : cases) {
    // A new list for each case, so that every move starts from the order 1, 2, 3.
    CDrawListDlg list;
    ASSERT_EQ(list.ReadPageList(pageListBlock(numberedRecords(3), 3, 1)), 1);
    EXPECT_EQ(list.MovePage(c.from, c.to), c.result) << c.from << "->" << c.to;
    std::vector<int> order;
    for (const PageRecord& r : list.records()) order.push_back(r.id);
    EXPECT_EQ(order, c.order) << c.from << "->" << c.to;
    // The current page is kept by id, so it stays page 1 wherever that page has moved.
    EXPECT_EQ(list.GetCurPageId(), 1);
  }
}

TEST_F(PageListTest, SortingComparesTheShiftJisBytesOfTheFileNames) {
  // "ｱ" is B1 in Shift-JIS but EF BD B1 in UTF-8; "漾" is E0 40 and E6 BC BE.
  for (const char* source : {"/z/b.tif", "/y/A.tif", "/x/a.tif", "/a/漾.tif", "/b/ｱ.tif", "/c/"}) {
    ASSERT_GT(list_.AddPage(nullptr, {1, 1}, 300, source, 0, 2, 0), 0) << source;
  }
  const int current = list_.GetCurPageId();
  // Only the part after the last slash counts, so the folders play no role and "/c/", with an
  // empty name, comes first. Capital A (41) precedes a (61). B1 sorts before E0, while the UTF-8
  // bytes EF and E6 would put the last two the other way round.
  list_.SortBySourceName();
  std::vector<std::string> sources;
  for (const PageRecord& r : list_.records()) sources.push_back(r.sourcePath);
  EXPECT_EQ(sources, (std::vector<std::string>{"/c/", "/y/A.tif", "/x/a.tif", "/z/b.tif", "/b/ｱ.tif", "/a/漾.tif"}));
  // The page added last, "/c/", is current and remains so although it moves from the end to the
  // front.
  EXPECT_EQ(list_.GetCurPageId(), current);
}

TEST_F(PageListTest, OrderCountsEveryPageOrOnlyThoseWithAnImage) {
  addPage("a.png");
  addPage("b.png", 0);
  addPage("c.png");
  list_.AddPageUse(2);
  list_.AddPageUse(3);
  EXPECT_EQ(list_.CountImagePages(), 2);
  // With imagesOnly, page 2 is skipped because its dpi is 0, so the second page is id 3. Asking
  // for a third image page gives 0, as 3 is still within the list; 0 and 4 are outside it and give
  // -1.
  const struct {
    int n;
    bool imagesOnly;
    int id;
  } byOrder[] = {{1, false, 1}, {2, false, 2}, {2, true, 3}, {3, true, 0}, {0, false, -1}, {4, false, -1}};
  for (const auto& c : byOrder) EXPECT_EQ(list_.GetPageIdByOrder(c.n, c.imagesOnly), c.id) << c.n;
  EXPECT_EQ(list_.GetPageOrder(3, false), 3);
  EXPECT_EQ(list_.GetPageOrder(3, true), 2);
  EXPECT_EQ(list_.GetPageOrder(2, true), 0);
  // Recognised pages are those with a use, here 2 and 3, whether or not they have an image.
  EXPECT_EQ(list_.GetRecognizedPageIdByOrder(2), 3);
  EXPECT_EQ(list_.GetRecognizedPageIdByOrder(3), -1);
  EXPECT_EQ(list_.GetRecognizedPageOrder(3), 2);
  EXPECT_EQ(list_.GetRecognizedPageOrder(1), -1);

  // This wrapper answers 0 for a position without a page, where the list itself answers -1.
  PageListRecognizedPages pages(list_);
  EXPECT_EQ(pages.GetRecognizedPageIdByOrder(1), 2);
  EXPECT_EQ(pages.GetRecognizedPageIdByOrder(5), 0);
}

TEST_F(PageListTest, TheIteratorWalksFromTheCurrentPageAndStopsAtTheEnds) {
  // An empty list gives -1. The lambda supplies a variable for the position, which is passed by
  // reference.
  EXPECT_EQ([&] { int p = -1; return list_.GetAdjacentPage(nullptr, p, 1, false, false); }(), -1);
  addPage("a.png");
  addPage("b.png", 0);
  addPage("c.png");
  addPage("d.png");
  list_.AddPageUse(3);

  // Current page last: nothing after it.
  int position = -1;
  EXPECT_EQ(list_.GetAdjacentPage(nullptr, position, 1, false, false), 0);
  EXPECT_EQ(position, 4);

  // Backward from the current page over pages with an image.
  position = -1;
  std::string path;
  EXPECT_EQ(list_.GetAdjacentPage(&path, position, -1, true, false), 3);
  EXPECT_EQ(path, workFile("c.tif"));
  // Page 3 was found at index 2, so the walk goes on at index 1. That is page 2, which has no
  // image and is passed over by the next call.
  EXPECT_EQ(position, 1);
  EXPECT_EQ(list_.GetAdjacentPage(&path, position, -1, true, false), 1);
  // The front is reached with -1, the value that also starts a walk at the current page, so a
  // backward walk has to end here.
  EXPECT_EQ(position, -1);
  position = 1;
  EXPECT_EQ(list_.GetAdjacentPage(&path, position, -1, false, true), 0);
  EXPECT_EQ(position, -1);

  // Forward from the start over recognised pages.
  position = 0;
  EXPECT_EQ(list_.GetAdjacentPage(nullptr, position, 1, false, true), 3);
  EXPECT_EQ(position, 3);

  // The current page first: no start before it.
  PageImageInfo info;
  list_.LoadPage(3, info);  // no image file, but recognised: it becomes current
  EXPECT_EQ(list_.GetCurPageId(), 3);
  // Page 3 moves from index 2 to the front, giving the order 3, 1, 2, 4.
  ASSERT_EQ(list_.MovePage(2, 0), 1);
  position = -1;
  EXPECT_EQ(list_.GetAdjacentPage(nullptr, position, -1, false, false), -1);

  // Run pages: recognised, run-marked, with an image.
  list_.SetRunMark(3, 1);
  list_.SetRunMark(4, 1);
  // Page 4 carries the mark too but has no result, so only page 3 counts.
  EXPECT_EQ(list_.CountRunPages(), 1);
  position = 0;
  EXPECT_EQ(list_.GetNextRunPage(position, &path), 3);
  // The search runs from index 1 to the end, passes page 4 and leaves the position at 4.
  EXPECT_EQ(list_.GetNextRunPage(position, &path), 0);
  EXPECT_EQ(position, 4);
  list_.ClearRunMarks();
  EXPECT_EQ(list_.CountRunPages(), 0);
}

// Reads `count` ids of two little-endian bytes each. The count must be the one returned with the
// block, as nothing here checks it against the block's size, and the block still has to be freed
// by the caller.
std::vector<std::int16_t> blockIds(GHandle block, int count) {
  std::vector<std::int16_t> out;
  GLockGuard lock(block);
  for (int i = 0; i < count; ++i) out.push_back(static_cast<std::int16_t>(readLe16(lock.as<std::uint8_t>() + 2 * i)));
  return out;
}

TEST_F(PageListTest, IdArraysAndNameListsAreHandedOutAsBlocks) {
  GHandle block = nullptr;
  EXPECT_EQ(list_.GetAllPageIds(&block), -1);
  EXPECT_EQ(block, nullptr);
  addPage("x/../a.png");
  addPage("b.png", 0);
  addPage("c.png");
  list_.SetPageStatus(3, kPageProcessed);

  // Nothing recognised: no block for the recognised lists.
  EXPECT_EQ(list_.GetRecognizedPageIds(&block), 0);
  EXPECT_EQ(block, nullptr);
  EXPECT_EQ(list_.GetRecognizedPageList(&block), 0);
  EXPECT_EQ(block, nullptr);

  // Page 2 is left out for want of an image and page 3 because it is processed.
  ASSERT_EQ(list_.GetUnprocessedPageIds(&block), 1);
  EXPECT_EQ(blockIds(block, 1), (std::vector<std::int16_t>{1}));
  ghFree(block);
  ASSERT_EQ(list_.GetAllPageIds(&block), 3);
  EXPECT_EQ(blockIds(block, 3), (std::vector<std::int16_t>{1, 2, 3}));
  ghFree(block);

  // Nothing unprocessed: the empty block is still handed out.
  list_.SetPageStatus(1, kPageOnHold);
  // A count of 0 does not mean that there is nothing to free here, unlike in the recognised lists
  // above.
  ASSERT_EQ(list_.GetUnprocessedPageIds(&block), 0);
  EXPECT_NE(block, nullptr);
  ghFree(block);

  list_.AddPageUse(3);
  list_.AddPageUse(1);
  ASSERT_EQ(list_.GetRecognizedPageIds(&block), 2);
  // The ids come in list order, not in the order in which the uses were added.
  EXPECT_EQ(blockIds(block, 2), (std::vector<std::int16_t>{1, 3}));
  ghFree(block);

  // The wanted ids act as a filter: 9 has no page and is dropped, and the entries follow the list,
  // 1 before 3.
  const std::int16_t wanted[] = {3, 1, 9};
  ASSERT_EQ(list_.GetPageNameListFor(&block, wanted), 2);
  const std::vector<SelectedPageEntry> entries = readPageSelectionBlock(2, block);
  ghFree(block);
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].pageNumber, 1);
  EXPECT_EQ(entries[0].title, "a.png");
  EXPECT_EQ(entries[0].selected, 0);
  EXPECT_EQ(entries[1].pageNumber, 3);
  EXPECT_EQ(list_.GetPageNameList(&block), 3);
  ghFree(block);
}

TEST_F(PageListTest, TheBlockOfAnEmptyListIsCountAndCurrentZero) {
  std::vector<std::uint8_t> block;
  list_.WritePageList(block);
  // The header is two 16-bit values, the number of records and the current id; no records follow.
  EXPECT_EQ(block, (std::vector<std::uint8_t>{0, 0, 0, 0}));
}

TEST_F(PageListTest, TheBlockReadsBackWithItsIdsAndCurrentPage) {
  addPage("a.png");
  addPage("b.png");
  list_.AddPageUse(1);
  list_.SetPageArrange(1, 1);
  PageImageInfo info;
  list_.LoadPage(1, info);  // recognised: current without its image
  std::vector<std::uint8_t> block{0xEE};  // the block goes after what the file holds
  list_.WritePageList(block);
  // Four header bytes and two records of 580 bytes make 1164, behind the one byte already there.
  ASSERT_EQ(block.size(), 1u + 1164u);
  EXPECT_EQ(readLe16(block.data() + 1), 2);
  EXPECT_EQ(readLe16(block.data() + 3), 1);

  CDrawListDlg read;
  std::size_t used = 0;
  block.push_back(0x55);  // what follows the block in its file
  EXPECT_EQ(read.ReadPageList(std::span(block).subspan(1), &used), 1);
  // The reader stops after its own records and reports their length, so that a caller can go on at
  // the 0x55.
  EXPECT_EQ(used, 1164u);
  EXPECT_EQ(read.records(), list_.records());
  EXPECT_EQ(read.GetCurPageId(), 1);
}

TEST_F(PageListTest, AFaultyBlockIsRefusedAndLeavesTheListAsItWas) {
  addPage("keep.png");
  const std::vector<PageRecord> two = numberedRecords(2);
  std::vector<PageRecord> repeated = two;
  repeated[1].id = 1;
  std::vector<PageRecord> zeroId = two;
  zeroId[0].id = 0;
  std::vector<PageRecord> highId = two;
  highId[1].id = 10001;
  std::vector<std::uint8_t> unterminated = pageListBlock(two, 2, 1);
  // Fills the whole source path field of the second record, which begins 276 bytes into it, so no
  // closing zero is left. The first record is sound, so this also shows that nothing is taken over
  // before the whole block has been read.
  std::fill_n(unterminated.begin() + 4 + kPageRecordSize + 276, kPagePathBytes, 'x');
  std::vector<std::uint8_t> cut = pageListBlock(two, 2, 1);
  cut.resize(cut.size() - 100);

  const struct {
    const char* what;
    std::vector<std::uint8_t> block;
  } cases[] = {
      {"too short for the count", {2, 0}},
      {"count 20000", pageListBlock(two, 20000, 1)},
      {"count -1", pageListBlock(two, -1, 1)},
      {"count above the records", pageListBlock(two, 3, 1)},
      {"cut inside a record", cut},
      {"repeated id", pageListBlock(repeated, 2, 1)},
      {"id 0", pageListBlock(zeroId, 2, 2)},
      {"id above 10000", pageListBlock(highId, 2, 1)},
      {"current page not read", pageListBlock(two, 2, 3)},
      {"current page of an empty block", pageListBlock({}, 0, 1)},
      {"unterminated path", unterminated},
  };
  const std::vector<PageRecord> before = list_.records();
  for (const auto& c : cases) {
    // A value no block here would give, to show that a refused read does not touch it.
    std::size_t used = 77;
    EXPECT_EQ(list_.ReadPageList(c.block, &used), -1) << c.what;
    EXPECT_EQ(used, 77u) << c.what;
    EXPECT_EQ(list_.records(), before) << c.what;
    EXPECT_EQ(list_.GetCurPageId(), 1) << c.what;
  }
}

TEST_F(PageListTest, PerPageSettersNameTheCurrentPageByZero) {
  EXPECT_EQ(list_.GetPageStatus(0), -1);
  addPage("a.png");
  addPage("b.png");
  // Id 0 stands for the current page, which is b.png as the last one added.
  EXPECT_EQ(list_.SetPageStatus(0, kPageOnHold), kPageOnHold);
  EXPECT_EQ(list_.GetPageStatus(2), kPageOnHold);
  EXPECT_EQ(list_.SetPageArrange(2, 0), 2);
  // An arrangement of 0 reads back as 2.
  EXPECT_EQ(list_.GetPageArrange(2), 2);
  EXPECT_EQ(list_.SetPageSourceName(0, ""), 1);
  std::string name = "old";
  EXPECT_EQ(list_.GetPageSourceName(0, name), 0);
  EXPECT_EQ(list_.GetPageSourceName(1, name), 1);
  EXPECT_EQ(name, "/in/a.png");
  // 260 bytes leave no room for the closing zero in the 260-byte field.
  EXPECT_EQ(list_.SetPageSourceName(1, std::string(260, 'x')), 0);
  EXPECT_EQ(list_.SetPageImageMode(1, 4), 1);
  EXPECT_EQ(list_.GetPageImageMode(1), 4);
  // A missing page gives mode 0 but -1 for the image parameters, so a mode of 0 does not tell
  // whether the page exists.
  EXPECT_EQ(list_.GetPageImageMode(9), 0);
  EXPECT_EQ(list_.SetPageImageParamA(1, 7), 0);
  EXPECT_EQ(list_.GetPageImageParamA(1), 7);
  EXPECT_EQ(list_.SetPageImageParamA(9, 7), -1);
  EXPECT_EQ(list_.GetPageImageParamB(1), 0);
  EXPECT_EQ(list_.GetPageImageParamB(9), -1);
  PageRecord record;
  record.width = 5;
  EXPECT_EQ(list_.GetPageRecord(9, record), 0);
  // For an unknown page the record gets the id asked for, and its other contents, such as the
  // width, stay.
  EXPECT_EQ(record.id, 9);
  EXPECT_EQ(record.width, 5);
  EXPECT_EQ(list_.GetPageImagePath(9, name), -1);
  list_.SetCurPageProcessed();
  // Among pages without a result, state 0 is a processed page and 1 one that is not.
  EXPECT_EQ(list_.GetPageUseState(2), 0);
  EXPECT_EQ(list_.GetPageUseState(1), 1);
}

}  // namespace
}  // namespace quvel::app
