#include "recog_jpn/box_normalise.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

#include "platform/brennick/brennick.h"
#include "platform/imageio/imageio.h"
#include "recog_jpn/bit_picture.h"
#include "recog_jpn/engine_link.h"
#include "recog_jpn/kestrun.h"
#include "recog_jpn/print_repair.h"
#include "recog_jpn/sample_bits_wide.h"
#include "recog_jpn/settings.h"

namespace quvel::kestrun {

namespace {

// Cells a row of the map is written with at once (its 50 and blank ones
// after), and the bytes of a row of samples (the cells' reach, two more).
constexpr int kMapRowWrite = 64;
constexpr int kSampleRowBytes = 80;

// The map, with room for the blank cells written past its last row.
std::array<std::uint8_t, kGridCells + kMapRowWrite - kGridSize> theNeighbourMap{};

// Eight bits spread to eight bytes, 0xFF for a set bit: the lowest bit to
// the first byte, or the highest.
template <bool kHighFirst>
constexpr std::array<std::uint64_t, 256> spreadBits() {
  std::array<std::uint64_t, 256> table{};
  static_assert(std::endian::native == std::endian::little, "byte k is the word's bits 8k..8k+7");
  for (unsigned b = 0; b < 256; ++b)
    for (unsigned k = 0; k < 8; ++k)
      if ((b >> (kHighFirst ? 7 - k : k)) & 1u) table[b] |= std::uint64_t{0xFF} << (8 * k);
  return table;
}
constexpr std::array<std::uint64_t, 256> kSpreadLowFirst = spreadBits<false>();
constexpr std::array<std::uint64_t, 256> kSpreadHighFirst = spreadBits<true>();

struct KeptBoxState {
  KeptBoxImage kept{};
  bool present = false;
};
KeptBoxState& keptState() {
  static KeptBoxState state;
  return state;
}

// Whether row `y` of the picture has a black pixel in columns x1..x2.
bool rowHasInk(const BitPicture& p, std::int32_t y, std::int32_t x1, std::int32_t x2) {
  const std::uint8_t* row = p.row(y);
  const std::int32_t firstByte = x1 >> 3;
  const std::int32_t lastByte = x2 >> 3;
  const auto headMask = static_cast<std::uint8_t>(0xFFu >> (x1 & 7));
  const auto tailMask = static_cast<std::uint8_t>(0xFFu << (7 - (x2 & 7)));
  if (firstByte == lastByte) return (row[firstByte] & headMask & tailMask) != 0;
  if ((row[firstByte] & headMask) != 0 || (row[lastByte] & tailMask) != 0) return true;
  for (std::int32_t b = firstByte + 1; b < lastByte; ++b)
    if (row[b] != 0) return true;
  return false;
}

// Makes `picture` the kept box image with the rectangle of `box`.
const KeptBoxImage& keepBoxImage(CPICT_INFO picture, const BoxWorkRecord& box) {
  KeptBoxState& s = keptState();
  s.kept.image = picture;
  s.kept.box = box;
  s.present = true;
  return s.kept;
}

constexpr std::uint64_t kTopBit = std::uint64_t{1} << 63;

// Where the 48 sample columns of a box lie in a row, and the row's black
// samples read as bits.
class SampleColumns {
 public:
  SampleColumns(std::int32_t first, std::int32_t extent)
      : first_(first),
        last_(first + extent - 1),
        consecutive_(extent == kSampleCount),
        inOneWord_((first & 7) + extent <= 64),
        wide_(inOneWord_ && wideSampleBitsUsable()) {
    std::int32_t columns[kSampleCount];
    samplePositions(first, extent, columns);
    for (int j = 0; j < kSampleCount; ++j) {
      byte_[j] = columns[j] >> 3;
      shift_[j] = 7u - static_cast<std::uint32_t>(columns[j] & 7);
      wordShift_[j] = 63u - static_cast<std::uint32_t>(columns[j] - first);
      wideShift_[j] = wordShift_[j];
    }
  }

  // Whether the samples are the box's 48 columns, one each (a box 48
  // pixels wide, as the enlarged small boxes are).
  bool consecutive() const { return consecutive_; }

  // The black samples of `row` as bits, bit j for sample column j, read
  // without a branch per sample: from one word of the row when the box's
  // columns fit in it (four samples at a time where the processor can),
  // else byte by byte.
  std::uint64_t sampledBits(const std::uint8_t* row) const {
    std::uint64_t black = 0;
    if (wide_) return sampleBitsWide(spanBits(row), wideShift_);
    if (inOneWord_) {
      const std::uint64_t span = spanBits(row);
      for (int j = 0; j < kSampleCount; ++j) black |= ((span >> wordShift_[j]) & 1u) << j;
      return black;
    }
    for (int j = 0; j < kSampleCount; ++j) black |= static_cast<std::uint64_t>((row[byte_[j]] >> shift_[j]) & 1u) << j;
    return black;
  }

