#include "langmodel/box_runs.h"

#include <algorithm>
#include <bit>
#include <utility>

#include "platform/base/bit_pixels.h"

namespace quvel::langmodel {

namespace {

constexpr int kWordBits = 64;
constexpr std::uint64_t kAllBits = ~std::uint64_t{0};

// The 64 pixels of `row` from pixel `from` on, the first in the high bit;
// bytes past `lastByte` (the box's last) read as white, so nothing beyond
// the row's own bytes is touched.
std::uint64_t pageWordAt(const std::uint8_t* row, int from, int lastByte) {
  const int first = from >> 3, shift = from & 7;
  std::uint64_t word = 0;
  for (int i = first; i < first + 8; ++i) word = (word << 8) | (i <= lastByte ? row[i] : 0u);
  if (shift != 0 && first + 8 <= lastByte) word = (word << shift) | (row[first + 8] >> (8 - shift));
  else if (shift != 0) word <<= shift;
  return word;
}

// The first pixel at or after `x` of the row `words` whose bit equals
// `black`, or `w` when there is none before the row's end.
int nextPixel(const std::uint64_t* words, int wordCount, int w, int x, bool black) {
  for (int k = x / kWordBits; k < wordCount && x < w; ++k, x = k * kWordBits) {
    std::uint64_t bits = black ? words[k] : ~words[k];
    bits &= kAllBits >> (x % kWordBits);
    if (bits != 0) return std::min(w, k * kWordBits + std::countl_zero(bits));
  }
  return w;
}

// Union-find over runs; roots are the smaller index, so a component's root
// is its first run.
int rootOf(std::vector<int>& parent, int i) {
  while (parent[static_cast<std::size_t>(i)] != i) {
    int& p = parent[static_cast<std::size_t>(i)];
    p = parent[static_cast<std::size_t>(p)];
    i = p;
  }
  return i;
}

void joinRuns(std::vector<int>& parent, int a, int b) {
  a = rootOf(parent, a), b = rootOf(parent, b);
  if (a == b) return;
  if (a > b) std::swap(a, b);
  parent[static_cast<std::size_t>(b)] = a;
}

void readRows(BoxRuns& box, const PageBits& page, const CellRect& r) {
  box.rows.assign(static_cast<std::size_t>(box.h) * static_cast<std::size_t>(box.words), 0);
  const int lastByte = r.x2 >> 3;
  const int tailBits = box.w - (box.words - 1) * kWordBits;
  const std::uint64_t tailMask = tailBits == kWordBits ? kAllBits : ~(kAllBits >> tailBits);
  for (int y = 0; y < box.h; ++y) {
    const std::uint8_t* row = page.pixels + static_cast<std::size_t>(r.y1 + y) * page.stride;
    std::uint64_t* words = &box.rows[static_cast<std::size_t>(y) * static_cast<std::size_t>(box.words)];
    for (int k = 0; k < box.words; ++k) words[k] = pageWordAt(row, r.x1 + k * kWordBits, lastByte);
    words[box.words - 1] &= tailMask;
  }
}

void findRuns(BoxRuns& box) {
  box.rowStart.assign(static_cast<std::size_t>(box.h) + 1, 0);
  for (int y = 0; y < box.h; ++y) {
    const std::uint64_t* words = &box.rows[static_cast<std::size_t>(y) * static_cast<std::size_t>(box.words)];
    box.rowStart[static_cast<std::size_t>(y)] = static_cast<int>(box.runs.size());
    for (int x = nextPixel(words, box.words, box.w, 0, true); x < box.w;) {
      const int end = nextPixel(words, box.words, box.w, x, false);
      box.runs.push_back({y, x, end - 1});
      x = nextPixel(words, box.words, box.w, end, true);
    }
  }
  box.rowStart[static_cast<std::size_t>(box.h)] = static_cast<int>(box.runs.size());
}

// Joins the runs of each row with those of the row above that touch them
// (8-connected: their spans overlap or meet at a corner), then numbers the
// components in the order of their first runs.
void joinComponents(BoxRuns& box) {
  std::vector<int> parent(box.runs.size());
  for (std::size_t i = 0; i < parent.size(); ++i) parent[i] = static_cast<int>(i);
  for (int y = 1; y < box.h; ++y) {
    int above = box.rowStart[static_cast<std::size_t>(y - 1)];
    const int aboveEnd = box.rowStart[static_cast<std::size_t>(y)];
    for (int i = aboveEnd; i < box.rowStart[static_cast<std::size_t>(y) + 1]; ++i) {
      const BoxRun& run = box.runs[static_cast<std::size_t>(i)];
      while (above < aboveEnd && box.runs[static_cast<std::size_t>(above)].to + 1 < run.from) ++above;
      for (int a = above; a < aboveEnd && box.runs[static_cast<std::size_t>(a)].from <= run.to + 1; ++a)
        joinRuns(parent, a, i);
    }
  }
  box.componentOfRun.assign(box.runs.size(), 0);
  for (std::size_t i = 0; i < box.runs.size(); ++i) {
    const BoxRun& run = box.runs[i];
    const int root = rootOf(parent, static_cast<int>(i));
    if (root == static_cast<int>(i)) {
      box.componentOfRun[i] = static_cast<int>(box.components.size());
      box.components.push_back({run.from, run.y, run.to, run.y});
      continue;
    }
    const int k = box.componentOfRun[static_cast<std::size_t>(root)];
    box.componentOfRun[i] = k;
    BoxComponent& c = box.components[static_cast<std::size_t>(k)];
    c.x1 = std::min(c.x1, run.from), c.x2 = std::max(c.x2, run.to), c.y2 = std::max(c.y2, run.y);
  }
}

// Sets pixels from..to (inclusive) of the row `words`.
void setPixels(std::uint64_t* words, int from, int to) {
  for (int k = from / kWordBits; k <= to / kWordBits; ++k) {
    const int lo = std::max(from, k * kWordBits) - k * kWordBits, hi = std::min(to, k * kWordBits + 63) - k * kWordBits;
    words[k] |= (kAllBits >> lo) & ~(hi == 63 ? 0 : kAllBits >> (hi + 1));
  }
}

}  // namespace

BoxRuns boxRunsOf(const PageBits& page, const CellRect& rect) {
  BoxRuns box;
  box.w = rect.x2 - rect.x1 + 1;
  box.h = rect.y2 - rect.y1 + 1;
  box.words = (box.w + kWordBits - 1) / kWordBits;
  readRows(box, page, rect);
  findRuns(box);
  joinComponents(box);
  return box;
}

int componentHollowPixels(const BoxRuns& box, int k) {
  const BoxComponent& c = box.components[static_cast<std::size_t>(k)];
  const int w = c.x2 - c.x1 + 3, h = c.y2 - c.y1 + 3;  // one pixel of margin all round
  // 0 free, 1 the component's own, 2 reached from outside or measured.
  std::vector<char> cell(static_cast<std::size_t>(w * h), 0);
  const auto at = [w](int x, int y) { return static_cast<std::size_t>(y * w + x); };
  for (int i = box.rowStart[static_cast<std::size_t>(c.y1)]; i < box.rowStart[static_cast<std::size_t>(c.y2) + 1]; ++i) {
    if (box.componentOfRun[static_cast<std::size_t>(i)] != k) continue;
    const BoxRun& run = box.runs[static_cast<std::size_t>(i)];
    for (int x = run.from; x <= run.to; ++x) cell[at(x - c.x1 + 1, run.y - c.y1 + 1)] = 1;
  }
  // Floods the free white reachable from (x, y); its size.
  const auto flood = [&](int x, int y) {
    std::vector<std::pair<int, int>> stack{{x, y}};
    cell[at(x, y)] = 2;
    int count = 0;
    while (!stack.empty()) {
      const auto [px, py] = stack.back();
      stack.pop_back();
      ++count;
      const int steps[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
      for (const auto& s : steps) {
        const int nx = px + s[0], ny = py + s[1];
        if (nx < 0 || ny < 0 || nx >= w || ny >= h || cell[at(nx, ny)] != 0) continue;
        cell[at(nx, ny)] = 2;
        stack.push_back({nx, ny});
      }
    }
    return count;
  };
  flood(0, 0);
  int largest = 0;
  for (int y = 1; y + 1 < h; ++y)
    for (int x = 1; x + 1 < w; ++x)
      if (cell[at(x, y)] == 0) largest = std::max(largest, flood(x, y));
  return largest;
}

bool strokeWidthAtMost(const BoxRuns& box, int width) {
  long black = 0;
  for (const BoxRun& run : box.runs) black += run.to - run.from + 1;
  if (black == 0) return width >= 0;
  if (width < 1) return false;
  // A pixel is thicker than `width` when both its runs, across and down,
  // reach `reach` pixels: `across` marks the long runs of each row,
  // `down` the pixels of the vertical opening by `reach` rows.
  const int reach = width + 1;
  const std::size_t words = static_cast<std::size_t>(box.words);
  std::vector<std::uint64_t> across(box.rows.size(), 0), down(box.rows.size(), 0);
  for (const BoxRun& run : box.runs)
    if (run.to - run.from + 1 >= reach) setPixels(&across[static_cast<std::size_t>(run.y) * words], run.from, run.to);
  for (int top = 0; top + reach <= box.h; ++top)
    for (std::size_t k = 0; k < words; ++k) {
      std::uint64_t all = kAllBits;
      for (int y = top; y < top + reach; ++y) all &= box.rows[static_cast<std::size_t>(y) * words + k];
      if (all == 0) continue;
      for (int y = top; y < top + reach; ++y) down[static_cast<std::size_t>(y) * words + k] |= all;
    }
  long thick = 0;
  for (std::size_t i = 0; i < across.size(); ++i) thick += blackPixelsInWord(across[i] & down[i]);
  // The median is the (black / 2)-th of the widths in ascending order.
  return black - thick >= black / 2 + 1;
}

float inkShareOf(const PageBits& page, const CellRect& rect) {
  const int w = rect.x2 - rect.x1 + 1, h = rect.y2 - rect.y1 + 1;
  if (w <= 0 || h <= 0) return 0.0f;
  // The rows are counted by words as boxRunsOf reads them, without the runs.
  const int words = (w + kWordBits - 1) / kWordBits;
  const int lastByte = rect.x2 >> 3;
  const int tailBits = w - (words - 1) * kWordBits;
  const std::uint64_t tailMask = tailBits == kWordBits ? kAllBits : ~(kAllBits >> tailBits);
  long black = 0;
  for (int y = rect.y1; y <= rect.y2; ++y) {
    const std::uint8_t* row = page.pixels + static_cast<std::size_t>(y) * page.stride;
    for (int k = 0; k < words; ++k) {
      const std::uint64_t word = pageWordAt(row, rect.x1 + k * kWordBits, lastByte);
      black += blackPixelsInWord(k + 1 == words ? word & tailMask : word);
    }
  }
  return static_cast<float>(black) / (static_cast<float>(w) * static_cast<float>(h));
}

}  // namespace quvel::langmodel
