#pragma once
// An owned array of plain values in a block of the engine allocator,
// released with its size when the owner goes.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <type_traits>
#include <utility>

#include "platform/alloc/alloc.h"

namespace quvel::alloc {

template <typename T>
class AllocArray {
  static_assert(std::is_trivially_copyable_v<T>, "the block is moved and zeroed as bytes");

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

  // Replaces the contents with `count` zeroed values; false (and empty) when
  // out of memory.
  [[nodiscard]] bool allocate(std::size_t count) {
    reset();
    data_ = static_cast<T*>(CALLOC(count, sizeof(T)));
    if (!data_) return false;
    count_ = count;
    return true;
  }
  // Changes the number of values, keeping the first ones; added values are
  // zeroed. False when out of memory: the array is then unchanged.
  [[nodiscard]] bool resize(std::size_t count) {
    if (!data_) return allocate(count);
    if (count > SIZE_MAX / sizeof(T)) return false;
    void* moved = REALLOC(data_, count * sizeof(T));
    if (!moved) return false;
    data_ = static_cast<T*>(moved);
    if (count > count_) std::memset(static_cast<void*>(data_ + count_), 0, (count - count_) * sizeof(T));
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
  // No block held (a zero-length block is not empty).
  bool empty() const { return data_ == nullptr; }
  std::span<T> span() { return {data_, count_}; }
  std::span<const T> span() const { return {data_, count_}; }
  T* begin() { return data_; }
  T* end() { return data_ + count_; }
  const T* begin() const { return data_; }
  const T* end() const { return data_ + count_; }

 private:
  T* data_ = nullptr;
  std::size_t count_ = 0;
};

}  // namespace quvel::alloc
