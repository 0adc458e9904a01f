// Noise removal on the page: the exports and the border noise service.

#include "engine/frame/noise_exports.h"

#include <cstring>
#include <span>

#include "engine/core/bit_rows.h"
#include "engine/frame/dorvane.h"
#include "engine/frame/engine_messages.h"
#include "engine/frame/engine_strings.h"
#include "engine/frame/page_state.h"
#include "engine/imageprep/bit_image.h"
#include "engine/imageprep/morphology.h"
#include "engine/imageprep/small_component_removal.h"
#include "engine/layout/regions/dot_noise_removal.h"
#include "platform/base/dib.h"
#include "platform/imageio/imageio.h"

namespace {

// Shown when a remover runs out of memory; the trailing blank is part of it.
constexpr std::string_view kNoMemoryText = "メモリーが足りません ";

// A locked 1-bit bitmap of the caller, checked against its block.
struct BitmapView {
  std::uint8_t* data = nullptr;
  std::size_t size = 0;
  quvel::DibLayout layout;
  std::size_t front = 0;  // header and colour table
  // Whether the bitmap's index 1 is the lighter colour, so that its bits
  // are the inverse of the engine's (set = black).
  bool inverted = false;
};

bool openBitmap(void* block, std::size_t size, BitmapView& view) {
  view.data = static_cast<std::uint8_t*>(block);
  view.size = size;
  if (view.data == nullptr || quvel::validateDib({view.data, size}, view.layout) != quvel::DibError::None) return false;
  if (view.layout.header.bitCount != 1) return false;
  view.front = view.layout.bitsOffset;
  auto luminance = [&](std::uint32_t i, int fallback) {
    if (i >= view.layout.colourCount) return fallback;
    const std::uint8_t* e = view.data + view.layout.paletteOffset + i * view.layout.colourEntryBytes;  // blue, green, red
    return 299 * e[2] + 587 * e[1] + 114 * e[0];
  };
  view.inverted = luminance(1, 255 * 1000) > luminance(0, 0);
  return true;
}

// The page replaces the binary page; the page's working resolution stays
// when the bitmap has the page's size (the bitmap only states its scan
// resolution). kEngineOk, kEngineNoMemory, kEngineWrongPicture.
int replaceLayoutImage(const BitmapView& view, PageState& state) {
  CPICT_INFO converted;
  InitCPictInfo(&converted);
  const CPICT_INFO& old = state.layoutImage[0];
  converted.xResolution = old.xResolution;
  converted.yResolution = old.yResolution;
  const short r =
      ConvertDIBToCPict(&converted, view.data, view.front, view.data + view.front, view.size - view.front);
  if (r != kImgOk) return r == kImgNoMemory ? kEngineNoMemory : kEngineWrongPicture;
  if (converted.width == old.width && converted.height == old.height) converted.workResolution = old.workResolution;
  ClearCPictInfo(&state.layoutImage[0]);
  state.layoutImage[0] = converted;
  return kEngineOk;
}

// Copies the page's rows into the bitmap: a top-down bitmap of the page's
// row length in one block, otherwise row by row (bottom-up: the last row
// first), in the bitmap's own colour order.
void writeBack(const CPICT_INFO& page, const BitmapView& view) {
  std::uint8_t* bits = view.data + view.front;
  const std::size_t stride = view.layout.stride;
  const std::size_t rowBytes = std::min<std::size_t>(stride, std::size_t(page.bytesPerRow));
  const std::int32_t rows = std::min<std::int32_t>(page.height, std::int32_t(view.layout.height));
  if (view.layout.topDown && stride == std::size_t(page.bytesPerRow) && !view.inverted) {
    std::memcpy(bits, page.pixels, stride * std::size_t(rows));
    return;
  }
  for (std::int32_t y = 0; y < rows; ++y) {
    const std::size_t stored = view.layout.topDown ? std::size_t(y) : std::size_t(view.layout.height - 1 - y);
    std::uint8_t* out = bits + stored * stride;
    const std::uint8_t* in = bitRow(page, y);
    if (view.inverted) {
      for (std::size_t i = 0; i < rowBytes; ++i) out[i] = static_cast<std::uint8_t>(~in[i]);
    } else {
      std::memcpy(out, in, rowBytes);
    }
  }
}

// Makes the closed page again from the cleaned binary page. kEngineOk or
// kEngineNoMemory (the old closed page then stays).
int rebuildClosedImage(PageState& state) {
  CPICT_INFO closed = state.layoutImage[0];
  closed.pixels = nullptr;
  closed.colorTable = nullptr;
  closed.colorCount = 0;
  if (CreateNewImageToCPictInfo(&closed) != kImgOk) return kEngineNoMemory;
  const quvel::Rect whole{0, 0, bitRowPixels(closed) - 1, closed.height - 1};
  if (closeBitImage(&state.layoutImage[0], &closed, &whole) != kMorphologyOk) {
    ClearCPictInfo(&closed);
    return kEngineNoMemory;
  }
  ClearCPictInfo(&state.closedImage[0]);
  state.closedImage[0] = closed;
  return kEngineOk;
}

int runRemover(CPICT_INFO* page, int level, int extra, const std::int32_t* rect) {
  quvel::Rect area{};
  if (rect != nullptr) {
    area = {std::int16_t(rect[0]), std::int16_t(rect[1]), std::int16_t(rect[2]), std::int16_t(rect[3])};
  }
  const quvel::Rect* given = rect != nullptr ? &area : nullptr;
  if (level < 0) return removeDotNoise(page, given);
  return eraseSmallComponents(page, given, static_cast<std::int16_t>(level + extra));
}

}  // namespace

short RemoveNoise(quvel::GHandle dib, int level, int extra, const std::int32_t* rect) {
  PageState& state = pageState();
  if (state.layoutImage[0].pixels == nullptr) return kEngineNotRun;
  // Only a valid 1-bit bitmap may take the binary page's place: anything
  // else is refused before the page changes.
  quvel::GLockGuard lock(dib);
  BitmapView view;
  if (!openBitmap(lock.data(), dib != nullptr ? quvel::ghSize(dib) : 0, view)) return kEngineWrongPicture;
  if (int r = replaceLayoutImage(view, state); r != kEngineOk) {
    if (r == kEngineNoMemory) showMessageText(engineText(kNoMemoryText));
    return static_cast<short>(r);
  }
  int result = runRemover(&state.layoutImage[0], level, extra, rect);
  if (result == kEngineNoMemory) showMessageText(engineText(kNoMemoryText));
  writeBack(state.layoutImage[0], view);
  if (state.closedImage[0].pixels != nullptr && rebuildClosedImage(state) == kEngineNoMemory &&
      result != kEngineNoMemory) {
    showMessageText(engineText(kNoMemoryText));
    result = kEngineNoMemory;
  }
  return static_cast<short>(result);
}

int SetBorderNoiseRemove(int on) {
  pageState().borderNoiseRemove = on != 0 ? 1 : 0;
  return pageState().borderNoiseRemove;
}

int GetBorderNoiseRemove() { return pageState().borderNoiseRemove; }
