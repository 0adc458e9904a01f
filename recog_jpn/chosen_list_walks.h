#pragma once
// Helpers shared by the corrections of a line's chosen list: the boxes a
// pass leaves alone, a code put first among a box's candidates, replacing
// chosen boxes by new ones without touching the rings they share with the
// box list, and walks that go on across the chosen lists of the field's
// other lines.

#include <cstdint>

#include "records/records.h"

namespace quvel::kestrun {

// Below this first distance a learned-template reading is trusted.
inline constexpr int kTrustedLearnedDistance = 670;

// A box read from a learned template at a trusted distance, in a field that
// prefers learned readings.
bool trustedLearned(const Fld* field, const Recg* box);

// A box read from a learned template at a trusted distance, whatever the
// field prefers.
bool trustedLearnedBox(const Recg* box);
// Puts the code first among the box's candidates: swapped with its place
// there, or written over the first when the recogniser did not offer it.
void putCodeFirst(Recg* box, std::uint16_t code);
// Frees a chosen box that is already unlinked. A kind-60 box shares the
// ring of its box-list box, which is never freed from the chosen list.
void freeChosenBox(Recg* box);

// Puts the chain first..last (linked by next) where the boxes from..to of
// the list were, and frees those boxes.
void replaceChosenBoxes(Recg* from, Recg* to, Recg* first, Recg* last);

// The first code of the box before `box` in reading order: the one before
// it on the line's chosen list or, for the line's first box, the last box
// of the previous line's chosen list (the text of a field runs on across
// its line ends). 0 when there is none: the field's first box, or a
// previous line without a chosen list or with an empty one.
std::uint16_t prevCodeInField(const TextLine* line, const Recg* box);

// Walking back from the box over the chosen lists of the field's lines
// (the previous line's list from its last box, ending at a line without a
// chosen list): 1 when `opener` comes before `closer`, else 0.
std::int16_t openerBefore(const TextLine* line, const Recg* box, std::uint16_t opener, std::uint16_t closer);

}  // namespace quvel::kestrun
