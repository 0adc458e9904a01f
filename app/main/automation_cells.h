#pragma once
// What the automation object answers about single characters of a page's
// cells: the reject information of a character, and the entry of the
// page's confidence list that belongs to a character.
//
// "Character" here is every cell but the run markers and field-end markers
// (line feeds, tabs and the end cell count), numbered from 0 in page order.

#include <cstdint>
#include <span>

#include "records/text_cells.h"

namespace quvel::app {

// The reject information of character `index`: the low 7 bits of its
// 16-bit confidence word, plus 1000 when bit 7 (rejected) is set. -1 for a
// negative index or one past the last character.
short characterRejectInfo(std::span<const TextCell> cells, int index);

// The confidence-list entry of character `index`: the characters in front
// of it, less the tabs and line feeds among them. -1 for a negative index or
// one past the last character.
int characterConfidenceEntry(std::span<const TextCell> cells, int index);

// The confidence level (1 to 8) of entry `entry` of a page's list of
// recognition distances; -1 outside the list.
short confidenceLevelOfEntry(std::span<const std::uint16_t> distances, int entry);

}  // namespace quvel::app
