// The text page file's writer and reader (text_page_file.h).

#include "app/document/text_page_file.h"

#include <cstring>

#include "app/core/rect_bytes.h"
#include "platform/base/byte_order.h"

namespace quvel::app {
namespace {

// Converts a text page between memory and its stored bytes, section by section in one fixed order
// that the writer and the reader share. No section carries a tag, so a change to one side must be
// matched in the other. The writer passes its parts through the range check first and returns an
// empty vector when that fails, so a nonempty result is a complete page. The reader holds each
// count against its limit, then against the bytes left, and fills a local page that replaces the
// caller's after the last cell.
bool partsInRange(const TextPageFileParts& parts) {
  if (parts.header == nullptr) return false;
  if (parts.pictureAreas.size() > kMaxPictureAreas || parts.rects.size() > kMaxPageRects) return false;
  if (!parts.confidences.empty() && parts.confidences.size() != parts.rects.size()) return false;
  const int cellCount = parts.header->cellCount;
  return textPageCellCountValid(cellCount) && parts.cells.size() == static_cast<std::size_t>(cellCount);
}

// Reads `count` fixed-size records with `readOne` once the bytes are known
// to be there, so a forged count never allocates beyond the file.
template <typename T, typename ReadOne>
bool readRecords(ByteReader& r, std::size_t count, std::size_t recordSize, std::vector<T>& out, ReadOne readOne) {
  // Dividing the bytes left, instead of multiplying the count, cannot overflow. With 40 bytes left
  // and 18-byte records, 40 / 18 is 2, so a count of 3 fails before the resize.
  if (count > r.remaining() / recordSize) return false;
  out.resize(count);
  for (auto& record : out) record = readOne(r);
  return r.ok();
}

}  // namespace

std::vector<std::uint8_t> writeTextPageFile(const TextPageFileParts& parts) {
  std::vector<std::uint8_t> out;
  if (!partsInRange(parts)) return out;
  ByteWriter w(out);
  w.zeros(kTextPageReservedSize);
  // The casts to 16 bits lose nothing here and below, since partsInRange has capped the counts at
  // 1000 and 20002.
  w.u16(static_cast<std::uint16_t>(parts.pictureAreas.size()));
  for (const auto& a : parts.pictureAreas) {
    w.i16(a.ordinal);
    w.i32(a.left);
    w.i32(a.top);
    w.i32(a.right);
    w.i32(a.bottom);
  }
  w.u16(static_cast<std::uint16_t>(parts.rects.size()));
  for (const auto& rect : parts.rects) putRect(w, rect);
  w.u16(static_cast<std::uint16_t>(parts.confidences.size()));
  for (std::uint16_t value : parts.confidences) w.u16(value);
  const auto header = writeTextPageHeader(*parts.header);
  w.bytes(header);
  for (const auto& cell : parts.cells) w.bytes(cell.bytes);
  return out;
}

TextPageFileError readTextPageFile(std::span<const std::uint8_t> bytes, TextPageFileContents& out) {
  ByteReader r(bytes);
  TextPageFileContents page;
  page.header = out.header;  // keeps the caller's pointers
  if (!r.skip(kTextPageReservedSize)) return TextPageFileError::Truncated;

  const std::uint16_t areaCount = r.u16();
  // Tested before the limit, so that a count cut off by the end of the file is reported as
  // Truncated and not judged by its value.
  if (!r.ok()) return TextPageFileError::Truncated;
  if (areaCount > kMaxPictureAreas) return TextPageFileError::PictureAreaCount;
  if (!readRecords(r, areaCount, kPictureAreaRecordSize, page.pictureAreas, [](ByteReader& in) {
        PictureAreaRecord a;
        a.ordinal = in.i16();
        a.left = in.i32();
        a.top = in.i32();
        a.right = in.i32();
        a.bottom = in.i32();
        return a;
      })) {
    return TextPageFileError::Truncated;
  }

  const std::uint16_t rectCount = r.u16();
  if (!r.ok()) return TextPageFileError::Truncated;
  if (rectCount > kMaxPageRects) return TextPageFileError::RectCount;
  if (!readRecords(r, rectCount, kTextPageRectSize, page.rects, takeRect)) {
    return TextPageFileError::Truncated;
  }

  const std::uint16_t confidenceCount = r.u16();
  if (!r.ok()) return TextPageFileError::Truncated;
  if (confidenceCount > kMaxPageRects) return TextPageFileError::ConfidenceCount;
  if (!readRecords(r, confidenceCount, 2, page.confidences, [](ByteReader& in) { return in.u16(); })) {
    return TextPageFileError::Truncated;
  }

  if (!readTextPageHeader(r.bytes(kTextPageHeaderSize), page.header)) return TextPageFileError::Truncated;
  // Must come before the cast to size_t below, where a negative count would turn into a huge one.
  if (!textPageCellCountValid(page.header.cellCount)) return TextPageFileError::CellCount;
  if (!readRecords(r, static_cast<std::size_t>(page.header.cellCount), kTextCellSize, page.cells, [](ByteReader& in) {
        TextCell cell{};
        const auto b = in.bytes(kTextCellSize);
        // When the reader hands back no bytes the copy is skipped and the cell stays zeroed.
        if (!b.empty()) std::memcpy(cell.bytes, b.data(), kTextCellSize);
        return cell;
      })) {
    return TextPageFileError::Truncated;
  }
  out = std::move(page);
  return TextPageFileError::None;
}

}  // namespace quvel::app
