// The mark of a kana of the は and ハ rows read from its own ink.

#include "recog_jpn/voicing_marks.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "recog_jpn/mark_shape.h"
#include "records/records.h"

namespace quvel::kestrun {
namespace {

constexpr std::uint16_t kHiraHa = 0x82CD, kHiraPo = 0x82DB;  // は ば ぱ ... ほ ぼ ぽ
constexpr std::uint16_t kKataHa = 0x836E, kKataPo = 0x837C;  // ハ バ パ ... ホ ボ ポ

// Shares of the box's width and height that the mark's corner spans: from
// 55 % of the width to the right edge, from the top to half the height.
constexpr int kCornerLeftPercent = 55;
constexpr int kCornerBottomPercent = 50;

// Parts of fewer pixels than the box's longer side squared over
// kSpeckAreaDivisor, or than kSpeckPixelsMin, are specks of the paper.
constexpr int kSpeckAreaDivisor = 300;
constexpr int kSpeckPixelsMin = 3;

// A mark spans at least the box's longer side over kMarkSizeDivisor; a
// ring filled to a blob covers at least kFilledTenths of its span.
constexpr int kMarkSizeDivisor = 6;
constexpr int kFilledTenths = 7;

// A ring's hollow holds at least its span's side squared over
// kHollowShareDivisor white pixels; the slit between two strokes of ゛
// that met at both ends holds fewer.
constexpr int kHollowShareDivisor = 25;

// The corner as a grid: 0 white, 1 black, then part numbers from 2.
struct Corner {
  int width = 0;
  int height = 0;
  std::vector<int> cells;
  int& at(int x, int y) { return cells[static_cast<std::size_t>(y) * width + x]; }
};

bool blackAt(const CPICT_INFO& page, std::int32_t x, std::int32_t y) {
  return (page.pixels[static_cast<std::size_t>(y) * page.bytesPerRow + x / 8] & (0x80 >> (x % 8))) != 0;
}

// Labels the part of black cells holding (x, y) with `label`; true when it
// touches the corner's left or lower edge.
bool labelPart(Corner& c, int x, int y, int label, int& pixels, int box[4]) {
  std::vector<std::pair<int, int>> stack{{x, y}};
  c.at(x, y) = label;
  bool body = false;
  while (!stack.empty()) {
    const auto [px, py] = stack.back();
    stack.pop_back();
    ++pixels;
    box[0] = std::min(box[0], px), box[1] = std::min(box[1], py);
    box[2] = std::max(box[2], px), box[3] = std::max(box[3], py);
    body = body || px == 0 || py == c.height - 1;
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx) {
        const int nx = px + dx, ny = py + dy;
        if (nx < 0 || ny < 0 || nx >= c.width || ny >= c.height || c.at(nx, ny) != 1) continue;
        c.at(nx, ny) = label;
        stack.emplace_back(nx, ny);
      }
  }
  return body;
}

// White cells within the span (x0, y0)-(x1, y1) that no 8-connected path of
// cells not in `marks` joins to the span's border.
int enclosedCells(Corner& c, const std::vector<int>& marks, int x0, int y0, int x1, int y1) {
  const int w = x1 - x0 + 1, h = y1 - y0 + 1;
  std::vector<char> open(static_cast<std::size_t>(w) * h, 0);
  auto isMark = [&](int x, int y) { return std::find(marks.begin(), marks.end(), c.at(x, y)) != marks.end(); };
  std::vector<std::pair<int, int>> stack;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if ((x == 0 || y == 0 || x == w - 1 || y == h - 1) && !isMark(x0 + x, y0 + y)) {
        open[static_cast<std::size_t>(y) * w + x] = 1;
        stack.emplace_back(x, y);
      }
  while (!stack.empty()) {
    const auto [x, y] = stack.back();
    stack.pop_back();
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx) {
        const int nx = x + dx, ny = y + dy;
        if (nx < 0 || ny < 0 || nx >= w || ny >= h) continue;
        char& o = open[static_cast<std::size_t>(ny) * w + nx];
        if (o != 0 || isMark(x0 + nx, y0 + ny)) continue;
        o = 1;
        stack.emplace_back(nx, ny);
      }
  }
  int enclosed = 0;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if (open[static_cast<std::size_t>(y) * w + x] == 0 && !isMark(x0 + x, y0 + y)) ++enclosed;
  return enclosed;
}

