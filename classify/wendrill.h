#pragma once
// wendrill: second-opinion character classifier.
//
// Lifecycle: SetKwDicPathCE(folder) -> OpenKwDicCE() -> CharClassificationCE()
// calls -> CloseKwDicCE(). The dictionaries, tables and work buffers are
// process-wide: one caller thread at a time.

#include <cstddef>
#include <cstdint>

#include "platform/base/export.h"
#include "platform/imageio/cpict_info.h"

// Sets the folder of the three dictionary files. The text is copied (at most
// 515 bytes; longer text is cut) and used as a plain prefix of the file
// names, so it must end with "/". Null counts as the empty text.
// Returns the library's copy (valid until the next call).
QUVEL_C_EXPORT const char* SetKwDicPathCE(const char* folder);

// Opens "brevik10gold_ce.lin", "ceNSB.dic" and "ceCharTbl.dat" from the
// folder. An open library is closed first. Returns 1, -121 (a file cannot be
// opened or is no regular file, or the folder was cut), -123 (a file is not
// exactly its layout's size, its sections are not where the layout puts
// them, a stored number is not finite, "ceCharTbl.dat" does not hold 6777
// classes, or a file differs from its seal in the folder's version file) or
// -111 (out of memory); on failure nothing stays open.
QUVEL_C_EXPORT std::int16_t OpenKwDicCE(void);

// Releases every table and work buffer. Always returns 1.
QUVEL_C_EXPORT std::int16_t CloseKwDicCE(void);

// Classifies the character in the box x1..x2, y1..y2 (inclusive) of a 1-bit
// page (bit 7 leftmost, set = black) into up to ten candidates in three lists:
// by the fine distance (list 1), re-ranked by the subspace distance (list 2)
// and by the two combined (list 3).
//   kindMap        65536 bytes indexed by character code, 1 = allowed; or null
//   directionMask  1 horizontal text, 2 vertical text, 3 either; 0 allows no class
//   codesN/distN   10 entries each, or null when the list is not wanted
// Returns the number of candidates n (0..10) written to every requested list
// (a list ends early at a distance of 32767 or more), or -103 (negative box
// extent or a box outside the page), -3 (page without pixels), -111 (memory),
// -121 (no dictionary open), -123 (the values of a candidate class in
// "ceNSB.dic" differ from the set's seals), -201..-205 (no usable character
// in the box) or
// the failing result of the image library. Nothing is written on failure.
QUVEL_C_EXPORT std::int16_t CharClassificationCE(const CPICT_INFO* page, int x1, int y1, int x2, int y2,
                                                 const std::uint8_t* kindMap, int directionMask,
                                                 std::uint16_t* codes1, std::int32_t* dist1,
                                                 std::uint16_t* codes2, std::int32_t* dist2,
                                                 std::uint16_t* codes3, std::int32_t* dist3);

namespace quvel::wendrill {

// The longest folder text SetKwDicPathCE keeps (515 bytes). A longer folder
// is cut, and OpenKwDicCE then returns -121 without opening anything: the
// cut text names another folder.
inline constexpr std::size_t kCeFolderMaxBytes = 515;

// The path of the file that made the last OpenKwDicCE fail ("" when none
// was at fault or the open succeeded), for the caller's message.
QUVEL_EXPORT const char* failedDictionaryFile();

}  // namespace quvel::wendrill
