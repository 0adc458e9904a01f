#pragma once
// Ruby and emphasis-mark linking: a small line recognised with the
// alternative character kind (its run marker holds kCellRubyLineEnd) is
// paired, by the geometry of the character rectangles, with the line that
// follows it. Ruby characters get the link number +g, their base characters
// -g; recognised emphasis marks become ・ (links 21000 + g) or 、 (links
// 25000 + g) and their line's marker kEmphasisLineEnd.

#include <cstdint>
#include <span>

#include "records/text_cells.h"
#include "platform/base/rect.h"

namespace quvel::app {

// The line-end value of a run marker after a line of emphasis marks.
inline constexpr std::uint32_t kEmphasisLineEnd = 0x00FF0004;
// Bases of the link numbers of emphasis marks.
inline constexpr int kDotMarkLinkBase = 21000;
inline constexpr int kCommaMarkLinkBase = 25000;

// Links the ruby line [rs, re) to the base line [bs, be) of `cells` (the
// page's cells, end cell included) in place. `rects` is the page's
// rectangle block, addressed by the absolute value of a cell's rectangle
// index (element 0 the placeholder); an index outside it counts as no
// rectangle. `direction` 128 is a vertical field (tops and bottoms are
// compared), any other value horizontal (lefts and rights). `group` is the
// next link number: the caller starts it at 1 for a page, and it grows by
// one per link numbered.
void LinkRubyToBase(std::span<TextCell> cells, int rs, int re, int bs, int be, std::span<const Rect> rects,
                    int direction, std::int32_t& group);

}  // namespace quvel::app
