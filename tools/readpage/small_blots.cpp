// Small blots found by a bounded flood from each pixel of a row byte that
// holds both colours: a flood that passes the largest blot's size, meets
// the page's edge (for white) or meets a pixel an earlier flood passed over
// stops, and its group is left.

#include "tools/readpage/small_blots.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <new>
#include <vector>

#include "tools/readpage/row_bytes.h"

namespace quvel::readpage {

namespace {

struct Pixel {
  int x;
  int y;
};

class BlotFinder {
 public:
  BlotFinder(CPICT_INFO& p, const BlotSizes& sizes)
      : p_(p),
        bytes_(rowBytesOf(p)),
        sizes_(sizes),
        seen_(static_cast<std::size_t>(bytes_.count) * static_cast<std::size_t>(p.height), 0),
        current_(seen_.size(), 0) {
    group_.reserve(static_cast<std::size_t>(sizes.pixels) + 1);
  }

  // Flips every small group of colour `black` (a kept speck aside), each
  // judged on the picture as it was before any of them.
  long flipSmallGroups(bool black) {
    std::vector<Pixel> flips;
    forEachSmallGroup(black, [&] {
      if (!black || !bridgesGap()) flips.insert(flips.end(), group_.begin(), group_.end());
    });
    for (const Pixel& q : flips) setInk(q.x, q.y, !black);
    return static_cast<long>(flips.size());
  }

  // Black groups whose box's width plus height lies in `least`..`most`.
  long countSpecksSized(int least, int most) {
    long count = 0;
    forEachSmallGroup(true, [&] {
      const Box b = groupBox();
      const int size = (b.x1 - b.x0 + 1) + (b.y1 - b.y0 + 1);
      if (size >= least && size <= most) ++count;
    });
    return count;
  }

 private:
  struct Box {
    int x0, y0, x1, y1;
  };

  // Calls `take` with each small group of colour `black` in group_.
  template <class Take>
  void forEachSmallGroup(bool black, Take take) {
    for (int y = 0; y < p_.height; ++y) {
      for (int i = 0; i < bytes_.count; ++i) {
        // A byte of eight pixels of one colour is part of a group too large.
        // The white of a row's last byte, even when it holds fewer, reaches
        // the page's edge; its black may be a speck.
        const std::uint8_t b = byteAt(rowOf(p_, y), i, bytes_);
        if (b == 0 || b == 0xFF || (!black && besidePaper(y, i))) continue;
        const std::uint8_t inside = i + 1 == bytes_.count ? bytes_.lastMask : 0xFF;
        const auto ofColour = static_cast<std::uint8_t>(black ? b : ~b & inside);
        const std::uint8_t& seenHere = seen_[byteIndex(8 * i, y)];
        // The pixels of the colour that no flood has passed over yet.
        for (auto todo = static_cast<std::uint8_t>(ofColour & ~seenHere); todo != 0;
             todo = static_cast<std::uint8_t>(todo & ~seenHere)) {
          const int x = 8 * i + std::countl_zero(todo);
          todo = static_cast<std::uint8_t>(todo & ~bitOf(x));
          if (floodSmall(x, y, black)) take();
        }
      }
    }
  }

  Box groupBox() const {
    Box b{p_.width, p_.height, -1, -1};
    for (const Pixel& q : group_) {
      b.x0 = std::min(b.x0, q.x);
      b.x1 = std::max(b.x1, q.x);
      b.y0 = std::min(b.y0, q.y);
      b.y1 = std::max(b.y1, q.y);
    }
    return b;
  }

  static std::uint8_t bitOf(int x) { return static_cast<std::uint8_t>(0x80 >> (x % 8)); }
  std::size_t byteIndex(int x, int y) const {
    return static_cast<std::size_t>(y) * static_cast<std::size_t>(bytes_.count) + static_cast<std::size_t>(x / 8);
  }
  bool inkAt(int x, int y) const { return (rowOf(p_, y)[x / 8] & bitOf(x)) != 0; }
  void setInk(int x, int y, bool black) {
    std::uint8_t& b = rowOf(p_, y)[x / 8];
    b = black ? static_cast<std::uint8_t>(b | bitOf(x)) : static_cast<std::uint8_t>(b & ~bitOf(x));
  }
  bool seen(int x, int y) const { return (seen_[byteIndex(x, y)] & bitOf(x)) != 0; }
  void markSeen(int x, int y) { seen_[byteIndex(x, y)] |= bitOf(x); }
  bool inGroup(int x, int y) const { return (current_[byteIndex(x, y)] & bitOf(x)) != 0; }
  void join(int x, int y) {
    markSeen(x, y);
    current_[byteIndex(x, y)] |= bitOf(x);
    group_.push_back({x, y});
  }

