// GetLayoutedSeparetorInfo, GetSelectedRect, GetCellRowColInfo and
// ConvertUnConnectedFld: what the main program asks of the current layout
// and of the page's ruled lines.

#include <algorithm>
#include <climits>
#include <cstdint>
#include <vector>

#include "engine/frame/field_edits.h"
#include "engine/frame/dorvane.h"
#include "engine/frame/layout_entry.h"
#include "engine/frame/page_context.h"
#include "engine/frame/page_setup.h"
#include "engine/frame/page_state.h"
#include "engine/linerecog/line_color.h"
#include "records/circular_list.h"
#include "records/fld_list.h"
#include "platform/base/byte_order.h"
#include "platform/imageio/imageio.h"

using dorvane::listNodes;

namespace {

// Six four-byte values make one record: x1, y1, x2, y2, the colour and the type, in the order
// GetLayoutedSeparetorInfo writes them. A value added there must be added here too, or the block
// comes out too small.
constexpr std::size_t kSeparatorRecordSize = 24;
// Separator types handed out.
constexpr std::int32_t kTypeLine = 1;
constexpr std::int32_t kTypeDottedBonus = 1;
constexpr std::int32_t kTypeFromArraysBonus = 100;

// Keeps the low 16 bits only, so 70000 becomes 4464. The searches below cut both the caller's
// point and the line coordinates this way, which keeps the two comparable.
std::int16_t cut16(std::int32_t v) { return static_cast<std::int16_t>(v); }

// A block of `bytes` holding `data`, or null.
quvel::GHandle blockWith(const std::vector<std::uint8_t>& data, std::size_t bytes) {
  // `bytes` must be at least data.size(), since the copy below runs over the whole of `data`. It
  // may be larger, and then the tail is not written here. The caller owns the returned handle.
  quvel::GHandle handle = quvel::ghAlloc(bytes);
  if (handle == nullptr) return nullptr;
  quvel::GLockGuard lock(handle);
  if (lock.data() == nullptr) {
    quvel::ghFree(handle);
    return nullptr;
  }
  std::copy(data.begin(), data.end(), lock.as<std::uint8_t>());
  return handle;
}

// ---- Separator records ------------------------------------------------------------

// The picture the caller hands over, converted for the measurement of line
// colours; released with the object.
class SeparatorPicture {
 public:
  explicit SeparatorPicture(quvel::GHandle dib) {
    // Set up before the conversion is tried, because the destructor clears the picture even when
    // there was no handle or the conversion failed.
    InitCPictInfo(&picture_);
    held_ = dib != nullptr && pictureFromDib(dib, &picture_) == 1;
  }
  ~SeparatorPicture() { ClearCPictInfo(&picture_); }
  SeparatorPicture(const SeparatorPicture&) = delete;
  SeparatorPicture& operator=(const SeparatorPicture&) = delete;

  // A 1-bit picture counts as having no colour, just like a missing one, and separatorColor then
  // reports 0.
  bool colored() const { return held_ && picture_.bitsPerPixel > 1; }
  const CPICT_INFO& picture() const { return picture_; }

