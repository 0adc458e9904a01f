// The page layout file's records, readers and writers (page_layout_file.h).

#include "app/document/page_layout_file.h"

#include "app/core/rect_bytes.h"
#include "platform/base/byte_order.h"
#include "platform/base/pending_file.h"
#include "platform/base/regular_file.h"

namespace quvel::app {
namespace {

// Converts a page layout between its three record lists and the stored little-endian bytes, and
// reads or rewrites single parts of such a file. Each record type has a put and a take function
// that must walk the fields in the same order; putPart and takePart add the 16-bit counts around
// them. The file functions build on writePageLayout and readPageLayout, and the area and line
// functions on the file functions, so each of them loads and checks the whole file even when it
// needs one part. The last functions pack and unpack the border kinds of table cells.
constexpr std::size_t kMaxRecords = 0xFFFF;

// The order of the calls is the file format. Seven 16-bit values fill bytes 0 to 13, the borders
// 14 to 17, the rectangle 18 to 33, seven more values 34 to 47, the background 48 to 51 and the
// vertical flag 52 and 53: 54 bytes, which must stay equal to kTableCellRecordSize.
void putCell(ByteWriter& w, const TableCellRecord& c) {
  for (std::int16_t v : {c.table, c.row, c.column, c.width, c.height, c.attribute1, c.attribute2}) w.i16(v);
  w.i32(c.borders);
  putRect(w, c.tableRect);
  for (std::int16_t v : {c.reserved34, c.gridX, c.gridY, c.mergeGroup, c.multiLine, c.gridWidth, c.gridHeight}) {
    w.i16(v);
  }
  w.i32(c.background);
  w.i16(c.vertical);
}

// Mirrors putCell field by field; a field moved in one must move in the other.
TableCellRecord takeCell(ByteReader& r) {
  TableCellRecord c;
  for (std::int16_t* v : {&c.table, &c.row, &c.column, &c.width, &c.height, &c.attribute1, &c.attribute2}) {
    *v = r.i16();
  }
  c.borders = r.i32();
  c.tableRect = takeRect(r);
  for (std::int16_t* v :
       {&c.reserved34, &c.gridX, &c.gridY, &c.mergeGroup, &c.multiLine, &c.gridWidth, &c.gridHeight}) {
    *v = r.i16();
  }
  c.background = r.i32();
  c.vertical = r.i16();
  return c;
}

// Four 16-bit values, a 16-byte rectangle and two 32-bit values make the 32 bytes of
// kLayoutAreaRecordSize.
void putArea(ByteWriter& w, const LayoutAreaRecord& a) {
  for (std::int16_t v : {a.serial, a.kind, a.direction, a.charSize}) w.i16(v);
  putRect(w, a.rect);
  w.i32(a.language);
  w.i32(a.bookAttribute);
}

LayoutAreaRecord takeArea(ByteReader& r) {
  LayoutAreaRecord a;
  for (std::int16_t* v : {&a.serial, &a.kind, &a.direction, &a.charSize}) *v = r.i16();
  a.rect = takeRect(r);
  a.language = r.i32();
  a.bookAttribute = r.i32();
  return a;
}

// A 16-byte rectangle and two 32-bit values make 24 bytes, as kLayoutLineRecordSize says.
void putLine(ByteWriter& w, const LayoutLineRecord& l) {
  putRect(w, l.rect);
  w.i32(l.colour);
  w.i32(l.kind);
}

LayoutLineRecord takeLine(ByteReader& r) {
  LayoutLineRecord l;
  l.rect = takeRect(r);
  l.colour = r.i32();
  l.kind = r.i32();
  return l;
}

// The cast of the count loses nothing because writePageLayout turns away lists above kMaxRecords
// before it gets here.
template <typename T, typename Put>
void putPart(ByteWriter& w, const std::vector<T>& records, Put put) {
  w.u16(static_cast<std::uint16_t>(records.size()));
  for (const auto& record : records) put(w, record);
}

// One counted part; an absent count (the file ended) reads as no records.
template <typename T, typename Take>
bool takePart(ByteReader& r, std::size_t recordSize, std::vector<T>& records, Take take) {
  records.clear();
  if (r.remaining() == 0) return true;
  const std::size_t count = r.u16();
  // Checked before the reserve, so a damaged count cannot ask for memory the file has no bytes
  // for. With 100 bytes left and 54-byte records a count of 1 passes and 2 fails. A single
  // leftover byte cannot hold a count and fails as well.
  if (!r.ok() || count > r.remaining() / recordSize) return false;
  records.reserve(count);
  for (std::size_t i = 0; i < count; ++i) records.push_back(take(r));
  return r.ok();
}

// Kind 0 belongs to every selection but 2. Kind 101 is taken by 2 and by the default, kind -2 only
// by -1.
bool lineSelected(std::int32_t kind, int selection) {
  switch (selection) {
    case 1: return kind >= 0 && kind <= 100;
    case 2: return kind > 100;
    case -1: return kind <= 0;
    default: return kind >= 0;
  }
}

// The tests run from the strongest flag down: flags 0x19 give styled although the double and line
// bits are set too. The width matters only for a plain line.
int edgeBorderKind(std::int16_t flags, std::int16_t width, int limit) {
  if (flags & 0x10) return kBorderStyled;
  if (flags & 0x08) return kBorderDouble;
  if (!(flags & 0x01)) return kBorderNone;
  return width < limit ? kBorderThin : kBorderThick;
}

}  // namespace

std::vector<std::uint8_t> writePageLayout(const PageLayout& layout, LayoutParts parts) {
  std::vector<std::uint8_t> out;
  // An empty result can only mean this refusal, since even an empty layout writes its two-byte
  // cell count; writePageLayoutFile relies on that.
  if (layout.cells.size() > kMaxRecords || layout.areas.size() > kMaxRecords || layout.lines.size() > kMaxRecords) {
    return out;
  }
  ByteWriter w(out);
  putPart(w, layout.cells, putCell);
  if (parts != LayoutParts::kCells) putPart(w, layout.areas, putArea);
  if (parts == LayoutParts::kAll) putPart(w, layout.lines, putLine);
  return out;
}

bool readPageLayout(std::span<const std::uint8_t> bytes, PageLayout& out) {
  ByteReader r(bytes);
  // Parts are collected here and moved out at the end, so a damaged file leaves the caller's
  // layout unchanged.
  PageLayout layout;
  // Even a file with no cells has its cell count.
  if (bytes.size() < 2) return false;
  if (!takePart(r, kTableCellRecordSize, layout.cells, takeCell) ||
      !takePart(r, kLayoutAreaRecordSize, layout.areas, takeArea) ||
      !takePart(r, kLayoutLineRecordSize, layout.lines, takeLine) || r.remaining() != 0) {
    return false;
  }
  out = std::move(layout);
  return true;
}

int readPageLayoutFile(const std::string& path, PageLayout& layout) {
  if (path.empty()) return kLayoutNoFileName;
  std::vector<std::uint8_t> bytes;
  if (readRegularFile(path, kMaxPageLayoutFileSize, bytes) != RegularFileError::kNone) return kLayoutCannotOpen;
  return readPageLayout(bytes, layout) ? kLayoutOk : kLayoutReadError;
}

int writePageLayoutFile(const std::string& path, const PageLayout& layout, LayoutParts parts) {
  if (path.empty()) return kLayoutNoFileName;
  const std::vector<std::uint8_t> bytes = writePageLayout(layout, parts);
  PendingFile file;
  if (!file.open(path)) return kLayoutCannotOpen;
  // An empty byte list is the refusal of writePageLayout and is reported as a write error. The
  // commit comes last, so a failed append never replaces the stored file.
  if (bytes.empty() || !file.append(bytes) || !file.commit(bytes.size())) return kLayoutWriteError;
  return kLayoutOk;
}

int ReadLayoutAreaRecords(std::vector<LayoutAreaRecord>& areas, const std::string& path) {
  PageLayout layout;
  const int result = readPageLayoutFile(path, layout);
  if (result != kLayoutOk) return result;
  // Reached only after a good read; on an error the caller's areas stay as they were.
  areas = std::move(layout.areas);
  return static_cast<int>(areas.size());
}

int WriteLayoutAreaRecords(const std::string& path, std::span<const LayoutAreaRecord> areas) {
  PageLayout layout;
  const int result = readPageLayoutFile(path, layout);
  // A damaged file has no usable area count, so it is answered like a wrong number of areas.
  if (result == kLayoutReadError) return kLayoutAreaCountDiffers;
  if (result != kLayoutOk) return result;
  if (layout.areas.size() != areas.size()) return kLayoutAreaCountDiffers;
  layout.areas.assign(areas.begin(), areas.end());
  // The cells and lines just read are written back with the new areas. All three parts are
  // written, so a file that ended after its areas gains a line count of 0.
  return writePageLayoutFile(path, layout);
}

int ReadLayoutLineRecords(std::vector<LayoutLineRecord>& lines, const std::string& path, int selection) {
  PageLayout layout;
  const int result = readPageLayoutFile(path, layout);
  if (result != kLayoutOk) return result;
  lines.clear();
  for (const auto& line : layout.lines) {
    if (lineSelected(line.kind, selection)) lines.push_back(line);
  }
  return static_cast<int>(lines.size());
}

// An inch has 25.4 millimetres and the fraction is dropped: 300 dpi gives 11, while 20 dpi gives 0
// and so 15.
int borderWidthLimit(int dpi) {
  const int limit = static_cast<int>(dpi / 25.4);
  return limit == 0 ? 15 : limit;
}

std::int32_t GetCellBorderCode(const Fld& cell, int widthLimit) {
  std::uint32_t code = 0;
  for (int edge = 0; edge < 4; ++edge) {
    const auto kind = static_cast<std::uint32_t>(edgeBorderKind(cell.border[edge], cell.borderThickness[edge], widthLimit));
    // Edge 0 goes into the lowest byte: a thin top and a thick left edge alone give 0x03000001.
    // The shifts are done unsigned so that the top byte never touches a sign bit.
    code |= kind << (8 * edge);
  }
  return static_cast<std::int32_t>(code);
}

int GetByteOfInt(std::int32_t value, int byte) {
  if (byte < 0 || byte > 3) return byte;
  // The unsigned shift keeps the top byte free of sign extension: byte 3 of 0x03000001 is 3.
  return static_cast<int>((static_cast<std::uint32_t>(value) >> (8 * byte)) & 0xFF);
}

int BorderMaskToKind(int mask, int edgeMask) {
  const int set = mask & edgeMask;
  if (set == 0) return 0;
  // Any high-nibble bit makes the kind 2, alone or with the low one: with edge mask 0x11, mask
  // 0x01 gives 1, and both 0x10 and 0x11 give 2.
  return (set & 0x0F) == set ? 1 : 2;
}

}  // namespace quvel::app
