// The page-selection block and its stored entry.

#include "app/core/page_selection.h"

#include <gtest/gtest.h>

#include <array>
#include <climits>

namespace quvel::app {
namespace {

// Frees the block when the test ends, also when an ASSERT returns early.
struct BlockOwner {
  GHandle block;
  ~BlockOwner() { ghFree(block); }
};

// Returns the stored flags as numbers and not as true or false, so a 2 would show as 2.
std::vector<std::uint16_t> selectedFlags(std::int16_t count, GHandle block) {
  std::vector<std::uint16_t> flags;
  for (const auto& e : readPageSelectionBlock(count, block)) flags.push_back(e.selected);
  return flags;
}

// The 264 bytes are a 2-byte flag, a 2-byte page number and 260 bytes of title starting at offset
// 4.
TEST(PageSelection, EntryLayoutIs264LittleEndianBytes) {
  std::array<std::uint8_t, kSelectedPageEntrySize> bytes;
  // A filler other than zero exposes any byte the writer leaves out.
  bytes.fill(0xEE);
  writeSelectedPageEntry({1, 0x0203, "p.tif"}, bytes);
  EXPECT_EQ(bytes[0], 1);
  EXPECT_EQ(bytes[1], 0);
  EXPECT_EQ(bytes[2], 3);
  EXPECT_EQ(bytes[3], 2);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&bytes[4]), 6), std::string("p.tif\0", 6));
  EXPECT_EQ(bytes[263], 0) << "the rest of the title is zeros";

  // 130 two-byte UTF-8 characters: 259 bytes would split one, so 258 stay.
  std::string title;
  // 260 bytes of text for a field of 260 that also needs a closing zero. 129 whole characters, 258
  // bytes, are kept.
  for (int i = 0; i < 130; ++i) title += "é";
  writeSelectedPageEntry({0, 9, title}, bytes);
  const SelectedPageEntry back = readSelectedPageEntry(bytes);
  EXPECT_EQ(back.title.size(), 258u);
  EXPECT_EQ(back.pageNumber, 9);
  bytes.fill('a');  // a title without its zero is read to the field's end
  EXPECT_EQ(readSelectedPageEntry(bytes).title.size(), kPageEntryTitleBytes);
}

TEST(PageSelection, SelectCountFindAndSort) {
  const std::vector<SelectedPageEntry> entries = {
      {0, 5, "b.tif"}, {0, 7, "ページ.tif"}, {0, 3, "a.tif"}, {2, 9, "B.tif"}};
  BlockOwner owner{makePageSelectionBlock(entries)};
  GHandle block = owner.block;
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(CountSelectedPageEntries(4, block), 0) << "a flag of 2 is not selected";

  // The argument is a page number, not a position. No entry has page 42, so nothing is selected,
  // and the old flags, including the 2, are cleared.
  SelectPageEntry(4, block, 42);
  EXPECT_EQ(selectedFlags(4, block), (std::vector<std::uint16_t>{0, 0, 0, 0}));
  // Page 3 is the third entry, hence the flag at index 2.
  SelectPageEntry(4, block, 3);
  EXPECT_EQ(selectedFlags(4, block), (std::vector<std::uint16_t>{0, 0, 1, 0}));
  SelectAllPageEntries(4, block);
  EXPECT_EQ(CountSelectedPageEntries(4, block), 4);
  SelectPageEntry(4, block, 5);

  // The search begins after the given position, so -1 starts at the first entry, and passing the
  // last hit back in finds the next one.
  int position = -1;
  EXPECT_TRUE(FindNextSelectedPageEntry(4, block, position));
  EXPECT_EQ(position, 0);
  EXPECT_FALSE(FindNextSelectedPageEntry(4, block, position));
  EXPECT_EQ(position, 0) << "left as it was";
  // 3 is the last of four entries, so nothing follows it.
  position = 3;
  EXPECT_FALSE(FindNextSelectedPageEntry(4, block, position));

  // Raw bytes: upper case before lower, a multi-byte title after all ASCII.
  SortPageEntriesByTitle(4, block);
  std::vector<std::string> titles;
  for (const auto& e : readPageSelectionBlock(4, block)) titles.push_back(e.title);
  // The first bytes decide: B is 0x42, a is 0x61, b is 0x62, and the Japanese title starts with
  // 0xE3.
  EXPECT_EQ(titles, (std::vector<std::string>{"B.tif", "a.tif", "b.tif", "ページ.tif"}));
  EXPECT_EQ(ghLockCount(block), 0u) << "every function unlocks";
}

TEST(PageSelection, CountsNeverReachPastTheBlock) {
  BlockOwner owner{makePageSelectionBlock(std::vector<SelectedPageEntry>{{0, 1, "a"}, {0, 2, "b"}})};
  SelectAllPageEntries(0, owner.block);
  SelectAllPageEntries(-3, owner.block);
  EXPECT_EQ(CountSelectedPageEntries(2, owner.block), 0) << "a count of 0 or less touches nothing";
  // The block holds two entries, so the functions must take their limit from its size and not from
  // the count.
  SelectAllPageEntries(30000, owner.block);  // a count larger than the block holds
  EXPECT_EQ(CountSelectedPageEntries(30000, owner.block), 2);
  SortPageEntriesByTitle(30000, owner.block);
  // A negative start below -1 also begins at the first entry.
  int position = -5;
  EXPECT_TRUE(FindNextSelectedPageEntry(30000, owner.block, position));
  EXPECT_EQ(position, 0);
  EXPECT_EQ(CountSelectedPageEntries(1, nullptr), 0);

  const std::int32_t low = INT_MIN;
  const std::int32_t one = 1;
  // Subtracting the two values would overflow here and could turn the sign round, so the order has
  // to come from comparisons.
  EXPECT_LT(CompareIntegers(&low, &one), 0) << "no overflow in the order";
  EXPECT_GT(CompareIntegers(&one, &low), 0);
  EXPECT_EQ(CompareIntegers(&one, &one), 0);
}

}  // namespace
}  // namespace quvel::app
