// Border following over a white-framed copy of the traced rectangle.

#include <algorithm>
#include <cstring>

#include "engine/core/bit_rows.h"
#include "engine/imageprep/contours.h"
#include "engine/imageprep/slope_thresholds.h"
#include "platform/alloc/alloc.h"

namespace {

// Freeman steps: 0 east, 1 north-east, 2 north, ... 7 south-east (y down).
constexpr std::int32_t kDx[8] = {1, 1, 0, -1, -1, -1, 0, 1};
// Opposite steps lie four codes apart, so (d + 4) % 8 turns a step back, and the even codes are
// the four direct neighbours.
constexpr std::int32_t kDy[8] = {0, -1, -1, -1, 0, 1, 1, 1};

// Anything outside the rows reads as white, so callers can test neighbours without range checks of
// their own. Pixel 10 of a row is byte 1 with the mask 0x80 >> 2 = 0x20.
bool pixelAt(const CPICT_INFO& p, std::int32_t u, std::int32_t v) {
  if (u < 0 || v < 0 || v >= p.height || u >= p.bytesPerRow * 8) return false;
  return (p.pixels[static_cast<std::size_t>(v) * p.bytesPerRow + (u >> 3)] & (0x80 >> (u & 7))) != 0;
}

// Has no range check: the pixel must lie inside the picture. followContour keeps to this by
// stepping only onto pixels that pixelAt found black.
void setPixel(CPICT_INFO& p, std::int32_t u, std::int32_t v) {
  p.pixels[static_cast<std::size_t>(v) * p.bytesPerRow + (u >> 3)] |= static_cast<std::uint8_t>(0x80 >> (u & 7));
}

// The two work pictures of a call, released with the size they were asked for.
class ContourWorkHolder {
 public:
  ContourWorkHolder() = default;
  ~ContourWorkHolder() {
    IFREE(work.image.pixels, bytes_);
    IFREE(work.visited.pixels, bytes_);
  }
  ContourWorkHolder(const ContourWorkHolder&) = delete;
  ContourWorkHolder& operator=(const ContourWorkHolder&) = delete;

  bool allocate(std::int32_t bytesPerRow, std::int32_t rows) {
    // Set before the allocations, so that the destructor passes the right size even when just one
    // of them succeeds.
    bytes_ = static_cast<std::size_t>(bytesPerRow) * rows;
    for (CPICT_INFO* p : {&work.image, &work.visited}) {
      p->bitsPerPixel = 1;
      p->bytesPerRow = bytesPerRow;
      p->width = bytesPerRow * 8;
      p->height = rows;
      p->pixels = static_cast<std::uint8_t*>(ICALLOC(bytes_, 1));
    }
    return work.image.pixels != nullptr && work.visited.pixels != nullptr;
  }

  ContourWork work{};

 private:
  std::size_t bytes_ = 0;
};

// Copies page rows y1..y2 into work rows 1.. and clears the bits outside
// columns x1..x2.
void copyRectangle(const CPICT_INFO& page, const quvel::Rect& r, ContourWork& w) {
  const std::int32_t m = w.image.bytesPerRow;
  const std::int32_t firstByte = w.x0 >> 3;  // x0 may be -8
  const std::int32_t left = r.x1 - w.x0, right = r.x2 - w.x0;
  for (std::int32_t y = r.y1; y <= r.y2; ++y) {
    const std::uint8_t* src = page.pixels + static_cast<std::size_t>(y) * page.bytesPerRow;
    std::uint8_t* dst = w.image.pixels + static_cast<std::size_t>(y - w.y0) * m;
    for (std::int32_t i = 0; i < m; ++i) {
      const std::int32_t b = firstByte + i;
      // Bytes beyond the page and the frame rows are not filled here; they are white only because
      // the buffer starts as zeros.
      if (b >= 0 && b < page.bytesPerRow) dst[i] = src[b];
    }
    for (std::int32_t i = 0; i < m; ++i) {
      const std::int32_t from = i * 8;
      std::uint8_t keep = 0xFF;
      if (from + 7 < left || from > right) {
        keep = 0;
      } else {
        // With left = 3 the first byte keeps 0xFF >> 3 = 0x1F; with right = 20 the byte from
        // column 16 keeps 0xFF << 3, cut to 0xF8. A byte that holds both edges takes both masks.
        if (from < left) keep &= static_cast<std::uint8_t>(0xFF >> (left - from));
        if (from + 7 > right) keep &= static_cast<std::uint8_t>(0xFF << (from + 7 - right));
      }
      dst[i] &= keep;
    }
  }
}

// Start direction of a border pixel: a white direct neighbour, looked for
// below, left, above, then right.
std::int32_t startDirection(const CPICT_INFO& image, std::int32_t u, std::int32_t v) {
  if (!pixelAt(image, u, v + 1)) return 6;
  if (!pixelAt(image, u - 1, v)) return 4;
  if (!pixelAt(image, u, v - 1)) return 2;
  // East needs no test: startsContour has already required a white direct neighbour, and it is the
  // one left.
  return 0;
}

// The visited test keeps a traced border from being started again. Requiring a white direct
// neighbour leaves out interior pixels, and requiring a black one leaves out isolated pixels.
bool startsContour(const ContourWork& w, std::int32_t u, std::int32_t v) {
  if (!pixelAt(w.image, u, v) || pixelAt(w.visited, u, v)) return false;
  bool whiteDirect = false, blackAround = false;
  for (std::int32_t d = 0; d < 8; ++d) {
    const bool black = pixelAt(w.image, u + kDx[d], v + kDy[d]);
    if (black) blackAround = true;
    if (d % 2 == 0 && !black) whiteDirect = true;
  }
  return whiteDirect && blackAround;
}

}  // namespace

