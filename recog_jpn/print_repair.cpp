/*
 * Decides from run lengths whether a character box is badly printed, and repairs it with 3 x 3
 * filters. The classifier collects short black runs and short gaps along rows and columns; its
 * answer, unless it is kRepairNone, is the kind that repairBoxImage takes. The repair places the
 * box in a white margin, then either closes it (dilation, then erosion) or runs three corner
 * filters in turn. The filters pack a pixel's neighbourhood into nine bits and compare or mask
 * them. They read one picture and write another, so source and destination must be separate: a
 * pixel already changed must not enter its neighbour's test.
 */
#include "recog_jpn/print_repair.h"

#include <array>

#include "platform/imageio/imageio.h"
#include "recog_jpn/bit_picture.h"
#include "recog_jpn/kestrun.h"

namespace quvel::kestrun {

namespace {

// ---------------------------------------------------------------------------
// Run statistics

// Runs of 1..9 pixels, by length.
using ShortRuns = std::array<std::uint32_t, 10>;

struct RunStatistics {
  ShortRuns black{};  // black runs
  ShortRuns gaps{};   // white runs between two black runs
  std::uint64_t blackPixels = 0;
};

// Counts the runs of one line of n pixels; black(i) tells pixel i.
template <typename PixelAt>
void countLineRuns(std::int32_t n, PixelAt black, RunStatistics& s) {
  std::int32_t i = 0;
  bool seenBlack = false;
  while (i < n) {
    const bool colour = black(i);
    std::int32_t end = i + 1;
    while (end < n && black(end) == colour) ++end;
    const std::int32_t length = end - i;
    if (colour) {
      // The histograms have ten entries, so a longer run must not be used as an index. It still
      // adds to blackPixels, which has to hold all the ink of the line.
      if (length <= 9) ++s.black[length];
      s.blackPixels += static_cast<std::uint64_t>(length);
      seenBlack = true;
    } else if (seenBlack && end < n && length <= 9) {
      ++s.gaps[length];  // a black run lies on both sides
    }
    i = end;
  }
}

// The figure of one histogram: the runs of length 1, plus those of length
// 2 when they are at least as many (halved unless they outnumber length 3).
std::uint32_t shortRunFigure(const ShortRuns& h) {
  // With h[1] = 4 and h[2] = 7, the figure is 4 + 3 = 7 when h[3] is 9, and 4 + 7 = 11 when h[3]
  // is 5. With h[1] = 8 it is simply 8.
  if (h[1] > h[2]) return h[1];
  const std::uint32_t two = h[2] <= h[3] ? h[2] / 2 : h[2];
  return h[1] + two;
}

// ---------------------------------------------------------------------------
// 3 x 3 neighbourhoods

// A neighbourhood as nine bits, rows NW N NE / W P E / SW S SE from bit 8
// down to bit 0.
enum : unsigned {
  kNW = 1u << 8, kN = 1u << 7, kNE = 1u << 6,
  kW = 1u << 5, kP = 1u << 4, kE = 1u << 3,
  kSW = 1u << 2, kS = 1u << 1, kSE = 1u << 0,
};

// The code of a pattern written as its three rows, '1' black.
constexpr unsigned pattern(const char (&top)[4], const char (&middle)[4], const char (&bottom)[4]) {
  // The first character ends in bit 8 and the last in bit 0, the same layout as the enum and
  // neighbourhood(), so codes compare directly. Rows 001, 001, 111 give kNE | kE | kSW | kS | kSE
  // = 79.
  unsigned code = 0;
  for (const char* row : {top, middle, bottom})
    for (int i = 0; i < 3; ++i) code = (code << 1) | (row[i] == '1' ? 1u : 0u);
  return code;
}

// The neighbourhood of (x, y); `outside` is the value of pixels outside the
// rectangle (x1, y1)-(x2, y2).
unsigned neighbourhood(const BitPicture& p, std::int32_t x, std::int32_t y, std::int32_t x1, std::int32_t y1,
                       std::int32_t x2, std::int32_t y2, bool outside) {
  unsigned code = 0;
  for (std::int32_t dy = -1; dy <= 1; ++dy) {
    for (std::int32_t dx = -1; dx <= 1; ++dx) {
      const std::int32_t nx = x + dx;
      const std::int32_t ny = y + dy;
      // The position is tested before the pixel is read, so p.black is not called for a point
      // outside the rectangle. The rectangle itself must lie inside the picture.
      const bool inside = nx >= x1 && nx <= x2 && ny >= y1 && ny <= y2;
      code = (code << 1) | ((inside ? p.black(nx, ny) : outside) ? 1u : 0u);
    }
  }
  return code;
}

bool samePictures(const CPICT_INFO& a, const CPICT_INFO& b) {
  return a.bitsPerPixel == 1 && b.bitsPerPixel == 1 && !BitPicture(a).empty() && !BitPicture(b).empty() &&
         BitPicture(a).width == BitPicture(b).width && a.height == b.height;
}

// Writes every pixel of rows 1 .. height - 2 as rule(neighbourhood, pixel)
// says and copies the first and last rows.
template <typename Rule>
std::int16_t filterInnerRows(const CPICT_INFO& source, CPICT_INFO& destination, Rule rule) {
  // Checked before the first write, which is what leaves the destination untouched on -1.
  if (!samePictures(source, destination)) return -1;
  const BitPicture src(source);
  const BitPicture dst(destination);
  for (std::int32_t y = 0; y < src.height; ++y) {
    const bool edgeRow = y == 0 || y == src.height - 1;
    for (std::int32_t x = 0; x < src.width; ++x) {
      const bool black = src.black(x, y);
      if (edgeRow) {
        dst.set(x, y, black);
      } else {
        // Rows y - 1 and y + 1 exist for an inner row, so only columns can fall outside here, and
        // those count as white.
        dst.set(x, y, rule(neighbourhood(src, x, y, 0, y - 1, src.width - 1, y + 1, false), black));
      }
    }
  }
  return 1;
}

bool rectInside(const BitPicture& p, std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) {
  // A rectangle of one pixel passes, a reversed one does not. The filters index pixels without
  // further checks and depend on this test.
  return x1 >= 0 && y1 >= 0 && x1 <= x2 && y1 <= y2 && x2 < p.width && y2 < p.height;
}

// A white 1-bit picture of the given size (400 dpi), or an empty record.
bool makeWhitePicture(CPICT_INFO& out, std::int32_t width, std::int32_t height) {
  InitCPictInfo(&out);
  out.width = width;
  out.height = height;
  out.bitsPerPixel = 1;
  out.xResolution = out.yResolution = out.workResolution = 400;
  if (CreateNewImageToCPictInfo(&out) != kImgOk) {
    InitCPictInfo(&out);
    return false;
  }
  return true;
}

}  // namespace

std::int16_t classifyPrintQuality(const CPICT_INFO& image, std::int32_t x, std::int32_t y, std::int32_t width,
                                  std::int32_t height) {
  if (width < 3 || height < 3) return kRepairNone;
  const BitPicture p = BitPicture::fullRows(image);
  if (p.empty() || !p.holds(x, y, width, height)) return kRepairNone;

  RunStatistics rows;
  for (std::int32_t r = y; r < y + height; ++r)
    countLineRuns(width, [&](std::int32_t i) { return p.black(x + i, r); }, rows);
  RunStatistics columns;
  for (std::int32_t c = x; c < x + width; ++c)
    countLineRuns(height, [&](std::int32_t i) { return p.black(c, y + i); }, columns);

  // The rows and the columns cover the same pixels, so the black count of the rows serves both
  // directions.
  const double t = static_cast<double>(rows.blackPixels);
  // The cast comes before the product, so the area is computed in double and cannot overflow an
  // int32.
  const double area = static_cast<double>(width) * height;
  const double gh = shortRunFigure(rows.gaps);
  const double gv = shortRunFigure(columns.gaps);
  const double bh = shortRunFigure(rows.black);
  const double bv = shortRunFigure(columns.black);

  // Short gaps must be frequent in both directions: above 10 and above 8% of the ink. A 40 x 40
  // box with 500 black pixels needs more than 40 each way; as 1000 is not above 1600, it is then
  // closed. A mostly black box gets the corner repair instead.
  if (gh > 10 && gh > 0.08 * t && gv > 10 && gv > 0.08 * t) return 2 * t > area ? kRepairCorners : kRepairClose;
  // Many short black runs look like broken strokes only when white covers more than half of the
  // box; otherwise nothing is repaired.
  if (bh > 10 && bh > 0.08 * t && bv > 10 && bv > 0.08 * t) return 2 * (area - t) > area ? kRepairClose : kRepairNone;
  // Weaker evidence is accepted for a mostly black box. With 1000 of 1600 pixels black and all
  // four figures at 30, both sums are 60, above 20, and 0.05 * 1030 = 51.5 is below 60, so the
  // corner repair is chosen.
  const bool ragged = 2 * t > area && gh + gv > 20 && bh + bv > 20 && 0.05 * (gh + t) < bh + gh &&
                      0.05 * (gv + t) < bv + gv;
  return ragged ? kRepairCorners : kRepairNone;
}

std::int16_t fillInnerCorners(const CPICT_INFO& source, CPICT_INFO& destination) {
  return filterInnerRows(source, destination, [](unsigned n, bool black) {
    if (black) return true;
    return n == pattern("001", "001", "111") || n == pattern("100", "100", "111") ||
           n == pattern("111", "001", "001") || n == pattern("111", "100", "100");
  });
}

std::int16_t cutOuterCorners(const CPICT_INFO& source, CPICT_INFO& destination) {
  return filterInnerRows(source, destination, [](unsigned n, bool black) {
    if (!black) return false;
    // The whole code must match, so one more black neighbour keeps the pixel. A solid 3 x 3 block
    // loses its four corners. Tests read the source only, so an isolated 2 x 2 dot in the inner
    // rows goes completely: each of its pixels matches one pattern.
    return !(n == pattern("000", "011", "011") || n == pattern("000", "110", "110") ||
             n == pattern("011", "011", "000") || n == pattern("110", "110", "000"));
  });
}

std::int16_t fillNotches(const CPICT_INFO& source, CPICT_INFO& destination) {
  return filterInnerRows(source, destination, [](unsigned n, bool black) {
    if (black) return true;
    for (const unsigned side : {kW | kNW | kN | kSW | kS, kN | kNW | kNE | kW | kE, kS | kSW | kSE | kW | kE,
                                kE | kNE | kN | kSE | kS}) {
      // Only the five bits of the side are masked, so the three remaining neighbours may have
      // either colour, unlike the exact patterns of the two corner filters.
      if ((n & side) == side) return true;
    }
    return false;
  });
}

std::int16_t dilateInRect(const CPICT_INFO& source, CPICT_INFO& destination, std::int32_t x1, std::int32_t y1,
                          std::int32_t x2, std::int32_t y2) {
  if (!samePictures(source, destination) || !rectInside(BitPicture(source), x1, y1, x2, y2)) return -1;
  const BitPicture src(source);
  const BitPicture dst(destination);
  for (std::int32_t y = y1; y <= y2; ++y)
    for (std::int32_t x = x1; x <= x2; ++x) dst.set(x, y, neighbourhood(src, x, y, x1, y1, x2, y2, false) != 0);
  return 1;
}

std::int16_t erodeInRect(const CPICT_INFO& source, CPICT_INFO& destination, std::int32_t x1, std::int32_t y1,
                         std::int32_t x2, std::int32_t y2) {
  if (!samePictures(source, destination) || !rectInside(BitPicture(source), x1, y1, x2, y2)) return -1;
  const BitPicture src(source);
  const BitPicture dst(destination);
  // All nine bits set. As pixels outside count as black, the border of the rectangle does not by
  // itself erode the ink.
  constexpr unsigned kAll = 0x1FF;
  for (std::int32_t y = y1; y <= y2; ++y)
    for (std::int32_t x = x1; x <= x2; ++x) dst.set(x, y, neighbourhood(src, x, y, x1, y1, x2, y2, true) == kAll);
  return 1;
}

std::int16_t closeBoxImage(const CPICT_INFO& source, CPICT_INFO& destination, std::int32_t x1, std::int32_t y1,
                           std::int32_t x2, std::int32_t y2) {
  if (!samePictures(source, destination) || !rectInside(BitPicture(source), x1, y1, x2, y2)) return -1;
  // The temporary picture has the full size of the source, so the same rectangle applies to both
  // steps. A gap of two columns between tall strokes is filled by the dilation and survives the
  // erosion; in a gap of three the middle column stays white, and the erosion opens the gap again.
  ScopedPicture dilated;
  if (!makeWhitePicture(dilated.record, BitPicture(source).width, source.height)) return -1;
  if (dilateInRect(source, dilated.record, x1, y1, x2, y2) != 1) return -1;
  return erodeInRect(dilated.record, destination, x1, y1, x2, y2);
}

std::int16_t repairBoxImage(const CPICT_INFO& image, CPICT_INFO& out, std::int32_t x1, std::int32_t y1,
                            std::int32_t x2, std::int32_t y2, std::int16_t kind) {
  if (kind != kRepairClose && kind != kRepairCorners) return kRcgBadValue;
  const BitPicture page = BitPicture::fullRows(image);
  if (page.empty() || !page.holds(x1, y1, x2 - x1 + 1, y2 - y1 + 1)) return kRcgNoMemoryReading;

  const CPICT_INFO source = fullRowBitPicture(image);
  ScopedPicture cut;
  if (MakeSubPictImageFromPict(&source, x1, y1, x2, y2, &cut.record) != kImgOk) return kRcgNoMemoryReading;
  // Box width plus a margin of 2 on both sides: columns 10 to 39 give 34. Ink at column 2 dilates
  // to column 1, column 0 stays white, and the erosion then clears column 1. With a narrower
  // margin the outside, counted as black, would hold that growth in place.
  const std::int32_t width = x2 - x1 + 5;
  const std::int32_t height = y2 - y1 + 5;
  ScopedPicture margin;
  if (!makeWhitePicture(margin.record, width, height) || CreateBlendImage(&margin.record, 2, 2, &cut.record, 0, 0) != kImgOk)
    return kRcgNoMemoryReading;
  ClearCPictInfo(&cut.record);

  ScopedPicture repaired;
  if (!makeWhitePicture(repaired.record, width, height)) return kRcgNoMemoryReading;
  if (kind == kRepairClose) {
    if (closeBoxImage(margin.record, repaired.record, 0, 0, width - 1, height - 1) != 1) return kRcgNoMemoryReading;
  } else {
    // The steps depend on each other's output and so need this order. The margin picture is no
    // longer needed after the first step and serves as the destination of the second.
    ScopedPicture filled;
    if (!makeWhitePicture(filled.record, width, height)) return kRcgNoMemoryReading;
    (void)fillInnerCorners(margin.record, filled.record);
    (void)cutOuterCorners(filled.record, margin.record);
    (void)fillNotches(margin.record, repaired.record);
  }
  // Assigned only after every step that can fail, so `out` is not touched on an error return.
  out = repaired.release();
  return 0;
}

}  // namespace quvel::kestrun
