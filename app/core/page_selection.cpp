// The page-selection block (page_selection.h).

#include "app/core/page_selection.h"

#include <algorithm>
#include <array>

#include "platform/base/byte_order.h"

namespace quvel::app {
namespace {

// The block's entries as far as both the count and the block's size allow.
class LockedEntries {
 public:
  // A count of 0 or less locks nothing, and without locked data the size stays 0, so the callers'
  // loops simply do not run.
  LockedEntries(std::int16_t count, GHandle block) : lock_(count > 0 ? block : nullptr) {
    if (lock_.data() == nullptr) return;
    const std::size_t held = ghSize(block) / kSelectedPageEntrySize;
    count_ = std::min(static_cast<std::size_t>(count), held);
  }
  std::size_t size() const { return count_; }
  // Gives a view into the locked block, not a copy: writes through it change the block, and it
  // must not be used after this object is gone.
  PageEntryBytes operator[](std::size_t i) const {
    return PageEntryBytes(lock_.as<std::uint8_t>() + i * kSelectedPageEntrySize, kSelectedPageEntrySize);
  }

 private:
  // Holds the lock for the object's lifetime.
  GLockGuard lock_;
  std::size_t count_ = 0;
};

std::uint16_t selectedFlag(ConstPageEntryBytes entry) { return readLe16(entry.data() + kPageEntrySelectedOffset); }

void setSelectedFlag(PageEntryBytes entry, std::uint16_t value) {
  writeLe16(entry.data() + kPageEntrySelectedOffset, value);
}

// Length of the longest prefix of `text` of at most `limit` bytes that ends
// on a UTF-8 character boundary.
std::size_t utf8PrefixLength(std::string_view text, std::size_t limit) {
  if (text.size() <= limit) return text.size();
  // text[n] is the first byte left out. While it is a continuation byte the cut would split a
  // character, so it moves back: "aé" (3 bytes) with limit 2 goes from 2 to 1 and keeps "a".
  std::size_t n = limit;
  while (n > 0 && (static_cast<std::uint8_t>(text[n]) & 0xC0) == 0x80) --n;
  return n;
}

}  // namespace

void writeSelectedPageEntry(const SelectedPageEntry& entry, PageEntryBytes out) {
  // Clears the whole entry first, so the bytes after the title are zero; with one byte kept back
  // below, the title always ends in a zero.
  std::fill(out.begin(), out.end(), 0);
  writeLe16(out.data() + kPageEntrySelectedOffset, entry.selected);
  writeLe16(out.data() + kPageEntryPageOffset, entry.pageNumber);
  const std::size_t n = utf8PrefixLength(entry.title, kPageEntryTitleBytes - 1);
  std::copy_n(entry.title.begin(), n, out.begin() + kPageEntryTitleOffset);
}

SelectedPageEntry readSelectedPageEntry(ConstPageEntryBytes in) {
  SelectedPageEntry entry;
  entry.selected = readLe16(in.data() + kPageEntrySelectedOffset);
  entry.pageNumber = readLe16(in.data() + kPageEntryPageOffset);
  const char* title = reinterpret_cast<const char*>(in.data() + kPageEntryTitleOffset);
  // Stops at the first zero byte, or at the field's end when there is none.
  entry.title.assign(title, std::find(title, title + kPageEntryTitleBytes, '\0'));
  return entry;
}

GHandle makePageSelectionBlock(std::span<const SelectedPageEntry> entries) {
  // The count travels as an i16, so 32767 entries is the most a block can have.
  if (entries.empty() || entries.size() > 32767) return nullptr;
  GHandle block = ghAlloc(entries.size() * kSelectedPageEntrySize);
  if (block == nullptr) return nullptr;
  LockedEntries locked(static_cast<std::int16_t>(entries.size()), block);
  for (std::size_t i = 0; i < locked.size(); ++i) writeSelectedPageEntry(entries[i], locked[i]);
  return block;
}

std::vector<SelectedPageEntry> readPageSelectionBlock(std::int16_t count, GHandle block) {
  LockedEntries locked(count, block);
  std::vector<SelectedPageEntry> entries;
  for (std::size_t i = 0; i < locked.size(); ++i) entries.push_back(readSelectedPageEntry(locked[i]));
  return entries;
}

void SelectAllPageEntries(std::int16_t count, GHandle block) {
  LockedEntries locked(count, block);
  for (std::size_t i = 0; i < locked.size(); ++i) setSelectedFlag(locked[i], 1);
}

// Marks every entry with this page number and clears the rest; a number that is not there leaves
// nothing selected.
void SelectPageEntry(std::int16_t count, GHandle block, std::uint16_t pageNumber) {
  LockedEntries locked(count, block);
  for (std::size_t i = 0; i < locked.size(); ++i) {
    const bool match = readLe16(locked[i].data() + kPageEntryPageOffset) == pageNumber;
    setSelectedFlag(locked[i], match ? 1 : 0);
  }
}

void SetPageEntrySelections(std::int16_t count, GHandle block, const std::vector<bool>& marked) {
  LockedEntries locked(count, block);
  // Entries beyond the end of `marked` are cleared.
  for (std::size_t i = 0; i < locked.size(); ++i) setSelectedFlag(locked[i], i < marked.size() && marked[i] ? 1 : 0);
}

std::int16_t CountSelectedPageEntries(std::int16_t count, GHandle block) {
  LockedEntries locked(count, block);
  std::int16_t selected = 0;
  for (std::size_t i = 0; i < locked.size(); ++i) {
    // Only the value 1 counts as selected, here and in the search below, not just any nonzero
    // flag.
    if (selectedFlag(locked[i]) == 1) ++selected;
  }
  return selected;
}

bool FindNextSelectedPageEntry(std::int16_t count, GHandle block, int& position) {
  LockedEntries locked(count, block);
  // The search begins after `position`, and any negative value begins at entry 0. To walk through
  // the selection, start with -1 and pass the same variable again; when nothing more is found it
  // keeps its value.
  const std::size_t start = position < 0 ? 0 : static_cast<std::size_t>(position) + 1;
  for (std::size_t i = start; i < locked.size(); ++i) {
    if (selectedFlag(locked[i]) == 1) {
      position = static_cast<int>(i);
      return true;
    }
  }
  return false;
}

void SortPageEntriesByTitle(std::int16_t count, GHandle block) {
  LockedEntries locked(count, block);
  using Record = std::array<std::uint8_t, kSelectedPageEntrySize>;
  // Sorts copies of whole entries, so each flag and page number moves along with its title.
  std::vector<Record> records(locked.size());
  for (std::size_t i = 0; i < locked.size(); ++i) std::copy(locked[i].begin(), locked[i].end(), records[i].begin());
  // Stable, so entries with equal titles keep their order.
  std::stable_sort(records.begin(), records.end(), [](const Record& a, const Record& b) {
    return ComparePageEntryTitles(ConstPageEntryBytes(a), ConstPageEntryBytes(b)) < 0;
  });
  for (std::size_t i = 0; i < locked.size(); ++i) std::copy(records[i].begin(), records[i].end(), locked[i].begin());
}

int ComparePageEntryTitles(ConstPageEntryBytes a, ConstPageEntryBytes b) {
  // Compares unsigned bytes up to the first difference or a shared zero: "ab" comes before "abc",
  // as its zero is less than "c". Bytes after the zero play no part.
  for (std::size_t i = kPageEntryTitleOffset; i < kSelectedPageEntrySize; ++i) {
    if (a[i] != b[i]) return a[i] < b[i] ? -1 : 1;
    if (a[i] == 0) return 0;
  }
  return 0;
}

// Gives -1, 0 or 1: for 2 and 5 it is 0 - 1 = -1. Both pointers are read, so neither may be null.
int CompareIntegers(const std::int32_t* a, const std::int32_t* b) {
  // A difference of two 32-bit numbers can overflow; their order cannot.
  return (*a > *b) - (*a < *b);
}

}  // namespace quvel::app
