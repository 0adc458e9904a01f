// Ink measures of rectangles of 1-bit pictures.

#include "platform/brennick/image_measures.h"

#include <algorithm>
#include <new>
#include <vector>

#include "platform/base/bit_pixels.h"
#include "platform/brennick/image_view.h"
#include "platform/brennick/statuses.h"

namespace quvel::brennick {

// Rectangle corners are inclusive, so a single pixel has x1 == x2 and y1 == y2. `out` is written
// even when the result is false, and may then be inverted; callers use it only after true. A
// rectangle that is inverted or lies wholly outside the picture gives false, as does a view
// without pixels.
bool BitImageView::clip(const Rect& r, Rect& out) const {
  out = Rect{std::max(r.x1, 0), std::max(r.y1, 0), std::min(r.x2, width() - 1), std::min(r.y2, height - 1)};
  return pixels != nullptr && out.x1 <= out.x2 && out.y1 <= out.y2;
}

// Does no bounds check: y, x1 and x2 must come from a rectangle that clip() accepted.
std::int32_t BitImageView::countRow(std::int32_t y, std::int32_t x1, std::int32_t x2) const {
  const std::uint8_t* row = pixels + static_cast<std::ptrdiff_t>(y) * bytesPerRow;
  const std::int32_t b1 = x1 >> 3, b2 = x2 >> 3;
  // The highest bit is the leftmost pixel. For x1 = 3 and x2 = 10, headMask is 0x1F (columns 3 to
  // 7 of byte 0) and tailMask is 0xE0 (columns 8 to 10 of byte 1).
  const unsigned headMask = 0xFFu >> (x1 & 7);
  const unsigned tailMask = (0xFF00u >> ((x2 & 7) + 1)) & 0xFFu;
  // Both ends fall in one byte, so both masks apply at once; the sum below would count that byte
  // twice.
  if (b1 == b2) return quvel::blackPixelsInByte(row[b1] & headMask & tailMask);
  std::int32_t n = quvel::blackPixelsInByte(row[b1] & headMask);
  for (std::int32_t b = b1 + 1; b < b2; ++b) n += quvel::blackPixelsInByte(row[b]);
  return n + quvel::blackPixelsInByte(row[b2] & tailMask);
}

}  // namespace quvel::brennick

using quvel::Rect;
using quvel::brennick::BitImageView;

// Percentage of black pixels, 0 to 100.
double existanceCheck(const CPICT_INFO* image, std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h) {
  if (image == nullptr || w < 1 || h < 1) return 0.0;
  const BitImageView view(*image);
  Rect clipped;
  if (!view.clip(Rect{x, y, x + w - 1, y + h - 1}, clipped)) return 0.0;
  std::int64_t ink = 0;
  for (std::int32_t row = clipped.y1; row <= clipped.y2; ++row) ink += view.countRow(row, clipped.x1, clipped.x2);
  // The divisor is the requested area, not the clipped one, so the part outside the picture counts
  // as white: a 10 x 10 box with half its columns off the picture and the rest black gives 50.
  return static_cast<double>(ink) * 100.0 / (static_cast<double>(w) * static_cast<double>(h));
}

// Returns 1 if the ink encloses white within the clipped rectangle. White touching the rectangle's
// border is never a hole, so a ring cut open by the rectangle does not count. Because white
// spreads only through 4-neighbours, ink joined just by corners still closes a hole.
std::int16_t hasHole(const std::uint8_t* pixels, std::int32_t bytesPerRow, std::int32_t height, std::int32_t x1,
                     std::int32_t y1, std::int32_t x2, std::int32_t y2) {
  if (bytesPerRow < 1 || height < 1) return 0;
  const BitImageView view(pixels, bytesPerRow, height);
  Rect r;
  if (!view.clip(Rect{x1, y1, x2, y2}, r)) return 0;
  const std::int32_t w = r.x2 - r.x1 + 1, h = r.y2 - r.y1 + 1;
  // White pixels reached from the rectangle's border through white
  // 4-neighbours lie outside the ink; any other white pixel is in a hole.
  std::vector<std::uint8_t> outside;
  std::vector<std::int32_t> stack;
  try {
    outside.assign(static_cast<std::size_t>(w) * h, 0);
  } catch (const std::bad_alloc&) {
    // Running out of memory gives the same answer as finding no hole.
    return 0;
  }
  // Takes coordinates relative to the clipped rectangle. A pixel is marked when pushed, not when
  // popped, so it enters the stack at most once and the fill ends.
  auto visit = [&](std::int32_t x, std::int32_t y) {
    const std::size_t i = static_cast<std::size_t>(y) * w + x;
    if (outside[i] || view.black(r.x1 + x, r.y1 + y)) return;
    outside[i] = 1;
    stack.push_back(static_cast<std::int32_t>(i));
  };
  try {
    for (std::int32_t x = 0; x < w; ++x) {
      visit(x, 0);
      visit(x, h - 1);
    }
    for (std::int32_t y = 0; y < h; ++y) {
      visit(0, y);
      visit(w - 1, y);
    }
    while (!stack.empty()) {
      const std::int32_t i = stack.back();
      stack.pop_back();
      const std::int32_t x = i % w, y = i / w;
      if (x > 0) visit(x - 1, y);
      if (x + 1 < w) visit(x + 1, y);
      if (y > 0) visit(x, y - 1);
      if (y + 1 < h) visit(x, y + 1);
    }
  } catch (const std::bad_alloc&) {
    return 0;
  }
  for (std::int32_t y = 0; y < h; ++y) {
    for (std::int32_t x = 0; x < w; ++x) {
      if (!outside[static_cast<std::size_t>(y) * w + x] && !view.black(r.x1 + x, r.y1 + y)) return 1;
    }
  }
  return 0;
}