 private:
  CPICT_INFO picture_;
  bool held_ = false;
};

// The bonuses add up: a plain line is 1, a dotted one 2, one from arrays 101, and one that is both
// 102.
std::int32_t separatorType(std::uint8_t flags) {
  std::int32_t type = kTypeLine;
  if ((flags & kSeparatorDotted) != 0) type += kTypeDottedBonus;
  if ((flags & kSeparatorFromArrays) != 0) type += kTypeFromArraysBonus;
  return type;
}

// The colour of a separator on a colour picture; a separator without
// length gets one first (the field itself grows).
std::uint32_t separatorColor(Fld& s, bool horizontal, const SeparatorPicture& picture) {
  if (!picture.colored()) return 0;
  // Only the long axis is stretched. A horizontal separator with y1 = y2 = 80 becomes 80 to 81,
  // and the change stays in curLayout. Without a colour picture the function has already returned
  // and the field keeps its size.
  if (horizontal && s.y2 <= s.y1) s.y2 = s.y1 + 1;
  if (!horizontal && s.x2 <= s.x1) s.x2 = s.x1 + 1;
  const CPICT_INFO& p = picture.picture();
  // The far edges must lie strictly inside the picture: with a width of 1000, x2 = 999 is measured
  // and x2 = 1000 gives colour 0.
  if (s.x2 >= p.width || s.y2 >= p.height) return 0;
  return lineColorInRect(quvel::Rect{s.x1, s.y1, s.x2, s.y2}, &p, &pageState().layoutImage[0]);
}

// ---- GetSelectedRect ------------------------------------------------------------------

bool spansX(const Keisen& k, std::int16_t x) { return cut16(k.x1) <= x && x <= cut16(k.x2); }
// Both ends belong to the line, so a point level with its very tip still counts as beside it.
bool spansY(const Keisen& k, std::int16_t y) { return cut16(k.y1) <= y && y <= cut16(k.y2); }

// Nearest line before `from` (walking back to the list's head) for which `ok` holds.
template <class Ok>
const Keisen* lineBefore(const Keisen* list, const Keisen* from, Ok ok) {
  // The head is a marker and not a line, so reaching it ends the walk. Passing the head itself as
  // `from` starts at the last line, because the list is circular.
  for (const Keisen* k = from->prev; k != list; k = k->prev) {
    if (ok(*k)) return k;
  }
  return nullptr;
}

// Looks for the ruled lines around a point: first the one at or below it, then the one above, then
// right and left. Each forward search takes the first match in list order, so the result is the
// nearest line only while the lists are sorted by position. Without a line below there is no
// rectangle and `out` is left alone.
bool findSelectedRect(std::int16_t x, std::int16_t y, SelectedRect& out) {
  const KeisenLists& lines = pageState().keisenLists;
  const Keisen* hList = lines.horizontal;
  if (hList == nullptr) return false;
  const Keisen* bottom = nullptr;
  for (const Keisen* k : listNodes(const_cast<Keisen*>(hList))) {
    if (cut16(k->y1) >= y && spansX(*k, x)) {
      bottom = k;
      break;
    }
  }
  if (bottom == nullptr) return false;
  // Starts from the bottom line and goes backwards, so the first hit is the closest earlier line
  // in the list. A line exactly at y counts as bottom and never as top, because the test here is
  // strict.
  const Keisen* top = lineBefore(hList, bottom, [&](const Keisen& k) { return cut16(k.y1) < y && spansX(k, x); });
  // With nothing above, the point's own y becomes the upper edge and the bottom line gives both
  // sides; vertical lines are not consulted.
  if (top == nullptr) {
    out = {cut16(bottom->x1), y, cut16(bottom->x2), cut16(bottom->y1)};
    return true;
  }
  out.y1 = cut16(top->y1);
  out.y2 = cut16(bottom->y1);
  const Keisen* vList = lines.vertical;
  const Keisen* right = nullptr;
  for (const Keisen* k : listNodes(const_cast<Keisen*>(vList))) {
    if (cut16(k->x1) >= x && spansY(*k, y)) {
      right = k;
      break;
    }
  }
  // The first line of the list has nothing before it, so a search to the left would find nothing.
  // The left edge then comes from the bottom line, whereas a failed search further down takes it
  // from the top line.
  if (right != nullptr && right == vList->next) {
    out.x1 = cut16(bottom->x1);
    out.x2 = cut16(right->x1);
    return true;
  }
  const Keisen* left = nullptr;
  if (vList != nullptr) {
    // When no line lies to the right, the search to the left starts at the list head and so covers
    // the whole list from its end.
    const Keisen* from = right != nullptr ? right : vList;
    left = lineBefore(vList, from, [&](const Keisen& k) { return cut16(k.x1) < x && spansY(k, y); });
  }
  if (right != nullptr) {
    out.x1 = left != nullptr ? cut16(left->x1) : cut16(top->x1);
    out.x2 = cut16(right->x1);
  } else if (left != nullptr) {
    // Only a left line was found, so the right edge is where the top line ends.
    out.x1 = cut16(left->x1);
    out.x2 = cut16(top->x2);
  } else {
    out.x1 = cut16(bottom->x1);
    out.x2 = cut16(bottom->x2);
  }
  return true;
}

// ---- GetCellRowColInfo --------------------------------------------------------------------

// The whole page as one automatic table area.
AreaAttributes tablePageAttributes(int direction) {
  // Fields not named below stay zero. The direction is cut to eight bits.
  AreaAttributes a{};
  a.code = kAreaCodeAuto;
  a.direction = static_cast<std::uint8_t>(direction);
  a.mixedRatio = 2;
  a.preferLearned = 1;
  a.zoomLevel = 2;
  a.table = a.findRows = a.findColumns = 1;
  a.hDottedSeparators = a.vDottedSeparators = a.hDottedLines = a.vDottedLines = 1;
  a.removeTouchingRules = 1;
  a.charKindData = pageState().charKindData;
  return a;
}

// Border code of one side of a cell.
std::int16_t borderCode(std::int16_t flags, std::int16_t thickness, int threshold) {
  // The order of the tests sets the priority: 0x10 wins over 0x08, and both win over the plain
  // line bit 0x01 whatever the thickness. For a plain line with threshold 4, thickness 3 gives 1,
  // thickness 4 gives 3, and thickness 0 counts as no border.
  if ((flags & 0x10) != 0) return 4;
  if ((flags & 0x08) != 0) return 2;
  if ((flags & 0x01) == 0) return 0;
  if (thickness == 0) return 0;
  return thickness < threshold ? 1 : 3;
}

// Sides of Fld::border and Fld::borderThickness.
enum : int { kTop = 0, kRight = 1, kBottom = 2, kLeft = 3 };

// The grid of the page's tables: column and row edges, four border codes
// per grid slot.
class TableGrid {
 public:
  TableGrid(Fld* fields, int threshold) : threshold_(threshold) {
    // The first result field alone decides the direction for the whole grid, whether or not it is
    // a table. `fields` is the list head, so a list whose next is itself is empty.
    vertical_ = fields != nullptr && fields->next != fields && fields->next->attr.direction == kDirectionVertical;
    // The first pass only finds the highest row and column numbers, since the arrays must have
    // their final size before addCell fills them. All tables share one grid, so equal row and
    // column numbers of different tables meet in the same slots.
    for (const Fld* t : tables(fields)) {
      for (const Fld* c : listNodes(t->cells)) {
        rows_ = std::max(rows_, c->fieldNo);
        columns_ = std::max(columns_, c->column);
      }
    }
    // From here on rows_ and columns_ count grid rows and columns; in a vertical table a cell's
    // row number runs along the grid's columns.
    if (vertical_) std::swap(rows_, columns_);
    // Cells are numbered from 1 and n columns have n + 1 edges, so index 0 stays unused and n + 2
    // entries are needed. Three rows and two columns give 4 column edges, 5 row edges and 3 * 4 *
    // 4 = 48 border codes.
    columnEdges_.assign(static_cast<std::size_t>(columns_) + 2, 0);
    rowEdges_.assign(static_cast<std::size_t>(rows_) + 2, 0);
    borders_.assign(static_cast<std::size_t>(columns_ + 1) * static_cast<std::size_t>(rows_ + 1) * 4, 0);
    for (const Fld* t : tables(fields)) {
      for (const Fld* c : listNodes(t->cells)) addCell(*c);
    }
  }

