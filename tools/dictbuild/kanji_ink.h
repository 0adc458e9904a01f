#pragma once
// The size of a full-size character of a face: the median outline box of
// its level-1 kanji. A line set in the face at an em of E pixels has
// characters about E x width / 1000 pixels wide, the standard size the
// recogniser measures its boxes against.

#include <cstdint>
#include <span>

#include "tools/dictbuild/charset.h"
#include "tools/dictbuild/font_face.h"

namespace quvel::dictbuild {

// Fewer mapped level-1 kanji than this leave the size unknown.
inline constexpr int kKanjiInkMinimumGlyphs = 100;

struct KanjiInk {
  std::uint16_t width = 0;   // thousandths of an em; 0 = unknown
  std::uint16_t height = 0;
};

// Measures the face over the level-1 kanji of `classes`.
KanjiInk measureKanjiInk(const FontFace& face, std::span<const CharClass> classes);

}  // namespace quvel::dictbuild
