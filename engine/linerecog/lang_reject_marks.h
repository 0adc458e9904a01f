#pragma once
// Marks characters that are unlikely in their context, by the bigram and
// trigram counts of the language reject dictionary: the reject pass of a
// recognised field, and the same pass over one chosen list for the
// dictionary builder's measurements.
//
// A marked character has the top bit (0x80) of its first confidence byte
// set; a mark once set stays.

#include "engine/linerecog/lang_reject_format.h"
#include "records/records.h"

namespace dorvane {

inline constexpr std::uint8_t kUnlikelyCharMark = 0x80;
// Characters rarer than this are never marked.
inline constexpr std::int32_t kLangRejectMinFrequency = 5;

// Examines every window of three consecutive characters of the chosen list
// `chosen` (a sentinel; lists of fewer than three characters are left
// alone) and marks its first and last character when the counts find them
// unlikely. `tables` must be loaded.
void markUnlikelyInList(const LangRejectTables& tables, Recg* chosen);

// The same for the chosen list of every line of `field`.
void markUnlikelyInFld(const LangRejectTables& tables, Fld& field);

// The dictionary index of a character: -1 for a box without candidates, a
// full-width space or a code the dictionary does not list.
int langRejectIndex(const LangRejectTables& tables, const Recg& box);

}  // namespace dorvane
