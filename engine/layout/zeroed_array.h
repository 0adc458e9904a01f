#pragma once
// A zero-filled array from the engine allocator, released with its size when
// the holder goes: the work arrays of the layout steps, whose allocation
// failure the steps report as -111.

#include <cstddef>

#include "platform/alloc/alloc.h"

template <class T>
class ZeroedArray {
 public:
  // count entries, zeroed; ok() is false when memory ran out (or count is 0).
  explicit ZeroedArray(std::size_t count)
      : data_(count > 0 ? static_cast<T*>(CALLOC(count, sizeof(T))) : nullptr), count_(data_ ? count : 0) {}
  ~ZeroedArray() { FREE(data_, count_ * sizeof(T)); }
  ZeroedArray(const ZeroedArray&) = delete;
  ZeroedArray& operator=(const ZeroedArray&) = delete;

  bool ok() const { return data_ != nullptr; }
  std::size_t size() const { return count_; }
  T* data() { return data_; }
  T& operator[](std::size_t i) { return data_[i]; }
  const T& operator[](std::size_t i) const { return data_[i]; }

 private:
  T* data_;
  std::size_t count_;
};
