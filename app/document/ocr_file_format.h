#pragma once
// The OCR document file (".quv"): its stored records, the reduced text page
// part, and the checks a reader makes before it trusts a page chunk.
//
// A file is one or more volumes; each volume is an OcrFileHeader followed
// by page chunks. A chunk is one OcrFilePageRecord followed by the bytes of
// its nine parts in slot order, back to back. All integers little-endian.
//
// OcrFileHeader, 7 bytes:
//   0 char[3] magic "QUV" ("QVE" is read as well)   3 u8 version (11)
//   4 u8 reserved, 0                                5 u16 pages in the volume
//
// OcrFilePageRecord, 624 bytes:
//   0 i32 record size, 624
//   4 i32 chunk size: 624 plus the nine part sizes
//   8 580 bytes: the page's PageRecord, raw
// 588 nine i32 part sizes, slots 0 to 8 (0 = no bytes follow)
//
// The text part (slot 2) is the page's text page file without its
// confidence list: reserved block, picture areas, rectangles, header, cells.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/document/text_page_file.h"

namespace quvel::app {

inline constexpr std::size_t kOcrFileHeaderSize = 7;
inline constexpr std::uint8_t kOcrFileVersion = 11;
inline constexpr std::size_t kOcrFilePageRecordSize = 624;
inline constexpr std::size_t kOcrStoredPageRecordSize = 580;
inline constexpr std::size_t kOcrPartSlots = 9;

// Record offsets.
inline constexpr std::size_t kOcrRecordSizeOffset = 0;
inline constexpr std::size_t kOcrChunkSizeOffset = 4;
inline constexpr std::size_t kOcrPageRecordOffset = 8;
inline constexpr std::size_t kOcrPartSizesOffset = 588;

// Part slots.
enum OcrPartSlot : std::size_t {
  kOcrSlotImage = 0,
  kOcrSlotRuledLines = 1,
  kOcrSlotText = 2,
  kOcrSlotPageLayout = 3,
  kOcrSlotLayoutFields = 4,
  kOcrSlotXml = 5,
  kOcrSlotResultLayout = 6,
  kOcrSlotRecognitionImage = 7,
  kOcrSlotOneBitImage = 8,
};

struct OcrFileHeader {
  std::array<char, 3> magic{'Q', 'U', 'V'};
  std::uint8_t version = kOcrFileVersion;
  std::uint8_t reserved = 0;
  std::uint16_t pageCount = 0;
};

std::array<std::uint8_t, kOcrFileHeaderSize> writeOcrFileHeader(const OcrFileHeader& header);
// Nullopt when fewer than 7 bytes are given; nothing else is checked.
std::optional<OcrFileHeader> readOcrFileHeader(std::span<const std::uint8_t> bytes);
// The magic is "QUV" or "QVE".
bool ocrFileMagicValid(const OcrFileHeader& header);

using StoredPageRecord = std::array<std::uint8_t, kOcrStoredPageRecordSize>;

struct OcrFilePageRecord {
  std::int32_t recordSize = static_cast<std::int32_t>(kOcrFilePageRecordSize);
  std::int32_t chunkSize = 0;
  StoredPageRecord page{};
  std::array<std::int32_t, kOcrPartSlots> partSizes{};
};

std::array<std::uint8_t, kOcrFilePageRecordSize> writeOcrFilePageRecord(const OcrFilePageRecord& record);
// Nullopt when fewer than 624 bytes are given; the numbers are taken as
// stored: check them with checkOcrFilePageRecord.
std::optional<OcrFilePageRecord> readOcrFilePageRecord(std::span<const std::uint8_t> bytes);

enum class OcrChunkFault {
  None,
  RecordSize,  // not 624
  PartSize,    // a part size below 0
  ChunkSize,   // not 624 plus the part sizes
  Truncated,   // the parts reach past the end of the volume
};

// Checks a record read with `bytesLeft` bytes of the volume after it.
OcrChunkFault checkOcrFilePageRecord(const OcrFilePageRecord& record, std::uint64_t bytesLeft);

// The text part of a text page file: the file less its confidence list.
// Nullopt when the file's counts are out of their limits or promise more
// bytes than it holds (the page is then saved without text).
std::optional<std::vector<std::uint8_t>> reduceTextPageFile(std::span<const std::uint8_t> file);

// Reads exactly `out.size()` bytes at `offset` of the file open as `fd`;
// false on an error (errno says which) or a short read (errno EIO).
bool readOcrFileAt(int fd, std::uint64_t offset, std::span<std::uint8_t> out);

// Reads a text part. Its counts must be within their limits (at most
// kMaxPictureAreas areas, kMaxPageRects rectangles, 1..kMaxPageCells
// cells) and account for its bytes exactly; false otherwise, `out` then
// untouched. The header keeps the pointers `out.header` had.
bool readOcrTextPart(std::span<const std::uint8_t> part, TextPageFileContents& out);

// The file title (name without extension) of a work image path stored in
// a page record, for the page's new work image: the name after the last
// "\" or "/" of the path, taken as UTF-8 when it is, else converted from
// CP932. Nullopt for a path that cannot be converted, an empty name, "." or
// "..", or an empty title.
std::optional<std::string> ocrStoredImageTitle(std::string_view imagePath);

}  // namespace quvel::app
