// Reductions: area means, nearest pixel, and the block reduction of
// binary pages.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/base/bit_pixels.h"
#include "platform/imageio/bit_rows.h"
#include "platform/imageio/imageio.h"
#include "platform/imageio/pict_internal.h"

using namespace quvel::imageio;

namespace {

// Source span [begin, end) of each target index when `size` pixels become
// `target` pixels; every span holds at least one pixel.
struct Span {
  std::int32_t begin;
  std::int32_t end;
};

std::vector<Span> areaSpans(std::int32_t size, std::int32_t target) {
  std::vector<Span> spans(static_cast<std::size_t>(target));
  for (std::int32_t t = 0; t < target; ++t) {
    auto b = static_cast<std::int32_t>(std::int64_t(t) * size / target);
    auto e = static_cast<std::int32_t>(std::int64_t(t + 1) * size / target);
    spans[t] = {b, std::max(e, b + 1)};
  }
  return spans;
}

// Source index of the pixel nearest to the centre of each target index.
std::vector<std::int32_t> nearestIndexes(std::int32_t size, std::int32_t target) {
  std::vector<std::int32_t> idx(static_cast<std::size_t>(target));
  for (std::int32_t t = 0; t < target; ++t) {
    idx[t] = static_cast<std::int32_t>(std::min<std::int64_t>(size - 1, (std::int64_t(2 * t + 1) * size) / (2 * target)));
  }
  return idx;
}

std::int32_t reducedSize(std::int32_t size, double factor) {
  return std::max<std::int32_t>(1, static_cast<std::int32_t>(std::floor(size * factor + 0.5)));
}

bool validFactor(double f) { return std::isfinite(f) && f > 0.0 && f <= 1.0; }

// Per-column sums of `channels` values of the rows of one target row.
// Works on 8-bit levels (grey, or palette entries expanded to BGR) and on
// 1-bit pixels counted as 1 for black.
class ColumnSums {
 public:
  ColumnSums(std::int32_t width, int channels) : channels_(channels), sums_(std::size_t(width) * channels) {}
  void reset() { std::fill(sums_.begin(), sums_.end(), 0u); }
  std::uint32_t* data() { return sums_.data(); }

  // Sum over the source columns of span s for channel c.
  std::uint64_t box(const Span& s, int c) const {
    std::uint64_t total = 0;
    for (std::int32_t x = s.begin; x < s.end; ++x) total += sums_[std::size_t(x) * channels_ + c];
    return total;
  }

