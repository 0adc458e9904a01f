#pragma once
// The record of one page of the page list, PageRecord, and its stored
// layout of 580 bytes: the page-list block of the work-state file and every
// page record of the OCR document file hold it byte for byte.
//
// PageRecord, 580 bytes, little-endian, zero-filled where nothing is set:
//   offset   0  i16        id          1..10000, unique in the list
//   offset   2  i16        useCount    recognition results that refer to the page
//   offset   4  i16        mark        the page's id while a result takes it, else 0
//   offset   6  i16        width       image size in pixels
//   offset   8  i16        height
//   offset  10  i16        dpi         0: the image was deleted while a result lives on
//   offset  12  i16        status      0 not processed, 1 processed, 2 on hold
//   offset  14  2 bytes    reserved
//   offset  16  char[260]  imagePath   the page's work image, UTF-8, zero-terminated
//   offset 276  char[260]  sourcePath  where the page was read from, UTF-8, zero-terminated
//   offset 536  16 bytes   reserved
//   offset 552  i16        arrangement 1 side by side, 2 one above the other, 0 none
//   offset 554  i16        sourceType  1 scanner, 2 image file, 4 camera image
//   offset 556  i16        rotation
//   offset 558  i16        runMark     1: recognised in the current run
//   offset 560  i32        multiLevel  1: grey or colour, 0: bilevel
//   offset 564  i32        imageMode   layout-image mode: 2, 4, or 99 for a camera image
//   offset 568  4 bytes    reserved
//   offset 572  i32        layoutParamA
//   offset 576  i32        layoutParamB
//
// Paths are UTF-8 bytes in the 260-byte fields: at most 259 bytes and a
// terminating zero. Reserved bytes are written as 0 and ignored on reading.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "platform/base/global_memory.h"
#include "records/records.h"

namespace quvel::app {

inline constexpr std::size_t kPageRecordSize = 580;
inline constexpr std::size_t kPagePathBytes = 260;  // a path field with its terminating zero
inline constexpr int kMaxPages = 10000;

// Source types.
inline constexpr std::int16_t kPageSourceScanner = 1;
inline constexpr std::int16_t kPageSourceImageFile = 2;
inline constexpr std::int16_t kPageSourceCamera = 4;

// Processing status.
inline constexpr std::int16_t kPageNotProcessed = 0;
inline constexpr std::int16_t kPageProcessed = 1;
inline constexpr std::int16_t kPageOnHold = 2;

struct PageRecord {
  std::int16_t id = 0;
  std::int16_t useCount = 0;
  std::int16_t mark = 0;
  std::int16_t width = 0;
  std::int16_t height = 0;
  std::int16_t dpi = 0;
  std::int16_t status = 0;
  std::string imagePath;   // UTF-8, fewer than kPagePathBytes bytes
  std::string sourcePath;  // UTF-8, fewer than kPagePathBytes bytes
  std::int16_t arrangement = 0;
  std::int16_t sourceType = 0;
  std::int16_t rotation = 0;
  std::int16_t runMark = 0;
  std::int32_t multiLevel = 0;
  std::int32_t imageMode = 0;
  std::int32_t layoutParamA = 0;
  std::int32_t layoutParamB = 0;

  bool hasImage() const { return dpi > 0; }
  bool recognized() const { return mark > 0; }
  bool operator==(const PageRecord&) const = default;
};

using PageRecordBytes = std::span<std::uint8_t, kPageRecordSize>;
using ConstPageRecordBytes = std::span<const std::uint8_t, kPageRecordSize>;

// Writes `record` into `out`, every byte: reserved bytes and the rest of
// the path fields are 0. A path of kPagePathBytes bytes or more is cut to
// 259 bytes (the page list never holds one).
void writePageRecord(const PageRecord& record, PageRecordBytes out);
// Reads a record. False, `record` untouched, when a path field has no
// terminating zero.
bool readPageRecord(ConstPageRecordBytes in, PageRecord& record);

// The in-memory description of one page image that the page list, the
// image document, the main window and recognition pass to each other.
struct PageImageInfo {
  // GetPageImageInfo: the page's imagePath; LoadPage: the page's sourcePath.
  std::string path;
  // The page image as a packed bitmap block, or null when not loaded; the
  // receiver of a loaded image owns it.
  GHandle image = nullptr;
  std::int16_t width = 0;
  std::int16_t height = 0;
  std::int16_t dpi = 0;
  std::int16_t multiLevel = 0;
  // The page's recognition areas as the engine's field-file calls take
  // them: the area list, the name buffer (256 bytes, or null) and the
  // number stored with them.
  Fld* areaList = nullptr;
  char* areaData = nullptr;
  std::int16_t areaCount = 0;
  std::int16_t sourceType = 0;
  std::int16_t rotation = 0;
};

}  // namespace quvel::app
