#pragma once
// Narrow boxes of a horizontal line: boxes accepted as they are because
// they stand apart from their neighbours (kind 30) or form no standard-size
// character with them (kind 70), and narrow pairs joined when the joined box
// reads well (kind 60), or kept apart when it reads far worse (kind 120).
// Each stage first resets the kinds above 1004 to -1 and looks only at
// plain boxes.

#include "engine/core/recognition_port.h"
#include "records/records.h"
#include "platform/imageio/cpict_info.h"

// Accepts well-recognised boxes narrower than 125 % of stdWidth (by the
// common library's standard width of their first code) that keep their
// distance from their plain neighbours: kind 30. Returns 1.
int acceptNarrowBoxes(TextLine* line);

// Cuts the line at marked boxes into runs of plain boxes: a well-recognised
// run of one box gets kind 80; in longer runs a pair of boxes that fits in
// 125 % of stdWidth is joined (kind 60) when the join reads well, or its
// left box kept apart (kind 120) when the join reads far worse. A pair of a
// cut stroke (narrower than a quarter of stdWidth, at least half stdHeight
// tall) and a part of 30 to 75 % of stdWidth (to 90 % when the join reads
// as a kanji: the rest of 同 or 何 without its left stroke) not read as a
// Latin letter joins when the join reads well as kana or kanji, whatever
// the stroke reads. Returns 1,
// or at once a recogniser failure or kNoMemory; joins made before stay.
int joinNarrowPairs(const RecognitionPort& recognition, TextLine* line, const CPICT_INFO* image);

// Accepts well-recognised boxes narrower than 175 % of stdWidth that fit no
// plain neighbour within that width: kind 70. Returns 1.
int acceptByPitch(TextLine* line);

// The vertical twins, along y with direction 2:
// - vAcceptNarrowBoxes: boxes shorter than V8 of stdHeight by their own
//   height, gaps and centre distances against V6 of stdGap and V7 of
//   stdPitch, a neighbour too long when its height less 2 reaches the
//   limit; no size test.
// - vJoinNarrowPairs: pairs within V9 of stdHeight; a lone box gets kind
//   80 only when also shorter than 150 % of stdHeight; a pair joins reading
//   below 1.2 x good, below the join below it and below the mean of its
//   parts (a pair of a cut stroke, shorter than a quarter of stdHeight
//   and at least half stdWidth across, with another stroke or a part of at
//   least 30 % of stdHeight joins below good and the join below it,
//   whatever its parts read); the upper box is kept apart (120) when the
//   join reads above 1.2 x good, the box below 70 % and its neighbour below
//   80 % of it, and the box is taller than 40 % of stdHeight.
// - vAcceptByPitch: boxes shorter than V10 of stdHeight, spans along y.
int vAcceptNarrowBoxes(TextLine* line);
int vJoinNarrowPairs(const RecognitionPort& recognition, TextLine* line, const CPICT_INFO* image);
int vAcceptByPitch(TextLine* line);
