/*
 * Turns an 8-bit grey page into a 1-bit one, with one level for the whole page or by handing it to
 * the tile thresholds. binarizeGray dispatches: in automatic mode chooseBinarizeMethod first
 * judges the histogram, then the matching binarisation runs. The global methods share one path:
 * check the picture, prepare the output record, and pack the rows through a level test. That order
 * matters, because the packing takes its row addresses and row length from the record that
 * prepareBitOutput filled in.
 */
#include "engine/imageprep/gray_binarize.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "engine/imageprep/bit_image.h"
#include "engine/imageprep/otsu.h"
#include "engine/imageprep/tile_threshold.h"
#include "platform/imageio/imageio.h"

namespace {

// Dark shares beyond which binarizeOtsu takes the page's polarity as given.
constexpr double kLightPageDarkShare = 0.3;
constexpr double kDarkPageDarkShare = 0.7;

// Writes every row of `out` from the grey rows: a pixel is black when
// black(level) holds; padding bits are white.
template <class Black>
void packRows(const CPICT_INFO& gray, CPICT_INFO& out, Black black) {
  for (std::int32_t y = 0; y < gray.height; ++y) {
    const std::uint8_t* g = gray.pixels + std::ptrdiff_t(y) * gray.bytesPerRow;
    std::uint8_t* o = bitRow(out, y);
    // Clearing first matters for the tail of the row: bitSet only turns bits on, so leftover
    // pixels and padding rely on starting white.
    std::memset(o, 0, std::size_t(out.bytesPerRow));
    const std::int32_t whole = gray.width / 8;
    // Width 19 gives two whole bytes here; g then stands at pixel 16, and the loop below sets
    // pixels 16 to 18 singly.
    for (std::int32_t b = 0; b < whole; ++b, g += 8) {
      unsigned v = 0;
      for (int i = 0; i < 8; ++i) v = (v << 1) | (black(g[i]) ? 1u : 0u);
      o[b] = static_cast<std::uint8_t>(v);
    }
    for (std::int32_t x = whole * 8; x < gray.width; ++x, ++g) {
      if (black(*g)) bitSet(o, x);
    }
  }
}

// Mean grey level of the first and last rows and columns, the corners
// counted twice, rounded.
int borderMean(const CPICT_INFO& gray) {
  const auto row = [&](std::int32_t y) { return gray.pixels + std::ptrdiff_t(y) * gray.bytesPerRow; };
  std::uint64_t sum = 0;
  std::uint64_t count = 0;
  // A picture one row high adds that row twice, keeping sum and count in step.
  for (std::int32_t y : {0, gray.height - 1}) {
    for (std::int32_t x = 0; x < gray.width; ++x) sum += row(y)[x];
    count += std::uint64_t(gray.width);
  }
  for (std::int32_t y = 0; y < gray.height; ++y) sum += std::uint64_t(row(y)[0]) + row(y)[gray.width - 1];
  count += 2 * std::uint64_t(gray.height);
  if (count == 0) return 255;
  return std::clamp(int(double(sum) / double(count) + 0.5), 0, 255);
}

}  // namespace

// A palette picture is 8-bit too, but its bytes are colour indexes, which a grey threshold cannot
// be compared with.
bool isGrayPicture(const CPICT_INFO* gray) { return isEightBitPicture(gray) && gray->colorTable == nullptr; }

int prepareBitOutput(const CPICT_INFO& gray, CPICT_INFO& out, bool wholeRecord) {
  const std::int32_t bytesPerRow = CalculateCje(gray.width, 1);
  const std::int64_t needed = std::int64_t(bytesPerRow) * gray.height;
  std::uint8_t* pixels = out.pixels;
  if (pixels != nullptr && out.colorTable != nullptr) {
    // A palette record cannot simply become 1-bit: start it afresh.
    ClearCPictInfo(&out);
    pixels = nullptr;
  }
  if (pixels != nullptr) {
    // Capacity is judged from the old record, so its bytesPerRow and height must describe the
    // buffer; negative values count as holding nothing. A record of 100 rows of 16 bytes can take
    // 50 rows of 32.
    const std::int64_t held = std::int64_t(std::max(out.bytesPerRow, 0)) * std::max(out.height, 0);
    if (held < needed) return kBinarizeNoMemory;
    std::memset(pixels, 0, std::size_t(needed));
  } else {
    pixels = allocZeroed(std::size_t(needed));
    if (pixels == nullptr) return kBinarizeNoMemory;
  }
  if (wholeRecord) {
    // This also copies gray's pixel pointer and geometry, so the assignments below must follow it,
    // or out would share gray's buffer.
    out = gray;
  } else {
    out.xResolution = gray.xResolution;
    out.yResolution = gray.yResolution;
    out.workResolution = gray.workResolution;
  }
  out.pixels = pixels;
  out.width = gray.width;
  out.height = gray.height;
  out.bytesPerRow = bytesPerRow;
  out.bitsPerPixel = 1;
  out.colorTable = nullptr;
  out.colorCount = 0;
  return kBinarizeOk;
}

void thresholdToBits(const CPICT_INFO& gray, CPICT_INFO& out, int t) {
  packRows(gray, out, [t](std::uint8_t g) { return int(g) <= t; });
}

void thresholdToBitsInverted(const CPICT_INFO& gray, CPICT_INFO& out, int t) {
  packRows(gray, out, [t](std::uint8_t g) { return int(g) > t; });
}

