#pragma once
// The mark at the upper right of a kana of the は and ハ rows: two short
// strokes (゛) or a ring (゜). The whole-box classifier weighs the mark's
// few pixels against the whole kana, and on degraded print it takes one
// for the other: heavy print fills the ring to a blob that reads as ゛,
// and the pair of candidates differs only there. The mark's own ink
// decides between them where it is clear.
// - voicingPartner: the other marked form of a kana (ば <-> ぱ)
// - MarkInk, measureVoicingMark: the ink apart from the body in the box's
//   upper right corner
// - voicingMarkIsRing: whether that ink is a ring
// - markIsFilledRing: a ring filled to a blob on the top of the right stroke
// - readVoicingMarks: puts the ゜ form first in a chosen list where the
//   mark is a ring (a ring broken into arcs may look like ゛'s strokes, so
//   ゛ is not read from the ink)

#include <cstdint>

#include "platform/imageio/cpict_info.h"

struct Recg;

namespace quvel::kestrun {

// The ゜ form of a ゛ kana of the は or ハ row and the ゛ form of a ゜ one;
// 0 for any other code.
std::uint16_t voicingPartner(std::uint16_t code);

// Ink of the mark: the 8-connected parts of black pixels in the box's
// upper right corner that touch neither the corner's left nor its lower
// edge (those run on into the kana's body). `width` and `height` span the
// parts together, `pixels` counts their black pixels, `enclosed` the white
// pixels within their span that no white path joins to its border (a
// ring's hollow), `boxSize` is the box's longer side.
struct MarkInk {
  int parts = 0;
  int pixels = 0;
  int width = 0;
  int height = 0;
  int enclosed = 0;
  int boxSize = 0;
};

// Measures the mark of the box (x1, y1)-(x2, y2) (inclusive) of the 1-bit
// page; all zero when the box does not lie in the page.
MarkInk measureVoicingMark(const CPICT_INFO& page, std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2);

// Whether the mark, of one or two parts spanning at least a sixth of the
// box, is a ring: parts about as wide as high around a hollow of at least
// a 25th of their span squared (the slit between two strokes of ゛ that
// met is less), or one part covering seven tenths of its span (a ring
// filled by heavy print). No mark apart from the body, a speck, strokes,
// a small ring broken into arcs or more than two parts are not.
bool voicingMarkIsRing(const MarkInk& ink);

// Whether the box's mark is a ring that heavy print filled and joined to
// the top of the letter's right stroke: a solid, rounded blob at least a
// fifth of the box wide whose left edge grows without the jump where a
// second stroke of ゛ begins and which does not narrow to a tail. False
// when the box does not lie in the page.
bool markIsFilledRing(const CPICT_INFO& page, std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2);

// For each box of the chosen list (sentinel `head`) read as a ゛ kana of
// the は or ハ row whose ゜ form is among its other candidates and whose
// mark is a ring (for バ and ベ also a ring filled to a solid lens apart
// from the body, mark_shape.h; for katakana one filled to a blob joined to
// the right stroke), puts the ゜ form first. Returns the count changed.
int readVoicingMarks(const CPICT_INFO& page, Recg* head);

}  // namespace quvel::kestrun
