// The runs of a recognised page (recognized_runs.h).

#include "app/document/recognized_runs.h"

#include <cstdlib>

#include "app/core/cell_search.h"
#include "app/core/text_page_header.h"
#include "app/document/ruby_linking.h"
#include "platform/base/byte_order.h"

namespace quvel::app {
namespace {

// Works in place on the cells of recognised text, where markers close the runs and field ends
// close the fields. prepareRecognizedCells stores in each run marker the range of rectangles its
// run covers. PostProcessRuns walks field by field, hands the runs of vertical fields to
// ProcessVerticalRun, and joins a ruby run to the run after it through LinkRubyToBase. Cells refer
// to their rectangles by index, and the sign of the index carries the language, so lookups use its
// absolute value.
constexpr std::int16_t kConfidenceWithoutReject = 10;

std::int16_t orientation(const TextCell& cell) {
  return static_cast<std::int16_t>(readLe16(cell.bytes + kCellAttributeOffset));
}

void setOrientation(TextCell& cell, std::int16_t value) {
  writeLe16(cell.bytes + kCellAttributeOffset, static_cast<std::uint16_t>(value));
}

void makeSingleByte(TextCell& cell) {
  const std::uint16_t code = cellCode(cell);
  const std::uint16_t single = singleByteForm(code);
  // Codes without a single-byte form keep both bytes. A converted one gets a zero lead byte:
  // 0x8260 becomes 0 and 'A'.
  if (single == code) return;
  cell.bytes[kCellLeadOffset] = 0;
  cell.bytes[kCellCodeOffset] = static_cast<std::uint8_t>(single);
}

// A character of a vertical run: a cell with a rectangle index that is not
// a marker.
bool runCharacter(const TextCell& cell) {
  return !isMarkerKind(textCellKind(cell)) && cellRectIndex(cell) != 0;
}

const Rect* cellRect(const TextCell& cell, std::span<const Rect> rects) {
  const int index = std::abs(static_cast<int>(cellRectIndex(cell)));
  // Index 0 means "no rectangle", so the first element of `rects` is never returned; an index past
  // the end gives null.
  return index > 0 && index < static_cast<int>(rects.size()) ? &rects[static_cast<std::size_t>(index)] : nullptr;
}

}  // namespace

std::int16_t prepareRecognizedCells(std::span<TextCell> cells, const RunPreparation& how) {
  TurnVerticalArrowsBack(cells);
  int first = -1;
  int last = -1;
  std::int16_t language = kPageLanguageJapanese;
  for (TextCell& cell : cells) {
    const TextCellKind kind = textCellKind(cell);
    if (kind == TextCellKind::RunMarker) {
      // Cells with indexes 5, -6 and 7 and a rectBase of 100 give the marker 105 and 107. A run
      // without any index gives rectBase - 1 twice.
      setRunMarkerRects(cell, static_cast<std::int16_t>(first + how.rectBase),
                        static_cast<std::int16_t>(last + how.rectBase));
      first = last = -1;
      continue;
    }
    if (kind == TextCellKind::FieldEnd) continue;
    const int index = cellRectIndex(cell);
    if (index != 0) {
      last = std::abs(index);
      if (first == -1) first = last;
      // Overwritten by each indexed cell, so the function returns the language of the last one, or
      // Japanese when no cell has an index.
      language = index < 0 ? kPageLanguageWestern : kPageLanguageJapanese;
    }
    // Only character cells get here; the markers were passed over above and keep these bytes.
    cell.bytes[kCellZeroOffset] = 0;
    if (how.clearFlags) cell.bytes[kCellFlagOffset] = 0;
  }
  return language;
}

void clearCellConfidences(std::span<TextCell> cells) {
  for (TextCell& cell : cells)
    writeLe16(cell.bytes + kCellConfidenceOffset, static_cast<std::uint16_t>(kConfidenceWithoutReject));
}

// The ranges are the full-width digits, capitals and small letters of Shift JIS, each in ASCII
// order, so an offset is enough: 0x8250 gives '1'. Codes in the gaps between them come back
// unchanged.
std::uint16_t singleByteForm(std::uint16_t code) {
  if (code >= 0x824F && code <= 0x8258) return static_cast<std::uint16_t>('0' + (code - 0x824F));
  if (code >= 0x8260 && code <= 0x8279) return static_cast<std::uint16_t>('A' + (code - 0x8260));
  if (code >= 0x8281 && code <= 0x829A) return static_cast<std::uint16_t>('a' + (code - 0x8281));
  return code;
}

// Covers the cells from `first` up to but not including `end`; a range that is empty or outside
// the cells changes nothing.
void ProcessVerticalRun(std::span<TextCell> cells, int first, int end, std::span<const Rect> rects,
                        bool alphanumericsToSingleByte) {
  const int count = static_cast<int>(cells.size());
  if (first < 0 || end > count || first >= end) return;
  auto at = [&](int i) -> TextCell& { return cells[static_cast<std::size_t>(i)]; };
  int previous = first;
  while (previous < end && !runCharacter(at(previous))) ++previous;
  // Without a character before the last cell there is no pair to compare, so a run of one cell
  // keeps its code and orientation.
  if (previous >= end - 1) return;

  if (alphanumericsToSingleByte && orientation(at(first)) == kOrientationTurned) makeSingleByte(at(first));
  for (int i = previous + 1; i < end; ++i) {
    if (!runCharacter(at(i))) continue;
    const Rect* p = cellRect(at(previous), rects);
    const Rect* r = cellRect(at(i), rects);
    // The later character must start at or right of the earlier one's right edge and overlap it in
    // height. With x 10 to 20, y 100 to 120, then x 22 to 32, y 101 to 119, the two are side by
    // side; a character below, starting at x 10, is not.
    const bool sideBySide = p != nullptr && r != nullptr && r->x1 >= p->x2 && p->y1 <= r->y2 && p->y2 >= r->y1;
    if (sideBySide) {
      setOrientation(at(previous), kOrientationSideBySide);
      setOrientation(at(i), kOrientationSideBySide);
      if (alphanumericsToSingleByte) {
        makeSingleByte(at(previous));
        makeSingleByte(at(i));
      }
    } else if (alphanumericsToSingleByte && orientation(at(i)) == kOrientationTurned) {
      makeSingleByte(at(i));
    }
    // Moves on whether or not the pair matched, so each character is compared with the one just
    // before it, and markers in between don't separate them.
    previous = i;
  }
}

// The last cell must be a field end. If it isn't, or there are no cells, the result is -1, with
// the changes to earlier fields already made.
int PostProcessRuns(std::span<TextCell> cells, std::span<const Rect> rects, bool alphanumericsToSingleByte) {
  const int count = static_cast<int>(cells.size());
  std::int32_t group = 1;
  int rubyStart = -1;
  int rubyMarker = -1;
  for (int i = 0;;) {
    int marker = i;
    while (marker < count && textCellKind(cells[static_cast<std::size_t>(marker)]) != TextCellKind::FieldEnd) ++marker;
    if (marker >= count) return -1;
    const TextCell& fieldEnd = cells[static_cast<std::size_t>(marker)];
    // A table cell: its runs are left as they are.
    if (static_cast<std::int8_t>(fieldEndColumn(fieldEnd)) <= 0) {
      const bool vertical = fieldEndIsVertical(fieldEnd);
      int runStart = i;
      for (int j = i; j < marker; ++j) {
        const TextCell& cell = cells[static_cast<std::size_t>(j)];
        if (textCellKind(cell) != TextCellKind::RunMarker) continue;
        // A ruby run comes before its base text, so it is only remembered here and linked when the
        // next ordinary marker closes the base run.
        if (runMarkerLineEnd(cell) == kCellRubyLineEnd) {
          rubyStart = runStart;
          rubyMarker = j;
        } else {
          if (vertical) ProcessVerticalRun(cells, runStart, j, rects, alphanumericsToSingleByte);
          if (rubyStart >= 0) {
            // With ruby in cells 0 to 3, its marker at 4, base text in 5 to 9 and that marker at
            // 10, the positions passed are 0, 4, 5 and 10.
            LinkRubyToBase(cells, rubyStart, rubyMarker, runStart, j, rects, vertical ? 128 : 0, group);
            rubyStart = rubyMarker = -1;
          }
        }
        runStart = j + 1;
      }
    }
    if (marker == count - 1) return 0;
    i = marker + 1;
  }
}

}  // namespace quvel::app
