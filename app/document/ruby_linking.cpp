// Ruby and emphasis-mark linking (ruby_linking.h).
//
// A and Z (the first and last base character of a group), D (the first ruby
// character not yet linked) and bs (the first base cell not yet linked) are
// carried from one group to the next: a ruby character that matches no base
// character keeps the previous group's A.

#include "app/document/ruby_linking.h"

#include <algorithm>
#include <cstdlib>
#include <string_view>

#include "platform/base/byte_order.h"

namespace quvel::app {
namespace {

// The mark sets, CP932: "・.。、，●◆■．" and the same without 、 and ，.
constexpr std::string_view kAllMarks = "\x81\x45.\x81\x42\x81\x41\x81\x43\x81\x9c\x81\x9f\x81\xa1\x81\x44";
constexpr std::string_view kDotMarks = "\x81\x45.\x81\x42\x81\x9c\x81\x9f\x81\xa1\x81\x44";

constexpr std::uint8_t kKanjiRowLead = 0x88;
constexpr std::int16_t kSideBySide = 100;

// True when `set` holds the character `code` (lead byte high; below 0x100
// one byte).
bool markSetHolds(std::string_view set, std::uint16_t code) {
  for (std::size_t i = 0; i < set.size();) {
    const auto lead = static_cast<std::uint8_t>(set[i]);
    const bool wide = lead >= 0x81 && i + 1 < set.size();
    const std::uint16_t c =
        wide ? static_cast<std::uint16_t>(lead << 8 | static_cast<std::uint8_t>(set[i + 1])) : lead;
    if (c == code) return true;
    i += wide ? 2 : 1;
  }
  return false;
}

class RubyLines {
 public:
  RubyLines(std::span<TextCell> cells, std::span<const Rect> rects, bool vertical)
      : cells_(cells), rects_(rects), vertical_(vertical) {}

  int count() const { return static_cast<int>(cells_.size()); }
  TextCell& cell(int i) { return cells_[static_cast<std::size_t>(i)]; }
  bool inside(int i) const { return i >= 0 && i < count(); }

  std::uint8_t lead(int i) const { return inside(i) ? cells_[static_cast<std::size_t>(i)].bytes[kCellLeadOffset] : 0; }
  std::uint8_t code(int i) const { return inside(i) ? cells_[static_cast<std::size_t>(i)].bytes[kCellCodeOffset] : 0; }
  bool doubleByte(int i) const { return lead(i) != 0; }
  bool kanjiRow(int i) const { return lead(i) >= kKanjiRowLead; }
  bool blank(int i) const { return inside(i) && lead(i) == 0 && code(i) == 0x20; }
  bool runMarker(int i) const { return inside(i) && lead(i) == 0 && code(i) == kCellLineEnd; }
  std::uint16_t character(int i) const { return static_cast<std::uint16_t>(lead(i) << 8 | code(i)); }

  // The rectangle of cell i, or null: no index, or one outside the block.
  const Rect* rect(int i) const {
    if (!inside(i)) return nullptr;
    const int index = std::abs(static_cast<int>(cellRectIndex(cells_[static_cast<std::size_t>(i)])));
    if (index == 0 || index >= static_cast<int>(rects_.size())) return nullptr;
    return &rects_[static_cast<std::size_t>(index)];
  }
  bool hasRect(int i) const { return rect(i) != nullptr; }
  // Where a rectangle begins and ends along the reading axis.
  int begins(int i) const { return vertical_ ? rect(i)->y1 : rect(i)->x1; }
  int ends(int i) const { return vertical_ ? rect(i)->y2 : rect(i)->x2; }

  std::int16_t attribute(int i) const {
    return static_cast<std::int16_t>(readLe16(cells_[static_cast<std::size_t>(i)].bytes + kCellAttributeOffset));
  }
  void setLink(int i, int link) {
    if (inside(i)) writeLe16(cell(i).bytes + kCellFieldOffset, static_cast<std::uint16_t>(link));
  }
  void setCharacter(int i, std::uint16_t c) {
    cell(i).bytes[kCellLeadOffset] = static_cast<std::uint8_t>(c >> 8);
    cell(i).bytes[kCellCodeOffset] = static_cast<std::uint8_t>(c);
  }

  // The last index of [from, to) before its first run marker.
  int lastBeforeMarker(int from, int to) const {
    int i = from;
    while (i < to && !runMarker(i)) ++i;
    return i - 1;
  }

