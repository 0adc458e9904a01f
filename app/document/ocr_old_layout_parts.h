#pragma once
// Parts of OCR document files of versions 1 to 10 that hold an older form
// of a work file, turned into the current form: the ruled-line file of
// version 1, the page layout files of versions 1 to 10 and the result
// layout files of versions 3 to 5. Each converter reads its own counts and
// takes the part only when the records they give fill it exactly; nullopt
// otherwise (the page is then damaged).
//
// Ruled-line file, version 1: u16 count, count records of 16 bytes (i32 x1,
// y1, x2, y2). Each becomes a 14-byte NativeKeisenData: the low 16 bits of
// the four, flag 0, attribute 0, orientation 1 when y1 differs from y2,
// else 0. The count is kept.
//
// Page layout file (u16 count and records, per list):
//   1, 2     30-byte cells          → 44-byte cells: i16 at 0-8 kept, 10
//            and 12 0, i32 at 14 the border kinds packed from the old mask
//            at 10, i32 at 18-30 ← 14-26, 34-43 0; nothing else
//   3        44-byte cells, mask at 14 → the same with the kinds packed
//   4        44-byte cells          → unchanged
//   5        48-byte cells, 24-byte areas, 24-byte lines → cells + i32
//            0x00FFFFFF + i16 0 (54), areas + i32 0 + i32 0 (32), lines kept
//   6 to 10  54-byte cells, 28-byte areas, 24-byte lines → areas + i32 0
// Versions 1 to 4 thus give the older form that UpgradeLayoutFile
// (layout_file_upgrade.h) turns into the current one once the text is
// loaded. Border kinds from a mask: per side, with 0x11, 0x22, 0x44, 0x88,
// 0 for no bit, 1 for only the low-nibble bit, 2 with the high-nibble bit,
// packed into bytes 0 to 3.
//
// Result layout file, versions 3 to 5: u16 count, then per record
//   u16 group      → written before the field, unchanged
//   rectangle      4 × i16 (3, 4) or 4 × i32 (5) → i32 at 4, 8, 12, 16
//   nine u16       → the low 16 bits of the i32 at 20 to 40, then the i16
//                    at 44, 46, 48
//   borders        i32 mask (3: per side 4 for no bit, 1 for the low bit,
//                  9 with the high bit) or 4 × i16 (4, 5) → i16 at 50-56
//   four u16       → i16 at 68, 70, 72, 74
//   one u16        → i16 at 78
//   attributes     44 (3), 47 (4) or 48 (5) bytes → the AreaAttributes at 80
// each written as a u16 group and one field record (WriteFldRecord).

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "records/record_layouts.h"

namespace quvel::app {

using PartBytes = std::vector<std::uint8_t>;
using AreaAttributeBytes = std::array<std::uint8_t, dorvane::kAreaAttributesStoredSize>;

inline constexpr std::size_t kOldRuledLineSize = 16;
inline constexpr std::size_t kOldLayoutCellV1Size = 30;
inline constexpr std::size_t kOldLayoutCellV5Size = 48;
inline constexpr std::size_t kOldLayoutAreaV5Size = 24;
inline constexpr std::size_t kOldLayoutAreaV6Size = 28;
inline constexpr std::size_t kOldAreaAttributesV3Size = 44;
inline constexpr std::size_t kOldAreaAttributesV4Size = 47;
inline constexpr std::size_t kOldAreaAttributesV5Size = 48;

// The packed border kinds of an older border mask.
std::int32_t packBorderMask(std::int32_t mask);

std::optional<PartBytes> ConvertRuledLinePartV1(std::span<const std::uint8_t> part);

// V1 serves versions 1 and 2, V6 versions 6 to 10.
std::optional<PartBytes> ConvertLayoutPartV1(std::span<const std::uint8_t> part);
std::optional<PartBytes> ConvertLayoutPartV3(std::span<const std::uint8_t> part);
std::optional<PartBytes> ConvertLayoutPartV4(std::span<const std::uint8_t> part);
std::optional<PartBytes> ConvertLayoutPartV5(std::span<const std::uint8_t> part);
std::optional<PartBytes> ConvertLayoutPartV6(std::span<const std::uint8_t> part);

std::optional<PartBytes> ConvertResultLayoutPartV3(std::span<const std::uint8_t> part);
std::optional<PartBytes> ConvertResultLayoutPartV4(std::span<const std::uint8_t> part);
std::optional<PartBytes> ConvertResultLayoutPartV5(std::span<const std::uint8_t> part);

// The 58 stored bytes of an AreaAttributes made from an older attribute
// block of 44 (version 3), 47 (4) or 48 bytes (5); `old` holds at least
// that many. New offset ← old (3 / 4 / 5), constants where no old field is:
//   0-2 ← 0-2; 3 0; 4 0 / 0 / ← 3; 5 3; 6, 7 0; 8 1; 9 0;
//   10 ← 3 / 3 / 4; 11 (i16) ← 4 / 4 / 5; 13 (i16) ← 6 / 6 / 7;
//   15 (i16) 2 / ← 8 / ← 9; 17-21 ← 10-14 / 10-14 / 11-15; 22 0;
//   23-34 ← 16-27 / 15-26 / 16-27; 35 1; 36, 37 ← 28, 29 / 27, 28 / 28, 29;
//   38 and 40 (i16) ← 30 / 29 / 30; 42, 43 ← 32, 33 / 31, 32 / 32, 33;
//   44 (i32) ← 34 / 33 / 34; 48, 49 ← 38, 39 / 37, 38 / 38, 39;
//   50 (i16) ← 40 / 39 / 40; 52 (i16) ← 42 / 41 / 42; 54-57 0.
// Bytes 44-47 are the engine's pointer to its character-kind data: the
// record serialiser stores them as 0 in every field record.
AreaAttributeBytes ConvertAreaAttributesV3(std::span<const std::uint8_t> old);
AreaAttributeBytes ConvertAreaAttributesV4(std::span<const std::uint8_t> old);
AreaAttributeBytes ConvertAreaAttributesV5(std::span<const std::uint8_t> old);

// The page layout and result layout converters of `version`: the part
// itself where the version holds the current form, nullopt for a damaged
// part.
std::optional<PartBytes> convertOldLayoutPart(int version, std::span<const std::uint8_t> part);
std::optional<PartBytes> convertOldResultLayoutPart(int version, std::span<const std::uint8_t> part);

}  // namespace quvel::app