int binarizeOtsu(const CPICT_INFO* gray, CPICT_INFO* out, bool detectPolarity) {
  if (!isGrayPicture(gray) || out == nullptr) return kBinarizeWrongPicture;
  const int prepared = prepareBitOutput(*gray, *out, false);
  if (prepared != kBinarizeOk) return prepared;
  int t = 0;
  double eta = 0;
  double dark = 0;
  otsuDarkRatio(&t, gray, &eta, &dark);
  t = std::clamp(t, 0, 255);
  bool inverted = false;
  if (detectPolarity && dark >= kLightPageDarkShare) {
    // The border is consulted only for dark shares from 0.3 to 0.7. With share 0.5 and t 120, a
    // border mean of 60 inverts and one of 200 does not; a share of 0.8 inverts whatever the
    // border.
    inverted = dark > kDarkPageDarkShare || borderMean(*gray) < t;
  }
  if (inverted) {
    thresholdToBitsInverted(*gray, *out, t);
  } else {
    thresholdToBits(*gray, *out, t);
  }
  return kBinarizeOk;
}

int binarizeFixed(const CPICT_INFO* gray, CPICT_INFO* out, int t) {
  if (!isGrayPicture(gray) || out == nullptr) return kBinarizeOk;
  const int prepared = prepareBitOutput(*gray, *out, true);
  if (prepared != kBinarizeOk) return prepared;
  thresholdToBits(*gray, *out, t);
  return kBinarizeOk;
}

int chooseBinarizeMethod(int* decision, int* threshold, const CPICT_INFO* gray) {
  if (!isGrayPicture(gray)) return kBinarizeWrongPicture;
  std::uint64_t counts[kGrayLevels];
  grayHistogram(*gray, counts);
  double p[kGrayLevels];
  normalizeHistogram(counts, 0, kGrayLevels - 1, p);
  double eta = 0, mu0 = 0, mu1 = 0, w0 = 0, w1 = 0;
  const int t = otsuThresholdStats(p, kGrayLevels, &eta, &mu0, &mu1, &w0, &w1);
  if (threshold != nullptr) *threshold = t;

  // The classes below and above t, each split again.
  double lowerEta = 0, lowerMu0 = 0, lowerMu1 = 0;
  double upperEta = 0, upperMu0 = 0, upperMu1 = 0;
  // p is overwritten for each half, so the counts must stay intact. Level t belongs to neither
  // half: t = 120 gives 0 to 119 and 121 to 255.
  normalizeHistogram(counts, 0, t - 1, p);
  otsuThresholdStats(p, kGrayLevels, &lowerEta, &lowerMu0, &lowerMu1, nullptr, nullptr);
  normalizeHistogram(counts, t + 1, kGrayLevels - 1, p);
  otsuThresholdStats(p, kGrayLevels, &upperEta, &upperMu0, &upperMu1, nullptr, nullptr);

  const double delta = mu1 - mu0;
  // Tiles remain the answer when no branch below applies, as with eta 0.8 and delta 25.
  int d = kDecisionTiles;
  if (delta < 15) {
    d = kDecisionFixed;
  } else if (eta < 0.75) {
    // Two large classes, close together and neither splitting well, count as flat: eta 0.6, delta
    // 35 and weights 0.45 and 0.55 can give the fixed level, while delta 45 gives tiles.
    const bool flat = delta < 40 && w0 > 0.3 && w1 > 0.3 && lowerEta < 0.75 && upperEta < 0.75;
    d = flat ? kDecisionFixed : kDecisionTiles;
  } else if (eta >= 0.83 && delta > 60) {
    d = kDecisionOtsu;
  } else if (delta > 30) {
    // A small minority class that does not split again: one threshold.
    const bool darkMinority = w0 < w1 && w0 < 0.3 && (lowerEta < 0.75 || lowerMu1 - lowerMu0 < 25);
    // A split with near means does not count as one: with w1 0.1 and upperEta 0.8, upper means 20
    // apart still choose Otsu, 40 apart choose tiles.
    const bool lightMinority = w0 >= w1 && w1 < 0.3 && (upperEta < 0.75 || upperMu1 - upperMu0 < 25);
    d = darkMinority || lightMinority ? kDecisionOtsu : kDecisionTiles;
  }
  if (decision != nullptr) *decision = d;
  return kBinarizeOk;
}

int binarizeGray(CPICT_INFO* gray, CPICT_INFO* out, int mode) {
  if (mode == kBinarizeAutomatic) {
    int decision = kDecisionTiles;
    int t = 0;
    const int chosen = chooseBinarizeMethod(&decision, &t, gray);
    if (chosen != kBinarizeOk) return chosen;
    if (decision == kDecisionFixed) return binarizeFixed(gray, out, kFixedGrayThreshold);
    // Decisions and modes are numbered differently, so they are mapped: kDecisionTiles is 2, which
    // as a mode is kBinarizeAutomatic and would match no case below.
    mode = decision == kDecisionOtsu ? kBinarizeOtsu : kBinarizeTiles;
  }
  switch (mode) {
    case kBinarizeOtsu:
      // Polarity is not examined on this route, so light text on a dark page stays white.
      return binarizeOtsu(gray, out, false);
    case kBinarizeTiles:
      return devideFixedGrayImage2(gray, out);
    default:
      return kBinarizeOk;
  }
}

short makeGrayFromColor(const CPICT_INFO* colour, CPICT_INFO* gray) {
  switch (colour->bitsPerPixel) {
    case 4:
      return Convert4BitColorImageTo8BitGrayscaleImage(colour, gray);
    case 24:
      return Convert24BitColorImageTo8BitGrayscaleImage(colour, gray);
    default:
      return Convert8BitColorImageTo8BitGrayscaleImage(colour, gray);
  }
}
