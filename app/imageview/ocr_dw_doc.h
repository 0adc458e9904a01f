#pragma once
// COcrDwDoc: the document of the image window. It holds the image of the
// page that is shown (a packed bitmap in a movable block) with its size,
// depth, resolution and the degrees it was turned since it was registered.

#include <cstdint>
#include <optional>

#include "app/core/dib_blocks.h"
#include "platform/base/global_memory.h"

namespace quvel::app {

class COcrDwDoc {
 public:
  COcrDwDoc() = default;
  ~COcrDwDoc();
  COcrDwDoc(const COcrDwDoc&) = delete;
  COcrDwDoc& operator=(const COcrDwDoc&) = delete;

  // Frees image and palette and returns to the empty values: no image,
  // 1 bit per pixel, 400 dpi, no rotation. Returns 1.
  int DeleteContents();

  GHandle image() const { return image_; }
  const DibPalette* palette() const { return palette_ ? &*palette_ : nullptr; }
  std::int32_t width() const { return width_; }
  std::int32_t height() const { return height_; }
  std::int16_t bitsPerPixel() const { return bitsPerPixel_; }
  std::int16_t resolution() const { return resolution_; }
  std::int16_t rotation() const { return rotation_; }

 private:
  GHandle image_ = nullptr;
  std::optional<DibPalette> palette_;
  std::int32_t width_ = 0;
  std::int32_t height_ = 0;
  std::int16_t bitsPerPixel_ = 1;
  std::int16_t resolution_ = 400;
  std::int16_t rotation_ = 0;
};

}  // namespace quvel::app
