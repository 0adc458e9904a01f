/*
 * Scales a 1-bit picture through its outlines instead of its pixels. The picture is expanded to
 * one byte per pixel, its borders are traced into a contour list, and a second list receives the
 * resampled contours. Those are joined and shifted to the origin before the canvas is created,
 * because the shift also yields the canvas size. Drawing must come before filling, and the filled
 * canvas is finally packed back to bits.
 */
#include "engine/imageprep/spline_zoom.h"

#include <cstdio>

#include "engine/imageprep/bit_image.h"
#include "engine/imageprep/contours.h"
#include "engine/imageprep/imageprep_results.h"
#include "platform/alloc/alloc_array.h"
#include "platform/imageio/imageio.h"
#include "records/box_corners.h"

using dorvane::imageprep::kNoMemory;

namespace {

// Steps for the direction codes, counterclockwise from east with y growing downwards. The opposite
// of d is (d + 4) % 8, which the border following relies on.
constexpr int kDx[8] = {1, 1, 0, -1, -1, -1, 0, 1};
constexpr int kDy[8] = {0, -1, -1, -1, 0, 1, 1, 1};
// Nonzero, so a traced pixel still counts as black, but different from 1, so it can't start
// another contour.
constexpr std::uint8_t kTraced = 3;

// The byte image framed by one white pixel on every side: 1 for every
// nonzero pixel, kTraced once a border has passed.
struct FramedBytes {
  quvel::alloc::AllocArray<std::uint8_t> v;
  std::int32_t w = 0;  // framed width
  std::int32_t h = 0;
  std::uint8_t& at(std::int32_t u, std::int32_t r) { return v[std::size_t(r) * std::size_t(w) + std::size_t(u)]; }
  bool black(std::int32_t u, std::int32_t r) { return at(u, r) != 0; }
};

// The contour list of one call, freed unless handed over.
struct ContourList {
  Contour* list = nullptr;
  ~ContourList() { freeContourList(&list); }
};

// The start direction of a border pixel: towards a white direct neighbour.
int startDirection(FramedBytes& b, std::int32_t u, std::int32_t r) {
  // The search begins one code after the returned direction, so this white neighbour is looked at
  // last. The final 0 is right only because the caller has checked that some direct neighbour is
  // white.
  if (!b.black(u, r + 1)) return 6;
  if (!b.black(u - 1, r)) return 4;
  if (!b.black(u, r - 1)) return 2;
  return 0;
}

bool startsContour(FramedBytes& b, std::int32_t u, std::int32_t r) {
  if (b.at(u, r) != 1) return false;
  const bool whiteSide = !b.black(u + 1, r) || !b.black(u - 1, r) || !b.black(u, r + 1) || !b.black(u, r - 1);
  if (!whiteSide) return false;
  for (int d = 0; d < 8; ++d) {
    if (b.black(u + kDx[d], r + kDy[d])) return true;
  }
  return false;
}

int outOfMemory(const char* message) {
  std::fputs(message, stderr);
  return kNoMemory;
}

// Follows the border from framed pixel (u, r) with start direction `d` and
// appends the contour to *list. 1 or kNoMemory.
int followByteContour(FramedBytes& b, Contour** list, std::int32_t r, std::int32_t u, int d) {
  const std::int32_t su = u;
  const std::int32_t sr = r;
  ContourPoint* chain = nullptr;
  std::int32_t count = 0;
  quvel::Rect box{u - 1, r - 1, u - 1, r - 1};
  int first = -1;
  int marker = -1;
  // Bounds the walk should the closing test never match.
  const std::int64_t limit = 4 * std::int64_t(b.w) * b.h + 8;
  for (std::int64_t moves = 0; moves < limit; ++moves) {
    b.at(u, r) = kTraced;
    // Looks back at the pixel just left, so that the way back is tried last. After a step east
    // (0), d becomes 4 and the order is 5, 6, 7, 0, 1, 2, 3, 4.
    if (moves > 0) d = (d + 4) % 8;
    int found = -1;
    for (int k = 1; k <= 8 && found < 0; ++k) {
      const int dd = (d + k) % 8;
      if (b.black(u + kDx[dd], r + kDy[dd])) found = dd;
    }
    if (found < 0) break;
    if (moves == 0) first = found;
    // Set only on the second move, so the closing test can't succeed on the very first one.
    if (moves == 1) marker = first;
    ContourPoint* p = appendContourPoint(&chain);
    if (p == nullptr) {
      freeContourPointList(&chain);
      return outOfMemory("OUTBORDER malloc error !!!\n");
    }
    p->x = u - 1;
    p->y = r - 1;
    p->direction = std::uint8_t(found);
    ++count;
    const std::int32_t nu = u + kDx[found];
    const std::int32_t nr = r + kDy[found];
    box = {std::min(box.x1, nu - 1), std::min(box.y1, nr - 1), std::max(box.x2, nu - 1), std::max(box.y2, nr - 1)};
    // Being back at the start isn't enough, since a thin shape may pass through it several times.
    // The border is closed when the start is left again in its first direction.
    if (u == su && r == sr && found == marker) break;
    u = nu;
    r = nr;
    d = found;
  }
  // The closing move appended the start pixel a second time, so the last point goes. Two pixels
  // side by side record start, neighbour, start and keep 2 points.
  if (count >= 2) {
    deleteContourPoint(chain->prev);
    --count;
  }
  Contour* c = appendContour(list);
  if (c == nullptr) {
    freeContourPointList(&chain);
    return outOfMemory("OUTBORDER malloc error !!!\n");
  }
  dorvane::copyCorners(*c, box);
  c->startX = su - 1;
  c->startY = sr - 1;
  c->pointCount = count;
  c->kind = -1;
  // From here the contour owns the chain; until then a failure has to free it separately.
  c->points = chain;
  return 1;
}

// An empty picture record with the source's other fields.
void makeEmpty(CPICT_INFO* dst, const CPICT_INFO* src) {
  *dst = *src;
  // The record was copied whole, so these pointers still refer to the source's memory and must be
  // cleared to keep the two records from sharing it.
  dst->pixels = nullptr;
  dst->colorTable = nullptr;
  dst->colorCount = 0;
  dst->width = dst->height = dst->bytesPerRow = 0;
}

}  // namespace

