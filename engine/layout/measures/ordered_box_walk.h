#pragma once
// Walks over a component list in list order that pass over every component
// lying wholly above a line (bottom edge above it): the components are
// copied into an array in list order, grouped in blocks whose largest bottom
// edge lets a walk pass a whole block in one step. Components can be taken
// out of the walk (visited or deleted); the order of the rest never changes.
// A walk visits exactly the components, in exactly the order, that a plain
// walk over the list testing "bottom edge above the line" first would.

#include <cstddef>
#include <cstdint>

#include "platform/alloc/alloc_array.h"
#include "records/outline.h"

class OrderedBoxWalk {
 public:
  struct Entry {
    Outline* node;
    std::int32_t x1, y1, x2, y2;
    bool live;
  };

  // Room for `capacity` components; ok() is false when memory ran out.
  explicit OrderedBoxWalk(std::size_t capacity);
  bool ok() const { return ok_; }

  // Appends a component (its box as it is now). At most `capacity`.
  void add(Outline* node);
  // Call once after the last add.
  void seal();

  std::size_t size() const { return count_; }
  const Entry& operator[](std::size_t i) const { return entries_[i]; }

  // The first live entry at index i or later whose bottom edge is at least
  // `minBottom`; size() when there is none.
  std::size_t next(std::size_t i, std::int32_t minBottom) const;
  // Takes entry i out of every later walk.
  void remove(std::size_t i);

 private:
  static constexpr std::size_t kBlock = 64;
  void refreshBlock(std::size_t block);

  quvel::alloc::AllocArray<Entry> entries_;
  quvel::alloc::AllocArray<std::int32_t> blockBottom_;  // largest bottom edge of the block's live entries
  bool ok_ = false;
  std::size_t count_ = 0;
};