// A ゜ that heavy print filled and joined to the top of the letter's right
// stroke, seen in the first kBlobRows rows of ink in the corner: the first
// kBlobSolidRows of them one run each, the run at least kBlobWidthPercent
// of the box wide at its widest and still kBlobKeepPercent of that on the
// last row, its left edge moving out by at most the box's width over
// kBlobStepDivisor (2 pixels at least) a row and kBlobDropPercent of the
// width in all. The two strokes of ゛ run together into a wedge whose left
// edge jumps where the second stroke begins, or into a drop that narrows
// to its tail.
constexpr int kBlobRows = 6;
constexpr int kBlobSolidRows = 4;
constexpr int kBlobWidthPercent = 22;
constexpr int kBlobKeepPercent = 80;
constexpr int kBlobStepDivisor = 16;
constexpr int kBlobDropPercent = 14;

// The rightmost run of black pixels on row `y` between x1 and x2 that ends
// at or right of `x0`: its left end and width; `count` such runs on the row.
struct RowRun {
  int left = 0;
  int width = 0;
  int count = 0;
};

RowRun rightRun(const CPICT_INFO& page, std::int32_t x1, std::int32_t x2, std::int32_t x0, std::int32_t y) {
  RowRun r;
  std::int32_t x = x2;
  while (x >= x1) {
    while (x >= x1 && !blackAt(page, x, y)) --x;
    if (x < x0) break;
    const std::int32_t end = x;
    while (x >= x1 && blackAt(page, x, y)) --x;
    if (r.count++ == 0) r.left = x + 1, r.width = end - x;
  }
  return r;
}

// The first row from y1 to `bottom` (exclusive) with ink between x0 and x2; -1 when none.
std::int32_t firstInkedRow(const CPICT_INFO& page, std::int32_t x0, std::int32_t x2, std::int32_t y1,
                           std::int32_t bottom) {
  for (std::int32_t y = y1; y < bottom; ++y)
    for (std::int32_t x = x0; x <= x2; ++x)
      if (blackAt(page, x, y)) return y;
  return -1;
}

}  // namespace

std::uint16_t voicingPartner(std::uint16_t code) {
  for (const std::uint16_t ha : {kHiraHa, kKataHa}) {
    if (code < ha || code > ha + 14) continue;
    const int step = (code - ha) % 3;
    if (step == 1) return static_cast<std::uint16_t>(code + 1);
    if (step == 2) return static_cast<std::uint16_t>(code - 1);
  }
  static_assert(kHiraPo == kHiraHa + 14 && kKataPo == kKataHa + 14);
  return 0;
}

MarkInk measureVoicingMark(const CPICT_INFO& page, std::int32_t x1, std::int32_t y1, std::int32_t x2,
                           std::int32_t y2) {
  MarkInk ink;
  if (page.pixels == nullptr || page.bitsPerPixel != 1 || x1 < 0 || y1 < 0 || x2 >= page.width ||
      y2 >= page.height || x2 < x1 || y2 < y1)
    return ink;
  const int w = x2 - x1 + 1, h = y2 - y1 + 1;
  const int left = x1 + w * kCornerLeftPercent / 100;
  Corner c;
  c.width = x2 - left + 1;
  c.height = std::max(1, h * kCornerBottomPercent / 100);
  c.cells.assign(static_cast<std::size_t>(c.width) * c.height, 0);
  for (int y = 0; y < c.height; ++y)
    for (int x = 0; x < c.width; ++x) c.at(x, y) = blackAt(page, left + x, y1 + y) ? 1 : 0;
  const int minPixels = std::max(kSpeckPixelsMin, std::max(w, h) * std::max(w, h) / kSpeckAreaDivisor);
  std::vector<int> marks;
  int span[4] = {c.width, c.height, -1, -1};
  int label = 2;
  for (int y = 0; y < c.height; ++y)
    for (int x = 0; x < c.width; ++x) {
      if (c.at(x, y) != 1) continue;
      int pixels = 0, box[4] = {x, y, x, y};
      if (labelPart(c, x, y, label, pixels, box) || pixels < minPixels) {
        ++label;
        continue;
      }
      marks.push_back(label++);
      ink.pixels += pixels;
      span[0] = std::min(span[0], box[0]), span[1] = std::min(span[1], box[1]);
      span[2] = std::max(span[2], box[2]), span[3] = std::max(span[3], box[3]);
    }
  ink.parts = static_cast<int>(marks.size());
  ink.boxSize = std::max(w, h);
  if (ink.parts == 0) return ink;
  ink.width = span[2] - span[0] + 1;
  ink.height = span[3] - span[1] + 1;
  ink.enclosed = enclosedCells(c, marks, span[0], span[1], span[2], span[3]);
  return ink;
}