 private:
  int channels_;
  std::vector<std::uint32_t> sums_;
};

// Adds one source row to the column sums, as levels (0..255 per channel) or,
// for 1-bit rows, as black counts.
void addRow(const CPICT_INFO& src, std::int32_t y, std::uint32_t* sums) {
  const std::uint8_t* row = rowOf(src, y);
  const std::int32_t w = src.width;
  switch (src.bitsPerPixel) {
    case 1:
      // Pages are mostly white: whole white bytes add nothing.
      for (std::int32_t b = 0, bytes = (w + 7) / 8; b < bytes; ++b) {
        const unsigned v = row[b];
        if (v == 0) continue;
        const std::int32_t end = std::min(w, b * 8 + 8);
        for (std::int32_t x = b * 8; x < end; ++x) sums[x] += (v >> (7 - (x & 7))) & 1u;
      }
      break;
    case 24:
      for (std::int32_t i = 0; i < w * 3; ++i) sums[i] += row[i];
      break;
    case 8:
      if (isGrey(src)) {
        for (std::int32_t x = 0; x < w; ++x) sums[x] += row[x];
        break;
      }
      [[fallthrough]];
    case 4:
      for (std::int32_t x = 0; x < w; ++x) {
        const int i = src.bitsPerPixel == 4 ? nibbleAt(row, x) : row[x];
        const PictColor c = i < src.colorCount ? src.colorTable[i] : PictColor{};
        sums[3 * x] += level8(c.b);
        sums[3 * x + 1] += level8(c.g);
        sums[3 * x + 2] += level8(c.r);
      }
      break;
  }
}

// Area-mean reduction into `out` (already allocated at the target size).
void shrinkByArea(const CPICT_INFO& src, CPICT_INFO& out, bool toGreyShare) {
  const auto xs = areaSpans(src.width, out.width);
  const auto ys = areaSpans(src.height, out.height);
  const int channels = (src.bitsPerPixel == 24 || isPalette(src)) ? 3 : 1;
  ColumnSums sums(src.width, channels);
  for (std::int32_t ty = 0; ty < out.height; ++ty) {
    sums.reset();
    for (std::int32_t y = ys[ty].begin; y < ys[ty].end; ++y) addRow(src, y, sums.data());
    const std::uint64_t rows = std::uint64_t(ys[ty].end - ys[ty].begin);
    std::uint8_t* o = rowOf(out, ty);
    for (std::int32_t tx = 0; tx < out.width; ++tx) {
      const std::uint64_t area = rows * std::uint64_t(xs[tx].end - xs[tx].begin);
      if (src.bitsPerPixel == 1) {
        const std::uint64_t black = sums.box(xs[tx], 0);
        if (toGreyShare) {
          o[tx] = static_cast<std::uint8_t>((255 * (area - black) + area / 2) / area);
        } else if (black * 4 >= area) {
          setBit(o, tx);
        }
      } else {
        for (int c = 0; c < channels; ++c) {
          o[tx * channels + c] = static_cast<std::uint8_t>((sums.box(xs[tx], c) + area / 2) / area);
        }
      }
    }
  }
}

void shrinkByNearest(const CPICT_INFO& src, CPICT_INFO& out) {
  const auto xs = nearestIndexes(src.width, out.width);
  const auto ys = nearestIndexes(src.height, out.height);
  for (std::int32_t ty = 0; ty < out.height; ++ty) {
    const std::uint8_t* s = rowOf(src, ys[ty]);
    std::uint8_t* o = rowOf(out, ty);
    for (std::int32_t tx = 0; tx < out.width; ++tx) copyPixel(o, tx, s, xs[tx], src.bitsPerPixel);
  }
}

// 1/8 block reduction of a binary picture with byte counts: each band of
// eight rows is counted row by row into one count per byte column, then
// compared with the block's share.
// The black pixels of each byte of `word`, in the same byte: bit sums of
// pairs, fours and eights in place (at most 8 a byte).
std::uint64_t blackPixelsByByte(std::uint64_t word) {
  constexpr std::uint64_t kOnes = 0x0101010101010101ull;
  word -= (word >> 1) & (kOnes * 0x55);
  word = (word & (kOnes * 0x33)) + ((word >> 2) & (kOnes * 0x33));
  return (word + (word >> 4)) & (kOnes * 0x0f);
}

void aliasingShrinkBy8(const CPICT_INFO& src, CPICT_INFO& out, double blackShare) {
  const std::int32_t bytes = std::min((src.width + 7) / 8, out.width);
  if (bytes <= 0) return;
  // Only the last byte of a row can reach past the width: its bits there
  // are padding and are masked off.
  const std::int32_t lastColumns = std::min(8, src.width - (bytes - 1) * 8);
  const auto lastMask = static_cast<std::uint8_t>(0xFF << (8 - lastColumns));
  // The bytes before the last, eight at a time: the counts of a block's
  // eight rows add up in its byte of a word (at most 64, no carry).
  const std::int32_t wordBytes = (bytes - 1) / 8 * 8;
  std::vector<std::int32_t> black(static_cast<std::size_t>(bytes));
  std::vector<std::uint64_t> sums(static_cast<std::size_t>(wordBytes / 8));
  for (std::int32_t ty = 0; ty < out.height; ++ty) {
    const std::int32_t y0 = ty * 8;
    const std::int32_t y1 = std::min(src.height, y0 + 8);
    std::fill(black.begin(), black.end(), 0);
    std::fill(sums.begin(), sums.end(), 0);
    for (std::int32_t y = y0; y < y1; ++y) {
      const std::uint8_t* row = rowOf(src, y);
      for (std::int32_t bx = 0; bx < wordBytes; bx += 8) {
        std::uint64_t word;
        std::memcpy(&word, row + bx, sizeof word);
        sums[std::size_t(bx) / 8] += blackPixelsByByte(word);
      }
      for (std::int32_t bx = wordBytes; bx + 1 < bytes; ++bx) black[bx] += quvel::blackPixelsInByte(row[bx]);
      black[bytes - 1] += quvel::blackPixelsInByte(row[bytes - 1] & lastMask);
    }
    for (std::int32_t bx = 0; bx < wordBytes; bx += 8) {
      std::uint8_t counts[8];
      std::memcpy(counts, &sums[std::size_t(bx) / 8], sizeof counts);  // in the order of the row's bytes
      for (std::int32_t k = 0; k < 8; ++k) black[bx + k] = counts[k];
    }
    std::uint8_t* o = rowOf(out, ty);
    for (std::int32_t bx = 0; bx < bytes; ++bx) {
      const std::int32_t columns = bx + 1 < bytes ? 8 : lastColumns;
      const double area = double(columns) * (y1 - y0);
      if (black[bx] > blackShare * area) setBit(o, bx);
    }
  }
}

short checkedResult(const CPICT_INFO* source, CPICT_INFO* destination) {
  return (!hasPixels(source) || destination == nullptr) ? kImgInvalid : kImgOk;
}

}  // namespace

