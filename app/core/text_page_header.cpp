// The page text header's stored layout and the check of a stored page.

#include "app/core/text_page_header.h"

#include <cstdlib>
#include <vector>

#include "platform/base/byte_order.h"

namespace quvel::app {
namespace {

// Turns a page text header into its fixed 184-byte record and back, and checks a page's cells
// before their rectangle indexes are used. The writer and the reader walk the same fields in the
// same order, with no offsets in the code, so a field added, moved or resized in one has to change
// in the other and in kTextPageHeaderSize. Reading does not judge the cell count; checkTextPage
// judges the cells it is handed.
constexpr std::size_t kFaceNameSize = 32;
constexpr std::size_t kAddressSize = 4;  // each of the two addresses at 2 and 6

void writeFaceName(ByteWriter& w, const std::array<char, 32>& name) {
  // The cast keeps the bit pattern of CP932 bytes above 0x7F, which are negative where char is
  // signed.
  for (const char c : name) w.u8(static_cast<std::uint8_t>(c));
}

void readFaceName(ByteReader& r, std::array<char, 32>& name) {
  const std::span<const std::uint8_t> b = r.bytes(kFaceNameSize);
  for (std::size_t i = 0; i < b.size(); ++i) name[i] = static_cast<char>(b[i]);
}

}  // namespace

std::array<std::uint8_t, kTextPageHeaderSize> writeTextPageHeader(const TextPageHeader& h) {
  std::vector<std::uint8_t> bytes;
  bytes.reserve(kTextPageHeaderSize);
  ByteWriter w(bytes);
  w.i16(h.cellCount);
  w.zeros(2 * kAddressSize);
  w.u16(h.lineCount);
  w.u16(h.caret);
  w.u16(h.selectionStart);
  w.u16(h.selectionEnd);
  w.i32(h.caretX);
  w.i32(h.caretY);
  w.i32(h.clientWidth);
  w.i32(h.visibleLines);
  w.i16(h.firstVisibleLine);
  w.i16(h.maxFirstVisibleLine);
  w.i16(h.display38);
  w.i16(h.display40);
  w.i16(h.scrollX);
  w.i16(h.display44);
  w.i16(h.display46);
  w.i16(h.lineHeight);
  // Fonts are stored by field, not by font: three names from offset 50, one shared height at 146,
  // then three charsets from 148.
  for (const TextPageFont& f : h.fonts) writeFaceName(w, f.faceName);
  w.i16(h.fontHeight);
  for (const TextPageFont& f : h.fonts) w.i16(f.charset);
  w.i32(h.pointSize);
  // Weight and italic flag of each font in turn: the i16 after them starts
  // at the odd offset 173.
  for (const TextPageFont& f : h.fonts) {
    w.i32(f.weight);
    w.u8(f.italic);
  }
  w.i16(h.language);
  w.u8(h.edited);
  w.u16(h.reanalysisStart);
  w.u16(h.reanalysisEnd);
  w.u16(h.pageId);
  w.i16(h.engineMode);

  std::array<std::uint8_t, kTextPageHeaderSize> out{};
  for (std::size_t i = 0; i < out.size() && i < bytes.size(); ++i) out[i] = bytes[i];
  return out;
}

bool readTextPageHeader(std::span<const std::uint8_t> bytes, TextPageHeader& header) {
  if (bytes.size() < kTextPageHeaderSize) return false;
  // Cutting the span to 184 bytes accepts longer input while keeping the reader out of whatever
  // follows the header.
  ByteReader r(bytes.first(kTextPageHeaderSize));
  TextPageHeader h = header;  // keeps the caller's cell and line-table pointers
  h.cellCount = r.i16();
  r.skip(2 * kAddressSize);
  h.lineCount = r.u16();
  h.caret = r.u16();
  h.selectionStart = r.u16();
  h.selectionEnd = r.u16();
  h.caretX = r.i32();
  h.caretY = r.i32();
  h.clientWidth = r.i32();
  h.visibleLines = r.i32();
  h.firstVisibleLine = r.i16();
  h.maxFirstVisibleLine = r.i16();
  h.display38 = r.i16();
  h.display40 = r.i16();
  h.scrollX = r.i16();
  h.display44 = r.i16();
  h.display46 = r.i16();
  h.lineHeight = r.i16();
  for (TextPageFont& f : h.fonts) readFaceName(r, f.faceName);
  h.fontHeight = r.i16();
  for (TextPageFont& f : h.fonts) f.charset = r.i16();
  h.pointSize = r.i32();
  for (TextPageFont& f : h.fonts) {
    f.weight = r.i32();
    f.italic = r.u8();
  }
  h.language = r.i16();
  h.edited = r.u8();
  h.reanalysisStart = r.u16();
  h.reanalysisEnd = r.u16();
  h.pageId = r.u16();
  h.engineMode = r.i16();
  // Besides a failed read, this catches a field list that no longer adds up to 184 bytes; header
  // is assigned only once it passes.
  if (!r.ok() || r.offset() != kTextPageHeaderSize) return false;
  header = h;
  return true;
}

TextPageCheck checkTextPage(std::span<const TextCell> cells, int rectCount) {
  // Passing here means there is at least one cell, so last cannot be -1 below; an empty span ends
  // here.
  if (!textPageCellCountValid(static_cast<int>(cells.size()))) return {TextPageFault::CellCount, -1};
  const int last = static_cast<int>(cells.size()) - 1;
  if (textCellKind(cells[static_cast<std::size_t>(last)]) != TextCellKind::EndOfText)
    return {TextPageFault::NoEndCell, last};
  for (int i = 0; i < last; ++i) {
    const TextCell& cell = cells[static_cast<std::size_t>(i)];
    const TextCellKind kind = textCellKind(cell);
    bool inRange = true;
    // A character's index may be negative, so its magnitude is compared: with rectCount 5, -5
    // passes and -6 is a fault at cell i.
    if (isCharacterKind(kind)) inRange = std::abs(cellRectIndex(cell)) <= rectCount;
    if (kind == TextCellKind::RunMarker)
      inRange = runMarkerFirstRect(cell) <= rectCount && runMarkerLastRect(cell) <= rectCount;
    if (!inRange) return {TextPageFault::RectIndex, i};
  }
  return {};
}

}  // namespace quvel::app
