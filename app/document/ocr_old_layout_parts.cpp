// Older layouts of the OCR document file's parts (ocr_old_layout_parts.h).

#include "app/document/ocr_old_layout_parts.h"

#include <algorithm>

#include "app/document/layout_file_upgrade.h"
#include "app/document/page_layout_file.h"
#include "app/document/result_layout_file.h"
#include "platform/base/byte_order.h"

namespace quvel::app {
namespace {

// Rewrites the page layout, ruled line and result layout parts of older files into newer record
// forms. The two dispatchers at the end pick a converter by version. A converter reads the part
// through a ByteReader, writes records to a new buffer as it goes, and passes both to whole, which
// gives the buffer out only if the input was used up exactly. Output begun from a damaged part is
// thus dropped. Border masks and area attributes have helpers of their own, shared by the record
// converters.
constexpr std::array<int, 4> kSideMasks{0x11, 0x22, 0x44, 0x88};
constexpr std::size_t kOldCellBorderOffset = 14;
constexpr std::int32_t kWhiteBackground = 0x00FFFFFF;

// Reads a u16 count and that many records of `oldSize` bytes, writing the
// count and each record widened to `newSize` bytes (zero-filled), which
// `edit` may then change. False when the part runs out.
template <typename Edit>
bool convertList(ByteReader& r, ByteWriter& w, std::size_t oldSize, std::size_t newSize, Edit edit) {
  // The count is copied before the records are read. If they run out, the output holds a count
  // that is too large, so a caller must drop it when this returns false.
  const std::uint16_t count = r.u16();
  if (!r.ok()) return false;
  w.u16(count);
  std::vector<std::uint8_t> record(newSize);
  for (std::size_t i = 0; i < count; ++i) {
    const auto old = r.bytes(oldSize);
    if (!r.ok()) return false;
    // One buffer serves all records, so it is cleared each time; otherwise the widened tail could
    // keep what edit wrote for the record before.
    std::fill(record.begin(), record.end(), std::uint8_t{0});
    std::copy_n(old.begin(), std::min(oldSize, newSize), record.begin());
    // edit gets the old bytes as well as the new record, because a field that moves may already be
    // overwritten at its old place.
    edit(old, record.data());
    w.bytes(record);
  }
  return true;
}

bool keepList(ByteReader& r, ByteWriter& w, std::size_t size) {
  return convertList(r, w, size, size, [](auto, std::uint8_t*) {});
}

// The converted part when the converter used every byte, else nullopt.
std::optional<PartBytes> whole(const ByteReader& r, bool ok, PartBytes& out) {
  // Leftover bytes count as damage too: they show that the count or the record size does not fit
  // this part.
  if (!ok || !r.ok() || r.remaining() != 0) return std::nullopt;
  // out is a reference, so without the move the buffer would be copied.
  return std::move(out);
}

void repackBorders(std::uint8_t* record) {
  // The packed value replaces the mask in the same four bytes, so this must run just once per
  // record.
  const auto mask = static_cast<std::int32_t>(readLe32(record + kOldCellBorderOffset));
  writeLe32(record + kOldCellBorderOffset, static_cast<std::uint32_t>(packBorderMask(mask)));
}

// A run of bytes of an older attribute block moved into the new record.
struct Move {
  std::size_t to;
  std::size_t from;
  std::size_t size;
};

// The constants every version sets (new offsets 5, 8 and 35).
AreaAttributeBytes attributesWithConstants() {
  AreaAttributeBytes out{};
  // No run of the attribute converters below covers these three offsets, so the constants survive
  // the moves.
  out[5] = 3;
  out[8] = 1;
  out[35] = 1;
  return out;
}

AreaAttributeBytes moveAttributes(std::span<const std::uint8_t> old, std::initializer_list<Move> moves) {
  AreaAttributeBytes out = attributesWithConstants();
  for (const Move& m : moves) {
    // A run that would pass the end of the old block is left out as a whole, and its target keeps
    // zero or the constant.
    if (m.from + m.size > old.size()) continue;
    std::copy_n(old.begin() + static_cast<std::ptrdiff_t>(m.from), m.size, out.begin() + static_cast<std::ptrdiff_t>(m.to));
  }
  return out;
}

// How the records of one older result layout version are laid out.
struct OldResultLayout {
  bool wideRect;        // 4 × i32 (5) instead of 4 × i16
  bool borderMask;      // an i32 mask (3) instead of 4 × i16
  std::size_t attributesSize;
};

std::int16_t resultBorderFromMask(std::int32_t mask, int side) {
  // The result layout has its own border codes: kind 0 becomes 4, kind 1 stays 1 and any other
  // kind becomes 9. Only records with a mask need this; the others store four i16 values that are
  // taken as they are.
  switch (BorderMaskToKind(mask, kSideMasks[static_cast<std::size_t>(side)])) {
    case 0: return 4;
    case 1: return 1;
    default: return 9;
  }
}

AreaAttributeBytes convertAttributes(std::span<const std::uint8_t> old) {
  switch (old.size()) {
    case kOldAreaAttributesV3Size: return ConvertAreaAttributesV3(old);
    case kOldAreaAttributesV4Size: return ConvertAreaAttributesV4(old);
    default: return ConvertAreaAttributesV5(old);
  }
}

// One older record read into `field`, which keeps what no record sets.
bool readOldResultRecord(ByteReader& r, const OldResultLayout& layout, Fld& field) {
  // The reads down to the attributes follow the stored order, so the lists of members cannot be
  // rearranged. Narrow coordinates are read as signed values and keep their sign when widened.
  for (std::int32_t* v : {&field.x1, &field.y1, &field.x2, &field.y2}) *v = layout.wideRect ? r.i32() : r.i16();
  // These are read unsigned: a stored 0xFFFF becomes 65535, not -1.
  for (std::int32_t* v : {&field.fieldNo, &field.column, &field.cellX, &field.cellY, &field.cellWidth, &field.cellHeight}) {
    *v = r.u16();
  }
  for (std::int16_t* v : {&field.hAlign, &field.vAlign, &field.mergeGroup}) *v = r.i16();
  if (layout.borderMask) {
    const std::int32_t mask = r.i32();
    for (int side = 0; side < 4; ++side) field.border[side] = resultBorderFromMask(mask, side);
  } else {
    for (std::int16_t& b : field.border) b = r.i16();
  }
  for (std::int16_t* v : {&field.charWidth, &field.charHeight, &field.charGap, &field.refHeight, &field.laidOut}) {
    *v = r.i16();
  }
  const auto old = r.bytes(layout.attributesSize);
  // A single check after the last read covers all the reads above, and comes before the attribute
  // bytes are used.
  if (!r.ok()) return false;
  const AreaAttributeBytes converted = convertAttributes(old);
  // The old attributes are first brought into the current byte form, so that the reader of current
  // attributes can fill the field.
  ByteReader attributes(converted);
  return dorvane::readAreaAttributes(attributes, field.attr);
}

std::optional<PartBytes> convertResultLayout(std::span<const std::uint8_t> part, const OldResultLayout& layout) {
  ByteReader r(part);
  PartBytes out;
  ByteWriter w(out);
  const std::uint16_t count = r.u16();
  w.u16(count);
  // One field record for all: cleared once, before the first.
  Fld field{};
  for (std::size_t i = 0; i < count && r.ok(); ++i) {
    // The group number stands before each record and is passed on unchanged, ahead of the
    // rewritten field.
    const std::uint16_t group = r.u16();
    if (!readOldResultRecord(r, layout, field)) return std::nullopt;
    w.u16(group);
    WriteFldRecord(w, field);
  }
  return whole(r, true, out);
}

}  // namespace

std::int32_t packBorderMask(std::int32_t mask) {
  std::uint32_t packed = 0;
  for (std::size_t side = 0; side < kSideMasks.size(); ++side) {
    // Each side's kind takes one byte, with side 0 in the lowest. Kinds 1, 0, 1, 1 for sides 0 to
    // 3 give 0x01010001.
    packed |= static_cast<std::uint32_t>(BorderMaskToKind(mask, kSideMasks[side])) << (8 * side);
  }
  return static_cast<std::int32_t>(packed);
}

std::optional<PartBytes> ConvertRuledLinePartV1(std::span<const std::uint8_t> part) {
  ByteReader r(part);
  PartBytes out;
  ByteWriter w(out);
  const std::uint16_t count = r.u16();
  w.u16(count);
  for (std::size_t i = 0; i < count && r.ok(); ++i) {
    const std::int32_t x1 = r.i32(), y1 = r.i32(), x2 = r.i32(), y2 = r.i32();
    // The old record holds four coordinates and no direction, so the direction is derived: (100,
    // 50) to (100, 400) differs in y and is vertical, (100, 50) to (900, 50) is horizontal. A line
    // whose ends coincide counts as horizontal.
    NativeKeisenData line{static_cast<std::int16_t>(x1), static_cast<std::int16_t>(y1), static_cast<std::int16_t>(x2),
                          static_cast<std::int16_t>(y2), 0, 0, y1 != y2 ? kKeisenVertical : kKeisenHorizontal};
    dorvane::writeNativeKeisenData(w, line);
  }
  return whole(r, true, out);
}

std::optional<PartBytes> ConvertLayoutPartV1(std::span<const std::uint8_t> part) {
  ByteReader r(part);
  PartBytes out;
  ByteWriter w(out);
  const bool ok = convertList(r, w, kOldLayoutCellV1Size, kOldTableCellRecordSize,
                              [](std::span<const std::uint8_t> old, std::uint8_t* cell) {
                                // convertList has copied the old bytes to their old places, but
                                // only the first 10 belong there. The rest is cleared and set
                                // anew: the mask moves from 10 to 14 in packed form, the 16 bytes
                                // from 14 move to 18, and bytes 10 to 13 stay zero.
                                std::fill_n(cell + 10, kOldTableCellRecordSize - 10, std::uint8_t{0});
                                const auto mask = static_cast<std::int32_t>(readLe32(old.data() + 10));
                                writeLe32(cell + kOldCellBorderOffset, static_cast<std::uint32_t>(packBorderMask(mask)));
                                std::copy_n(old.begin() + 14, 16, cell + 18);
                              });
  return whole(r, ok, out);
}

std::optional<PartBytes> ConvertLayoutPartV3(std::span<const std::uint8_t> part) {
  ByteReader r(part);
  PartBytes out;
  ByteWriter w(out);
  // The cell keeps its size and places; only the border mask changes its form. The result is still
  // in the older cell form, which finishOldPageText upgrades after the text is loaded.
  const bool ok = convertList(r, w, kOldTableCellRecordSize, kOldTableCellRecordSize,
                              [](auto, std::uint8_t* cell) { repackBorders(cell); });
  return whole(r, ok, out);
}

std::optional<PartBytes> ConvertLayoutPartV4(std::span<const std::uint8_t> part) {
  ByteReader r(part);
  PartBytes out;
  ByteWriter w(out);
  // These cells need no change, but walking through them still checks that the count fits the
  // part's length.
  const bool ok = keepList(r, w, kOldTableCellRecordSize);
  return whole(r, ok, out);
}

std::optional<PartBytes> ConvertLayoutPartV5(std::span<const std::uint8_t> part) {
  ByteReader r(part);
  PartBytes out;
  ByteWriter w(out);
  // The three lists lie one after the other and share one reader, so their order in this chain is
  // the order in the part. A failure in one list stops the rest. Even empty lists need their
  // counts, so a part is at least 6 bytes long.
  const bool ok = convertList(r, w, kOldLayoutCellV5Size, kTableCellRecordSize,
                              [](auto, std::uint8_t* cell) {
                                // The background colour is put right after the old cell's bytes,
                                // in space that the old form does not have. Left at zero it would
                                // be black.
                                writeLe32(cell + kOldLayoutCellV5Size, static_cast<std::uint32_t>(kWhiteBackground));
                              }) &&
                  convertList(r, w, kOldLayoutAreaV5Size, kLayoutAreaRecordSize, [](auto, std::uint8_t*) {}) &&
                  keepList(r, w, kLayoutLineRecordSize);
  return whole(r, ok, out);
}

std::optional<PartBytes> ConvertLayoutPartV6(std::span<const std::uint8_t> part) {
  ByteReader r(part);
  PartBytes out;
  ByteWriter w(out);
  // Cells and lines already have their current size here; only the areas are widened, with zeros
  // at the end.
  const bool ok = keepList(r, w, kTableCellRecordSize) &&
                  convertList(r, w, kOldLayoutAreaV6Size, kLayoutAreaRecordSize, [](auto, std::uint8_t*) {}) &&
                  keepList(r, w, kLayoutLineRecordSize);
  return whole(r, ok, out);
}

AreaAttributeBytes ConvertAreaAttributesV3(std::span<const std::uint8_t> old) {
  // Offsets are given as new, old, length. The two bytes at old offset 30 go to both 38 and 40, so
  // one old value fills two new ones. Old bytes 8 and 9 are not taken.
  AreaAttributeBytes out = moveAttributes(old, {{0, 0, 3}, {10, 3, 1}, {11, 4, 2}, {13, 6, 2}, {17, 10, 5}, {23, 16, 12},
                                                {36, 28, 2}, {38, 30, 2}, {40, 30, 2}, {42, 32, 2}, {44, 34, 4},
                                                {48, 38, 2}, {50, 40, 2}, {52, 42, 2}});
  // This fills the new field at 15 with a fixed 2, as no run above writes it.
  writeLe16(out.data() + 15, 2);
  return out;
}

AreaAttributeBytes ConvertAreaAttributesV4(std::span<const std::uint8_t> old) {
  // Here the value at new offset 15 comes from the old block, and the one stored at 29 fills both
  // 38 and 40.
  return moveAttributes(old, {{0, 0, 3}, {10, 3, 1}, {11, 4, 2}, {13, 6, 2}, {15, 8, 2}, {17, 10, 5}, {23, 15, 12},
                              {36, 27, 2}, {38, 29, 2}, {40, 29, 2}, {42, 31, 2}, {44, 33, 4}, {48, 37, 2}, {50, 39, 2},
                              {52, 41, 2}});
}

AreaAttributeBytes ConvertAreaAttributesV5(std::span<const std::uint8_t> old) {
  // Unlike the two converters above, this one also fills new offset 4, from old byte 3, so the
  // next runs start one byte later in the old block.
  return moveAttributes(old, {{0, 0, 3}, {4, 3, 1}, {10, 4, 1}, {11, 5, 2}, {13, 7, 2}, {15, 9, 2}, {17, 11, 5},
                              {23, 16, 12}, {36, 28, 2}, {38, 30, 2}, {40, 30, 2}, {42, 32, 2}, {44, 34, 4},
                              {48, 38, 2}, {50, 40, 2}, {52, 42, 2}});
}

std::optional<PartBytes> ConvertResultLayoutPartV3(std::span<const std::uint8_t> part) {
  return convertResultLayout(part, {false, true, kOldAreaAttributesV3Size});
}
std::optional<PartBytes> ConvertResultLayoutPartV4(std::span<const std::uint8_t> part) {
  return convertResultLayout(part, {false, false, kOldAreaAttributesV4Size});
}
std::optional<PartBytes> ConvertResultLayoutPartV5(std::span<const std::uint8_t> part) {
  return convertResultLayout(part, {true, false, kOldAreaAttributesV5Size});
}

std::optional<PartBytes> convertOldLayoutPart(int version, std::span<const std::uint8_t> part) {
  switch (version) {
    case 1:
    case 2: return ConvertLayoutPartV1(part);
    case 3: return ConvertLayoutPartV3(part);
    case 4: return ConvertLayoutPartV4(part);
    case 5: return ConvertLayoutPartV5(part);
    case 6:
    case 7:
    case 8:
    case 9:
    case 10: return ConvertLayoutPartV6(part);
    // A version without an older form gets an unchanged copy, with no check of its records.
    default: return PartBytes(part.begin(), part.end());
  }
}

std::optional<PartBytes> convertOldResultLayoutPart(int version, std::span<const std::uint8_t> part) {
  switch (version) {
    case 3: return ConvertResultLayoutPartV3(part);
    case 4: return ConvertResultLayoutPartV4(part);
    case 5: return ConvertResultLayoutPartV5(part);
    // Versions 1 and 2 have no result layout part, and from version 6 on ocrPartConverted does not
    // ask for a conversion.
    default: return PartBytes(part.begin(), part.end());
  }
}

}  // namespace quvel::app
