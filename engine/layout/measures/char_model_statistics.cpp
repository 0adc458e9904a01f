// Size, gap and height statistics of the boxes of a field.

#include "engine/layout/measures/char_model_statistics.h"

#include <cmath>
#include <optional>
#include <vector>

namespace {

constexpr int kSizeLow = 60;    // percent of the model's size
constexpr int kSizeHigh = 200;
constexpr int kLooseAspectLow = 50;
constexpr int kLooseAspectHigh = 200;

int boxWidth(const Recg& b) { return b.x2 - b.x1 + 1; }
int boxHeight(const Recg& b) { return b.y2 - b.y1 + 1; }

// Calls f(box) for every box of every line of the field.
template <class F>
void forEachFieldBox(Fld* field, F f) {
  if (field == nullptr || field->lines == nullptr) return;
  for (TextLine* line = field->lines->next; line != field->lines; line = line->next) {
    if (line->recg == nullptr) continue;
    for (Recg* b = line->recg->next; b != line->recg; b = b->next) f(*b);
  }
}

void setAllKinds(Fld* field, std::int16_t kind) {
  forEachFieldBox(field, [kind](Recg& b) { b.segKind = kind; });
}

// The mean of the values within one standard deviation of their mean;
// nothing for fewer than two values or an empty selection.
std::optional<int> meanWithinDeviation(const std::vector<int>& values) {
  // Values 10, 12, 14 and 40 have mean 76 / 4 = 19; their squares sum to 596, and 596 / 3 = 198
  // gives a deviation of 14. The band 5 to 33 drops the 40, and the result is 36 / 3 = 12.
  const auto n = static_cast<long long>(values.size());
  if (n < 2) return std::nullopt;
  long long sum = 0;
  for (int v : values) sum += v;
  const long long mean = sum / n;
  long long squares = 0;
  for (int v : values) squares += (v - mean) * (v - mean);
  const auto deviation = static_cast<long long>(std::sqrt(static_cast<double>(squares / (n - 1))));
  long long keptSum = 0;
  long long kept = 0;
  for (int v : values) {
    if (v >= mean - deviation && v <= mean + deviation) {
      keptSum += v;
      ++kept;
    }
  }
  if (kept == 0) return std::nullopt;
  return static_cast<int>(keptSum / kept);
}

bool inRange(int v, int low, int high) { return v >= low && v <= high; }

// Marks the samples of one try of the size statistics with kind 1 (every
// other box -1) and collects their widths and heights.
void collectSizeSamples(Fld* field, int aspectLow, int aspectHigh, std::vector<int>& widths,
                        std::vector<int>& heights) {
  // The limits are truncated and belong to the range: charWidth 21 allows widths 12 to 42.
  const int wLow = field->charWidth * kSizeLow / 100, wHigh = field->charWidth * kSizeHigh / 100;
  const int hLow = field->charHeight * kSizeLow / 100, hHigh = field->charHeight * kSizeHigh / 100;
  widths.clear();
  heights.clear();
  forEachFieldBox(field, [&](Recg& b) {
    const int w = boxWidth(b), h = boxHeight(b);
    const long long h100 = h * 100LL;
    // The aspect limits are multiplied out to avoid a rounding division: 80 and 120 let a box 20
    // wide be 16 to 24 high.
    const bool sample = inRange(w, wLow, wHigh) && inRange(h, hLow, hHigh) && h100 >= aspectLow * 1LL * w &&
                        aspectHigh * 1LL * w >= h100;
    b.segKind = sample ? kModelSampleKind : std::int16_t{kSegPlain};
    if (sample) {
      widths.push_back(w);
      heights.push_back(h);
    }
  });
}

int gapStatistics(Fld* field, std::int16_t* gap, bool vertical) {
  if (field == nullptr || field->lines == nullptr) return 0;
  std::vector<int> gaps;
  for (TextLine* line = field->lines->next; line != field->lines; line = line->next) {
    Recg* list = line->recg;
    if (list == nullptr) continue;
    // The loop stops before the last box, so the ring's head is never taken for a neighbour. A box
    // that is no sample breaks the chain: the samples on either side of it are not paired.
    for (Recg* b = list->next; b != list && b->next != list; b = b->next) {
      const Recg& n = *b->next;
      if (b->segKind != kModelSampleKind || n.segKind != kModelSampleKind) continue;
      // The border pixels count too: x2 = 10 and a next x1 = 13 give 4, with two empty columns
      // between the boxes. Overlapping boxes can give 0 or less, and such values enter the mean.
      gaps.push_back(vertical ? n.y1 - b->y2 + 1 : n.x1 - b->x2 + 1);
    }
  }
  // The marks are used up here, before the result is tested, so a second gap call finds no samples
  // and returns 0 until charSizeStatistics has marked them again.
  setAllKinds(field, kSegPlain);
  const std::optional<int> mean = meanWithinDeviation(gaps);
  if (!mean || gap == nullptr) return 0;
  *gap = static_cast<std::int16_t>(*mean);
  return 1;
}

// This pass writes its own marks and then clears them, so running it between the size and the gap
// statistics would leave the latter without samples.
int heightStatistics(std::int16_t* height, Fld* field, bool vertical) {
  if (field == nullptr || field->lines == nullptr) return 0;
  const int low = field->charHeight * kSizeLow / 100, high = field->charHeight * kSizeHigh / 100;
  std::vector<int> sizes;
  forEachFieldBox(field, [&](Recg& b) {
    const int size = vertical ? boxWidth(b) : boxHeight(b);
    const bool sample = size > low && size < high;
    b.segKind = sample ? kModelSampleKind : std::int16_t{kSegPlain};
    if (sample) sizes.push_back(size);
  });
  setAllKinds(field, kSegPlain);
  const std::optional<int> mean = meanWithinDeviation(sizes);
  if (!mean || height == nullptr) return 0;
  *height = static_cast<std::int16_t>(*mean);
  return 1;
}

}  // namespace

int charSizeStatistics(std::int16_t* width, std::int16_t* height, Fld* field, int aspectPercent) {
  if (field == nullptr || field->lines == nullptr) return 0;
  std::vector<int> widths, heights;
  collectSizeSamples(field, aspectPercent, 200 - aspectPercent, widths, heights);
  // The looser aspect is tried only when there is no sample at all. With a single sample it is not
  // tried and the call returns 0, because a mean needs two values.
  if (widths.empty()) collectSizeSamples(field, kLooseAspectLow, kLooseAspectHigh, widths, heights);
  const std::optional<int> w = meanWithinDeviation(widths);
  const std::optional<int> h = meanWithinDeviation(heights);
  // Both sizes are written or neither; the marks stay on the boxes even when 0 is returned.
  if (!w || !h || width == nullptr || height == nullptr) return 0;
  *width = static_cast<std::int16_t>(*w);
  *height = static_cast<std::int16_t>(*h);
  return 1;
}

int charGapStatistics(Fld* field, std::int16_t* gap) { return gapStatistics(field, gap, false); }
int vCharGapStatistics(Fld* field, std::int16_t* gap) { return gapStatistics(field, gap, true); }

int charHeightStatistics(std::int16_t* height, Fld* field) { return heightStatistics(height, field, false); }
int vCharHeightStatistics(std::int16_t* height, Fld* field) { return heightStatistics(height, field, true); }