int traceByteContours(Contour** list, const std::uint8_t* bytes, std::int32_t width, std::int32_t height,
                      const quvel::Rect& rect) {
  FramedBytes b;
  b.w = width + 2;
  b.h = height + 2;
  if (!b.v.allocate(std::size_t(b.w) * std::size_t(b.h))) return outOfMemory("copybuf calloc error !!!\n");
  // The rectangle is clipped to the image, and pixel (x, y) lands at (x + 1, y + 1) inside the
  // frame.
  for (std::int32_t y = std::max(rect.y1, 0); y <= std::min(rect.y2, height - 1); ++y) {
    for (std::int32_t x = std::max(rect.x1, 0); x <= std::min(rect.x2, width - 1); ++x) {
      if (bytes[std::size_t(y) * std::size_t(width) + std::size_t(x)] != 0) b.at(x + 1, y + 1) = 1;
    }
  }
  // Leaving out the frame keeps all neighbour reads inside the array.
  for (std::int32_t r = 1; r < b.h - 1; ++r) {
    for (std::int32_t u = 1; u < b.w - 1; ++u) {
      if (!startsContour(b, u, r)) continue;
      // The row is passed before the column here, unlike in the other helpers.
      if (followByteContour(b, list, r, u, startDirection(b, u, r)) != 1) return kNoMemory;
    }
  }
  return 1;
}

int zoomBySpline(CPICT_INFO* dst, const CPICT_INFO* src, std::int32_t lastColumn, double sx, double sy) {
  CPICT_INFO bytes{};
  const quvel::Rect all{0, 0, lastColumn, src->height - 1};
  const int expanded = expandBitRectToBytes(src, &all, &bytes);
  if (expanded == kBitImageNoMemory) return kNoMemory;
  ContourList traced;
  ContourList scaled;
  if (expanded == kBitImageOk) {
    const int r = traceByteContours(&traced.list, bytes.pixels, bytes.bytesPerRow, bytes.height,
                                    {0, 0, bytes.bytesPerRow - 1, bytes.height - 1});
    // Released before the result is checked, so a failed trace doesn't leak the byte image.
    ClearCPictInfo(&bytes);
    if (r != 1) return kNoMemory;
  }
  // On these early returns the list holders free whatever was built.
  if (traced.list != nullptr && resampleContours(traced.list, &scaled.list, sx, sy) != 1) return kNoMemory;
  if (scaled.list != nullptr && joinAllContourPoints(scaled.list) != 1) return kNoMemory;
  std::int32_t w = 0;
  std::int32_t h = 0;
  normalizeContours(scaled.list, &w, &h);
  if (w == 0 || h == 0) {
    makeEmpty(dst, src);
    return 1;
  }
  CPICT_INFO canvas{};
  canvas.width = w;
  canvas.height = h;
  canvas.bitsPerPixel = 8;
  canvas.xResolution = src->xResolution;
  canvas.yResolution = src->yResolution;
  canvas.workResolution = src->workResolution;
  if (CreateNewImageToCPictInfo(&canvas) != kImgOk) return kNoMemory;
  // The row length in bytes serves as the width, so that rows are addressed correctly even if they
  // are padded beyond w.
  drawContourPoints(scaled.list, canvas.pixels, canvas.bytesPerRow, h);
  fillContours(scaled.list, canvas.pixels, canvas.bytesPerRow, h);
  const int packed = packBytesToBitImage(&canvas, dst);
  ClearCPictInfo(&canvas);
  return packed == kBitImageOk ? 1 : kNoMemory;
}
