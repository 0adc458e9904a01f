#pragma once
// Terms that the merge, split and alternative stages of a line share: the
// segmentation kinds the stages set, plain and marked boxes, a box's first
// distance and size, gaps and centre distances between boxes, the code
// classes the split rules test, and how a box lets go of its alternatives.
//
// Plain boxes (kind -1, or a kind above 1004) are free to be merged, split
// or grouped; every other kind marks a box that a stage accepted as it is.
// Every stage first resets the kinds above 1004 to -1.

#include <cstdint>

#include "engine/core/line_axis.h"
#include "engine/linerecog/box_recognition.h"
#include "records/records.h"

// Segmentation kinds set by the line stages (besides kSegPlain -1,
// kSegMergeAlternative -2 and kSegRing 60 of the records).
enum : std::int16_t {
  kSegUnjoinedMark = 5,    // small mark left unjoined
  kSegSideHalf = 10,       // half of a box split side by side (vertical lines)
  kSegLoneBox = 20,        // single unmarked box between two marked boxes
  kSegNarrowAccepted = 30, // narrow box standing apart; also every 21st box of a long run
  kSegPitchAccepted = 70,  // well-recognised box that forms no standard-size character with a neighbour
  kSegLoneGood = 80,       // single plain box between marked boxes, well recognised
  kSegKeptApart = 120,     // well-recognised box kept apart from its narrow right neighbour
};

inline constexpr std::int16_t kSegHighKindLimit = 1004;  // kinds above are reset to -1
inline constexpr int kNoScore = 32767;                   // distance of a missing trial

inline bool isPlainKind(std::int16_t kind) { return kind == kSegPlain || kind > kSegHighKindLimit; }
inline bool isPlainBox(const Recg& box) { return isPlainKind(box.segKind); }

// The first candidate distance (B.d) and the first code.
inline int firstDistance(const Recg& box) { return box.distances[0]; }
inline std::uint16_t firstCode(const Recg& box) { return box.codes[0]; }

inline int boxWidth(const Recg& b) { return b.x2 - b.x1 + 1; }
inline int boxHeight(const Recg& b) { return b.y2 - b.y1 + 1; }
inline int lineHeight(const TextLine& l) { return l.y2 - l.y1 + 1; }

// gap(a, b) = b.x1 - a.x2 + 1.
inline int boxGap(const Recg& a, const Recg& b) { return b.x1 - a.x2 + 1; }
// ((b.x1 + b.x2) - (a.x1 + a.x2)) / 2.
inline int centreDistance(const Recg& a, const Recg& b) { return ((b.x1 + b.x2) - (a.x1 + a.x2)) / 2; }
// The width from a.x1 to b.x2: b.x2 - a.x1 + 1.
inline int spanWidth(const Recg& a, const Recg& b) { return b.x2 - a.x1 + 1; }

// The axis of a line (engine/core/line_axis.h): the stages shared by both
// kinds of line measure boxes through it. The recogniser's direction for
// boxes of a line along `axis`:
inline int recognitionDirectionOf(const LineAxis& axis) {
  return axis.vertical ? kRecgDirectionVertical : kRecgDirectionHorizontal;
}

// The neighbours of a box in its list, null at the list's ends (the head is
// the sentinel: its rectangle is (-1, -1, -1, -1) and it is never a box).
inline Recg* prevBox(const Recg* box, const Recg* head) { return box->prev == head ? nullptr : box->prev; }
inline Recg* nextBox(const Recg* box, const Recg* head) { return box->next == head ? nullptr : box->next; }

// Sets the kinds above 1004 back to -1. A null list does nothing.
void resetHighKinds(Recg* list);

// Frees what hangs from the box's alternatives pointer (the ring of a kind
// 60 box, the chain of any other) and clears the pointer. A chain ends at
// null or at `head`.
void dropAlternatives(Recg* box, const Recg* head);

// The stand-in of a neighbour that a splice touched: it loses its
// alternatives and becomes plain, unless it is an unjoined mark.
void releaseNeighbour(Recg* box, const Recg* head);

// Punctuation of the split rules: 0x8143..0x8147, 0x8165 and 0x8166
// (，．・：； and the single quotes).
bool isSplitPunctuation(std::uint16_t code);
// The thin shapes, among whose pieces the makers take the widest: ．・ー－,
// the arrows 0x81A8..0x81AB, 0x81AF, １ Ｉ ｌ and 一.
bool isThinShape(std::uint16_t code);

// Sets `box`'s rectangle to the union of the boxes from `first` to `last`
// in list order (both included).
void unionRect(Recg* box, const Recg* first, const Recg* last);
