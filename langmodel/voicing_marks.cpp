#include "langmodel/voicing_marks.h"

#include <algorithm>
#include <array>
#include <vector>

#include "langmodel/voicing_offers.h"

namespace quvel::langmodel {

namespace {

// The corner: the right part of the box from this share of its width, the
// upper part to this share of its height (where a component's centre must
// lie).
constexpr float kCornerLeft = 0.55f, kCornerBottom = 0.4f;
// A mark's longer side is at most this share of the box's longer side.
constexpr float kMarkShare = 0.4f;
// Boxes smaller than this (pixels either way) are not judged.
constexpr int kSmallestBox = 8;
// Strokes wider than this share of the box's longer side (heavy or swollen
// print) join the marks to the body, so a corner without ink apart shows
// nothing.
constexpr float kThinStrokeShare = 0.13f;

struct Component {
  int pixels = 0;
  int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};

// The box's pixels as a grid of 0 (white) and 1 (black), row by row.
struct BoxGrid {
  int w = 0, h = 0;
  std::vector<int> label;  // 0 white, -1 black not yet labelled, k > 0 component k
  int& at(int x, int y) { return label[static_cast<std::size_t>(y * w + x)]; }
};

BoxGrid boxGridOf(const PageBits& page, const CellRect& r) {
  BoxGrid g;
  g.w = r.x2 - r.x1 + 1;
  g.h = r.y2 - r.y1 + 1;
  g.label.assign(static_cast<std::size_t>(g.w) * static_cast<std::size_t>(g.h), 0);
  for (int y = 0; y < g.h; ++y) {
    const std::uint8_t* row = page.pixels + static_cast<std::size_t>(r.y1 + y) * page.stride;
    for (int x = 0; x < g.w; ++x) {
      const int px = r.x1 + x;
      if ((row[px >> 3] >> (7 - (px & 7))) & 1) g.at(x, y) = -1;
    }
  }
  return g;
}

// Labels the black pixels by 8-connected components; returns them (index
// k - 1 for label k).
std::vector<Component> labelComponents(BoxGrid& g) {
  std::vector<Component> parts;
  std::vector<std::pair<int, int>> stack;
  for (int y = 0; y < g.h; ++y)
    for (int x = 0; x < g.w; ++x) {
      if (g.at(x, y) != -1) continue;
      const int k = static_cast<int>(parts.size()) + 1;
      Component c{0, x, y, x, y};
      g.at(x, y) = k;
      stack.push_back({x, y});
      while (!stack.empty()) {
        const auto [cx, cy] = stack.back();
        stack.pop_back();
        ++c.pixels;
        c.x1 = std::min(c.x1, cx), c.x2 = std::max(c.x2, cx), c.y1 = std::min(c.y1, cy), c.y2 = std::max(c.y2, cy);
        for (int dy = -1; dy <= 1; ++dy)
          for (int dx = -1; dx <= 1; ++dx) {
            const int nx = cx + dx, ny = cy + dy;
            if (nx < 0 || ny < 0 || nx >= g.w || ny >= g.h || g.at(nx, ny) != -1) continue;
            g.at(nx, ny) = k;
            stack.push_back({nx, ny});
          }
      }
      parts.push_back(c);
    }
  return parts;
}

// Calls run(line, from, to) for every black run [from, to) along each of
// `lines` lines of `length` pixels; black(line, i) tells a pixel.
template <typename Black, typename Run>
void forEachBlackRun(int lines, int length, const Black& black, const Run& run) {
  for (int l = 0; l < lines; ++l)
    for (int i = 0; i < length;) {
      if (!black(l, i)) {
        ++i;
        continue;
      }
      int end = i;
      while (end < length && black(l, end)) ++end;
      run(l, i, end);
      i = end;
    }
}

// The box's stroke width: the median, over its black pixels, of the
// shorter of the black runs through the pixel across and down.
int strokeWidthOf(const BoxGrid& g) {
  const auto at = [&](int x, int y) { return static_cast<std::size_t>(y * g.w + x); };
  std::vector<int> across(g.label.size(), 0), widths;
  forEachBlackRun(
      g.h, g.w, [&](int y, int x) { return g.label[at(x, y)] != 0; },
      [&](int y, int from, int to) {
        for (int x = from; x < to; ++x) across[at(x, y)] = to - from;
      });
  forEachBlackRun(
      g.w, g.h, [&](int x, int y) { return g.label[at(x, y)] != 0; },
      [&](int x, int from, int to) {
        for (int y = from; y < to; ++y) widths.push_back(std::min(to - from, across[at(x, y)]));
      });
  if (widths.empty()) return 0;
  std::nth_element(widths.begin(), widths.begin() + static_cast<std::ptrdiff_t>(widths.size() / 2), widths.end());
  return widths[widths.size() / 2];
}

// Whether component `k` encloses white: pixels of its bounding box that
// are not its own and that the outside cannot reach (4-connected) around
// its pixels.
bool enclosesWhite(BoxGrid& g, const Component& c, int k) {
  const int w = c.x2 - c.x1 + 3, h = c.y2 - c.y1 + 3;  // one pixel of margin all round
  std::vector<char> outside(static_cast<std::size_t>(w * h), 0);
  auto own = [&](int x, int y) {
    const int gx = c.x1 - 1 + x, gy = c.y1 - 1 + y;
    return gx >= 0 && gy >= 0 && gx < g.w && gy < g.h && g.at(gx, gy) == k;
  };
  std::vector<std::pair<int, int>> stack{{0, 0}};
  outside[0] = 1;
  while (!stack.empty()) {
    const auto [x, y] = stack.back();
    stack.pop_back();
    const int steps[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
    for (const auto& s : steps) {
      const int nx = x + s[0], ny = y + s[1];
      if (nx < 0 || ny < 0 || nx >= w || ny >= h) continue;
      char& o = outside[static_cast<std::size_t>(ny * w + nx)];
      if (o || own(nx, ny)) continue;
      o = 1;
      stack.push_back({nx, ny});
    }
  }
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if (!outside[static_cast<std::size_t>(y * w + x)] && !own(x, y)) return true;
  return false;
}

// The half-voiced form of a kana of the は row in any of its three forms
// (plain, voiced and half-voiced codes follow one another), or 0.
std::uint16_t halfVoicedOf(std::uint16_t code) {
  if (voicingForms(code)[1] != 0) return voicingForms(code)[1];
  const auto plainBefore = [](std::uint16_t c, std::uint16_t back) {
    return c > back && voicingForms(static_cast<std::uint16_t>(c - back))[1] == c - back + 2;
  };
  if (plainBefore(code, 1)) return static_cast<std::uint16_t>(code + 1);
  if (plainBefore(code, 2)) return code;
  return 0;
}

// Whether `code` is the plain form of a kana with voiced forms (not
// itself a voiced form: a voiced kana follows its plain form).
bool isPlainKana(std::uint16_t code) {
  return voicingForms(code)[0] != 0 && (code == 0 || voicingForms(static_cast<std::uint16_t>(code - 1))[0] != code);
}

}  // namespace

CornerMark cornerMarkOf(const PageBits& page, const CellRect& rect) {
  if (page.pixels == nullptr || rect.x1 < 0 || rect.y1 < 0 || rect.x2 >= page.width || rect.y2 >= page.height ||
      rect.x2 - rect.x1 + 1 < kSmallestBox || rect.y2 - rect.y1 + 1 < kSmallestBox)
    return CornerMark::Other;
  BoxGrid g = boxGridOf(page, rect);
  const std::vector<Component> parts = labelComponents(g);
  if (parts.empty()) return CornerMark::Other;
  const float longest = static_cast<float>(std::max(g.w, g.h));
  int rings = 0, strokes = 0;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    const Component& c = parts[i];
    const float cx = 0.5f * static_cast<float>(c.x1 + c.x2), cy = 0.5f * static_cast<float>(c.y1 + c.y2);
    if (cx < kCornerLeft * static_cast<float>(g.w - 1) || cy > kCornerBottom * static_cast<float>(g.h - 1)) continue;
    if (static_cast<float>(std::max(c.x2 - c.x1 + 1, c.y2 - c.y1 + 1)) > kMarkShare * longest) continue;
    if (enclosesWhite(g, c, static_cast<int>(i) + 1)) ++rings;
    else ++strokes;
  }
  if (rings == 0 && strokes == 0)
    return static_cast<float>(strokeWidthOf(g)) <= kThinStrokeShare * longest ? CornerMark::None : CornerMark::Other;
  if (rings == 1 && strokes == 0) return CornerMark::Ring;
  if (rings == 0 && strokes == 2) return CornerMark::Ticks;
  return CornerMark::Other;
}

bool voicingMarkRefuses(std::uint16_t engineCode, std::uint16_t candidate, CornerMark mark) {
  if (mark == CornerMark::None) {
    // Only a plain reading speaks for a bare corner: an engine that read
    // a voiced form saw some mark there, which may be a ring it misread.
    if (!isPlainKana(engineCode)) return false;
    const std::array<std::uint16_t, 2> forms = voicingForms(engineCode);
    return candidate != 0 && (candidate == forms[0] || candidate == forms[1]);
  }
  if (mark == CornerMark::Ticks) {
    // The engine's voiced reading keeps its ticks against the plain and
    // half-voiced forms.
    // (A voiced kana follows its plain form; パ follows バ, which is no
    // plain form.)
    if (engineCode < 2) return false;
    const auto plain = static_cast<std::uint16_t>(engineCode - 1);
    const std::array<std::uint16_t, 2> plainForms = voicingForms(plain);
    if (plainForms[0] != engineCode || voicingForms(static_cast<std::uint16_t>(plain - 1))[0] == plain) return false;
    return candidate == engineCode - 1 || (plainForms[1] != 0 && candidate == plainForms[1]);
  }
  if (mark == CornerMark::Ring) {
    const std::uint16_t half = halfVoicedOf(engineCode);
    return half != 0 && engineCode == half && candidate != half && halfVoicedOf(candidate) == half;
  }
  return false;
}

}  // namespace quvel::langmodel
