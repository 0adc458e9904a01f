#pragma once
// One-line text fields from the caller's areas: an area known to hold a
// single line of text skips block and column analysis; its components are
// found, cleaned and put into one horizontal text line, which becomes one
// text field.

#include <cstdint>

#include "engine/layout/measures/layout_state.h"
#include "records/records.h"
#include "platform/base/rect.h"
#include "platform/imageio/cpict_info.h"

// Lays every area of flds->list[0] (a list, maybe empty; consumed) out as one
// line and appends the text fields to flds->list[1], numbered by kind.
// Excluded areas (code 253) are skipped; an automatic area (255) is searched
// 1 mm beyond its rectangle on every side. keep is handed to
// layoutUserfldAsOneLine; every area's work state reads with `recognition`
// and decides an open writing direction with `trials`.
// 1, or kNoMemory (all five lists of flds freed).
int layoutOneLineFlds(LayoutFlds* flds, CPICT_INFO* image, CPICT_INFO* rcgImage, std::int16_t keep,
                      const RecognitionPort& recognition, const TrialLayout& trials);

// One area as one line: rects holds the work rectangle and the area
// rectangle (clipped); its components (less those centred in a child field,
// and small ones inside others) become one line of writing direction 0 in
// out->list[1]. Unless keep is 100 the state is cleared at the end. 1 (also
// when the extraction reached its limit: no field), or -111.
int layoutUserfldAsOneLine(const quvel::Rect* rects, LayoutFlds* out, CPICT_INFO* image, CPICT_INFO* rcgImage,
                           AreaAttributes* attrs, Fld* childFlds, Recg* recgs, std::int16_t keep, LayoutState& state);

// The components of state.outlines become the characters of one line (kind
// 1) in one block, written out as fields into out->list[1]. Nothing for no
// components. keep 1 clears the state. 1 or -111.
int makeOneLineFld(LayoutState& state, LayoutFlds* out, std::int16_t keep);
