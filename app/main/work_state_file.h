#pragma once
// The work-state file: what of the current work lives only in memory (the
// page list, the text pages' position, the windows), saved beside the files
// of the working folder so that the work can be taken up again. Written as
// the crash backup "$backup$.tmp" and as the work state kept at closing.
//
// Layout (little-endian, no magic: only this program reads it):
//   offset  0  i16  recognised text pages; 0 without a text view
//   offset  2  i16  current text page (-1: the last one)
//   offset  4  i16  text document modified, 0 or 1
//   offset  6  i16  0
//   offset  8  i32  0
//   offset 12       the page list's block (page_list.h): u16 n, u16 current
//                   page id, n PageRecords of 580 bytes
//   then, from T = 16 + 580 n:
//   T +  0  i16  synchronised display: 0 off, 1 side by side, 2 stacked
//   T +  2  i16  text on image, 0 or 1
//   T +  4  u32  text display colour, kept as it is
//   T +  8  4 x i32  text window rectangle (left, top, right, bottom)
//   T + 24  i32  text window visible, 0 or 1
//   T + 28  4 x i32  image window rectangle
//   T + 44  i32  image window visible, 0 or 1
//   T + 48  i16  zoom divisor of the image view: 1, 2, 3, 4, 5, 6, 8, 12, 16
// The whole file is 66 + 580 n bytes.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/base/rect.h"

namespace quvel {
class PendingFile;
}

namespace quvel::app {

class CDrawListDlg;

// Name of the crash backup in the working folder.
inline constexpr char kCrashBackupFileName[] = "$backup$.tmp";

// Size of a work-state file holding `pages` page records.
std::size_t workStateFileSize(std::size_t pages);

// The recognised text pages' part (offsets 0-5).
struct WorkTextState {
  std::int16_t pageCount = 0;
  std::int16_t currentPage = 0;
  std::int16_t modified = 0;
};

// A window's place and whether it is shown.
struct WorkWindowState {
  Rect rect;
  std::int32_t visible = 0;
};

// The display part (from offset T).
struct WorkDisplayState {
  std::int16_t syncMode = 0;
  std::int16_t textOnImage = 0;
  std::uint32_t textColour = 0;
  WorkWindowState text;
  WorkWindowState image;
  std::int16_t zoom = 1;
};

// A whole work-state file as read.
struct WorkStateContents {
  WorkTextState text;
  std::vector<std::uint8_t> pageList;  // the page list's block as stored
  WorkDisplayState display;
};

// Appends the file to `file`: the text part, the page list's block as
// `pages` writes it, the display part. False on a write failure.
[[nodiscard]] bool writeWorkStateFile(PendingFile& file, const WorkTextState& text, const CDrawListDlg& pages,
                                      const WorkDisplayState& display);

// Reads and checks a whole file before anything is taken from it: its size
// is 66 + 580 n with n at most 10000, the page list's block reads (ids
// unique and 1..10000, the current id 0 or one of them, paths terminated),
// the recognised pages number 0..10000 with the current one -1..that
// number, the flags are 0 or 1, the synchronised display 0-2 and the zoom
// one of the divisors above. Nullopt for a file that fails any of these.
std::optional<WorkStateContents> parseWorkStateFile(std::span<const std::uint8_t> bytes);

// True for the zoom divisors the image view knows.
bool isZoomDivisor(int divisor);

}  // namespace quvel::app
