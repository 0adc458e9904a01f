/*
 * Finds out how thick the printed line under a separator field is and whether it is double. The
 * window reach is derived once from the page resolution, then the horizontal and the vertical list
 * are walked with the same code. For a field, small windows along its line are reduced to black
 * counts in both directions, readWindow turns these into a reading, and the readings are combined
 * into the field's thickness and drawn-line bit.
 */
#include "engine/layout/rules/separator_measurement.h"

#include <algorithm>
#include <cmath>

#include "engine/imageprep/bit_blocks.h"
#include "engine/layout/measures/millimetres.h"
#include "records/circular_list.h"
#include "platform/alloc/alloc_array.h"

namespace {

constexpr int kSamples = 5;
constexpr int kDoubleWindowsAbove = 3;
constexpr std::uint8_t kNotMeasured = kSeparatorClass4 | kSeparatorClass8 | kSeparatorDotted;

// What one window shows: the mean black run across the line and whether two
// lines cross it.
struct WindowReading {
  double across = 0;
  bool twoLines = false;
};

// `across`: black pixels per position along the line, `along`: per position
// across it; `depth` positions across, `length` along.
WindowReading readWindow(const quvel::alloc::AllocArray<std::int32_t>& across, std::size_t length,
                         const quvel::alloc::AllocArray<std::int32_t>& along, std::size_t depth) {
  WindowReading reading;
  double sum = 0;
  int counted = 0;
  for (std::size_t i = 0; i < length; ++i) {
    // A position that is black through the full depth is left out, as it shows no edge of the
    // line: at depth 9 a count of 9 is skipped and 8 is used. Blank positions count as 0 and lower
    // the mean.
    if (across[i] > static_cast<std::int32_t>(depth) - 1) continue;
    sum += across[i];
    ++counted;
  }
  if (counted > 0) reading.across = sum / counted;
  // Black row, then a white row, then a black row again.
  int stage = 0;
  for (std::size_t i = 0; i < depth && stage < 3; ++i) {
    // At length 20 a row needs 16 black pixels to be black, while white means none at all. Rows in
    // between leave the stage as it is, so counts 18, 5, 0, 17 still reach stage 3.
    const bool black = along[i] * 100 >= static_cast<std::int32_t>(length) * 80;
    if ((stage == 0 || stage == 2) && black) ++stage;
    else if (stage == 1 && along[i] == 0) ++stage;
  }
  reading.twoLines = stage == 3;
  return reading;
}

// Samples one separator. `horizontal` picks the direction of its line.
int measureOne(Fld* sep, const CPICT_INFO* image, std::int32_t t, bool horizontal) {
  // Fields that storeSeparatorFlds writes for a non-zero flag carry class 4 or 8, so they end here
  // without the image being read.
  if (sep->attr.kind & kNotMeasured) {
    sep->lineThickness = 0;
    sep->attr.kind &= static_cast<std::uint8_t>(~kSeparatorDrawnLine);
    return kRecordOk;
  }
  const std::int32_t from = horizontal ? sep->x1 : sep->y1;
  const std::int32_t to = horizontal ? sep->x2 : sep->y2;
  const std::int32_t centre = horizontal ? (sep->y1 + sep->y2) / 2 : (sep->x1 + sep->x2) / 2;
  const std::int32_t acrossLimit = horizontal ? image->height - 1 : image->bytesPerRow * 8 - 1;
  // Sixths keep the window starts away from the line's ends: 100 to 699 gives step 100 and starts
  // at 200 to 600. A line shorter than 6 has step 0, and its windows all start at `from`.
  const std::int32_t step = (to - from + 1) / 6;
  double sum = 0;
  int doubles = 0;
  for (int j = 1; j <= kSamples; ++j) {
    const std::int32_t a1 = std::clamp(from + j * step, from, to);
    const std::int32_t a2 = std::min(a1 + t, to);
    const std::int32_t c1 = std::max(centre - t, 0);
    const std::int32_t c2 = std::min(centre + t, acrossLimit);
    if (c1 > c2) continue;
    const std::size_t length = static_cast<std::size_t>(a2 - a1 + 1);
    const std::size_t depth = static_cast<std::size_t>(c2 - c1 + 1);
    quvel::alloc::AllocArray<std::int32_t> across;
    quvel::alloc::AllocArray<std::int32_t> along;
    if (!across.allocate(length) || !along.allocate(depth)) return kRecordNoMemory;
    const quvel::Rect window = horizontal ? quvel::Rect{a1, c1, a2, c2} : quvel::Rect{c1, a1, c2, a2};
    if (horizontal) {
      countBlackByColumn(across.data(), image, &window);
      countBlackByRow(along.data(), image, &window);
    } else {
      countBlackByRow(across.data(), image, &window);
      countBlackByColumn(along.data(), image, &window);
    }
    const WindowReading reading = readWindow(across, length, along, depth);
    sum += reading.across;
    if (reading.twoLines) ++doubles;
  }
  sep->lineThickness = static_cast<std::int16_t>(std::lround(sum / kSamples));
  if (doubles > kDoubleWindowsAbove) {
    sep->attr.kind |= kSeparatorDrawnLine;
  } else {
    sep->attr.kind &= static_cast<std::uint8_t>(~kSeparatorDrawnLine);
  }
  return kRecordOk;
}

int measureList(Fld* list, const CPICT_INFO* image, std::int32_t t, bool horizontal) {
  if (list == nullptr) return kRecordOk;
  for (Fld* sep : dorvane::listNodes(list)) {
    if (measureOne(sep, image, t, horizontal) == kRecordNoMemory) return kRecordNoMemory;
  }
  return kRecordOk;
}

// The resolution the page's millimetres are measured in.
std::int32_t resolutionOf(const CPICT_INFO& image) {
  return image.workResolution != 0 ? image.workResolution : image.xResolution;
}

}  // namespace

int measureSeparatorLines(LayoutFlds* flds, CPICT_INFO* image) {
  if (flds == nullptr || image == nullptr || image->pixels == nullptr) return kRecordOk;
  // A millimetre of 11.8 pixels gives t = 12 and, away from the image's edges, a window 25
  // positions deep; 2.6 would round to 3 and is raised to 4.
  const std::int32_t t = std::max<std::int32_t>(4, std::lround(pixelsPerMillimetre(resolutionOf(*image))));
  if (measureList(flds->list[kLayoutHSeparators], image, t, true) == kRecordNoMemory) return kRecordNoMemory;
  return measureList(flds->list[kLayoutVSeparators], image, t, false);
}
