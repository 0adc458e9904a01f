#pragma once
// The page-selection block: which recognised pages take part in a save, an
// export or a hand-off. The main window builds a block with one entry per
// recognised page, every entry unselected; the dialogs and the save loop
// select and walk it. The creator of a block frees it.
//
// A block is a movable memory block (GHandle) of entries in the stored
// layout below, its entry count (a signed 16-bit number) handed beside it.
// The functions lock the block for their work and never read past its
// size, whatever the count says; a count of 0 or less touches nothing.
//
// SelectedPageEntry, 264 bytes, little-endian:
//   offset 0   u16       selected: 1 the page takes part; other values not
//   offset 2   u16       page number: the page's id in the page list
//   offset 4   char[260] file title of the page's source (name and
//                        extension), UTF-8, zero-terminated

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/global_memory.h"

namespace quvel::app {

inline constexpr std::size_t kSelectedPageEntrySize = 264;
inline constexpr std::size_t kPageEntrySelectedOffset = 0;
inline constexpr std::size_t kPageEntryPageOffset = 2;
inline constexpr std::size_t kPageEntryTitleOffset = 4;
inline constexpr std::size_t kPageEntryTitleBytes = 260;

struct SelectedPageEntry {
  std::uint16_t selected = 0;
  std::uint16_t pageNumber = 0;
  std::string title;  // UTF-8; cut to 259 bytes on a character boundary when stored
};

using PageEntryBytes = std::span<std::uint8_t, kSelectedPageEntrySize>;
using ConstPageEntryBytes = std::span<const std::uint8_t, kSelectedPageEntrySize>;

void writeSelectedPageEntry(const SelectedPageEntry& entry, PageEntryBytes out);
SelectedPageEntry readSelectedPageEntry(ConstPageEntryBytes in);

// A new block holding `entries` in order; null when out of memory or for
// more than 32767 entries.
GHandle makePageSelectionBlock(std::span<const SelectedPageEntry> entries);
// The entries of a block (at most `count`, at most what the block holds).
std::vector<SelectedPageEntry> readPageSelectionBlock(std::int16_t count, GHandle block);

// selected = 1 in every entry.
void SelectAllPageEntries(std::int16_t count, GHandle block);
// selected = 1 in the entries of page `pageNumber`, 0 in all others.
void SelectPageEntry(std::int16_t count, GHandle block, std::uint16_t pageNumber);
// selected = 1 in the entries whose position is marked in `marked`, 0 in
// all others (entries past the end of `marked` included).
void SetPageEntrySelections(std::int16_t count, GHandle block, const std::vector<bool>& marked);
// Number of entries whose selected flag is 1.
std::int16_t CountSelectedPageEntries(std::int16_t count, GHandle block);
// From position + 1 (from 0 when the position is negative), the next entry
// whose selected flag is 1: its index goes to `position` and the result is
// true; false, `position` untouched, when there is none.
bool FindNextSelectedPageEntry(std::int16_t count, GHandle block, int& position);
// Sorts the entries by ComparePageEntryTitles.
void SortPageEntriesByTitle(std::int16_t count, GHandle block);

// The file titles of two entries compared as unsigned bytes up to the first
// zero: negative, 0 or positive.
int ComparePageEntryTitles(ConstPageEntryBytes a, ConstPageEntryBytes b);
// *a - *b as a sign: negative, 0 or positive (ascending integer lists).
int CompareIntegers(const std::int32_t* a, const std::int32_t* b);

}  // namespace quvel::app