  // For a box whose columns fit in one word: its pixels of `row` as bits,
  // the box's column k in bit 63 - k, the bits past its last column 0.
  // Only the row's bytes that hold the box are read.
  std::uint64_t spanBits(const std::uint8_t* row) const {
    const std::int32_t firstByte = first_ >> 3;
    const std::int32_t lastByte = last_ >> 3;
    std::uint8_t bytes[8] = {};
    std::memcpy(bytes, row + firstByte, std::size_t(lastByte - firstByte + 1));
    std::uint64_t word = 0;
    for (const std::uint8_t b : bytes) word = (word << 8) | b;
    return (word << (first_ & 7)) & (~std::uint64_t{0} << (63 - (last_ - first_)));
  }

 private:
  std::int32_t first_;
  std::int32_t last_;
  bool consecutive_;
  bool inOneWord_;
  bool wide_;  // inOneWord_ and the wide reading usable
  std::int32_t byte_[kSampleCount];
  std::uint32_t shift_[kSampleCount];
  std::uint32_t wordShift_[kSampleCount];  // sample column j's bit in spanBits
  std::uint64_t wideShift_[kSampleCount];  // the same, a lane each for the wide reading
  static_assert(kSampleCount == kWideSamples);
};

}  // namespace

std::uint8_t* neighbourMap() { return theNeighbourMap.data(); }

const KeptBoxImage* keptBoxImage() { return keptState().present ? &keptState().kept : nullptr; }

void releaseKeptBoxImage() {
  KeptBoxState& s = keptState();
  if (!s.present) return;
  ClearCPictInfo(&s.kept.image);
  s.kept = KeptBoxImage{};
  s.present = false;
}

void samplePositions(std::int32_t first, std::int32_t extent, std::int32_t (&positions)[kSampleCount]) {
  // Integer stepping: quotient and remainder of (extent - 1) / 47 with an
  // error accumulator give floor(k x (extent - 1) / 47) without a division
  // per sample.
  constexpr std::int32_t kSteps = kSampleCount - 1;
  const std::int32_t quotient = (extent - 1) / kSteps;
  const std::int32_t remainder = (extent - 1) % kSteps;
  std::int32_t position = first;
  std::int32_t error = 0;
  for (int k = 0; k < kSampleCount; ++k) {
    positions[k] = position;
    position += quotient;
    error += remainder;
    if (error >= kSteps) {
      error -= kSteps;
      ++position;
    }
  }
}

std::int16_t buildNeighbourMap(const CPICT_INFO& image, const BoxWorkRecord& box) {
  const BitPicture p(image);
  if (p.empty() || !p.holds(box.x, box.y, box.width, box.height)) return kRcgBlankBox;
  bool ink = false;
  for (std::int32_t y = box.y; y < box.y + box.height && !ink; ++y) ink = rowHasInk(p, y, box.x, box.x + box.width - 1);
  if (!ink) return kRcgBlankBox;

  std::int32_t rows[kSampleCount];
  samplePositions(box.y, box.height, rows);
  const SampleColumns columns(box.x, box.width);

  // The samples as bytes (0xFF black), sample row i in row i + 2 and sample
  // column j in byte j + 2: two blank rows and columns before the samples
  // and at least two after, so that every cell reads its neighbours from
  // three rows at fixed offsets.
  alignas(16) std::uint8_t samples[kSampleCount + 4][kSampleRowBytes] = {};
  static_assert(kMapRowWrite + 2 <= kSampleRowBytes && kSampleCount + 2 == kGridSize);
  bool rowInk[kSampleCount + 4] = {};
  for (int i = 0; i < kSampleCount; ++i) {
    const std::uint8_t* row = p.row(rows[i]);
    std::uint8_t* out = samples[i + 2] + 2;
    if (columns.consecutive()) {
      // Column k in bit 63 - k.
      const std::uint64_t black = columns.spanBits(row);
      rowInk[i + 2] = black != 0;
      for (int k = 0; k < kSampleCount / 8 && black != 0; ++k)
        std::memcpy(out + 8 * k, &kSpreadHighFirst[(black >> (56 - 8 * k)) & 0xFFu], 8);
    } else {
      // Sample j in bit j.
      const std::uint64_t black = columns.sampledBits(row);
      rowInk[i + 2] = black != 0;
      for (int k = 0; k < kSampleCount / 8 && black != 0; ++k)
        std::memcpy(out + 8 * k, &kSpreadLowFirst[(black >> (8 * k)) & 0xFFu], 8);
    }
  }

  // Cell (r, c) of the map: the samples (r, c) south-east of it, (r, c - 1)
  // south, (r, c - 2) south-west, (r - 1, c) east, (r - 1, c - 2) west,
  // (r - 2, c) north-east, (r - 2, c - 1) north and (r - 2, c - 2)
  // north-west. A row is written 64 cells wide: the cells past its 50 read
  // only blank columns and are 0, so they clear the start of the next row,
  // which is written after it (the map has room past its last row).
  std::uint8_t* map = theNeighbourMap.data();
  for (int r = 0; r < kGridSize; ++r) {
    std::uint8_t* out = map + r * kGridSize;
    if (!rowInk[r] && !rowInk[r + 1] && !rowInk[r + 2]) {
      std::memset(out, 0, kMapRowWrite);
      continue;
    }
    const std::uint8_t* own = samples[r + 2];
    const std::uint8_t* up = samples[r + 1];
    const std::uint8_t* upTwo = samples[r];
    for (int c = 0; c < kMapRowWrite; ++c)
      out[c] = static_cast<std::uint8_t>(
          (own[c + 2] & kNeighbourSouthEast) | (own[c + 1] & kNeighbourSouth) | (own[c] & kNeighbourSouthWest) |
          (up[c + 2] & kNeighbourEast) | (up[c] & kNeighbourWest) | (upTwo[c + 2] & kNeighbourNorthEast) |
          (upTwo[c + 1] & kNeighbourNorth) | (upTwo[c] & kNeighbourNorthWest));
  }
  return kRcgOk;
}

std::int16_t normaliseBox(const CPICT_INFO& image, const BoxWorkRecord& record) {
  if (record.width < 1 || record.height < 1) return kRcgBlankBox;
  const CPICT_INFO page = fullRowBitPicture(image);
  BoxWorkRecord box = record;
  if (!BitPicture(page).clip(box.x, box.y, box.width, box.height)) return kRcgBlankBox;

  // The source: the page and the box, or the repaired box inside its margin.
  ScopedPicture repaired;
  if (engineLowQualityRecog() == 1) {
    const std::int16_t kind = classifyPrintQuality(page, box.x, box.y, box.width, box.height);
    if (kind != kRepairNone &&
        repairBoxImage(page, repaired.record, box.x, box.y, box.x + box.width - 1, box.y + box.height - 1, kind) != 0)
      ClearCPictInfo(&repaired.record);  // not repaired: the page is sampled as it is
  }
  const CPICT_INFO& source = repaired.empty() ? page : repaired.record;
  BoxWorkRecord sourceBox = box;
  if (!repaired.empty()) sourceBox.x = sourceBox.y = 2;

  const double scaleX = static_cast<double>(kSampleCount) / box.width;
  const double scaleY = static_cast<double>(kSampleCount) / box.height;
  releaseKeptBoxImage();

  if (box.width >= kZoomBelowSide && box.height >= kZoomBelowSide) {
    if (repaired.empty()) return buildNeighbourMap(page, box);
    const KeptBoxImage& kept = keepBoxImage(repaired.release(), sourceBox);
    return buildNeighbourMap(kept.image, kept.box);
  }

  ScopedPicture zoomed;
  const std::int16_t zoom =
      zoomRect(&source, sourceBox.x, sourceBox.y, sourceBox.x + sourceBox.width - 1,
               sourceBox.y + sourceBox.height - 1, &zoomed.record, scaleX, scaleY,
               static_cast<std::int16_t>(recogSettings().zoomLevel), kZoomThreshold);
  if (zoom != kRcgOk) return zoom;
  BoxWorkRecord zoomedBox = box;
  std::int32_t x = 0, y = 0, width = 0, height = 0;
  (void)rectangle(&zoomed.record, &x, &y, &width, &height);
  if (width < 1 || height < 1) return kRcgBlankBox;
  zoomedBox.x = x;
  zoomedBox.y = y;
  zoomedBox.width = width;
  zoomedBox.height = height;
  const KeptBoxImage& kept = keepBoxImage(zoomed.release(), zoomedBox);
  return buildNeighbourMap(kept.image, kept.box);
}

}  // namespace quvel::kestrun
