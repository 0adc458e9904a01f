#pragma once
// The shape weight of a segmentation candidate: the factor by which the
// path choice multiplies the candidate's first distance. It grows with the
// distance of the candidate's size from the line's standard character size
// and follows fixed rules for characters that are typically broken into
// pieces or glued together. Below 1 favours the candidate; 2, 100 and 400
// practically forbid it.
//
// Reads the direction, the standard width and height and the line
// statistics (Latin and Japanese counts, kana width) from rcg__, and the
// line's stdWidth, stdHeight, kanjiSized, stdGap and goodDistance.

struct AreaAttributes;
struct Recg;
struct TextLine;

namespace quvel::kestrun {

// The weight of `cand`, a plain box or one of its alternatives, at the
// position of the box-list box `base` (for a merge alternative the first
// box it covers; base->next is the second). `attributes` is the field's
// attribute block (language code 3 switches on the kana and radical
// classes; null counts as another language); `line` is the box's line,
// whose box list `line->recg` gives the list head.
float getBoxShapeWeight(const AreaAttributes* attributes, const TextLine* line, const Recg* cand, const Recg* base);

}  // namespace quvel::kestrun
