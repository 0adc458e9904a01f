// Older page layout files turned into the current form
// (layout_file_upgrade.h).

#include "app/document/layout_file_upgrade.h"

#include <algorithm>
#include <optional>

#include "platform/base/byte_order.h"
#include "platform/base/regular_file.h"

namespace quvel::app {
namespace {

constexpr std::int32_t kWhiteBackground = 0x00FFFFFF;
constexpr std::int16_t kWesternLanguage = 1;
constexpr std::uint8_t kVerticalBit = 0x80;

// What the cells of one area add up to until its last field-end marker.
struct AreaAccumulator {
  std::optional<Rect> rect;
  long long widthSum = 0;   // widths + 1 of its characters
  long long heightSum = 0;  // heights + 1
  long long characters = 0;
  bool lastWestern = false;
  std::vector<std::size_t> runMarkers;

  void add(const Rect& r) {
    rect = rect ? Rect{std::min(rect->x1, r.x1), std::min(rect->y1, r.y1), std::max(rect->x2, r.x2),
                       std::max(rect->y2, r.y2)}
                : r;
  }
};

const Rect* rectAt(std::span<const Rect> rects, int index) {
  if (index <= 0 || static_cast<std::size_t>(index) >= rects.size()) return nullptr;
  return &rects[static_cast<std::size_t>(index)];
}

void addCharacter(AreaAccumulator& area, const TextCell& cell, std::span<const Rect> rects) {
  const int index = cellRectIndex(cell);
  area.lastWestern = index < 0;
  const Rect* r = rectAt(rects, std::abs(index));
  if (r == nullptr) return;
  area.add(*r);
  area.widthSum += static_cast<long long>(r->x2) - r->x1 + 1;
  area.heightSum += static_cast<long long>(r->y2) - r->y1 + 1;
  ++area.characters;
}

void addRun(AreaAccumulator& area, const TextCell& cell, std::span<const Rect> rects) {
  const int last = std::min<int>(runMarkerLastRect(cell), static_cast<int>(rects.size()) - 1);
  for (int i = std::max<int>(runMarkerFirstRect(cell), 1); i <= last; ++i) area.add(rects[static_cast<std::size_t>(i)]);
}

// Whether the table cell ended by marker `at` belongs to the area of the
// cell the next field-end marker ends.
bool continuesInNextCell(std::span<const TextCell> cells, std::size_t at) {
  const TextCell& marker = cells[at];
  if (fieldEndIsPlain(marker)) return false;
  for (std::size_t i = at + 1; i < cells.size(); ++i) {
    const TextCellKind kind = textCellKind(cells[i]);
    if (kind == TextCellKind::EndOfText) return false;
    if (kind != TextCellKind::FieldEnd) continue;
    const TextCell& next = cells[i];
    if (fieldEndIsPlain(next)) return false;
    return fieldEndRow(next) > fieldEndRow(marker) ||
           (fieldEndRow(next) == fieldEndRow(marker) && fieldEndColumn(next) > fieldEndColumn(marker));
  }
  return false;
}

LayoutAreaRecord finishArea(AreaAccumulator& area, std::span<TextCell> cells, const TextCell& marker,
                            std::int16_t serial) {
  const bool vertical = fieldEndIsVertical(marker);
  LayoutAreaRecord record;
  record.serial = serial;
  record.kind = fieldEndIsPlain(marker) ? kAreaText : kAreaTable;
  record.direction = static_cast<std::int16_t>(fieldEndDirection(marker) & kVerticalBit);
  record.rect = area.rect.value_or(Rect{});
  record.charSize = area.characters == 0
                        ? kDefaultAreaCharSize
                        : static_cast<std::int16_t>((vertical ? area.heightSum : area.widthSum) / area.characters);
  record.language = area.lastWestern ? kWesternLanguage : 0;
  for (std::size_t i : area.runMarkers) writeLe16(cells[i].bytes + kCellFieldOffset, static_cast<std::uint16_t>(serial));
  area = AreaAccumulator{};
  return record;
}

// The older file's cells read as current records (their last ten bytes
// still to be filled), or nothing when the bytes are not an older file.
std::optional<std::vector<TableCellRecord>> readOldCells(std::span<const std::uint8_t> bytes) {
  // A current file never has this size: its cells alone take more.
  ByteReader r(bytes);
  const std::size_t count = r.u16();
  if (!r.ok() || r.remaining() != count * kOldTableCellRecordSize) return std::nullopt;
  // The current reader takes them, each padded to the current size.
  std::vector<std::uint8_t> widened;
  ByteWriter w(widened);
  w.u16(static_cast<std::uint16_t>(count));
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t at = 2 + i * kOldTableCellRecordSize;
    widened.insert(widened.end(), bytes.begin() + static_cast<std::ptrdiff_t>(at),
                   bytes.begin() + static_cast<std::ptrdiff_t>(at + kOldTableCellRecordSize));
    widened.resize(widened.size() + kTableCellRecordSize - kOldTableCellRecordSize);
  }
  PageLayout layout;
  if (!readPageLayout(widened, layout)) return std::nullopt;
  return std::move(layout.cells);
}

// Lays each table's grid from its corner, row by row, and fills the fields
// the older records lack.
void widenCells(std::vector<TableCellRecord>& cells) {
  // Wide enough for any sum of the stored 16-bit sizes from a 32-bit corner.
  std::int64_t x = 0;
  std::int64_t y = 0;
  for (std::size_t i = 0; i < cells.size(); ++i) {
    TableCellRecord& cell = cells[i];
    if (i == 0) {
      x = cell.tableRect.x1;
      y = cell.tableRect.y1;
    }
    cell.gridX = static_cast<std::int16_t>(x);
    cell.gridY = static_cast<std::int16_t>(y);
    cell.gridWidth = cell.width;
    cell.gridHeight = cell.height;
    cell.background = kWhiteBackground;
    cell.vertical = 0;
    if (i + 1 == cells.size()) break;
    const TableCellRecord& next = cells[i + 1];
    const bool sameTable = next.table == cell.table;
    x = sameTable && next.column > cell.column ? x + cell.width : next.tableRect.x1;
    if (!sameTable) {
      y = next.tableRect.y1;
    } else if (next.row > cell.row) {
      y += cell.height;
    }
  }
}

}  // namespace

