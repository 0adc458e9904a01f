// The background and cell colour exports.

#include "engine/frame/background_colors.h"

#include <span>
#include <vector>

#include "engine/core/background_color.h"
#include "engine/core/scoped_picture.h"
#include "engine/frame/page_state.h"
#include "platform/imageio/imageio.h"

namespace {

// The picture of the cell measurement, held between the first cell and
// CloseCellBkColor; released at unload.
ScopedPicture cellBkImage;

const CPICT_INFO& layoutImage() { return pageState().layoutImage[0]; }

// The rectangles of a list block; a count past the block is cut to it.
std::vector<quvel::Rect> rectangles(quvel::GHandle block, int count) {
  // Stays empty for a null block, a count of zero or less, or a block that cannot be locked, so
  // callers need no check of their own.
  std::vector<quvel::Rect> rects;
  if (block == nullptr || count <= 0) return rects;
  // The division drops an incomplete last rectangle: a block of 40 bytes holds two, and a count of
  // 5 is cut to 2.
  const std::size_t held = quvel::ghSize(block) / sizeof(quvel::Rect);
  quvel::GLockGuard lock(block);
  if (lock.data() == nullptr) return rects;
  const auto* first = lock.as<const quvel::Rect>();
  rects.assign(first, first + std::min(held, static_cast<std::size_t>(count)));
  return rects;
}

quvel::Rect cellRect(const std::int32_t* rect) {
  return rect ? quvel::Rect{rect[0], rect[1], rect[2], rect[3]} : quvel::Rect{};
}

}  // namespace

int SetBackgroundColor(CPICT_INFO* picture, quvel::GHandle rects, int count, int fill, int ownMask,
                       quvel::GHandle* colors) {
  const std::vector<quvel::Rect> list = rectangles(rects, count);
  quvel::GHandle block = nullptr;
  if (colors != nullptr) {
    // Sized from the caller's count, not from the rectangles read: a count of 5 gives 22 bytes
    // even when the list holds two. A negative count is taken as 0 before the conversion to an
    // unsigned size.
    block = quvel::ghAlloc(std::size_t(count > 0 ? count : 0) * 4 + 2);
    *colors = block;
  }
  // Tested after the allocation, so the caller gets a colour block even without a picture.
  if (picture == nullptr) return 1;
  quvel::GLockGuard lock(block);
  std::span<std::uint32_t> values;
  // The span is as long as the list, which never exceeds the block's count. Without a block it
  // stays empty and the picture is still processed.
  if (lock.data() != nullptr) values = std::span<std::uint32_t>(lock.as<std::uint32_t>(), list.size());
  dorvane::setBackgroundColors(*picture, list, fill != 0, ownMask != 0, layoutImage(), values);
  return 1;
}

quvel::GHandle GetBackGroundColor(quvel::GHandle* dib, quvel::GHandle rects, int count, int fill) {
  return dorvane::getBackGroundColors(dib, rectangles(rects, count), fill != 0, layoutImage());
}

std::uint32_t GetFirstCellBkColor(const std::int32_t* rect, quvel::GHandle dib) {
  if (dib == nullptr) return dorvane::kWhiteColor;
  if (!dorvane::pictureFromDibBlock(dib, cellBkImage.p)) return dorvane::kWhiteColor;
  return dorvane::cellBkColor(cellBkImage.p, cellRect(rect), false, layoutImage());
}

std::uint32_t GetNextCellBkColor(const std::int32_t* rect) {
  // Null pixels mean that no first cell was measured or that the picture has been closed.
  if (cellBkImage.p.pixels == nullptr) return dorvane::kWhiteColor;
  return dorvane::cellBkColor(cellBkImage.p, cellRect(rect), false, layoutImage());
}

void CloseCellBkColor() {
  ClearCPictInfo(&cellBkImage.p);
  // Leaves an empty record after the release, so a later GetNextCellBkColor answers white.
  InitCPictInfo(&cellBkImage.p);
}
