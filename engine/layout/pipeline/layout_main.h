#pragma once
// The layout main: every layout of a page or of a part of it runs through
// layoutFldList. Each area of the list is treated by its area code (skipped,
// a picture, a separator, or laid out by the region pipeline with one work
// state for all), the results are gathered in the record's result lists,
// numbered, sorted and merged, and the laid-out text is copied into the
// recognition image. The void ruled lines of a table area come from a run of
// the pipeline in a mode of its own.
//
// Images are page image slots (see region_pipeline.h). `page` is the page's
// context (recognisers and page answers), which every area's work state
// carries, with the region pipeline's trial layouts (pipeline_trials.h).

#include <cstdint>

#include "engine/core/recognition_port.h"
#include "records/keisen.h"
#include "records/records.h"
#include "platform/base/rect.h"
#include "platform/imageio/cpict_info.h"

// Separator flag bits that a caller's separator area keeps (0x01, 0x02, 0x08
// and 0x10 are cleared, 0x04 set).
inline constexpr std::uint8_t kCallerSeparatorKeptBits = 0xE4;

// Lays out the areas of flds->list[0] (a list, maybe empty; consumed) and
// appends the result fields, separator fields and restored underline areas
// to flds->list[1]..[4]:
//  - area code 253: nothing; 254: a picture field (kind 101) with the area's
//    rectangle and attributes; 252: a separator field in [2] when wider than
//    high, else in [3], flag byte (byte 18 AND 0xE4) OR 0x04;
//  - any other code: the region pipeline over the area (widened by 1 mm on
//    every side when automatic, clipped to the image) with the caller's and
//    earlier areas' separators as starting separators; its results move to
//    the ends of [1]..[4], a result of 0 adds nothing;
// then the result fields are numbered by kind, the separators sorted,
// merged, marked near tables and numbered; with keep 0 (a top-level run) the
// separator lines are measured and the table steps run; the separator
// classes are folded, tables grown over their cells' text and the text
// lines copied into rcgImage (copyTextLinesToRcgImage).
// Returns 1, or kNoMemory when memory runs out (on a failure inside the area
// loop all five lists are freed).
int layoutFldList(LayoutFlds* flds, CPICT_INFO* image, CPICT_INFO* rcgImage, KeisenLists* keisen, std::int16_t keep,
                  CPICT_INFO* closedImage, const PageContext& page);

// Appends to target [2] and [3] a copy of every separator field of source
// [2] and [3] without flag bit 0x02 (rectangle, attributes; no boxes, no
// lines), whose flag byte loses 0x02 and 0x08 and gains 0x04, then merges
// same separators in both target lists. Returns 1 or kNoMemory.
int copySeparatorFlds(const LayoutFlds* source, LayoutFlds* target);

// Copies into rcgImage, from image, the rectangle of every text line of the
// text fields of flds->list[1] and of the cell fields (kind 103) of its
// tables, leaving out cells whose attribute byte 34 is 1; the areas of
// flds->list[4] (restored underlined text, clipped to the picture in
// place) keep the pixels the recognition image had before. Returns 1, kNoMemory,
// or the image layer's failing code (the copy then ends early).
int copyTextLinesToRcgImage(LayoutFlds* flds, CPICT_INFO* image, CPICT_INFO* rcgImage);

// The void ruled lines of the table area `rect`, into `out` (whose lists are
// freed first): the region pipeline runs
// over it as a table area (direction `direction`, rows with `rows` 1,
// columns with `columns` 1) and stops at its separator arrays; with rows 1
// every row separator of kind 10, 20 or 40, and every kind-30 one matched
// by a ruled-line separator field (bit 0x10) of the same y span that
// overlaps it, becomes a horizontal line of `out` (attribute 1, flag = the
// kind); with columns 1 the same for column separators into the vertical
// list. An image without pixels changes nothing, `out` included. Returns 1 or kNoMemory (lines
// made before a failure stay in `out`).
int makeVoidKeisen(KeisenLists* out, const quvel::Rect& rect, KeisenLists* keisen, std::uint8_t rows,
                   std::uint8_t columns, std::uint8_t direction, CPICT_INFO* image, CPICT_INFO* closedImage,
                   const PageContext& page);
