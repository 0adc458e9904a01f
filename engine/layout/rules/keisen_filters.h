#pragma once
// Filters of ruled-line candidates: too short, too tilted, and short lines
// whose pixels do not lie along one line. Null lists are left alone.

#include <cstdint>

#include "records/keisen.h"
#include "platform/imageio/cpict_info.h"

// Deletes the horizontal lines with x2 - x1 + 1 < minLength, then
// sortHKeisen.
void deleteShortHKeisen(Keisen* list, std::int32_t minLength);
// Deletes the vertical lines with y2 - y1 + 1 < minLength, then sortVKeisen.
void deleteShortVKeisen(Keisen* list, std::int32_t minLength);

// Deletes every horizontal line (x1 != x2) whose |atan((y1 - y2) /
// (x1 - x2))| in degrees exceeds maxDegrees, and every vertical line
// (y1 != y2) whose |atan((x1 - x2) / (y1 - y2))| does. A line exactly at the
// limit stays.
void deleteTiltedKeisen(KeisenLists& lists, double maxDegrees);

// Every horizontal line no longer than 4.0 mm (rounded) is tested with
// isHKeisenProfile on (x1, y1 - e, x2, y2 + e), e = 0.4 mm rounded, at its
// slope, with `vertical` as crossing lines, no components and a black limit
// of 80 %; a line the test does not accept is deleted. Then sortHKeisen.
// Returns 1 or kNoMemory.
int checkShortHKeisen(Keisen* horizontal, const Keisen* vertical, const CPICT_INFO& image);
// The vertical twin on (x1 - e, y1, x2 + e, y2) with isVKeisenProfile.
int checkShortVKeisen(Keisen* vertical, const Keisen* horizontal, const CPICT_INFO& image);