bool readOlderPageLayoutCells(std::span<const std::uint8_t> bytes, std::vector<TableCellRecord>& cells) {
  std::optional<std::vector<TableCellRecord>> old = readOldCells(bytes);
  if (!old) return false;
  widenCells(*old);
  cells = std::move(*old);
  return true;
}

std::vector<LayoutAreaRecord> MakeAreaRecordsFromCells(std::span<TextCell> cells, std::span<const Rect> rects,
                                                       std::span<const PictureAreaRecord> pictureAreas) {
  std::vector<LayoutAreaRecord> areas;
  AreaAccumulator area;
  for (std::size_t i = 0; i < cells.size(); ++i) {
    const TextCellKind kind = textCellKind(cells[i]);
    if (kind == TextCellKind::EndOfText) break;
    if (isCharacterKind(kind)) addCharacter(area, cells[i], rects);
    if (kind == TextCellKind::RunMarker) {
      addRun(area, cells[i], rects);
      area.runMarkers.push_back(i);
    }
    if (kind == TextCellKind::FieldEnd && !continuesInNextCell(cells, i)) {
      areas.push_back(finishArea(area, cells, cells[i], static_cast<std::int16_t>(areas.size() + 1)));
    }
  }
  for (const PictureAreaRecord& picture : pictureAreas) {
    if (picture.right < 0) continue;
    LayoutAreaRecord record;
    record.serial = static_cast<std::int16_t>(areas.size() + 1);
    record.kind = kAreaPicture;
    record.rect = Rect{picture.left, picture.top, picture.right, picture.bottom};
    areas.push_back(record);
  }
  return areas;
}

int UpgradeLayoutFile(const std::string& path, std::span<TextCell> cells, std::span<const Rect> rects,
                      std::span<const PictureAreaRecord> pictureAreas) {
  if (path.empty()) return kLayoutNoFileName;
  std::vector<std::uint8_t> bytes;
  constexpr std::size_t kMaxOldFileSize = 2 + 0xFFFF * kOldTableCellRecordSize;
  if (readRegularFile(path, kMaxOldFileSize + 1, bytes) != RegularFileError::kNone) return kLayoutCannotOpen;
  PageLayout layout;
  if (!readOlderPageLayoutCells(bytes, layout.cells)) return kLayoutReadError;
  // The caller's text is renumbered only once the file holds the areas.
  std::vector<TextCell> renumbered(cells.begin(), cells.end());
  layout.areas = MakeAreaRecordsFromCells(renumbered, rects, pictureAreas);
  const int result =
      writePageLayoutFile(path, layout, layout.areas.empty() ? LayoutParts::kCells : LayoutParts::kCellsAndAreas);
  if (result == kLayoutOk) std::copy(renumbered.begin(), renumbered.end(), cells.begin());
  return result;
}

}  // namespace quvel::app
