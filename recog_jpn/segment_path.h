#pragma once
// The segmentation path choice of one line: which boxes and alternatives
// of the line's box list become its chosen list, the list that every later
// pass works on and that the layout engine streams out.
//
// Boxes whose segmentation is settled (any kind but -1) are copied as they
// are. Each run of undecided boxes (kind -1, their alternatives chained
// through the alternatives pointers; an alternative's next link is the box
// after the boxes it covers) is resolved by the shortest path over the
// run, where a box or alternative spanning k boxes costs its first
// distance x its shape weight x k. On equal costs the plain boxes win. A
// reading as ・ or ： on a box that does not fit the mark (markFitsLine),
// and a reading as ・ nearer along the line than a fifth of the standard
// size to the box before or after it (a ・ is centred in a cell of its
// own; a dot that close is the dot of an i or j or a stroke of a cut
// character; specks do not count as neighbours), and a reading as 、 or 。
// nearer than a fifth of the standard size to the box after it, unless
// that box reads well as a Latin letter or digit or the box before it reads
// as one (a Latin run's period; a stop sits at the start corner of its
// cell, half a cell from the next character), counts at
// least the line's good distance instead of its own, so that pieces of a
// character that each match a mark do not come cheaper than the character
// they make together. So does, in a horizontal line, a narrow upright box
// close before the box after it that one of its alternatives joins into a
// kanji reading well (a stroke that thin print cut off the left of 亻 or
// 冂 reads closely as l, 1, | or a bracket), unless it reads as kana, well
// as a digit or a corner bracket, as （ ［ ： or ・, follows a Latin letter
// or digit or stands as near to a narrow box before it, or stands before a
// digit.
//
// A speck (isSpeckBox) that the path would keep as a box of its own, settled
// or chosen, is left out of the chosen list: no character of the line but a
// period or comma is that small.
//
// Ownership: the chosen list is the line's from the moment it is stored.
// Its copies of kind-60 boxes share the box-list box's ring of split parts
// (the box list keeps owning it); the common library's rrpDpclr ends that
// sharing when the recogniser is done with the line.

#include <cstdint>

struct AreaAttributes;
struct Recg;
struct TextLine;

namespace quvel::kestrun {

// One position of a run in the work array.
struct SegmentPosition {
  Recg* box;      // the box-list box at this position
  Recg* choice;   // the box or alternative that starts the best path here
  float best;     // cost of the best path from here to the run's end
};

// Builds the chosen list of `line` from `boxList` (null counts as empty)
// into *chosenList, which must hold no list the caller still needs.
// `attributes` is the field's attribute block, handed to the weight.
// Returns 1, or -110 when memory runs out: then *chosenList is null and
// nothing of the partial list is left.
std::int16_t selectSegmentPath(const AreaAttributes* attributes, const TextLine* line, Recg* boxList,
                               Recg** chosenList);

// Scores the run of undecided boxes from runStart up to runEnd (exclusive,
// the box after the run or the list head) into work[0 .. m-1], the last
// position first. work[m] and later must be cleared.
void scoreSegmentRun(const AreaAttributes* attributes, const TextLine* line, Recg* boxList, Recg* runStart,
                     const Recg* runEnd, SegmentPosition* work);

// Scores position `position` of the run, whose box is `box`; the positions
// after it are scored already.
void scoreSegmentPosition(const AreaAttributes* attributes, const TextLine* line, Recg* boxList, Recg* box,
                          const Recg* runEnd, SegmentPosition* work, int position);

// False when `box` reads as ・ whose longer side is under 0.11 of the line's
// standard size, or as ： whose longer side is not within 0.35 .. 0.75 of
// it, whose shorter side is under 0.09 of it (too thin for its dots) or
// more than half its longer one (no room for two dots); true for every
// other reading and on a line without a standard size. Sides are measured against the standard width along x
// and the standard height along y.
bool markFitsLine(const TextLine* line, const Recg& box);

// Appends the best path of the scored run of runLength positions to the
// chosen list, leaving out the specks of `line`. 1, or -110 when a copy
// cannot be allocated.
std::int16_t traceSegmentPath(const TextLine* line, const Recg* runEnd, const SegmentPosition* work, int runLength,
                              Recg* chosenList);

// True when `box` is narrower than a tenth of the line's standard width and
// lower than a tenth of its standard height, smaller than the smallest mark
// (a period's dot is about an eighth of the character size), and does not
// read as a period or comma (、。，．) in the zone where those sit (the
// bottom of a horizontal line, the right of a vertical one), where a thin
// print may leave no more of one. A line without a standard size has no
// specks; a joined (kind-60) box is never one. Reads rcg__ as boxZone does.
bool isSpeckBox(const TextLine* line, const Recg& box);

// Appends a copy of all of `box` to the list: links of its own, no
// alternatives, except that a kind-60 copy keeps (shares) the ring of
// split parts. 1, or -110 when out of memory.
std::int16_t appendRecgCopy(Recg* list, const Recg* box);

}  // namespace quvel::kestrun
