#include "engine/imageprep/morphology.h"

#include <algorithm>
#include <cstring>

#include "engine/imageprep/bit_image.h"
#include "platform/alloc/alloc.h"
#include "platform/imageio/imageio.h"

namespace {

// The rectangle ordered and cut to both pictures; false when nothing is left.
bool morphologyRect(const CPICT_INFO* source, const CPICT_INFO* destination, const quvel::Rect* rect,
                    quvel::Rect& r) {
  if (source == nullptr || destination == nullptr || rect == nullptr) return false;
  if (source->pixels == nullptr || destination->pixels == nullptr) return false;
  r = *rect;
  orderRectCorners(r);
  r.y2 = std::min(r.y2, destination->height - 1);
  return clipRectToBitImage(*source, std::min(bitRowPixels(*source), bitRowPixels(*destination)), r);
}

// One pass of 3 x 3 dilation (Dilate) or erosion over the bytes of a
// rectangle. Pixels outside the rectangle take the value `outside` (white
// for dilation, black for erosion) wherever they enter a neighbourhood. The
// edge bytes of a row are worked apart, so the loops over the bytes between
// them hold no branch.
template <bool Dilate>
class Pass3x3 {
 public:
  explicit Pass3x3(const quvel::Rect& r)
      : r_(r),
        first_(r.x1 >> 3),
        bytes_((r.x2 >> 3) - first_ + 1),
        firstMask_(bitMaskFrom(r.x1)),
        lastMask_(bitMaskTo(r.x2)) {}

  int run(const CPICT_INFO& source, CPICT_INFO& destination) {
    // Three rows of horizontal results (previous, current, next) plus one
    // row of loaded source bytes.
    const std::size_t size = std::size_t(bytes_) * 4;
    auto* work = static_cast<std::uint8_t*>(MALLOC(size));
    if (work == nullptr) return kMorphologyFailed;
    std::uint8_t* above = work;
    std::uint8_t* here = work + bytes_;
    std::uint8_t* below = work + 2 * bytes_;
    std::uint8_t* loaded = work + 3 * bytes_;
    std::memset(above, kOutside, std::size_t(bytes_));
    horizontal(source, r_.y1, loaded, here);
    for (std::int32_t y = r_.y1; y <= r_.y2; ++y) {
      // Read the next source row before writing this one, so that a pass in
      // place reads only rows it has not written yet.
      if (y < r_.y2) {
        horizontal(source, y + 1, loaded, below);
      } else {
        std::memset(below, kOutside, std::size_t(bytes_));
      }
      write(destination, y, above, here, below);
      std::swap(above, here);
      std::swap(here, below);
    }
    FREE(work, size);
    return kMorphologyOk;
  }

 private:
  static constexpr std::uint8_t kOutside = Dilate ? 0x00 : 0xFF;

  static std::uint8_t join(unsigned a, unsigned b, unsigned c) {
    return static_cast<std::uint8_t>(Dilate ? (a | b | c) : (a & b & c));
  }
  // A byte and its pixels' left and right neighbours joined, `left` and
  // `right` being the bytes beside it.
  static std::uint8_t across(unsigned left, unsigned m, unsigned right) {
    return join(m, (m >> 1) | (left << 7), (m << 1) | (right >> 7));
  }
  static std::uint8_t keep(std::uint8_t b, std::uint8_t mask) {
    return static_cast<std::uint8_t>(Dilate ? (b & mask) : (b | ~mask));
  }

  // out = the horizontal 3-pixel dilation or erosion of source row y.
  void horizontal(const CPICT_INFO& source, std::int32_t y, std::uint8_t* m, std::uint8_t* out) const {
    std::memcpy(m, bitRow(source, y) + first_, std::size_t(bytes_));
    m[0] = keep(m[0], firstMask_);
    m[bytes_ - 1] = keep(m[bytes_ - 1], lastMask_);
    const std::int32_t last = bytes_ - 1;
    if (last == 0) {
      out[0] = across(kOutside, m[0], kOutside);
      return;
    }
    out[0] = across(kOutside, m[0], m[1]);
    for (std::int32_t i = 1; i < last; ++i) out[i] = across(m[i - 1], m[i], m[i + 1]);
    out[last] = across(m[last - 1], m[last], kOutside);
  }

