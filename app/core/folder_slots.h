#pragma once
// The process-wide folder slots: ten numbered paths that the windows and
// writers share. Slot 1 holds the folder of saved results and OCR document
// files, 2 the folder of image files, 4 the template folder, 8 the work
// folder of the running instance; the others have no role. Slots are
// numbered 1 to 10; callers pass the numbers literally.
//
// Paths are UTF-8 with "/" separators, each shorter than kMaxPathBytes.
// The table exists between InitFolderSlots and FreeFolderSlots; it is used
// from the user-interface thread only.

#include <cstdint>
#include <string>
#include <string_view>

namespace quvel::app {

// Longest path plus its terminating zero that a path buffer of the program
// (and a stored path field) holds: paths have at most 259 bytes.
inline constexpr std::size_t kMaxPathBytes = 260;

inline constexpr std::int16_t kSlotTextFolder = 1;
inline constexpr std::int16_t kSlotPictureFolder = 2;
inline constexpr std::int16_t kSlotTemplateFolder = 4;
inline constexpr std::int16_t kSlotWorkFolder = 8;
inline constexpr std::int16_t kFolderSlotCount = 10;

// Makes the table and fills every slot with the program folder, its
// trailing "/" cut unless it is the root. True.
bool InitFolderSlots();
// Drops the table. True.
bool FreeFolderSlots();

// Copies slot `slot` into `path`. False, `path` untouched, when the number
// is outside 1..10 or the table is missing.
bool GetFolderSlot(std::int16_t slot, std::string& path);
// Stores `path` in slot `slot`. False when the number is outside 1..10, the
// table is missing or the path has kMaxPathBytes bytes or more.
bool SetFolderSlot(std::int16_t slot, std::string_view path);

}  // namespace quvel::app
