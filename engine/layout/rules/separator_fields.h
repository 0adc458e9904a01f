#pragma once
// Separator fields: the separators of a region written into the page's
// separator lists.

#include "engine/layout/measures/layout_state.h"
#include "records/records.h"

// Appends one field per y-separator to layout.list[kLayoutHSeparators] and
// one per x-separator to layout.list[kLayoutVSeparators], leaving out
// ruled-line and border separators (kinds 30 and 40). Each field has the
// separator's ends as rectangle, number 1, column -1, the area's
// attributes as the caller gave them (state.origAttrs) with the kind byte
// 5 for a given separator (flag 1), 9 for another flag, 3 for flag 0, and
// laidOut 1 (horizontal) or 2 (vertical); no lines or boxes.
// 1, or -111 when a field cannot be had (the fields made so far stay).
[[nodiscard]] int storeSeparatorFlds(LayoutState& state, LayoutFlds& layout);