  int columnEdgeCount() const { return columns_ + 2; }
  int rowEdgeCount() const { return rows_ + 2; }
  std::vector<std::uint8_t> edgeBytes() const;
  std::vector<std::uint8_t> borderBytes() const;
  // Must equal what edgeBytes writes: (columns_ + 2) + (rows_ + 2) values of four bytes, or 36
  // bytes for three rows and two columns.
  std::size_t edgeBlockBytes() const { return static_cast<std::size_t>(rows_ + columns_ + 4) * 4; }
  std::size_t borderBlockBytes() const { return borders_.size() * 2; }

 private:
  static std::vector<const Fld*> tables(Fld* fields) {
    std::vector<const Fld*> out;
    for (const Fld* f : listNodes(fields)) {
      if (f->attr.kind == kFldKindTable && f->cells != nullptr) out.push_back(f);
    }
    return out;
  }
  // Keeps the largest value seen for an edge, so when one column ends at 118 and the next starts
  // at 120 the shared edge is 120. An index outside the array is ignored.
  static void raise(std::vector<std::int32_t>& edges, std::int32_t index, std::int32_t value) {
    if (index < 0 || index >= static_cast<std::int32_t>(edges.size())) return;
    edges[static_cast<std::size_t>(index)] = std::max(edges[static_cast<std::size_t>(index)], value);
  }
  void addCell(const Fld& c);

