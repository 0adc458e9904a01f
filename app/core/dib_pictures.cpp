/*
 * Turns picture records into packed bitmaps held in movable blocks, and back. One direction has
 * the image layer build a header, then joins it and the picture's rows into a single block. The
 * other validates the packed bytes first and hands over the rows found at the offset that
 * validation reported. Blocks are touched only under a lock guard.
 */
#include "app/core/dib_pictures.h"

#include <cstring>

#include "platform/base/dib.h"
#include "platform/imageio/imageio.h"

namespace quvel::app {

GHandle ConvertPictToDibHandle(const CPICT_INFO* picture) {
  std::uint8_t* header = nullptr;
  if (picture == nullptr || ConvertCPictToDIB(picture, &header) != kImgOk || header == nullptr) return nullptr;
  // The image layer's header names its colour count and always uses the
  // 40-byte form; its rows are the picture's rows.
  BitmapInfoHeader info;
  unpackBitmapInfoHeader({header, kBitmapInfoHeaderSize}, info);
  // Colour entries take 4 bytes each, so 256 colours put the rows at 40 + 1024 = 1064.
  const std::size_t front = kBitmapInfoHeaderSize + std::size_t(info.clrUsed) * 4;
  const std::size_t rows = std::size_t(picture->bytesPerRow) * std::size_t(picture->height);
  GHandle block = ghAlloc(front + rows);
  if (block != nullptr) {
    GLockGuard lock(block);
    std::memcpy(lock.data(), header, front);
    std::memcpy(lock.as<std::uint8_t>() + front, picture->pixels, rows);
  }
  // Reached even when ghAlloc fails, so the header is released on both outcomes.
  MIClearDIBHeader(&header);
  return block;
}

bool ConvertDibHandleToPict(GHandle dib, CPICT_INFO* picture) {
  if (dib == nullptr || picture == nullptr) return false;
  GLockGuard lock(dib);
  const auto* data = lock.as<const std::uint8_t>();
  const std::size_t size = ghSize(dib);
  DibLayout layout;
  if (data == nullptr || validateDib({data, size}, layout) != DibError::None) return false;
  return ConvertDIBToCPict(picture, data, layout.bitsOffset, data + layout.bitsOffset, size - layout.bitsOffset) ==
         kImgOk;
}

}  // namespace quvel::app