  // Whether the byte above or below byte `i` of row `y` is all white: the
  // white pixels of byte `i` join its group of eight, or one that reaches
  // the page's edge in a row's last byte.
  bool besidePaper(int y, int i) const {
    return (y > 0 && byteAt(rowOf(p_, y - 1), i, bytes_) == 0) ||
           (y + 1 < p_.height && byteAt(rowOf(p_, y + 1), i, bytes_) == 0);
  }

  // Gathers the group of colour `black` at `x`, `y` into group_; true when
  // it has at most sizes_.pixels pixels and, for white, is shut in.
  bool floodSmall(int x, int y, bool black) {
    for (const Pixel& q : group_) current_[byteIndex(q.x, q.y)] = 0;  // the last flood's group
    group_.clear();
    join(x, y);
    for (std::size_t head = 0; head < group_.size(); ++head) {
      const Pixel at = group_[head];
      for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
          // Black joins across corners too, white across sides only.
          if ((dx == 0 && dy == 0) || (!black && dx != 0 && dy != 0)) continue;
          const int nx = at.x + dx;
          const int ny = at.y + dy;
          if (nx < 0 || ny < 0 || nx >= p_.width || ny >= p_.height) {
            if (black) continue;
            return false;
          }
          if (inkAt(nx, ny) != black) continue;
          if (seen(nx, ny)) {
            if (inGroup(nx, ny)) continue;
            return false;  // a group an earlier flood found too large
          }
          if (static_cast<int>(group_.size()) == sizes_.pixels) return false;
          join(nx, ny);
        }
      }
    }
    return true;
  }

  // Whether any pixel of columns x0..x1, rows y0..y1 (clipped to the page)
  // is black.
  bool inkIn(int x0, int y0, int x1, int y1) const {
    for (int y = std::max(0, y0); y <= std::min(p_.height - 1, y1); ++y) {
      for (int x = std::max(0, x0); x <= std::min(p_.width - 1, x1); ++x) {
        if (inkAt(x, y)) return true;
      }
    }
    return false;
  }

  // Whether ink lies within sizes_.gap pixels on both sides of group_ along
  // its rows, down its columns or along either diagonal (a piece of a
  // slanting hairline or a thin curve cut at both ends). The ring of
  // pixels round the group is white (the group would be larger otherwise),
  // so the look starts a pixel further out.
  bool bridgesGap() const {
    if (sizes_.gap <= 0) return false;
    const auto [x0, y0, x1, y1] = groupBox();
    const int g = sizes_.gap;
    const bool along = inkIn(x0 - g - 1, y0 - 1, x0 - 2, y1 + 1) && inkIn(x1 + 2, y0 - 1, x1 + g + 1, y1 + 1);
    const bool down = inkIn(x0 - 1, y0 - g - 1, x1 + 1, y0 - 2) && inkIn(x0 - 1, y1 + 2, x1 + 1, y1 + g + 1);
    const bool falling =
        inkIn(x0 - g - 1, y0 - g - 1, x0 - 2, y0 - 2) && inkIn(x1 + 2, y1 + 2, x1 + g + 1, y1 + g + 1);
    const bool rising =
        inkIn(x1 + 2, y0 - g - 1, x1 + g + 1, y0 - 2) && inkIn(x0 - g - 1, y1 + 2, x0 - 2, y1 + g + 1);
    return along || down || falling || rising;
  }

  CPICT_INFO& p_;
  RowBytes bytes_;
  BlotSizes sizes_;
  std::vector<std::uint8_t> seen_;     // a bit a pixel, laid out as the page's rows
  std::vector<std::uint8_t> current_;  // the pixels of group_, laid out as seen_
  std::vector<Pixel> group_;
};

}  // namespace

BlotSizes blotSizesAt(int dpi) {
  if (dpi <= 0) return {};
  const double scale = dpi / 300.0;
  BlotSizes sizes;
  sizes.pixels = std::clamp(static_cast<int>(std::lround(kBlotPixels300 * scale * scale)), 1, kMaxBlotPixels);
  sizes.gap = static_cast<int>(std::lround(kBlotBridgedGap300 * scale));
  return sizes;
}

bool crowdedWithSpecks(CPICT_INFO& picture) {
  if (!isWholeOneBit(picture)) return false;
  try {
    return BlotFinder(picture, {kCrowdSpeckPixels, 0}).countSpecksSized(kCrowdSpeckLeast, kCrowdSpeckMost) >
           kCrowdedSpecks;
  } catch (const std::bad_alloc&) {
    return false;
  }
}

long clearSmallBlots(CPICT_INFO& picture, const BlotSizes& sizes, Blots which) {
  if (!isWholeOneBit(picture) || sizes.pixels < 1 || sizes.pixels > kMaxBlotPixels) return 0;
  try {
    long changed = BlotFinder(picture, sizes).flipSmallGroups(true);
    if (which == Blots::SpecksAndPinholes) changed += BlotFinder(picture, sizes).flipSmallGroups(false);
    return changed;
  } catch (const std::bad_alloc&) {
    return 0;  // no room for the work: the page is read as it is
  }
}

}  // namespace quvel::readpage
