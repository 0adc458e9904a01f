#pragma once
// The result part of a character box and the exported operations on it.
//
// A box's result is its first candidateCount codes, distances, flag bytes
// and confidence bytes, with candidateCount, segKind, attribute and learned.
// The rectangle, the links and the alternatives pointer are not part of it.

// initRecg, which clears a work box, is the layout's.
#include "engine/layout/regions/box_recognition.h"
#include "records/records.h"
#include "platform/base/export.h"

// Copies the result part of `src` into `dst`; dst keeps its rectangle and
// links, and its candidate slots past src's count. A count outside 0..10
// copies at most the 10 slots there are. Null arguments do nothing.
QUVEL_C_EXPORT void copyRecgRezult(const Recg* src, Recg* dst);


// The first box of `list`, walking from the box after the sentinel, whose
// rectangle equals box's in all four coordinates; null when the list or the
// box is null or nothing matches.
QUVEL_C_EXPORT Recg* chkSDone(const Recg* box, Recg* list);

// Whether two boxes have the same rectangle.
inline bool recgSameRect(const Recg& a, const Recg& b) {
  return a.x1 == b.x1 && a.y1 == b.y1 && a.x2 == b.x2 && a.y2 == b.y2;
}