  int threshold_;
  bool vertical_ = false;
  std::int32_t rows_ = 0;
  std::int32_t columns_ = 0;
  std::vector<std::int32_t> columnEdges_;
  std::vector<std::int32_t> rowEdges_;
  std::vector<std::int16_t> borders_;
};

void TableGrid::addCell(const Fld& c) {
  const std::int32_t row = c.fieldNo, column = c.column;
  const std::int32_t right = c.cellX + c.cellWidth, bottom = c.cellY + c.cellHeight;
  // Vertical tables count their rows from the right: a cell row is a grid column.
  const std::int32_t gridColumn = vertical_ ? columns_ - row + 1 : column;
  const std::int32_t gridRow = vertical_ ? column : row;
  if (gridColumn > 0) {
    // A cell supplies its near edge at its own index and its far edge at the next one, which is
    // also the near edge of its neighbour.
    raise(columnEdges_, gridColumn, c.cellX);
    raise(columnEdges_, gridColumn + 1, right);
  }
  if (gridRow > 0) {
    raise(rowEdges_, gridRow, c.cellY);
    raise(rowEdges_, gridRow + 1, bottom);
  }
  // A cell without a positive row and column has no border slot, though it may have moved an edge
  // above.
  if (row <= 0 || column <= 0) return;
  const std::int64_t slot =
      vertical_ ? std::int64_t{row} + std::int64_t{columns_ + 1} * column : std::int64_t{column} + std::int64_t{columns_ + 1} * row;
  if (slot < 0 || static_cast<std::size_t>(slot) * 4 + 4 > borders_.size()) return;
  std::int16_t* codes = &borders_[static_cast<std::size_t>(slot) * 4];
  int i = 0;
  // The codes go out as left, top, right, bottom, which is not the order of Fld::border; callers
  // reading the block depend on this order.
  for (const int side : {kLeft, kTop, kRight, kBottom}) codes[i++] = borderCode(c.border[side], c.borderThickness[side], threshold_);
}

// Column edges come first and row edges follow without a gap, so a reader needs columnEdgeCount to
// find where the rows start.
std::vector<std::uint8_t> TableGrid::edgeBytes() const {
  std::vector<std::uint8_t> out;
  quvel::ByteWriter w(out);
  for (const std::int32_t e : columnEdges_) w.i32(e);
  for (const std::int32_t e : rowEdges_) w.i32(e);
  return out;
}

std::vector<std::uint8_t> TableGrid::borderBytes() const {
  std::vector<std::uint8_t> out;
  quvel::ByteWriter w(out);
  for (const std::int16_t b : borders_) w.i16(b);
  return out;
}

// ---- ConvertUnConnectedFld --------------------------------------------------------------

struct CellRange {
  // Starts as an empty range, with each first above its last, so the first cell of the group sets
  // all four limits.
  std::int32_t firstRow = INT32_MAX, lastRow = INT32_MIN, firstColumn = INT32_MAX, lastColumn = INT32_MIN;
  bool holds(const Fld& c) const {
    return c.fieldNo >= firstRow && c.fieldNo <= lastRow && c.column >= firstColumn && c.column <= lastColumn;
  }
};

// Turns the group of `s` into single cells within the rectangle the group spans. `s` must be in
// `cells`, otherwise the range could stay empty.
void unmergeGroup(Fld* cells, Fld* s) {
  const std::int16_t group = s->mergeGroup;
  CellRange range;
  for (const Fld* c : listNodes(cells)) {
    if (c->mergeGroup != group) continue;
    range.firstRow = std::min(range.firstRow, c->fieldNo);
    range.lastRow = std::max(range.lastRow, c->fieldNo);
    range.firstColumn = std::min(range.firstColumn, c->column);
    range.lastColumn = std::max(range.lastColumn, c->column);
  }
  // Gives `s` the group's upper left position by trading row and column numbers with the cell that
  // holds it. Only the numbers move, and both stay inside the range, so the limits found above
  // still hold.
  if (s->fieldNo != range.firstRow || s->column != range.firstColumn) {
    for (Fld* c : listNodes(cells)) {
      if (c->mergeGroup == group && c->fieldNo == range.firstRow && c->column == range.firstColumn) {
        std::swap(c->fieldNo, s->fieldNo);
        std::swap(c->column, s->column);
        break;
      }
    }
  }
  for (Fld* c : listNodes(cells)) {
    if (!range.holds(*c)) continue;
    // Borders between cells of the rectangle are cleared and the outer ones kept: in a 2 by 2
    // group the upper left cell loses its bottom and right borders but keeps top and left.
    if (c->fieldNo != range.firstRow) c->border[kTop] = 0;
    if (c->fieldNo != range.lastRow) c->border[kBottom] = 0;
    if (c->column != range.firstColumn) c->border[kLeft] = 0;
    if (c->column != range.lastColumn) c->border[kRight] = 0;
    // Clearing the number also makes the caller's loop skip the remaining cells of this group, so
    // each group is handled once.
    c->mergeGroup = 0;
  }
}

}  // namespace