// Black pixels of the upper half in weights[0] and of the lower half in weights[1].
std::int16_t verticalHalfWeight(const CPICT_INFO* image, const Rect* rect, std::int32_t weights[2]) {
  if (image == nullptr || rect == nullptr || weights == nullptr) return kBrennickFailed;
  weights[0] = weights[1] = 0;
  const BitImageView view(*image);
  // The middle row of an odd height belongs to neither half: rows 10 to 14 give half = 2, upper 10
  // to 11 and lower 13 to 14. A height of 1 leaves both weights 0. Halves are taken before
  // clipping, so the picture's edge does not shift the split.
  const std::int32_t half = (rect->y2 - rect->y1 + 1) / 2;
  Rect upper, lower;
  if (half > 0 && view.clip(Rect{rect->x1, rect->y1, rect->x2, rect->y1 + half - 1}, upper)) {
    for (std::int32_t y = upper.y1; y <= upper.y2; ++y) weights[0] += view.countRow(y, upper.x1, upper.x2);
  }
  if (half > 0 && view.clip(Rect{rect->x1, rect->y2 - half + 1, rect->x2, rect->y2}, lower)) {
    for (std::int32_t y = lower.y1; y <= lower.y2; ++y) weights[1] += view.countRow(y, lower.x1, lower.x2);
  }
  return kBrennickOk;
}

// Black pixels per column. `counts` must hold x2 - x1 + 1 entries of the unclipped rectangle.
std::int16_t vprj(const Rect* rect, std::int32_t* counts, const CPICT_INFO* image) {
  if (rect == nullptr || counts == nullptr || image == nullptr || rect->x2 < rect->x1) return kBrennickFailed;
  const BitImageView view(*image);
  std::fill(counts, counts + (rect->x2 - rect->x1 + 1), 0);
  Rect r;
  // Nothing of the rectangle lies in the picture: still a success, with every count 0.
  if (!view.clip(*rect, r)) return kBrennickOk;
  for (std::int32_t y = r.y1; y <= r.y2; ++y) {
    const std::uint8_t* row = view.row(y);
    for (std::int32_t b = r.x1 >> 3; b <= r.x2 >> 3; ++b) {
      if (row[b] == 0) continue;  // most bytes of a character box are white
      // Keeps the first and last byte within the rectangle: for columns 5 to 17, byte 0 gives 5 to
      // 7 and byte 2 gives 16 to 17.
      for (std::int32_t x = std::max(b * 8, r.x1); x <= std::min(b * 8 + 7, r.x2); ++x) {
        // Indexed from the unclipped left edge: with rect->x1 = -3, picture column 0 goes to
        // counts[3].
        if (row[b] & (0x80u >> (x & 7))) ++counts[x - rect->x1];
      }
    }
  }
  return kBrennickOk;
}

// Black pixels per row, with `counts` sized and indexed by the unclipped rows as in vprj; rows
// outside the picture keep 0. Only an inverted height fails; an inverted width succeeds with
// zeros, since clip() refuses it.
std::int16_t hprj(const Rect* rect, std::int32_t* counts, const CPICT_INFO* image) {
  if (rect == nullptr || counts == nullptr || image == nullptr || rect->y2 < rect->y1) return kBrennickFailed;
  const BitImageView view(*image);
  std::fill(counts, counts + (rect->y2 - rect->y1 + 1), 0);
  Rect r;
  if (!view.clip(*rect, r)) return kBrennickOk;
  for (std::int32_t y = r.y1; y <= r.y2; ++y) counts[y - rect->y1] = view.countRow(y, r.x1, r.x2);
  return kBrennickOk;
}
