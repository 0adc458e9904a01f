// The page layout file's writer from layout fields (page_layout_writer.h).

#include "app/document/page_layout_writer.h"

#include <algorithm>

#include "records/circular_list.h"

namespace quvel::app {
namespace {

// Turns the field lists of a recognised page into layout records and writes them to the page's
// layout file. WritePageLayoutFile loads the stored layout first when appending, appendPageLayout
// adds the new records behind it, and the whole file is then written again. Cells come from a
// first pass over the fields and areas from a second, so table numbers count only tables with
// cells while serials count each field. Separator lines follow, with the marked separators last.
constexpr std::uint8_t kMarkedSeparator = 0x04;

// Visits the fields in list order without the sentinel, which carries no data of its own. The walk
// ends when it comes round to the sentinel or meets a null link.
template <typename F>
void forEachFld(const Fld* sentinel, F visit) {
  if (sentinel == nullptr) return;
  for (const Fld* f = sentinel->next; f != nullptr && f != sentinel; f = f->next) visit(*f);
}

bool isVertical(const Fld& f) {
  return f.attr.direction == kDirectionVertical || f.attr.direction == kDirectionDecidedVertical;
}

// Anything other than 0 and 1, negative values included, becomes 2.
std::int16_t attributeCode(std::int16_t value) { return value == 0 || value == 1 ? value : 2; }

int textLineCount(const Fld& cell) { return dorvane::listCount(cell.lines); }

// The mean character size of a text field: the larger of its character
// width and height.
int fieldCharSize(const Fld& f) { return std::max(f.charWidth, f.charHeight); }

int tableCharSize(const Fld& table) {
  int sum = 0;
  int count = 0;
  forEachFld(table.cells, [&](const Fld& cell) {
    const int size = fieldCharSize(cell);
    // Cells of size 5 or less stay out of the mean: sizes 12, 4 and 17 give 29 / 2 = 14. With no
    // cell left the table counts as size 20.
    if (size > 5) {
      sum += size;
      ++count;
    }
  });
  return count > 0 ? sum / count : 20;
}

TableCellRecord cellRecord(const Fld& table, const Fld& cell, std::int16_t number, int widthLimit) {
  TableCellRecord c;
  c.table = number;
  // For a table cell the field number is its row.
  c.row = static_cast<std::int16_t>(cell.fieldNo);
  c.column = static_cast<std::int16_t>(cell.column);
  int width = cell.cellWidth;
  // The width is stretched to the cell's right edge when that lies further out: cellX 100,
  // cellWidth 50 and x2 170 give 70, while gridWidth below keeps the 50.
  if (cell.cellX + width < cell.x2) width = cell.x2 - cell.cellX;
  c.width = static_cast<std::int16_t>(width);
  c.height = static_cast<std::int16_t>(cell.cellHeight);
  c.attribute1 = attributeCode(cell.hAlign);
  c.attribute2 = attributeCode(cell.vAlign);
  c.borders = GetCellBorderCode(cell, widthLimit);
  c.tableRect = Rect{table.x1, table.y1, table.x2, table.y2};
  c.gridX = static_cast<std::int16_t>(cell.cellX);
  c.gridY = static_cast<std::int16_t>(cell.cellY);
  const int lines = textLineCount(cell);
  // A merged cell keeps its group even when it has no text; only an unmerged cell without lines
  // gets -1.
  c.mergeGroup = cell.mergeGroup > 0 ? cell.mergeGroup : (lines == 0 ? std::int16_t{-1} : std::int16_t{0});
  c.multiLine = lines > 1 || isVertical(cell) ? 1 : 0;
  c.gridWidth = static_cast<std::int16_t>(cell.cellWidth);
  c.gridHeight = static_cast<std::int16_t>(cell.cellHeight);
  // Stricter than multiLine above: a vertical cell in a horizontal table is marked there but not
  // here.
  c.vertical = isVertical(cell) && isVertical(table) ? 1 : 0;
  return c;
}

// Pictures and other kinds keep a character size and language of 0; a table's size is the mean
// over its cells.
LayoutAreaRecord areaRecord(const Fld& f, std::int16_t serial, int language) {
  LayoutAreaRecord a;
  a.serial = serial;
  a.kind = f.attr.kind;
  a.direction = f.attr.direction;
  const bool textOrTable = f.attr.kind == kFldKindText || f.attr.kind == kFldKindTable;
  if (f.attr.kind == kFldKindText) a.charSize = static_cast<std::int16_t>(fieldCharSize(f));
  if (f.attr.kind == kFldKindTable) a.charSize = static_cast<std::int16_t>(tableCharSize(f));
  a.rect = Rect{f.x1, f.y1, f.x2, f.y2};
  // A requested language of 1 or more overrides the one stored in the field.
  if (textOrTable) a.language = language >= 1 ? language : f.attr.language;
  return a;
}

void appendMarkedSeparators(std::vector<LayoutLineRecord>& lines, const Fld* list, std::int32_t kind) {
  forEachFld(list, [&](const Fld& s) {
    if (!(s.attr.kind & kMarkedSeparator)) return;
    LayoutLineRecord line;
    line.rect = Rect{s.x1, s.y1, s.x2, s.y2};
    // A line is at least one pixel across.
    if (kind == -1) line.rect.y2 = std::max(line.rect.y2, line.rect.y1);
    if (kind == -2) line.rect.x2 = std::max(line.rect.x2, line.rect.x1);
    line.kind = kind;
    lines.push_back(line);
  });
}

}  // namespace

void appendPageLayout(PageLayout& layout, const PageLayoutSource& source, int language, int dpi) {
  // Numbering goes on from the last stored record, not from the highest: a last table 3 makes the
  // next one 4, and an empty layout starts at 1.
  std::int16_t table = layout.cells.empty() ? std::int16_t{0} : layout.cells.back().table;
  std::int16_t serial = layout.areas.empty() ? std::int16_t{0} : layout.areas.back().serial;
  const int widthLimit = borderWidthLimit(dpi);
  forEachFld(source.fields, [&](const Fld& f) {
    // A table whose cell list is missing or holds only its sentinel takes no table number, but
    // still gets its area record in the pass below.
    if (f.attr.kind != kFldKindTable || f.cells == nullptr || f.cells->next == f.cells) return;
    ++table;
    forEachFld(f.cells, [&](const Fld& cell) { layout.cells.push_back(cellRecord(f, cell, table, widthLimit)); });
  });
  forEachFld(source.fields, [&](const Fld& f) { layout.areas.push_back(areaRecord(f, ++serial, language)); });
  layout.lines.insert(layout.lines.end(), source.separatorLines.begin(), source.separatorLines.end());
  appendMarkedSeparators(layout.lines, source.hSeparators, -1);
  appendMarkedSeparators(layout.lines, source.vSeparators, -2);
}

int WritePageLayoutFile(const PageLayoutWrite& request, const PageLayoutSource& source) {
  // A page without fields is refused before the file is touched, with the same code as an empty
  // path.
  if (request.path.empty() || source.fields == nullptr || source.fields->next == source.fields) {
    return kLayoutNoFileName;
  }
  PageLayout layout;
  if (request.append) {
    const int stored = readPageLayoutFile(request.path, layout);
    // A missing file is made; one that cannot be read is kept as it is.
    if (stored == kLayoutReadError) return kLayoutCannotOpen;
    if (stored != kLayoutOk) layout = PageLayout{};
  }
  appendPageLayout(layout, source, request.language, request.dpi);
  return writePageLayoutFile(request.path, layout);
}

}  // namespace quvel::app
