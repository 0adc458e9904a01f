// Word spaces of English lines.

#include "engine/linerecog/english_spaces.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "engine/imageprep/bit_blocks.h"
#include "engine/imageprep/otsu.h"
#include "engine/linerecog/line_spaces.h"
#include "engine/linerecog/linerecog_results.h"
#include "engine/linerecog/shift_jis_classes.h"
#include "records/recg_list.h"

namespace {

using dorvane::linerecog::kNoMemory;
// Finds the word gaps of a line on a working copy of its boxes, so that the recognised boxes keep
// their coordinates. The spread of the gaps decides how the copy is widened: narrow boxes up to a
// letter's width, all boxes by a share of the letter gap, or one after the other. This shrinks the
// gaps between letters while word gaps stay visible. The threshold then comes from the copy's
// gaps, and spaces are inserted in the real list, whose boxes are paired with the copy's by index.
constexpr int kNoThreshold = 100;
constexpr int kHistogramCells = 256;
constexpr int kThresholdTries = 6;

constexpr std::uint16_t kCapitalA = 0x8260;  // Ａ
constexpr std::uint16_t kCapitalJ = 0x8269;  // Ｊ
constexpr std::uint16_t kSmallF = 0x8286;    // ｆ
constexpr std::uint16_t kSmallJ = 0x828A;    // ｊ

int truncated(double v) { return static_cast<int>(v); }

// Owns the working copy of a result list.
class RecgListCopy {
 public:
  RecgListCopy() = default;
  // A second owner would free the same list twice.
  RecgListCopy(const RecgListCopy&) = delete;
  RecgListCopy& operator=(const RecgListCopy&) = delete;
  ~RecgListCopy() { freeRecgList(&list_); }
  Recg** address() { return &list_; }
  Recg* get() const { return list_; }

