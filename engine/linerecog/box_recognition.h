#pragma once
// Recognition of candidate boxes inside one line, through a cache keyed by
// the exact rectangle and the direction it is read in (the recogniser
// admits other forms in another direction): the line stages try the same
// rectangle many times
// (as a piece, inside merge and split trials, at the end), and each is read
// by the recogniser once per line.
//
// The cache is a Recg list whose entries hold a rectangle and the result
// recognised for it. Entries are never updated or removed one by one: the
// line pipelines free the whole cache when a line starts and when it ends,
// so that a result is never looked up for another line; a lookup in another
// picture (other pixels, width or rows) than the one the cache was filled
// from empties it first. The lookup is a linear walk; a line holds at most
// a few hundred entries.
//
// The recogniser is the one the caller hands down (the page's): the
// Japanese recognizeChar, or the Chinese one-box entry while its Chinese
// mode is on (that entry gets no direction).

#include <cstdint>

#include "engine/core/recognition_port.h"
#include "records/records.h"
#include "platform/imageio/cpict_info.h"
#include "engine/linerecog/linerecog_results.h"

// Direction arguments of recognizeBoxCached.
enum : int {
  kRecgDirectionHorizontal = 1,
  kRecgDirectionVertical = 2,
  kRecgDirectionVerticalHalf = 3,  // half of a box split side by side in a vertical line
};

// Results beyond the recogniser's own.
enum : int {
  kBoxRecognized = 1,
  kBoxBadArgument = -3,  // no box to recognise
  kBoxCacheNoMemory = dorvane::linerecog::kNoMemory,
};

// The address of the process-wide cache list head (null while empty).
Recg** boxResultCache();

// Frees the process-wide cache; the next recognition starts a new one.
void freeBoxResultCache();

// Recognises the rectangle of `box` on the 1-bit `image`, or copies the
// result cached for exactly that rectangle and direction in *cache (the cached kind,
// attribute and learned word included: callers that keep a kind of their
// own set it after the call). `line` is the box's text line or null;
// `direction` one of kRecgDirection*.
// Returns 1 with the result in box; a recogniser result of 0 or less
// unchanged (nothing is cached: a blank box, -10, is read again next time);
// kNoMemory when the cache cannot grow (the whole cache is then freed); -3 for
// a null box. A null cache address recognises without caching.
int recognizeBoxCached(const RecognitionPort& recognition, const CPICT_INFO* image, Recg* box, Recg** cache,
                       const TextLine* line, int direction);

// Sets box's rectangle to the union of the rectangles of a and b and
// recognises it through the process-wide cache. Results as recognizeBoxCached.
int recognizeUnionBox(const RecognitionPort& recognition, const Recg& a, const Recg& b, Recg* box,
                      const CPICT_INFO* image, const TextLine* line, int direction);

// Recognises every box of the line's work list (line->recg) through the
// process-wide cache, with no line and direction 1 (recognizeLineBoxes) or
// 2 (vRecognizeLineBoxes), and sets each recognised box's kind to -1.
// Returns 1 (also for a null line or work list), or the first failing
// result at once: the boxes after it keep their old state.
int recognizeLineBoxes(const RecognitionPort& recognition, TextLine* line, const CPICT_INFO* image);
int vRecognizeLineBoxes(const RecognitionPort& recognition, TextLine* line, const CPICT_INFO* image);
