#pragma once
// The text page file: one recognised page's picture areas, rectangles,
// confidence values, text header and cells, as stored in the work folder.
// Holds the file's records, its writer and its reader.
//
// Stored layout, little-endian, no gaps:
//   0      260 bytes reserved, zero
//   260    u16 picture-area count n (at most kMaxPictureAreas)
//   262    n x 18 bytes PictureAreaRecord
//          u16 rectangle count m, placeholder included (at most kMaxPageRects)
//          m x 16 bytes: i32 left, top, right, bottom
//          u16 confidence count k: m, or 0 when the page has no confidences
//          k x u16 confidence values, one per rectangle
//          184 bytes TextPageHeader (app/core/text_page_header.h)
//          header cell count x 18 bytes TextCell, end cell included
//
// PictureAreaRecord, 18 bytes: i16 ordinal of the area in the page's area
// list, i32 left, top, right, bottom; the right edge is stored negated for
// an automatic area.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "app/core/text_page_header.h"
#include "records/text_cells.h"
#include "platform/base/rect.h"

namespace quvel::app {

inline constexpr std::size_t kTextPageReservedSize = 260;
// Offset of the first picture-area record.
inline constexpr std::size_t kTextPagePictureAreasOffset = kTextPageReservedSize + 2;
inline constexpr std::size_t kPictureAreaRecordSize = 18;
inline constexpr std::size_t kTextPageRectSize = 16;
inline constexpr int kMaxPictureAreas = 1000;
// Rectangles and confidence values of a page, the placeholder included.
inline constexpr int kMaxPageRects = 20002;
// The confidence value of a rectangle that has none.
inline constexpr std::uint16_t kNoConfidence = 0xFFFF;

struct PictureAreaRecord {
  std::int16_t ordinal = 0;
  std::int32_t left = 0;
  std::int32_t top = 0;
  std::int32_t right = 0;  // negated for an automatic area
  std::int32_t bottom = 0;

  friend bool operator==(const PictureAreaRecord&, const PictureAreaRecord&) = default;
};

// What a writer stores: borrowed from the caller.
struct TextPageFileParts {
  std::span<const PictureAreaRecord> pictureAreas;
  std::span<const Rect> rects;
  // Empty, or one value per rectangle.
  std::span<const std::uint16_t> confidences;
  const TextPageHeader* header = nullptr;
  // header->cellCount cells.
  std::span<const TextCell> cells;
};

// A whole page file as read.
struct TextPageFileContents {
  std::vector<PictureAreaRecord> pictureAreas;
  std::vector<Rect> rects;
  std::vector<std::uint16_t> confidences;
  TextPageHeader header;
  std::vector<TextCell> cells;
};

// The stored bytes of a page file. Empty when a count is out of its range
// (more than kMaxPictureAreas areas or kMaxPageRects rectangles, a
// confidence list whose length is not the rectangle count, a cell count
// outside 1..kMaxPageCells or not the number of cells given).
std::vector<std::uint8_t> writeTextPageFile(const TextPageFileParts& parts);

enum class TextPageFileError {
  None,
  Truncated,         // a count promises more bytes than the file holds
  PictureAreaCount,  // more than kMaxPictureAreas
  RectCount,         // more than kMaxPageRects
  ConfidenceCount,   // more than kMaxPageRects
  CellCount,         // outside 1..kMaxPageCells
};

// Reads a page file. Every count is checked against its limit and against
// the bytes that remain; on an error `out` is left as it was. The header
// read keeps the cell and line-table pointers `out.header` had. Bytes after
// the last cell are ignored.
TextPageFileError readTextPageFile(std::span<const std::uint8_t> bytes, TextPageFileContents& out);

// The largest valid page file, for readers that cap what they load.
inline constexpr std::size_t kMaxTextPageFileSize =
    kTextPagePictureAreasOffset + kMaxPictureAreas * kPictureAreaRecordSize + 2 + kMaxPageRects * kTextPageRectSize +
    2 + kMaxPageRects * 2 + kTextPageHeaderSize + kMaxPageCells * kTextCellSize;

}  // namespace quvel::app