short GetLayoutedSeparetorInfo(quvel::GHandle* out, quvel::GHandle picture) {
  if (out == nullptr) return 0;
  LayoutFlds& layout = pageState().curLayout;
  // Counts every separator, including those skipped below, so the block may be larger than the
  // records in it. The return value tells how many are filled.
  const int n = static_cast<short>(numberOfFlds(layout.list[kLayoutHSeparators])) +
                static_cast<short>(numberOfFlds(layout.list[kLayoutVSeparators]));
  *out = nullptr;
  if (n <= 0) return 0;
  SeparatorPicture page(picture);
  std::vector<std::uint8_t> records;
  quvel::ByteWriter w(records);
  int written = 0;
  for (const int list : {kLayoutHSeparators, kLayoutVSeparators}) {
    for (Fld* s : listNodes(layout.list[list])) {
      const std::uint8_t flags = s->attr.kind;
      // A separator the caller drew is the caller's to know.
      if ((flags & kSeparatorClass4) != 0) continue;
      // Must run before the coordinates are written, because it may widen the separator and the
      // record should carry the widened values.
      const std::uint32_t color = separatorColor(*s, list == kLayoutHSeparators, page);
      for (const std::int32_t v : {s->x1, s->y1, s->x2, s->y2}) w.i32(v);
      w.u32(color);
      w.i32(separatorType(flags));
      ++written;
    }
  }
  if (written < 1) return 0;
  *out = blockWith(records, static_cast<std::size_t>(n) * kSeparatorRecordSize);
  return *out != nullptr ? static_cast<short>(written) : 0;
}

