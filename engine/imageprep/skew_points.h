#pragma once
// A growing array of the sample points of one skew measurement, from the
// engine allocator (a failed growth is reported, never thrown).

#include <cstddef>

#include "engine/imageprep/skew_estimate.h"
#include "platform/alloc/alloc.h"

class SkewPointBuffer {
 public:
  SkewPointBuffer() = default;
  ~SkewPointBuffer() { FREE(points_, capacity_ * sizeof(SkewPoint)); }
  SkewPointBuffer(const SkewPointBuffer&) = delete;
  SkewPointBuffer& operator=(const SkewPointBuffer&) = delete;

  // False when memory runs out (the points so far stay).
  [[nodiscard]] bool push(SkewPoint p) {
    if (size_ == capacity_) {
      const std::size_t grown = capacity_ == 0 ? 256 : capacity_ * 2;
      void* block = capacity_ == 0 ? MALLOC(grown * sizeof(SkewPoint))
                                   : REALLOC(points_, grown * sizeof(SkewPoint));
      if (block == nullptr) return false;
      points_ = static_cast<SkewPoint*>(block);
      capacity_ = grown;
    }
    points_[size_++] = p;
    return true;
  }
  const SkewPoint* data() const { return points_; }
  std::size_t size() const { return size_; }

 private:
  SkewPoint* points_ = nullptr;
  std::size_t size_ = 0;
  std::size_t capacity_ = 0;
};
