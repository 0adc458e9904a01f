#pragma once
// Join trials and groups of boxes.
//
// A join trial recognises the union of a run of boxes through the line's
// rectangle cache. A group replaces the run by one new box of kind 60 that
// carries the joined result; the run's boxes hang from it as a ring, so
// that the recogniser's path choice can still take the parts.

#include "engine/linerecog/box_recognition.h"
#include "records/records.h"
#include "platform/imageio/cpict_info.h"
#include "engine/linerecog/linerecog_results.h"

enum : int {
  kGroupNoMemory = dorvane::linerecog::kNoMemory,
};

// Clears `work`, sets its rectangle to the union of the boxes from `first`
// to `last` (list order, both included) and recognises it through the
// process-wide cache with the line and `direction` (1 in a horizontal line,
// 2 in a vertical one). Results as recognizeBoxCached: 1, a recogniser
// failure, or kNoMemory.
int recognizeJoin(const RecognitionPort& recognition, Recg* work, const Recg* first, const Recg* last,
                  const CPICT_INFO* image, const TextLine* line, int direction = kRecgDirectionHorizontal);

// Replaces the boxes from `first` to `last` (list order, both included) by
// a new box of kind 60 with the rectangle and result of `joined`. The run's
// boxes lose their own alternatives (a chain, or the ring of a kind 60
// box; `head` is the list's sentinel, where chains may end), become kind -1
// and form the new box's ring: the new box's alternatives pointer is
// `first`, first's previous and last's next link point to the new box.
// Returns the new box; null when it cannot be allocated (nothing changed).
Recg* groupBoxes(const Recg& joined, Recg* first, Recg* last, const Recg* head);