 private:
  Recg* list_ = nullptr;
};

std::vector<Recg*> boxesOf(Recg* list) {
  std::vector<Recg*> boxes;
  for (Recg* r = list->next; r != list; r = r->next) boxes.push_back(r);
  return boxes;
}

struct Moments {
  double mean = 0;
  double deviation = 0;
};

Moments momentsOf(const std::vector<double>& values) {
  Moments m;
  if (values.empty()) return m;
  double squares = 0;
  for (double v : values) {
    m.mean += v;
    squares += v * v;
  }
  m.mean /= static_cast<double>(values.size());
  // Rounding can push the variance of nearly equal values just below zero, and the root would then
  // be NaN.
  m.deviation = std::sqrt(std::max(0.0, squares / static_cast<double>(values.size()) - m.mean * m.mean));
  return m;
}

// Spacing class of the line: bit 1 uneven gaps, bit 2 even gaps.
int spacingClass(const std::vector<Recg*>& boxes) {
  std::vector<double> gaps;
  for (std::size_t i = 0; i + 1 < boxes.size(); ++i) {
    const int g = boxes[i + 1]->x1 - boxes[i]->x2;
    if (g > 0) gaps.push_back(g);
  }
  const Moments all = momentsOf(gaps);
  std::vector<double> inside;
  std::vector<double> centres;
  for (std::size_t i = 0; i + 1 < boxes.size(); ++i) {
    const Recg& a = *boxes[i];
    const Recg& b = *boxes[i + 1];
    const int g = b.x1 - a.x2;
    // Gaps two deviations or more from the mean are left out. When all gaps are equal the
    // deviation is 0, nothing lies strictly inside, both spreads are 0 and the class is 2.
    if (g <= 0 || g <= all.mean - 2 * all.deviation || g >= all.mean + 2 * all.deviation) continue;
    inside.push_back(g);
    centres.push_back((b.x1 + b.x2) / 2.0 - (a.x1 + a.x2) / 2.0);
  }
  const double sG = momentsOf(inside).deviation;
  const double sP = momentsOf(centres).deviation;
  // The ranges overlap, so both bits can be set and at least one is. With sP 10, an sG of 8 gives
  // 2, 10 gives 3 and 13 gives 1.
  return (sG > 0.9 * sP ? 1 : 0) | (sG <= 1.2 * sP ? 2 : 0);
}

// Uneven gaps: narrow boxes grow towards their neighbours, a pixel a side
// per round, until they reach a letter's width.
void widenUnevenBoxes(const std::vector<Recg*>& boxes, int width) {
  int widest = 0;
  for (std::size_t i = 0; i + 1 < boxes.size(); ++i) widest = std::max(widest, boxes[i]->x2 - boxes[i]->x1);
  const int reach = (width + widest) / 4;
  const int limit = (width + widest) / 2 + 3;
  const int leftEnd = boxes.front()->x1 - (reach + 3);
  const int rightEnd = boxes.back()->x2 + (reach + 3);
  for (int round = 0; round < reach + 3; ++round) {
    for (std::size_t i = 0; i < boxes.size(); ++i) {
      Recg& r = *boxes[i];
      const int left = i == 0 ? leftEnd : boxes[i - 1]->x2 + 1;
      const int right = i + 1 == boxes.size() ? rightEnd : boxes[i + 1]->x1 - 1;
      // A box grows only with a free column on both sides. Neighbours therefore never meet, and a
      // positive x1 - x2 does not fall below 1.
      if (r.x1 - 1 < left || r.x2 + 1 > right || r.x2 - r.x1 + 1 >= limit) continue;
      --r.x1;
      // The left side has already grown; the right follows only if the width stays within the
      // limit. With limit 41, a box 40 wide gains just the left column.
      if (r.x2 + 1 - r.x1 < limit) ++r.x2;
    }
  }
}

bool isBaselineLetter(std::uint16_t c) {
  if ((c >= 0x8260 && c <= 0x8279) || isFullWidthDigitCode(c)) return true;
  if (c < 0x8281 || c > 0x829A) return false;
  // The small letters without g, j, p, q and y, whose descenders would pull the mean bottom edge
  // down.
  constexpr const char* kSitting = "bdfhikltacemnorsuvwxz";
  for (const char* p = kSitting; *p != 0; ++p) {
    if (c == 0x8281 + (*p - 'a')) return true;
  }
  return false;
}

bool baselineOf(const std::vector<Recg*>& boxes, double* baseline) {
  double sum = 0;
  int count = 0;
  for (const Recg* r : boxes) {
    if (!isBaselineLetter(r->codes[0])) continue;
    sum += r->y2;
    ++count;
  }
  if (count == 0) return false;
  *baseline = sum / count;
  return true;
}

// The columns of ink of the box within rows y1..y2; false when there is none.
bool inkColumns(const Recg& r, int y1, int y2, const CPICT_INFO* image, quvel::Rect* ink) {
  if (y2 < y1) return false;
  *ink = {r.x1, y1, r.x2, y2};
  return hgetOuterRect(ink, image) == kBitCountOk;
}

// Letters whose boxes reach past their ink into the neighbour's gap: Ａ
// after ｆ, Ｊ and ｊ on the left, ｆ on the right.
void trimLetters(const std::vector<Recg*>& boxes, const TextLine& line, const CPICT_INFO* image) {
  double baseline = 0;
  // Without a single letter on the baseline no box is trimmed, not even those whose rows do not
  // depend on it.
  if (image == nullptr || image->pixels == nullptr || !baselineOf(boxes, &baseline)) return;
  const int y = static_cast<int>(baseline);
  quvel::Rect ink{};
  for (std::size_t i = 0; i < boxes.size(); ++i) {
    Recg& r = *boxes[i];
    const std::uint16_t c = r.codes[0];
    const int height = r.y2 - r.y1 + 1;
    if (c == kCapitalA && i > 0 && boxes[i - 1]->codes[0] == kSmallF) {
      // Looks only at the upper part, where Ａ is narrow: for rows 100 to 139 that is 100 to 123.
      // The edge moves half the way to the ink.
      if (inkColumns(r, r.y1, r.y2 - 2 * height / 5, image, &ink)) r.x1 = (r.x1 + ink.x1) / 2;
    } else if (c == kCapitalJ || c == kSmallJ) {
      // Stops above the baseline by a fifth of the height over it, which leaves out the hook at
      // the lower left. With the line top at 100 and the baseline at 139, the last row is 130.
      if (inkColumns(r, r.y1, y - (y - line.y1 + 1) / 5 - 1, image, &ink)) r.x1 = ink.x1;
    } else if (c == kSmallF) {
      // Uses the lower rows, below the overhanging top of ｆ; with the line top at 100 and y2 139
      // these are 116 to 139.
      if (inkColumns(r, r.y2 - 3 * (r.y2 - line.y1 + 1) / 5 + 1, r.y2, image, &ink)) r.x2 = (r.x2 + ink.x2) / 2;
    }
  }
}

// Even gaps: every box grows by six tenths of the mean letter gap. False
// when the line has no positive gap.
bool widenEvenBoxes(const std::vector<Recg*>& boxes) {
  std::vector<double> gaps;
  for (std::size_t i = 0; i + 1 < boxes.size(); ++i) {
    const int g = boxes[i + 1]->x1 - boxes[i]->x2;
    if (g > 0) gaps.push_back(g);
  }
  if (gaps.empty()) return false;
  double q = momentsOf(gaps).mean;
  std::vector<double> near;
  for (double g : gaps) {
    // Averages again near the first mean, since word gaps pull it up. Gaps 5, 5, 6, 6, 20 have
    // mean 8.4; the four near it give 5.5, rounded to 6, and t becomes 4.
    if (g >= q - 4 && g <= q + 2) near.push_back(g);
  }
  if (!near.empty()) q = momentsOf(near).mean;
  const int t = truncated(0.6 * truncated(q + 0.5) + 0.5);
  const int leftEnd = boxes.front()->x1 - t;
  const int rightEnd = boxes.back()->x2 + t;
  for (int round = 0; round < t; ++round) {
    for (std::size_t i = 0; i < boxes.size(); ++i) {
      Recg& r = *boxes[i];
      const int left = i == 0 ? leftEnd : boxes[i - 1]->x2 + 1;
      const int right = i + 1 == boxes.size() ? rightEnd : boxes[i + 1]->x1 - 1;
      if (r.x1 - 1 < left || r.x2 + 1 > right) continue;
      --r.x1;
      ++r.x2;
    }
  }
  return true;
}

// The gap histogram of one try.
struct GapHistogram {
  double p[kHistogramCells] = {};
  int count = 0;
  int largest = 0;
  double variation = 0;
};

GapHistogram gapHistogram(const std::vector<int>& gaps, int limit, int cap) {
  GapHistogram h;
  std::vector<double> counted;
  for (int g : gaps) {
    // Dropping gaps from 256 on also keeps the cell index inside the array.
    if (g >= kHistogramCells || g >= limit) continue;
    const int cell = g <= 0 ? 0 : std::min(g, cap);
    h.p[cell] += 1;
    h.largest = std::max(h.largest, cell);
    counted.push_back(cell);
  }
  h.count = static_cast<int>(counted.size());
  const Moments m = momentsOf(counted);
  // A mean of 0 counts as the largest variation instead of dividing by zero.
  h.variation = m.mean == 0 ? std::numeric_limits<double>::max() : m.deviation / m.mean;
  for (double& v : h.p) v = h.count > 0 ? v / h.count : 0;
  return h;
}

}  // namespace

