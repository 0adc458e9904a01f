#pragma once
// The OCR document file's versions 1 to 11: how each lays out its page
// record and its part slots, and the page record of each taken into the
// current OcrFilePageRecord, so that one page reader serves them all.
//
// Every version's page record is: i32 record size, i32 chunk size, the
// page's PageRecord in the version's length, then the i32 sizes of its
// slots, one after the other from the slot base to the record's end. Its
// parts follow in slot order. A slot that is "not read" has no part in a
// file of that version; its size is never looked at.
//
//   version  record  PageRecord  slot base  slots
//   1        592     564         572        image, ruled lines, text, page layout, (not read)
//   2        600     564         572        image, ruled lines, text, page layout, layout fields,
//                                           XML, (not read)
//   3, 4     608     564         572        as 2, then result layout and recognition image
//   5        612     568         576        the nine current slots
//   6        616     572         580        the nine current slots
//   7 to 11  624     580         588        the nine current slots
//
// The older PageRecords are prefixes of the current 580 bytes; what they
// lack is filled as ConvertPageRecordV1, V5 and V6 say.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "app/document/ocr_file_format.h"

namespace quvel::app {

inline constexpr int kOcrOldestVersion = 1;
// A slot of an older record that holds no part.
inline constexpr int kOcrSlotNotRead = -1;

struct OcrVersionLayout {
  int version = kOcrFileVersion;
  std::size_t recordSize = kOcrFilePageRecordSize;
  std::size_t storedPageSize = kOcrStoredPageRecordSize;
  std::size_t slotBase = kOcrPartSizesOffset;
  // The current slot (OcrPartSlot) of each stored slot, or kOcrSlotNotRead.
  std::array<int, kOcrPartSlots> slots{0, 1, 2, 3, 4, 5, 6, 7, 8};
  std::size_t slotCount = kOcrPartSlots;
  // The layout field part is put into the work folder (from 9 on); before,
  // its bytes are passed over.
  bool extractsLayoutFields = true;
  // 1 to 4: the page's colour flag is cleared.
  bool clearsColourFlag = false;
  // 1 and 2: the image's areas are cleared after every page with text.
  bool clearsAreasAlways = false;
  // 1 to 4: the page layout file holds the older cells and is upgraded
  // once the text is loaded.
  bool upgradesPageLayout = false;
  // 1 and 2: no result layout part; the file is built from the text.
  bool buildsResultLayout = false;
  // 7 on: a page whose layout-image mode is 99 reaches the engine as a
  // camera image.
  bool knowsCameraPages = true;
};

// The layout of `version` (1 to 11), or nullptr.
const OcrVersionLayout* ocrVersionLayout(int version);

// Whether the part in current slot `slot` of a file of `version` holds an
// older form that is converted while it is read: the ruled lines of 1, the
// page layout of 1 to 10, the result layout of 3 to 5.
bool ocrPartConverted(int version, std::size_t slot);

// The page record of `layout`'s version, `layout.recordSize` bytes, as a
// current record: its PageRecord converted (the colour flag cleared
// where the version says), its slot sizes in their current
// slots (0 where the version has none), its record size 624 when the
// stored one is the version's, and its chunk size shifted by the difference
// of the record sizes (kept when that does not fit, for the check to
// refuse). Nullopt when fewer bytes are given.
std::optional<OcrFilePageRecord> readVersionPageRecord(const OcrVersionLayout& layout,
                                                       std::span<const std::uint8_t> bytes);

// Older PageRecords into the current 580 bytes. Versions 1 to 4 (564
// bytes): the eight i16 at 0, the two 260-byte paths at 16 and 276 up to
// their terminating zero, the four i32 at 536, the four i16 at 552, the
// i32 at 560 (the colour flag); layout-image mode 2 at 564; the i32 at 568, 572 and 576 are 0. Version 5
// (568 bytes): as 1 to 4, and the i32 at 564 is taken. Version 6 (572
// bytes): as 5; its i32 at 568 is not taken.
void ConvertPageRecordV1(StoredPageRecord& out, std::span<const std::uint8_t> old);
void ConvertPageRecordV5(StoredPageRecord& out, std::span<const std::uint8_t> old);
void ConvertPageRecordV6(StoredPageRecord& out, std::span<const std::uint8_t> old);

}  // namespace quvel::app
