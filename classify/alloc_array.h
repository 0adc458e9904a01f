#pragma once
// An array of plain values in a block of the engine allocator, released
// with its size when the owner goes.

#include <cstddef>
#include <utility>

#include "platform/alloc/alloc.h"

namespace quvel::wendrill {

template <typename T>
class AllocArray {
 public:
  AllocArray() = default;
  AllocArray(const AllocArray&) = delete;
  AllocArray& operator=(const AllocArray&) = delete;
  AllocArray(AllocArray&& o) noexcept : data_(std::exchange(o.data_, nullptr)), count_(std::exchange(o.count_, 0)) {}
  AllocArray& operator=(AllocArray&& o) noexcept {
    if (this != &o) {
      reset();
      data_ = std::exchange(o.data_, nullptr);
      count_ = std::exchange(o.count_, 0);
    }
    return *this;
  }
  ~AllocArray() { reset(); }

  // Replaces the contents with `count` zeroed values; false when out of memory.
  [[nodiscard]] bool allocate(std::size_t count) {
    reset();
    data_ = static_cast<T*>(CALLOC(count, sizeof(T)));
    if (!data_) return false;
    count_ = count;
    return true;
  }
  void reset() {
    FREE(data_, count_ * sizeof(T));
    data_ = nullptr;
    count_ = 0;
  }

  T* data() { return data_; }
  const T* data() const { return data_; }
  T& operator[](std::size_t i) { return data_[i]; }
  const T& operator[](std::size_t i) const { return data_[i]; }
  std::size_t size() const { return count_; }
  bool empty() const { return data_ == nullptr; }

 private:
  T* data_ = nullptr;
  std::size_t count_ = 0;
};

}  // namespace quvel::wendrill
