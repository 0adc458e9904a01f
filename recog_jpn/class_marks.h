#pragma once
// ClassMarks: which fine classes the coarse search at hand reached, kept as
// a search number per class, so that a new search starts with none reached
// without clearing the marks the last one set; a class's run is marked
// whole, eight marks at a time where it is short.

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "platform/alloc/alloc_array.h"

namespace quvel::kestrun {

// Stamps the classes [first, first + count) of `stamps` (`size` of them)
// with `current`, those past the end left out. A run of eight or fewer is
// written as one 64-bit word whose other bytes keep their stamps. Returns
// false, stamping nothing, when the run's first class bears `current`
// already: the runs of different codes do not overlap and are stamped
// whole, so the run is stamped in full.
inline bool markClassRun(std::uint8_t* stamps, std::size_t size, std::uint8_t current, std::size_t first,
                         std::size_t count) {
  constexpr std::size_t kWord = 8;
  static_assert(std::endian::native == std::endian::little, "the run's bytes are the word's low bytes");
  if (count == 0 || first >= size || stamps[first] == current) return false;
  std::uint8_t* at = stamps + first;
  if (count <= kWord && first + kWord <= size) {
    const std::uint64_t runBytes = ~std::uint64_t{0} >> (8 * (kWord - count));
    std::uint64_t word;
    std::memcpy(&word, at, kWord);
    word = (word & ~runBytes) | (runBytes & (0x0101010101010101ull * current));
    std::memcpy(at, &word, kWord);
  } else {
    std::memset(at, current, std::min(count, size - first));
  }
  return true;
}

class ClassMarks {
 public:
  // Room for `count` classes, none reached; false (and empty) when out of
  // memory.
  [[nodiscard]] bool allocate(std::size_t count) {
    current_ = 1;
    if (!stamps_.allocate(count)) return false;
    if (count != 0) std::memset(stamps_.data(), 0, count);
    return true;
  }
  void reset() {
    stamps_.reset();
    current_ = 1;
  }
  std::size_t size() const { return stamps_.size(); }

  // Starts a search: no class is reached. A stamp of 0 stands for never
  // reached, so when the search number comes round to 0 every stamp is
  // cleared (once in 255 searches) and the count starts again at 1; a
  // stamp left by an earlier search is then never the current one.
  void beginSearch() {
    if (++current_ == 0) {
      if (stamps_.size() != 0) std::memset(stamps_.data(), 0, stamps_.size());
      current_ = 1;
    }
  }
  bool reached(std::size_t c) const { return stamps_[c] == current_; }
  void mark(std::size_t c) { stamps_[c] = current_; }
  void unmark(std::size_t c) { stamps_[c] = 0; }

  // Marks the classes [first, first + count) reached (markClassRun).
  bool markRun(std::size_t first, std::size_t count) {
    return markClassRun(stamps_.data(), stamps_.size(), current_, first, count);
  }

  // The walks' own view, held in locals: class c is reached when
  // stamps()[c] == current().
  std::uint8_t* stamps() { return stamps_.data(); }
  const std::uint8_t* stamps() const { return stamps_.data(); }
  std::uint8_t current() const { return current_; }

 private:
  alloc::AllocArray<std::uint8_t> stamps_;
  std::uint8_t current_ = 1;
};

}  // namespace quvel::kestrun