 private:
  std::span<TextCell> cells_;
  std::span<const Rect> rects_;
  bool vertical_;
};

// The state of one call, named as the ruby lines are described.
struct RubyState {
  int re = 0;
  int bs = 0;
  int be = 0;
  int d = -1;  // first ruby character not yet linked
  int a = -1;  // first base character of the group
  int z = -1;  // last base character of the group
  int e = -1;  // last ruby cell before a marker
  int f = -1;  // last base cell before a marker
  bool marks = false;
};

// More than half of the ruby cells from D on are single bytes or symbols.
bool rubyLineIsMarks(const RubyLines& lines, int d, int re) {
  int symbols = 0;
  for (int i = d; i < re; ++i) {
    if (!lines.doubleByte(i) || lines.lead(i) == 0x81) ++symbols;
  }
  return symbols > (re - d) / 2;
}

// The first base character of ruby cell r's group (A).
void findFirstBase(const RubyLines& lines, RubyState& s, int r) {
  for (int k = s.bs; k < s.be; ++k) {
    if (lines.blank(k) || !lines.hasRect(k)) continue;
    if (lines.begins(r) > lines.ends(k)) continue;
    s.a = k;
    if (s.marks || lines.kanjiRow(k)) break;
  }
  if (s.a <= 0) s.a = s.be - 1;
}

// The last base character of the group (Z): base cells as long as ruby
// cells begin within them.
void findLastBase(const RubyLines& lines, RubyState& s) {
  if (s.a >= s.be) return;
  int ruby = s.d;
  for (int k = s.a; k < s.be; ++k) {
    if (lines.blank(k) || (!s.marks && !lines.kanjiRow(k))) {
      s.z = k - 1;
      return;
    }
    if (!lines.hasRect(k)) continue;
    bool took = false;
    for (; ruby < s.re; ++ruby) {
      if (!lines.hasRect(ruby)) continue;
      if (lines.begins(ruby) > lines.ends(k)) break;
      took = true;
      s.z = k;
    }
    if (!took) {
      s.z = k - 1;
      return;
    }
    if (ruby >= s.re) {
      s.z = k;
      return;
    }
  }
}

// The last ruby character of the group (H): those that begin no more than
// a pixel after `x`'s end.
int findLastRuby(const RubyLines& lines, const RubyState& s, int x) {
  for (int ruby = s.d; ruby < s.re; ++ruby) {
    if (lines.hasRect(ruby) && lines.ends(x) + 1 < lines.begins(ruby)) return std::min(ruby - 1, s.re - 1);
  }
  return s.re - 1;
}

bool allMarks(const RubyLines& lines, int from, int to) {
  for (int i = from; i <= to; ++i) {
    if (!markSetHolds(kAllMarks, lines.character(i))) return false;
  }
  return true;
}

void linkMarks(RubyLines& lines, const RubyState& s, int h, std::int32_t& group) {
  for (int i = 0; i <= h - s.d; ++i) {
    const int ruby = s.d + i;
    const int base = s.a + i;
    if (markSetHolds(kDotMarks, lines.character(ruby))) {
      lines.setCharacter(ruby, 0x8145);
      lines.setLink(ruby, kDotMarkLinkBase + group);
      lines.setLink(base, -(kDotMarkLinkBase + group));
    } else {
      lines.setCharacter(ruby, 0x8141);
      lines.setLink(ruby, kCommaMarkLinkBase + group);
      lines.setLink(base, -(kCommaMarkLinkBase + group));
      // A comma mark beside two characters set side by side marks both.
      const int next = base + 1;
      if (lines.inside(base) && lines.inside(next) && lines.attribute(base) == kSideBySide &&
          lines.attribute(next) == kSideBySide)
        lines.setLink(next, -(kCommaMarkLinkBase + group));
    }
    ++group;
  }
  if (lines.runMarker(s.re)) writeLe32(lines.cell(s.re).bytes + kCellColorOffset, kEmphasisLineEnd);
}

void linkRuby(RubyLines& lines, const RubyState& s, int h, std::int32_t& group) {
  for (int i = s.d; i <= h; ++i) lines.setLink(i, group);
  for (int i = s.a; i <= s.z; ++i) lines.setLink(i, -group);
  ++group;
}

}  // namespace

void LinkRubyToBase(std::span<TextCell> cells, int rs, int re, int bs, int be, std::span<const Rect> rects,
                    int direction, std::int32_t& group) {
  RubyLines lines(cells, rects, direction == 128);
  const int count = lines.count();
  rs = std::clamp(rs, 0, count);
  re = std::clamp(re, rs, count);
  bs = std::clamp(bs, 0, count);
  be = std::clamp(be, bs, count);

  RubyState s;
  s.bs = bs;
  s.be = be;
  s.e = lines.lastBeforeMarker(rs, re);
  s.f = lines.lastBeforeMarker(bs, be);
  for (int i = rs; i < re && s.d < 0; ++i) {
    if (lines.doubleByte(i)) s.d = i;
  }
  // The ruby line ends after its last double-byte character with a
  // rectangle, wherever that lies.
  for (int t = std::min(re, count - 1); t >= 1; --t) {
    if (lines.doubleByte(t) && lines.hasRect(t)) {
      re = t + 1;
      break;
    }
  }
  s.re = re;
  if (s.d < 0 || s.d >= s.re) return;
  s.marks = rubyLineIsMarks(lines, s.d, s.re);

  for (int r = s.d; r < s.re;) {
    if (!lines.hasRect(r)) {
      ++r;
      continue;
    }
    findFirstBase(lines, s, r);
    findLastBase(lines, s);
    int h = -1;
    if (s.z != -1) {
      const int x = (!s.marks && !lines.kanjiRow(s.z)) ? s.z + 1 : s.z;
      if (!lines.hasRect(x)) {
        ++r;
        continue;
      }
      h = findLastRuby(lines, s, x);
    }
    // A base group that reaches the base line's last character takes the
    // remaining ruby characters.
    if (s.z == s.f - 1 && h <= s.e - 1) h = s.e - 1;

    if (h >= s.d && s.z >= s.a) {
      if (h - s.d == s.z - s.a && allMarks(lines, s.d, h)) {
        linkMarks(lines, s, h, group);
      } else {
        linkRuby(lines, s, h, group);
      }
    }
    h = std::max(h, s.d);
    r = h + 1;
    s.d = h + 1;
    s.z = std::max(s.z, s.bs);
    s.bs = s.z + 1;
  }
}

}  // namespace quvel::app
