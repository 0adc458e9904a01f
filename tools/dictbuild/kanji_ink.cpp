/*
 * Reduces a face to one typical kanji size, taking the medians of outline widths and heights
 * separately, so the two may come from different glyphs.
 */
#include "tools/dictbuild/kanji_ink.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/base/median.h"

namespace quvel::dictbuild {

namespace {

// The floor of 1 keeps a measured size apart from 0, which means unknown; 0.925 em gives 925.
std::uint16_t medianPermille(std::vector<double>& v) {
  return static_cast<std::uint16_t>(std::clamp(std::lround(upperMedian(v) * 1000), 1L, 0xFFFFL));
}

}  // namespace

KanjiInk measureKanjiInk(const FontFace& face, std::span<const CharClass> classes) {
  std::vector<double> widths, heights;
  for (const CharClass& c : classes) {
    if (c.group != CharGroup::Kanji1) continue;
    const std::uint32_t glyph = face.glyphIndex(c.unicode);
    double w = 0, h = 0;
    // Unmapped characters and glyphs without outline do not count towards the minimum.
    if (glyph == 0 || !face.inkSize(glyph, w, h)) continue;
    widths.push_back(w);
    heights.push_back(h);
  }
  if (widths.size() < static_cast<std::size_t>(kKanjiInkMinimumGlyphs)) return {};
  return KanjiInk{medianPermille(widths), medianPermille(heights)};
}

}  // namespace quvel::dictbuild
