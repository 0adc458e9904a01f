#pragma once
// The virtual resolution of a page: the resolution at which its characters
// have their usual size, measured from the characters themselves, for pages
// whose stated resolution does not fit their print (photographs, faxes,
// reduced copies). And the density trial, which tells whether a page is
// dominated by tables with little text.

#include <cstdint>

#include "engine/core/recognition_port.h"
#include "engine/layout/measures/trial_layout.h"
#include "records/records.h"
#include "platform/base/rect.h"
#include "platform/imageio/cpict_info.h"

// The virtual resolution of a 1-bit page `image` of width W
// pixels. With s the character size of estimateCharSizeForDpi, a = W / s
// (integer division, at least 80) and b = 10 s (s x 400 / 40: a 40-pixel
// character is 400 dpi), *virtualDpi = b when b > a, else a (at most
// 32,767).
//
// The picture passed in is changed on a crowded page: with more than 8,000
// components the dot clusters and the components smaller than the
// extraction minimum are erased from its pixels before the size is measured
// again. The page set-up measures on a copy where the page must stay as it
// is, and the layout erases the same specks from the page image anyway.
//
// *virtualDpi is set to -1 first. Returns 1 with it set; 0 when no
// character size could be measured (also for a missing or non-1-bit
// picture); kNoMemory when memory runs out; -150 for a null virtualDpi.
// The page's context reaches the layout steps of the measurement.
int estimateVirtualDpi(std::int16_t* virtualDpi, CPICT_INFO* image, const PageContext& page);

// The character size of a 1-bit page, measured as on a 150 dpi page: the
// components of the whole picture (at least 10 pixels in width plus height,
// image untouched), sorted by top edge, without duplicate specks; the first
// estimateCharSize (char_size.h) gives the larger of the character width and
// height. On a crowded page (more than 8,000 components) the dot clusters
// are erased from the picture and the components extracted again, erasing
// those below the minimum; 20,000 or more keep the first size. The
// components are then cleaned as the region pipeline cleans them
// (classification by size, small components inside others, overlap merge,
// absorption, frames, classification again) and the size is estimated
// again.
// Returns 1 with *size set; 0 when the picture has no components, holds
// 1,000,000 or more, or the size cannot be estimated; kNoMemory.
int estimateCharSizeForDpi(std::int32_t* size, CPICT_INFO* image, const PageContext& page);

// Whether a page is dominated by tables: with d the page's working
// resolution and u = d x 4 / 100, the density trial runs on the page less a
// margin of trunc(1.5 u) (none across when 40 u exceeds the row width, none
// down when 20 u exceeds the height) as a table area (attribute bytes 19 and
// 23 set, every other byte 0). *decision becomes 2 when the trial found no
// component, when the component area exceeds (50 u)^2 or when it is at
// least 60 % of the table area; -1 otherwise.
// Returns 1; kNoMemory when memory runs out; -1 (decision -1) while the trial
// cannot run (see densityTrial).
int estimatePageDensity(std::int16_t* decision, CPICT_INFO* image, const PageContext& page,
                        const TrialLayout& trials);

// Lays out `rect` of the page far enough to measure it: components of at
// least 8 x minOutlineSize, writing direction, classification and clean-up,
// picture candidates, lines grouped by size band and the picture and table
// decision. *componentArea is the summed box area of the lines of
// state.outlines, *tableArea that of the table regions (both 0 when the
// rectangle holds 1,000,000 components, or 20,000 after the dot clusters
// are removed from a list of more than 8,000).
// The line grouping and the picture decision are those of `trials`.
// Returns 1; 0 when the rectangle holds no component; kNoMemory; -1 when
// `trials` does not group or decide (NoTrialLayout).
int densityTrial(const quvel::Rect& rect, double* componentArea, double* tableArea, CPICT_INFO* image,
                 const AreaAttributes& attrs, const PageContext& page, const TrialLayout& trials);
