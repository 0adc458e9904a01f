#pragma once
// The voicing mark a character box shows in its upper right corner, and
// the readings it rules out:
//   - cornerMarkOf: whether the box's upper right corner holds ink apart
//     from the character's body (a mark), and whether that ink closes a
//     ring (゜) or makes two strokes (゛); the page is read as PageBits
//     (box_runs.h).
//   - voicingMarkRefuses: whether a candidate's mark contradicts what the
//     box shows.
//
// The recogniser weighs the whole box, in which the marks are a few
// pixels: it reads フ as プ or パ as バ about as near as the right form,
// and the model then takes the form its words like better (フロントエンド
// as プロント..., アンパック as アンバック, アンド as アント). A box with no ink
// apart from the body in its corner holds no mark, unless its strokes are
// heavy enough to have swallowed one (a ring joined to heavy strokes that
// keeps its hollow, with no more than specks beside it, is still ゜);
// a small ring there is ゜, two small
// strokes ゛, and arcs around white that the strokes of ゛ could not make
// a ring that light print broke up. One solid lens apart from the body
// (mark_shape.h) is a ring that heavy print filled: ゜ beside a reading
// of バ パ ベ ペ (its ゛ form is ruled out). A box whose corner holds
// other ink (a
// ring filled by blur, a mark broken up otherwise, or a stroke of the kana
// itself) decides nothing, and the words choose as before.
//   - ringFormOf: the ring's form to offer beside a plain or voiced
//     reading of the は row whose box shows a ring.

#include <cstdint>

#include "langmodel/box_runs.h"
#include "records/recg_param.h"

namespace quvel::langmodel {

enum class CornerMark {
  None,   // the corner holds no ink apart from the body
  Ring,   // a small ring apart from the body, or the hollow of one
          // joined to heavy strokes (゜)
  Ticks,  // two small strokes apart from the body (゛)
  BrokenRing,  // the arcs of a ring broken by light print, around white
  Swallowed,  // no ink apart from the body, whose strokes are too heavy to
              // tell: a mark may be joined to it
  FilledRing,  // one solid lens apart from the body: a ring the print
               // filled (゜ beside a reading of バ パ ベ ペ, nothing
               // beside others)
  Other,  // other ink apart from the body, or the box cannot be judged
};

// The mark in the upper right corner of `rect` (inclusive pixel bounds)
// on `page`.
CornerMark cornerMarkOf(const PageBits& page, const CellRect& rect);

// Whether `candidate` (CP932) may not replace the engine's reading
// `engineCode` in a box showing `mark`: with no mark, the voiced and
// half-voiced forms of a plain kana the engine read and the plain form of
// a half-voiced one (light print loses the ring); with a ring, the
// plain and voiced forms of a は-row kana the engine read with its ring;
// with two strokes, the plain and half-voiced forms of a voiced kana the
// engine read and the plain form of a half-voiced one (its ring broken in
// two); with a ring, whole or broken, also the voiced form of a plain
// は-row reading and the plain form of a voiced one; with a filled ring,
// バ or ベ where the engine read パ or ペ.
bool voicingMarkRefuses(std::uint16_t engineCode, std::uint16_t candidate, CornerMark mark);

// The ring's form (゜) of a plain or voiced kana of the は row the engine
// read as `engineCode` in a box showing a ring, whole or broken (or, for
// バ and ベ, filled); 0 for any
// other reading or mark. Light print breaks the thin ring into arcs the
// engine drops (パ read ハ) or takes for ゛ (パ read バ).
std::uint16_t ringFormOf(std::uint16_t engineCode, CornerMark mark);

// The other marked form of a katakana of the は row the engine read with a
// mark (バ for パ, パ for バ); 0 for any other reading. Heavy print fills
// ゜ to a blob joined to the body that looks as ゛ filled in
// (CornerMark::Swallowed), so only the words can choose between the two.
std::uint16_t swallowedMarkTwin(std::uint16_t engineCode);

}  // namespace quvel::langmodel
