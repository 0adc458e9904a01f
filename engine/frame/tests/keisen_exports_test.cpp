// The page's ruled lines handed out, stored back, deleted in a region and
// extended with void ruled lines.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/core/fixtures/synthetic_page.h"
#include "engine/frame/dorvane.h"
#include "engine/frame/page_state.h"
#include "engine/frame/tests/layout_test_util.h"
#include "engine/layout/rules/keisen_params.h"
#include "records/keisen.h"
#include "records/record_layouts.h"
#include "platform/base/byte_order.h"

namespace {

using dorvane::test::LayoutTest;

// A ruled line as a plain value, so that whole lists can be compared with ==. The flag defaults to
// 1 and takes part in the comparison; the attribute is not held here and has to be checked on the
// node.
struct Line {
  std::int32_t x1, y1, x2, y2;
  std::int16_t flag = 1;
  friend bool operator==(const Line&, const Line&) = default;
};

// Returns the new node so that a caller can set what Line does not carry, such as the attribute.
Keisen* addLine(Keisen** list, const Line& l) {
  Keisen* k = createKeisen(list);
  k->x1 = l.x1, k->y1 = l.y1, k->x2 = l.x2, k->y2 = l.y2, k->flag = l.flag;
  return k;
}

std::vector<Line> linesOf(const Keisen* list) {
  std::vector<Line> out;
  // The cast is needed only because listNodes takes a non-const list; the nodes are just read.
  for (const Keisen* k : dorvane::listNodes(const_cast<Keisen*>(list))) out.push_back({k->x1, k->y1, k->x2, k->y2, k->flag});
  return out;
}

std::vector<std::int16_t> int16s(quvel::GHandle block) {
  quvel::GLockGuard lock(block);
  const auto* p = lock.as<std::uint8_t>();
  std::vector<std::int16_t> out;
  // Reads whole little-endian pairs, so a single byte left at the end would be dropped. Two
  // 14-byte records give 14 values.
  for (std::size_t i = 0; i + 2 <= quvel::ghSize(block); i += 2) out.push_back(std::int16_t(quvel::readLe16(p + i)));
  return out;
}

std::vector<std::int32_t> int32s(quvel::GHandle block) {
  quvel::GLockGuard lock(block);
  const auto* p = lock.as<std::uint8_t>();
  std::vector<std::int32_t> out;
  for (std::size_t i = 0; i + 4 <= quvel::ghSize(block); i += 4) out.push_back(std::int32_t(quvel::readLe32(p + i)));
  return out;
}

// A block of 14-byte records.
quvel::GHandle nativeBlock(const std::vector<NativeKeisenData>& records, std::size_t extraBytes = 0) {
  // The records go through the byte writer and are not copied as structs, so the block has the
  // packed form whatever padding the compiler gives the struct.
  std::vector<std::uint8_t> bytes;
  quvel::ByteWriter w(bytes);
  for (const NativeKeisenData& r : records) dorvane::writeNativeKeisenData(w, r);
  quvel::GHandle block = quvel::ghAlloc(bytes.size() + extraBytes);
  // The temporary guard lives until the end of the statement, so the block stays locked during the
  // copy.
  std::memcpy(quvel::GLockGuard(block).data(), bytes.data(), bytes.size());
  return block;
}

using KeisenExports = LayoutTest;

TEST_F(KeisenExports, GetLinesDetectsOnTheClosedPageWhenThereIsOne) {
  keisenParamInit();
  CPICT_INFO& binary = pageState().layoutImage[0];
  ClearCPictInfo(&binary);
  makePage(binary, 1200, 300, 1);
  // One horizontal rule on the layout image, which is why the first pass expects one horizontal
  // and no vertical line.
  pagetest::fill(binary, 100, 150, 1100, 152);
  int window = 0;
  for (const bool closed : {false, true}) {
    // The layout image keeps its rule in the second pass. A count of 0 there can only come from
    // reading the blank closed page instead.
    if (closed) makePage(pageState().closedImage[0], 1200, 300, 1);  // blank
    std::int16_t h = -1, v = -1;
    EXPECT_EQ(GetLines(&window, &h, &v), 1);
    EXPECT_EQ(h, closed ? 0 : 1) << closed;
    EXPECT_EQ(v, 0) << closed;
    // The window handed in is not kept in the page state once the call is over.
    EXPECT_EQ(pageState().callerWnd, nullptr);
  }
}

TEST_F(KeisenExports, NoLinesGiveNoBlock) {
  std::int16_t count = 7;
  EXPECT_EQ(GetKeisenData(&count), nullptr);
  EXPECT_EQ(count, 0);
  count = 7;
  EXPECT_EQ(GetNativeKeisenData(&count), nullptr);
  EXPECT_EQ(count, 0);
}

TEST_F(KeisenExports, BothFormsListHorizontalLinesFirst) {
  KeisenLists& lines = pageState().keisenLists;
  // The vertical line is added first, so horizontal lines coming first in both blocks must be the
  // work of the export and not of the insertion order.
  addLine(&lines.vertical, {50, 0, 53, 200});
  addLine(&lines.horizontal, {10, 100, 300, 104})->attribute = kKeisenAdded;
  std::int16_t count = 0;
  quvel::GHandle straight = GetKeisenData(&count);
  ASSERT_NE(straight, nullptr);
  EXPECT_EQ(count, 2);
  // Each line is reduced to its centre: y is (100 + 104) / 2 = 102 for the horizontal one, and x
  // is (50 + 53) / 2 = 51 for the vertical one, with the half dropped.
  EXPECT_EQ(int32s(straight), (std::vector<std::int32_t>{10, 102, 300, 102, 51, 0, 51, 200}));
  quvel::ghFree(straight);
  quvel::GHandle native = GetNativeKeisenData(&count);
  ASSERT_NE(native, nullptr);
  // Seven values for each line: the four coordinates, the flag, the attribute and the orientation,
  // 0 for horizontal and 1 for vertical. The added horizontal line has attribute 1.
  EXPECT_EQ(int16s(native), (std::vector<std::int16_t>{10, 100, 300, 104, 1, 1, 0, 50, 0, 53, 200, 1, 0, 1}));

  // Stored back: the same lines, in the same lists.
  freeKeisenList(&lines.horizontal);
  // Both lists are emptied first so that the lines found below can come only from the saved block.
  freeKeisenList(&lines.vertical);
  EXPECT_EQ(SaveNativeKeisenData(native, count), 0);
  EXPECT_EQ(linesOf(lines.horizontal), (std::vector<Line>{{10, 100, 300, 104}}));
  // The list head is a sentinel, so the first line is its next node.
  EXPECT_EQ(lines.horizontal->next->attribute, kKeisenAdded);
  EXPECT_EQ(linesOf(lines.vertical), (std::vector<Line>{{50, 0, 53, 200}}));
  quvel::ghFree(native);
}

TEST_F(KeisenExports, SavingSkipsBadRecordsAndReadsNoFurtherThanTheBlock) {
  KeisenLists& lines = pageState().keisenLists;
  // A line that is already there when the block is saved; it must be gone afterwards, since saving
  // replaces the lists and does not add to them.
  addLine(&lines.horizontal, {0, 0, 9, 0});
  quvel::GHandle block = nativeBlock({{-1, 5, 90, 5, 1, 0, 0},      // x1 < 0
                                      {10, 5, 90, 5, 1, 0, 2},      // no orientation
                                      {10, 20, 90, 20, 1, 0, 0}});
  // The count says more than the block holds.
  EXPECT_EQ(SaveNativeKeisenData(block, 40), 0);
  EXPECT_EQ(linesOf(lines.horizontal), (std::vector<Line>{{10, 20, 90, 20}}));
  EXPECT_EQ(lines.vertical, nullptr);
  quvel::ghFree(block);
  // Count 0 and no block: the lines go and the answer is -1; a null block
  // with another count leaves them.
  EXPECT_EQ(SaveNativeKeisenData(nullptr, 3), -1);
  // The order of these two calls matters: the lines must still exist to show that a null block
  // with count 3 leaves them alone, before count 0 removes them.
  EXPECT_NE(lines.horizontal, nullptr);
  EXPECT_EQ(SaveNativeKeisenData(nullptr, 0), -1);
  EXPECT_EQ(lines.horizontal, nullptr);
}

TEST_F(KeisenExports, DeletingInARegionTakesThinLinesAndInvalidOnesToo) {
  KeisenLists& lines = pageState().keisenLists;
  addLine(&lines.horizontal, {10, 50, 200, 50});       // one pixel thick, inside: goes
  addLine(&lines.horizontal, {10, 300, 200, 303});     // outside: stays
  addLine(&lines.horizontal, {10, 400, 200, 403, 0});  // outside but not valid: goes
  addLine(&lines.vertical, {120, 0, 120, 500});        // one pixel wide, crossing: goes
  addLine(&lines.vertical, {99, 0, 99, 500});          // ends just left of the region: stays
  // Crossing the region is enough. The horizontal line at y 50 runs from x 10 to 200, beyond both
  // sides of 100 to 150, and is still deleted whole, not cut at the edges.
  const quvel::Rect region{100, 20, 150, 100};
  EXPECT_EQ(DeleteHVKeisenInRegion(&region), 1);
  EXPECT_EQ(linesOf(lines.horizontal), (std::vector<Line>{{10, 300, 200, 303}}));
  EXPECT_EQ(linesOf(lines.vertical), (std::vector<Line>{{99, 0, 99, 500}}));
  // Without a region all remaining lines go, and the list heads become null with them.
  EXPECT_EQ(DeleteHVKeisenInRegion(nullptr), 1);
  EXPECT_EQ(lines.horizontal, nullptr);
  EXPECT_EQ(lines.vertical, nullptr);
}

std::vector<NativeKeisenData> nativeRecords(quvel::GHandle block) {
  quvel::GLockGuard lock(block);
  // The reader covers the whole block, so the number of records found depends on the block's size
  // and not on a count from the engine.
  quvel::ByteReader r(std::span<const std::uint8_t>(lock.as<const std::uint8_t>(), quvel::ghSize(block)));
  std::vector<NativeKeisenData> out;
  NativeKeisenData d{};
  while (dorvane::readNativeKeisenData(r, d)) out.push_back(d);
  return out;
}

TEST_F(KeisenExports, VoidRuledLinesGoAfterTheCallersRecordsStretchedOverTheArea) {
  const std::vector<NativeKeisenData> mine = {{1, 2, 3, 4, 1, 0, 0}, {5, 6, 7, 8, 1, 0, 1}};
  AreaAttributes attr{};
  const std::int32_t rect[4] = {10, 10, 150, 70};
  // Kind 1 must add no vertical lines and kind 2 no horizontal ones; kind 3 may add either.
  for (const int kind : {1, 2, 3}) {
    quvel::GHandle block = nativeBlock(mine);
    std::int16_t count = 2;
    // The block is passed by address and the result is read through the same variable, so no
    // earlier copy of the handle should be used after the call.
    const short added = AddVoidruledLines(&block, &count, &attr, rect, kind);
    ASSERT_GT(added, 0) << kind;
    EXPECT_EQ(count, 2 + added);
    const std::vector<NativeKeisenData> records = nativeRecords(block);
    // The block must end exactly with the last added record, as spare room would be read as
    // further records.
    ASSERT_EQ(records.size(), std::size_t(count));
    for (int i = 0; i < 2; ++i) EXPECT_EQ(std::memcmp(&records[i], &mine[i], sizeof(NativeKeisenData)), 0);
    for (std::size_t i = 2; i < records.size(); ++i) {
      const NativeKeisenData& d = records[i];
      if (d.orientation == kKeisenHorizontal) {
        EXPECT_NE(kind, 2);
        EXPECT_EQ(d.y1, d.y2);
        // A horizontal line has to span the area's full width, from 10 to 150; a vertical one has
        // to span its height, from 10 to 70.
        EXPECT_LE(d.x1, 10);
        EXPECT_GE(d.x2, 150);
      } else {
        EXPECT_NE(kind, 1);
        EXPECT_EQ(d.x1, d.x2);
        EXPECT_LE(d.y1, 10);
        EXPECT_GE(d.y2, 70);
      }
    }
    quvel::ghFree(block);
  }
  // A count the block does not hold is refused and nothing changes.
  quvel::GHandle block = nativeBlock(mine);
  // Three records would need 42 bytes, but the block holds two in 28.
  std::int16_t count = 3;
  EXPECT_EQ(AddVoidruledLines(&block, &count, &attr, rect, 3), -1);
  EXPECT_EQ(count, 3);
  EXPECT_EQ(quvel::ghSize(block), 28u);
  quvel::ghFree(block);
}

}  // namespace
