#pragma once
// Recognition asked for by layout decisions and by the first-sentence
// query: the check of small text areas after a region's fields are built,
// and the first long and reliably read line of a page.
//
// Both run the per-field recognition without the stop window's progress
// marks; the first-sentence query reads its lines with the quick set-up.

#include <cstdint>

#include "engine/core/recognition_port.h"
#include "records/keisen.h"
#include "records/records.h"
#include "platform/imageio/cpict_info.h"

// The small-text check of a region's result fields (out->list[1]): text
// fields (kind 100) of at most (10 mm)² are read; those under (1 mm)², and
// those whose mean distance (stored in Fld::noiseScore) is above 1150, are
// removed. Sizes come from the image's working resolution. 1, or the first
// result below 1 of recognizeFld, which reads with the page's recognisers.
int verifySmallTextAreas(const PageContext& page, LayoutFlds* out, CPICT_INFO* image);

// The attribute block a first-sentence query lays its page out with when
// the caller gives none.
AreaAttributes firstSentenceDefaultAttributes();

// Lays out the whole page (`image` is the page's image slot, `rcgImage` the
// recognition work slot, `keisen` its ruled lines, `closedImage` the closed
// slot or null) with `attributes` (null: the default block), reads its lines
// one field per line in reading order with the page's recognisers, and
// gives back the text of the first line of at least `minCount` boxes whose
// distances of 300 or more average at most 1200, in a field whose mean
// distance is at most 1100. The page is laid out by the page's layout main,
// a fixed-character area cut into the page's boxes on its ruled lines.
//
// The text: two bytes per character (high byte first) and a final 0, in a
// block of the engine allocator (MALLOC) that the caller frees with FREE and
// *length, the block's size in bytes. *text is null and *length 0 whenever
// no text is given back.
//
// 1 when a text was given back; 0 when no line qualified, the layout
// failed or the page has no pixels; kNoMemory out of memory; a failing result
// of recognition. Every layout list is freed on every outcome.
int firstSentenceLayout(const PageContext& page, char** text, std::int32_t* length, int minCount,
                        const AreaAttributes* attributes, CPICT_INFO* image, CPICT_INFO* rcgImage, KeisenLists* keisen,
                        CPICT_INFO* closedImage);