short MakeShrinkImageFromPict(const CPICT_INFO* source, CPICT_INFO* destination, double factor, int smoothing) {
  if (checkedResult(source, destination) != kImgOk || !validFactor(factor)) return kImgInvalid;
  if (factor == 1.0) return MICopyCPictToCPict(source, destination);
  const std::int32_t w = reducedSize(source->width, factor);
  const std::int32_t h = reducedSize(source->height, factor);
  const bool area = smoothing != 0;
  const bool toColour = area && isPalette(*source);
  PictHolder out;
  const short r = newPicture(*out, *source, w, h, toColour ? 24 : source->bitsPerPixel, toColour ? nullptr : source);
  if (r != kImgOk) return r;
  if (area) {
    shrinkByArea(*source, *out, false);
  } else {
    shrinkByNearest(*source, *out);
  }
  out.moveTo(destination);
  return kImgOk;
}

short MakeShrink8BitPictFrom1BitPict(const CPICT_INFO* source, CPICT_INFO* destination, double factor) {
  if (checkedResult(source, destination) != kImgOk || !validFactor(factor)) return kImgInvalid;
  if (source->bitsPerPixel != 1) return kImgInvalid;
  PictHolder out;
  const short r =
      newPicture(*out, *source, reducedSize(source->width, factor), reducedSize(source->height, factor), 8);
  if (r != kImgOk) return r;
  shrinkByArea(*source, *out, true);
  out.moveTo(destination);
  return kImgOk;
}

short MIMakeAliasingShrink1BitPict(const CPICT_INFO* source, CPICT_INFO* destination, double xFactor, double yFactor,
                                   double blackShare) {
  if (checkedResult(source, destination) != kImgOk || source->bitsPerPixel != 1) return kImgInvalid;
  if (!validFactor(xFactor) || !validFactor(yFactor) || !std::isfinite(blackShare)) return kImgInvalid;
  // Blocks of 1/factor pixels; the last block of a row or column may be short.
  const double bw = 1.0 / xFactor;
  const double bh = 1.0 / yFactor;
  const auto w = static_cast<std::int32_t>(std::ceil(source->width / bw - 1e-9));
  const auto h = static_cast<std::int32_t>(std::ceil(source->height / bh - 1e-9));
  PictHolder out;
  const short r = newPicture(*out, *source, std::max(w, 1), std::max(h, 1), 1);
  if (r != kImgOk) return r;
  if (bw == 8.0 && bh == 8.0) {
    if (const short counted = noThrow([&] {
          aliasingShrinkBy8(*source, *out, blackShare);
          return kImgOk;
        });
        counted != kImgOk) {
      return counted;
    }
  } else {
    std::vector<Span> xs(static_cast<std::size_t>(out->width));
    for (std::int32_t t = 0; t < out->width; ++t) {
      xs[t] = {static_cast<std::int32_t>(t * bw), std::min(source->width, static_cast<std::int32_t>((t + 1) * bw))};
      xs[t].end = std::max(xs[t].end, xs[t].begin + 1);
    }
    ColumnSums sums(source->width, 1);
    for (std::int32_t ty = 0; ty < out->height; ++ty) {
      const auto y0 = static_cast<std::int32_t>(ty * bh);
      const std::int32_t y1 = std::max(y0 + 1, std::min(source->height, static_cast<std::int32_t>((ty + 1) * bh)));
      sums.reset();
      for (std::int32_t y = y0; y < y1; ++y) addRow(*source, y, sums.data());
      std::uint8_t* o = rowOf(*out, ty);
      for (std::int32_t tx = 0; tx < out->width; ++tx) {
        const double area = double(xs[tx].end - xs[tx].begin) * (y1 - y0);
        if (double(sums.box(xs[tx], 0)) > blackShare * area) setBit(o, tx);
      }
    }
  }
  out.moveTo(destination);
  return kImgOk;
}