int followContour(ContourWork& work, Contour** list, std::int32_t row, std::int32_t column,
                  std::int32_t startDir, std::int32_t step, std::int32_t filter) {
  ContourPoint* chain = nullptr;
  std::int32_t count = 0;
  std::int32_t u = column, v = row, d = startDir;
  std::int32_t firstMove = -1, marker = -1, moves = 0;
  std::int32_t bx1 = u, by1 = v, bx2 = u, by2 = v;
  // A border visits each pixel at most four times per side it touches.
  const std::int64_t maxMoves = static_cast<std::int64_t>(work.image.width) * work.image.height * 4 + 8;
  for (;;) {
    setPixel(work.visited, u, v);
    // After the first move, d points back at the pixel just left. The search turns
    // counter-clockwise from the step after it and tests that pixel last, so the walk can turn
    // back at the tip of a one-pixel line.
    d = moves == 0 ? d : (d + 4) % 8;
    std::int32_t tries = 0;
    do {
      d = (d + 1) % 8;
    } while (!pixelAt(work.image, u + kDx[d], v + kDy[d]) && ++tries < 8);
    if (tries >= 8) break;  // an isolated pixel has no border to follow
    ++moves;
    if (moves == 1) firstMove = d;
    // Set one move late so that the first step cannot match itself. Crossing the start pixel in
    // another direction does not end the walk. For two lone neighbours A and B the moves start
    // from A, B, A, and the third one stops.
    if (moves == 2) marker = firstMove;
    ContourPoint* point = appendContourPoint(&chain);
    if (point == nullptr) {
      freeContourPointList(&chain);
      return kContourNoMemory;
    }
    point->x = work.x0 + u;
    point->y = work.y0 + v;
    point->direction = static_cast<std::uint8_t>(d);
    ++count;
    const std::int32_t nu = u + kDx[d], nv = v + kDy[d];
    bx1 = std::min(bx1, nu), by1 = std::min(by1, nv), bx2 = std::max(bx2, nu), by2 = std::max(by2, nv);
    if (u == column && v == row && d == marker) break;
    if (moves > maxMoves) break;
    u = nu, v = nv;
  }
  if (count >= 2) {
    deleteContourPoint(chain->prev);  // the stop point repeats the first
    --count;
  }
  if (filter == 0) {
    const SlopeThresholds& t = slopeThresholds();
    // Compared at the unreduced scale: 30 points at step 4 count as 120. The traced pixels stay
    // marked in visited.
    if (static_cast<std::int64_t>(step) * count <= t.minContourLength) {
      freeContourPointList(&chain);
      return kContourOk;
    }
    // Both extents must be small, so a long thin stroke is kept. The box is in work coordinates,
    // as visited needs.
    if (step * (bx2 - bx1 + 1) < t.minContourExtent && step * (by2 - by1 + 1) < t.minContourExtent) {
      const quvel::Rect box{bx1, by1, bx2, by2};
      fillImageRect(&work.visited, &box);
      freeContourPointList(&chain);
      return kContourOk;
    }
  }
  Contour* contour = appendContour(list);
  if (contour == nullptr) {
    freeContourPointList(&chain);
    return kContourNoMemory;
  }
  contour->startX = column + work.x0;
  contour->startY = row + work.y0;
  contour->pointCount = count;
  // The contour holds the chain from here on; every earlier return has to free it.
  contour->points = chain;
  return kContourOk;
}

int traceContours(Contour** list, const CPICT_INFO* image, const quvel::Rect& rect, std::int32_t step,
                  std::int32_t filter) {
  if (image == nullptr || image->pixels == nullptr) return kContourOk;
  quvel::Rect r{std::max(rect.x1, 0), std::max(rect.y1, 0), std::min(rect.x2, image->bytesPerRow * 8 - 1),
                std::min(rect.y2, image->height - 1)};
  // Also turns away a rectangle one pixel wide or high.
  if (r.x1 >= r.x2 || r.y1 >= r.y2) return kContourOk;
  const bool leftOnByte = r.x1 % 8 == 0;
  ContourWorkHolder holder;
  ContourWork& w = holder.work;
  w.x0 = r.x1 / 8 * 8 - (leftOnByte ? 8 : 0);
  w.y0 = r.y1 - 1;
  // The extra bytes guarantee a white column on each side. For x1 = 16 and x2 = 31, x0 is 8 and m
  // is 1 + 1 + 1 + 1 = 4: work columns 8..23 hold the rectangle, between two white bytes.
  const std::int32_t m = (r.x2 / 8 - r.x1 / 8) + 1 + (leftOnByte ? 1 : 0) + (r.x2 % 8 == 7 ? 1 : 0);
  if (!holder.allocate(m, r.y2 - r.y1 + 3)) return kContourNoMemory;
  copyRectangle(*image, r, w);
  for (std::int32_t v = 0; v < w.image.height; ++v) {
    const std::uint8_t* row = w.image.pixels + static_cast<std::size_t>(v) * m;
    for (std::int32_t i = 0; i < m; ++i) {
      if (row[i] == 0) continue;
      for (std::int32_t u = i * 8; u < i * 8 + 8; ++u) {
        if (!startsContour(w, u, v)) continue;
        const int rc = followContour(w, list, v, u, startDirection(w.image, u, v), step, filter);
        if (rc != kContourOk) return rc;
      }
    }
  }
  return kContourOk;
}