int wordSpaceThreshold(const Recg* list, int width) {
  int result = kNoThreshold;
  if (list == nullptr) return result;
  std::vector<int> gaps;
  for (const Recg* r = list->next; r != list && r->next != list; r = r->next) gaps.push_back(r->next->x1 - r->x2 + 1);
  if (gaps.empty()) return result;
  int limit = 4 * width;
  int cap = 2 * width;
  for (int attempt = 0; attempt < kThresholdTries; ++attempt) {
    const int previous = result;
    const GapHistogram h = gapHistogram(gaps, limit, cap);
    if (h.count < 2) return result == 0 ? kNoThreshold : result;
    double mu0 = 0;
    double mu1 = 0;
    const int split = otsuThresholdStats(h.p, h.largest + 1, nullptr, &mu0, &mu1, nullptr, nullptr);
    // Lies a fifth of the way from the split to the upper mean: split 10 and mu1 30 give 14. The
    // next try then sees only gaps below four times the lower mean.
    result = truncated((4 * split + mu1) / 5);
    limit = truncated(4 * mu0);
    cap = truncated(2 * mu0);
    const bool further = split < truncated((3 * split + 2 * mu1) / 5) && result > width * 0.1 + 0.5 &&
                         h.variation >= 0.6 && result < previous && attempt + 1 < kThresholdTries;
    // The try that ends the loop only confirms the one before, whose threshold is returned. If the
    // first try already ends it, the largest counted gap is returned, capped at twice the width.
    if (!further) return previous < kNoThreshold ? previous : h.largest;
  }
  return result;
}

int insertEnglishSpaces(TextLine* line, const CPICT_INFO* image) {
  if (line == nullptr || numberOfRecgs(line->chosen) <= 1) return 1;
  RecgListCopy copy;
  if (copyRecgList(line->chosen, copy.address()) != 1) return kNoMemory;
  // Both vectors are taken before any insertion, so index i keeps naming the same box in each. The
  // pointers in work are valid only while copy lives.
  const std::vector<Recg*> work = boxesOf(copy.get());
  const std::vector<Recg*> real = boxesOf(line->chosen);
  const int width = line->stdWidth;
  const int spacing = spacingClass(work);
  if ((spacing & 1) != 0) widenUnevenBoxes(work, width);
  if ((spacing & 2) != 0) {
    trimLetters(work, *line, image);
    if (!widenEvenBoxes(work)) return 1;
  }
  const int threshold = wordSpaceThreshold(copy.get(), width);
  const int quarter = (line->y2 - line->y1 + 1) / 4;
  for (std::size_t i = 0; i + 1 < real.size(); ++i) {
    if (std::max(0, work[i + 1]->x1 - work[i]->x2) < threshold) continue;
    int x1 = real[i]->x2 + 1;
    int x2 = real[i + 1]->x1 - 1;
    // Real boxes that touch or overlap leave no room, so the space takes the columns between the
    // copy's boxes, if there are any.
    if (x1 > x2) {
      x1 = work[i]->x2 + 1;
      x2 = work[i + 1]->x1 - 1;
    }
    if (x1 > x2) continue;
    // The space covers the middle rows: a line from 100 to 139 gives 110 to 129. On failure,
    // spaces already inserted stay in the list.
    if (insertSpaceBox(real[i], x1, line->y1 + quarter, x2, line->y2 - quarter, kSpaceMarked) != 1) return kNoMemory;
  }
  return 1;
}
