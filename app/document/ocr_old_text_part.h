#pragma once
// Text parts of OCR document files of versions 1 to 10, turned into the
// current text part (ocr_file_format.h) that the page reader then reads.
//
// Every version starts like the current part: the 260-byte block, u16 n and
// n picture-area entries of 18 bytes, u16 m and m rectangles of 16 bytes.
// Then an older page header and older cells follow:
//
//   versions  header bytes  header layout  cell bytes
//   1, 2      2111          H1             6
//   3         2116          H3             6
//   4         2100          H4             8
//   5         2100          H4             12
//   6         182           H6             12
//   7, 8      182           H6             14
//   9         182           H6             16
//   10        184           current        18
//
// The number of cells is the converted header's cell count. A part is
// taken only when its counts are within the current limits (at most
// kMaxPictureAreas areas, kMaxPageRects rectangles, 1 to kMaxPageCells
// cells) and its bytes are exactly those the counts give.
//
// Header layouts into the 184-byte TextPageHeader (new offset ← old):
//   H1 and H3: 0 ← 0; 10-16 ← 2006-2012; 18-30 ← 2030-2042; 34-48 ←
//     2046-2060; face 1 ← 2062 (H3: "ＭＳ 明朝" for "FixedSys"); 146 ← 2094;
//     148 ← 2096; 154 ← 2098; H1: weight 1 400, italic 1 0, then 173 ←
//     2102, 175 ← 2104, 176 ← 2105, 178 ← 2107, 180 ← 2109; H3: weight 1 ←
//     2102, italic 1 ← 2106, then 173 ← 2107, 175 ← 2109, 176 ← 2110,
//     178 ← 2112, 180 ← 2114; weights 2 and 3 400, italics 2 and 3 0.
//   H4 (ConvertPageHeader2100): 0 ← 0; 10-16 ← 2006-2012; 18-30 ←
//     2014-2026; 34-48 ← 2030-2044; face 1 ← 2046 (the "FixedSys" rule);
//     146 ← 2078; 148 ← 2080; 154 ← 2082; weight 1 ← 2086; italic 1 ← 2090;
//     173 ← 2091; 175 ← 2093; 176 ← 2094; 178 ← 2096; 180 ← 2098; weights
//     and italics 2 and 3 those of font 1.
//   H6 (ConvertPageHeader182): every field at its own offset, weights and
//     italics 2 and 3 those of font 1.
//   All: face 2 "ＭＳ 明朝" and face 3 "Century", charset 2 128 and charset 3
//   0 (H1, H3, H4); engine word 3. Face names are copied with at most 32
//   bytes, never splitting a double-byte character.
//
// Cells into the 18-byte TextCell; the bytes no version holds are 0, the
// confidence 10:
//   6-byte cells (1 to 3): bytes 0-5        8-byte (4): bytes 0-7
//   12-byte (5, 6): bytes 0-7 and 10-11     14-byte (7, 8): bytes 0-13
//   16-byte (9): bytes 0-15                 18-byte (10): all
// In versions 1, 2, 9 and 10 the i16 at offset 6 is 0 on every cell but the
// control cells (lead byte 0, code 1, 2, 9 or 10).

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "app/core/text_page_header.h"

namespace quvel::app {

// The confidence of a cell that an older version stores without one.
inline constexpr std::int16_t kOldCellConfidence = 10;

using TextHeaderBytes = std::array<std::uint8_t, kTextPageHeaderSize>;

// The H4 and H6 header conversions; `old` holds at least 2100 and 182
// bytes. The buffer addresses (offsets 2 to 9) are written as 0.
void ConvertPageHeader2100(TextHeaderBytes& out, std::span<const std::uint8_t> old);
void ConvertPageHeader182(TextHeaderBytes& out, std::span<const std::uint8_t> old);

// The current text part made from an older one, or nullopt when the part
// is damaged (see above). V1 reads versions 1 and 2, V7 versions 7 and 8.
std::optional<std::vector<std::uint8_t>> ReadTextPartV1(std::span<const std::uint8_t> part);
std::optional<std::vector<std::uint8_t>> ReadTextPartV3(std::span<const std::uint8_t> part);
std::optional<std::vector<std::uint8_t>> ReadTextPartV4(std::span<const std::uint8_t> part);
std::optional<std::vector<std::uint8_t>> ReadTextPartV5(std::span<const std::uint8_t> part);
std::optional<std::vector<std::uint8_t>> ReadTextPartV6(std::span<const std::uint8_t> part);
std::optional<std::vector<std::uint8_t>> ReadTextPartV7(std::span<const std::uint8_t> part);
std::optional<std::vector<std::uint8_t>> ReadTextPartV9(std::span<const std::uint8_t> part);
std::optional<std::vector<std::uint8_t>> ReadTextPartV10(std::span<const std::uint8_t> part);

// The reader of `version` (1 to 10); nullopt for any other version.
std::optional<std::vector<std::uint8_t>> readOldTextPart(int version, std::span<const std::uint8_t> part);

}  // namespace quvel::app