  void write(CPICT_INFO& destination, std::int32_t y, const std::uint8_t* above, const std::uint8_t* here,
             const std::uint8_t* below) const {
    std::uint8_t* row = bitRow(destination, y) + first_;
    const auto masked = [&](std::int32_t i, std::uint8_t mask) {
      row[i] = static_cast<std::uint8_t>((row[i] & ~mask) | (join(above[i], here[i], below[i]) & mask));
    };
    const std::int32_t last = bytes_ - 1;
    if (last == 0) {
      masked(0, static_cast<std::uint8_t>(firstMask_ & lastMask_));
      return;
    }
    masked(0, firstMask_);
    for (std::int32_t i = 1; i < last; ++i) row[i] = join(above[i], here[i], below[i]);
    masked(last, lastMask_);
  }

  quvel::Rect r_;
  std::int32_t first_;
  std::int32_t bytes_;
  std::uint8_t firstMask_;
  std::uint8_t lastMask_;
};

}  // namespace

int dilateBitRect(const CPICT_INFO* source, CPICT_INFO* destination, const quvel::Rect* rect) {
  quvel::Rect r;
  if (!morphologyRect(source, destination, rect, r)) return kMorphologyOk;
  return Pass3x3<true>(r).run(*source, *destination);
}

int erodeBitRect(const CPICT_INFO* source, CPICT_INFO* destination, const quvel::Rect* rect) {
  quvel::Rect r;
  if (!morphologyRect(source, destination, rect, r)) return kMorphologyOk;
  return Pass3x3<false>(r).run(*source, *destination);
}

int andBitRect(const CPICT_INFO* source, CPICT_INFO* destination, const quvel::Rect* rect) {
  if (source == nullptr || destination == nullptr) return kMorphologyFailed;
  if (source->width != destination->width || source->height != destination->height) return kMorphologyFailed;
  quvel::Rect r;
  if (!morphologyRect(source, destination, rect, r)) return kMorphologyOk;
  const std::int32_t first = r.x1 >> 3;
  const std::int32_t last = r.x2 >> 3;
  for (std::int32_t y = r.y1; y <= r.y2; ++y) {
    const std::uint8_t* in = bitRow(*source, y);
    std::uint8_t* out = bitRow(*destination, y);
    for (std::int32_t b = first; b <= last; ++b) {
      std::uint8_t mask = 0xFF;
      if (b == first) mask &= bitMaskFrom(r.x1);
      if (b == last) mask &= bitMaskTo(r.x2);
      out[b] &= static_cast<std::uint8_t>(in[b] | ~mask);
    }
  }
  return kMorphologyOk;
}

int closeBitImage(const CPICT_INFO* source, CPICT_INFO* destination, const quvel::Rect* rect) {
  if (source == nullptr || source->bitsPerPixel != 1 || source->pixels == nullptr) return kMorphologyFailed;
  CPICT_INFO work;
  InitCPictInfo(&work);
  work.width = source->width;
  work.bytesPerRow = source->bytesPerRow;
  work.height = source->height;
  work.bitsPerPixel = 1;
  work.xResolution = source->xResolution;
  work.yResolution = source->yResolution;
  work.workResolution = source->workResolution;
  if (CreateNewImageToCPictInfo(&work) != kImgOk) return kMorphologyFailed;
  int result = dilateBitRect(source, &work, rect);
  if (result == kMorphologyOk) result = erodeBitRect(&work, destination, rect);
  ClearCPictInfo(&work);
  return result;
}
