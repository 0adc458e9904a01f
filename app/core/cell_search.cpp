// Searches and counts over a page's cells.

#include "app/core/cell_search.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "app/core/cell_views.h"

namespace quvel::app {
namespace {

// The lines that link ruby or emphasis marks to their base text: 255 in the
// high word of a run marker's value, 2 (ruby) or 4 (emphasis marks) low.
constexpr std::uint32_t kCellEmphasisLineEnd = 0x00FF0004;

// A null cell array or a count of zero or less gives an empty span, so the page functions need no
// checks of their own and a negative count never turns into a huge size in the cast.
std::span<const TextCell> pageCells(const TextPageHeader& page) {
  if (page.cells == nullptr || page.cellCount <= 0) return {};
  return {page.cells, static_cast<std::size_t>(page.cellCount)};
}

// The cell at `start` is tested too, so a caller that steps from one marker to the next must pass
// the found index + 1.
int findKind(const TextPageHeader& page, int start, TextCellKind kind) {
  const std::span<const TextCell> cells = pageCells(page);
  if (start < 0) return -1;
  for (std::size_t i = static_cast<std::size_t>(start); i < cells.size(); ++i)
    if (textCellKind(cells[i]) == kind) return static_cast<int>(i);
  return -1;
}

// Cells 0 .. last of a block, cut to what it holds.
std::span<const TextCell> throughLast(const LockedCells& block, int last) {
  // `last` is an inclusive index while first() takes a count, hence the + 1: last = 4 gives five
  // cells.
  return block.first(last < 0 ? 0 : last + 1);
}

// The cells from `start` up to the first line feed (exclusive) or the end.
std::span<const TextCell> lineFrom(std::span<const TextCell> cells, int start) {
  // The bounds are tested before the iterator is moved, as one formed outside the span is
  // undefined. A start that lies on a line feed gives an empty line.
  if (start < 0 || static_cast<std::size_t>(start) >= cells.size()) return {};
  const auto from = cells.begin() + start;
  const auto end = std::find_if(from, cells.end(), [](const TextCell& c) {
    return textCellKind(c) == TextCellKind::LineFeed;
  });
  return {from, end};
}

// One step clockwise (up, right, down, left, up) on the Shift-JIS arrow codes; other codes pass
// through unchanged.
std::uint16_t quarterTurnArrow(std::uint16_t code) {
  switch (code) {
    case 0x81AA: return 0x81A8;  // up to right
    case 0x81AB: return 0x81A9;  // down to left
    case 0x81A9: return 0x81AA;  // left to up
    case 0x81A8: return 0x81AB;  // right to down
    default: return code;
  }
}

// The exact inverse of quarterTurnArrow, so a turn there and back restores each code.
std::uint16_t quarterTurnArrowBack(std::uint16_t code) {
  switch (code) {
    case 0x81A8: return 0x81AA;  // right to up
    case 0x81A9: return 0x81AB;  // left to down
    case 0x81AA: return 0x81A9;  // up to left
    case 0x81AB: return 0x81A8;  // down to right
    default: return code;
  }
}

// Turns the arrows of every field whose end marker is vertical by `turn`.
void turnArrowsOfVerticalFields(std::span<TextCell> cells, std::uint16_t (*turn)(std::uint16_t)) {
  // Whether a field is vertical is known only at its end marker, after its cells, so the start is
  // remembered and the cells are turned once the marker is met. Cells after the last marker are
  // left alone.
  std::size_t fieldStart = 0;
  for (std::size_t i = 0; i < cells.size(); ++i) {
    if (textCellKind(cells[i]) != TextCellKind::FieldEnd) continue;
    if (fieldEndIsVertical(cells[i])) {
      for (std::size_t j = fieldStart; j < i; ++j) {
        if (textCellKind(cells[j]) != TextCellKind::DoubleByte) continue;
        const std::uint16_t turned = turn(cellCode(cells[j]));
        // The code goes back high byte first: 0x81A8 is stored as lead 0x81 and code 0xA8.
        cells[j].bytes[kCellLeadOffset] = static_cast<std::uint8_t>(turned >> 8);
        cells[j].bytes[kCellCodeOffset] = static_cast<std::uint8_t>(turned);
      }
    }
    // Moves on at horizontal fields as well; otherwise a vertical field would also turn the arrows
    // of the horizontal fields before it.
    fieldStart = i + 1;
  }
}

}  // namespace

int FindFieldEndCell(const TextPageHeader& page, int start) { return findKind(page, start, TextCellKind::FieldEnd); }

int FindRunMarkerCell(const TextPageHeader& page, int start) { return findKind(page, start, TextCellKind::RunMarker); }

int CountRunMarkerCells(const TextPageHeader& page) {
  const std::span<const TextCell> cells = pageCells(page);
  return static_cast<int>(std::count_if(cells.begin(), cells.end(), [](const TextCell& c) {
    return textCellKind(c) == TextCellKind::RunMarker;
  }));
}

int GetMaxRubyGroup(const TextPageHeader& page) {
  const std::span<const TextCell> cells = pageCells(page);
  int best = -1;
  std::size_t lineStart = 0;
  for (std::size_t i = 0; i < cells.size(); ++i) {
    if (textCellKind(cells[i]) != TextCellKind::RunMarker) continue;
    const std::uint32_t value = runMarkerLineEnd(cells[i]);
    if (value == kCellRubyLineEnd || value == kCellEmphasisLineEnd) {
      // A line's kind stands in the run marker that closes it, so its characters are walked only
      // now. Link numbers are compared unsigned: 0xFFFF counts as 65535, not -1, which keeps -1
      // free for "none".
      for (std::size_t j = lineStart; j < i; ++j)
        if (isCharacterKind(textCellKind(cells[j])))
          best = std::max(best, static_cast<int>(static_cast<std::uint16_t>(cellFieldNumber(cells[j]))));
    }
    lineStart = i + 1;
  }
  return best;
}

// With markers of field 1 at 4, field 2 at 9 and 12 (a table) and field 3 at 15, a search for
// field 2 sets first = 5 and last = 12 and returns 15. Were field 2 no table, its marker at 9
// would end the search with last = 9.
int FindFieldCellRange(int field, std::span<const TextCell> cells, int& first, int& last) {
  const int count = static_cast<int>(cells.size());
  int afterOther = -1;  // the index after the last marker of another field before the field
  last = -1;
  first = -1;
  int i = 0;
  for (; i < count; ++i) {
    const TextCell& cell = cells[static_cast<std::size_t>(i)];
    if (textCellKind(cell) != TextCellKind::FieldEnd) continue;
    if (cellFieldNumber(cell) != field) {
      if (last != -1) break;  // past the field
      // Another field's marker on the very last cell leaves the earlier value in place, which
      // keeps `first` a valid index.
      if (i + 1 < count) afterOther = i + 1;
      continue;
    }
    // Each further marker of a table overwrites this, so it ends at the table's last cell.
    last = i;
    if (fieldEndIsPlain(cell)) break;
  }
  // When the field was found with no other field before it, -1 becomes 0, the first cell. When it
  // is absent, -1 stays.
  first = last == -1 ? afterOther : std::max(afterOther, 0);
  return i;
}

int FindFieldFontType(GHandle block, int count, int field, int row, int column) {
  const LockedCells locked(block);
  if (!locked.valid()) return -1;
  for (const TextCell& cell : locked.first(count)) {
    if (textCellKind(cell) != TextCellKind::FieldEnd || cellFieldNumber(cell) != field) continue;
    // Row and column are ignored for a plain marker. A table marker at another position is passed
    // over and the search goes on.
    if (fieldEndIsPlain(cell) || (fieldEndRow(cell) == row && fieldEndColumn(cell) == column))
      return cellFontClass(cell);
  }
  return -1;
}

int CountCellLines(GHandle block, int last) {
  const LockedCells locked(block);
  if (!locked.valid()) return -1;
  const std::span<const TextCell> cells = throughLast(locked, last);
  return 1 + static_cast<int>(std::count_if(cells.begin(), cells.end(), [](const TextCell& c) {
           return textCellKind(c) == TextCellKind::LineFeed;
         }));
}

// Counts cells, not bytes: a double-byte character is one.
int CountLineChars(GHandle block, int last, int start) {
  const LockedCells locked(block);
  if (!locked.valid()) return -1;
  const std::span<const TextCell> line = lineFrom(throughLast(locked, last), start);
  return static_cast<int>(std::count_if(line.begin(), line.end(), [](const TextCell& c) {
    return !isMarkerKind(textCellKind(c));
  }));
}

int GetLineStarts(GHandle block, int last, std::span<std::uint16_t> lineStarts) {
  const LockedCells locked(block);
  if (!locked.valid()) return -1;
  if (lineStarts.empty()) return 0;
  const std::span<const TextCell> cells = throughLast(locked, last);
  std::size_t n = 0;
  // Line feeds at 4 and 9 give 0, 5, 10. A line feed at `last` itself also writes an entry, which
  // then points just past the cells read.
  lineStarts[n++] = 0;
  for (std::size_t i = 0; i < cells.size() && n < lineStarts.size(); ++i)
    if (textCellKind(cells[i]) == TextCellKind::LineFeed) lineStarts[n++] = static_cast<std::uint16_t>(i + 1);
  return static_cast<int>(n);
}

int AverageLineCharHeight(GHandle cellBlock, int last, int start, GHandle rectBlock) {
  const LockedCells locked(cellBlock);
  const LockedRects rects(rectBlock);
  if (!locked.valid() || !rects.valid()) return -1;
  long long sum = 0;
  int n = 0;
  for (const TextCell& cell : lineFrom(throughLast(locked, last), start)) {
    if (isMarkerKind(textCellKind(cell))) continue;
    // The sign of the index does not matter here; its magnitude picks the rectangle, and 0 means
    // the character has none.
    const auto index = static_cast<std::size_t>(std::abs(cellRectIndex(cell)));
    if (index == 0 || index >= rects.rects().size()) continue;
    const CellRect& r = rects.rects()[index];
    sum += static_cast<long long>(r.y2) - r.y1;
    ++n;
  }
  // Only characters that had a usable rectangle are in the divisor: heights 20 and 25 give 22.
  return n == 0 ? 0 : static_cast<int>(sum / n);
}

// Markers count here too, unlike in GetMaxRubyGroup, which looks at characters of ruby and
// emphasis lines only.
int MaxCellWord6(std::span<const TextCell> cells) {
  int best = -1;
  for (const TextCell& cell : cells) best = std::max(best, static_cast<int>(static_cast<std::uint16_t>(cellFieldNumber(cell))));
  return best;
}

void SwapVerticalArrows(std::span<const TextCell> cells, std::span<TextCell> target) {
  const std::size_t n = std::min(cells.size(), target.size());
  // memmove, because the two ranges may overlap; nothing is copied when they start at the same
  // cell.
  if (n > 0 && target.data() != cells.data()) std::memmove(target.data(), cells.data(), n * sizeof(TextCell));
  // Works on the copy, markers included. A field whose end marker was cut off by a short target is
  // therefore not turned.
  turnArrowsOfVerticalFields(target.first(n), quarterTurnArrow);
}

void TurnVerticalArrowsBack(std::span<TextCell> cells) { turnArrowsOfVerticalFields(cells, quarterTurnArrowBack); }

}  // namespace quvel::app