bool voicingMarkIsRing(const MarkInk& ink) {
  if (ink.parts == 0 || ink.parts > 2) return false;
  const int side = std::max(ink.width, ink.height), across = std::min(ink.width, ink.height);
  if (kMarkSizeDivisor * side < ink.boxSize) return false;
  if (kHollowShareDivisor * ink.enclosed >= side * side && 2 * side <= 3 * across) return true;
  return ink.parts == 1 && 3 * side <= 4 * across && 10 * ink.pixels >= kFilledTenths * ink.width * ink.height;
}

bool markIsFilledRing(const CPICT_INFO& page, std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) {
  if (page.pixels == nullptr || page.bitsPerPixel != 1 || x1 < 0 || y1 < 0 || x2 >= page.width ||
      y2 >= page.height || x2 < x1 || y2 < y1)
    return false;
  const int w = x2 - x1 + 1, h = y2 - y1 + 1;
  const std::int32_t x0 = x1 + w * kCornerLeftPercent / 100;
  const std::int32_t top = firstInkedRow(page, x0, x2, y1, y1 + h / 2);
  if (top < 0 || top - y1 + kBlobRows > h / 2) return false;
  int widest = 0, minLeft = x2, maxStep = 0, firstLeft = 0, prevLeft = 0, lastWidth = 0;
  for (int i = 0; i < kBlobRows; ++i) {
    const RowRun r = rightRun(page, x1, x2, x0, top + i);
    if (r.count == 0 || (i < kBlobSolidRows && r.count != 1)) return false;
    if (i == 0) firstLeft = r.left;
    if (i > 0) maxStep = std::max(maxStep, prevLeft - r.left);
    prevLeft = r.left;
    minLeft = std::min(minLeft, r.left);
    widest = std::max(widest, r.width);
    lastWidth = r.width;
  }
  return maxStep <= std::max(2, w / kBlobStepDivisor) && 100 * lastWidth >= kBlobKeepPercent * widest &&
         100 * (firstLeft - minLeft) < kBlobDropPercent * w && 100 * widest >= kBlobWidthPercent * w;
}

int readVoicingMarks(const CPICT_INFO& page, Recg* head) {
  if (head == nullptr) return 0;
  int changed = 0;
  for (Recg* b = head->next; b != head; b = b->next) {
    const std::uint16_t code = b->codes[0];
    if ((code - (code >= kKataHa ? kKataHa : kHiraHa)) % 3 != 1) continue;
    const std::uint16_t ring = voicingPartner(code);
    if (ring == 0) continue;
    int k = 1;
    while (k < b->candidateCount && k < kRecgCandidates && b->codes[k] != ring) ++k;
    if (k >= b->candidateCount || k >= kRecgCandidates) continue;
    const MarkInk ink = measureVoicingMark(page, b->x1, b->y1, b->x2, b->y2);
    const bool lens =
        markStandsClear(code) && markIsFilledLens(ink.parts, ink.width, ink.height, ink.pixels, ink.boxSize);
    const bool filled = lens || (code >= kKataHa && markIsFilledRing(page, b->x1, b->y1, b->x2, b->y2));
    if (!filled && !voicingMarkIsRing(ink)) continue;
    std::swap(b->codes[0], b->codes[k]);
    ++changed;
  }
  return changed;
}

}  // namespace quvel::kestrun