short GetSelectedRect(const std::int32_t* point, std::int32_t* rect) {
  if (point == nullptr) return 0;
  SelectedRect found{};
  if (!findSelectedRect(cut16(point[0]), cut16(point[1]), found)) return 0;
  // Stored only after a successful search; a miss leaves the earlier selection in place.
  pageState().selectedRect = found;
  if (rect != nullptr) {
    rect[0] = found.x1;
    rect[1] = found.y1;
    rect[2] = found.x2;
    rect[3] = found.y2;
  }
  return 1;
}

// Lays the page out into a local layout and returns its table grid in two blocks that the caller
// owns. Returns 0 on success, otherwise the bad argument code, the out of memory code or the
// layout's own result. A page without tables still succeeds, with two edges each way.
short GetCellRowColInfo(quvel::GHandle* edges, int* columnEdgeCount, int* rowEdgeCount, quvel::GHandle* borders,
                        int threshold, int direction) {
  if (edges == nullptr || columnEdgeCount == nullptr || rowEdgeCount == nullptr || borders == nullptr) {
    return kEngineBadArgument;
  }
  PageState& state = pageState();
  state.progressOn = 0;
  if (ensureRcgImage() == kEngineNoMemory) return kEngineNoMemory;
  const AreaAttributes attributes = tablePageAttributes(direction);
  LayoutFlds local{};
  if (setPageFld(&local.list[kLayoutAreas], &attributes, state.layoutImage) == kRecordNoMemory) {
    freeLayoutFlds(&local);
    return kEngineNoMemory;
  }
  const int laid = frameLayoutMain().layOut(&local, state.layoutImage, state.rcgImage, &state.keisenLists, 0,
                                            state.closedImage);
  if (laid != kEngineOk) {
    freeLayoutFlds(&local);
    return static_cast<short>(laid);
  }
  // The grid copies plain numbers out of the fields and keeps no pointer to them, so the local
  // layout can be freed right after.
  const TableGrid grid(local.list[kLayoutFields], threshold);
  freeLayoutFlds(&local);
  ClearCPictInfo(&state.layoutImage[kShrinkImageRecord]);
  quvel::GHandle edgeBlock = blockWith(grid.edgeBytes(), grid.edgeBlockBytes());
  if (edgeBlock == nullptr) return kEngineNoMemory;
  quvel::GHandle borderBlock = blockWith(grid.borderBytes(), grid.borderBlockBytes());
  // The outputs are set only once both blocks exist, so a failure here must release the first one
  // and leaves the caller's variables unchanged.
  if (borderBlock == nullptr) {
    quvel::ghFree(edgeBlock);
    return kEngineNoMemory;
  }
  *edges = edgeBlock;
  *borders = borderBlock;
  *columnEdgeCount = grid.columnEdgeCount();
  *rowEdgeCount = grid.rowEdgeCount();
  return 0;
}

// Works on a deep copy, so the merged cells in curLayout stay merged. The list handed out belongs
// to the page state and is freed by the next call, so the caller must not free it or keep it
// beyond that.
int ConvertUnConnectedFld(Fld** out) {
  PageState& state = pageState();
  freeFldList(&state.unconnectedFlds);
  if (copyFldListDeep(state.curLayout.list[kLayoutFields], &state.unconnectedFlds) == kRecordNoMemory) {
    freeFldList(&state.unconnectedFlds);
  }
  for (Fld* table : listNodes(state.unconnectedFlds)) {
    if (table->attr.kind != kFldKindTable) continue;
    for (Fld* cell : listNodes(table->cells)) {
      if (cell->mergeGroup > 0) unmergeGroup(table->cells, cell);
    }
  }
  if (out != nullptr) *out = state.unconnectedFlds;
  return 1;
}
