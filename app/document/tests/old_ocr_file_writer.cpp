// Test fixtures: one-page OCR document files of versions 1 to 10
// (old_ocr_file_writer.h), written from the older layouts.

#include "app/document/tests/old_ocr_file_writer.h"

#include <algorithm>
#include <array>
#include <stdexcept>

#include "platform/base/byte_order.h"

namespace quvel::app::fixtures {
namespace {

// What each stored slot of an older record holds.
enum class Part { Image, RuledLines, Text, PageLayout, LayoutFields, Xml, ResultLayout, RecognitionImage, OneBitImage, None };

// The sizes of a version's page record and what its size slots describe. In each row of
// recordLayout, recordSize is 8 bytes of sizes, then the page record, then four bytes per slot:
// version 1 gives 8 + 564 + 5 * 4 = 592.
struct OldRecordLayout {
  std::size_t recordSize;
  // How many leading bytes of the 580-byte page record the version keeps. It also fixes where the
  // slots begin.
  std::size_t pageRecordSize;
  // The slot order is also the order in which the parts follow the record, since partsOf walks
  // this list.
  std::vector<Part> slots;
};

OldRecordLayout recordLayout(int version) {
  using enum Part;
  const std::vector<Part> nine{Image, RuledLines, Text, PageLayout, LayoutFields, Xml, ResultLayout, RecognitionImage,
                               OneBitImage};
  switch (version) {
    case 1: return {592, 564, {Image, RuledLines, Text, PageLayout, None}};
    case 2: return {600, 564, {Image, RuledLines, Text, PageLayout, LayoutFields, Xml, None}};
    case 3:
    case 4:
      // None holds the place of a slot that stays 0. Counted from 0, ResultLayout is slot 7 here
      // but slot 6 from version 5 on.
      return {608, 564, {Image, RuledLines, Text, PageLayout, LayoutFields, Xml, None, ResultLayout, RecognitionImage}};
    case 5: return {612, 568, nine};
    case 6: return {616, 572, nine};
    default: return {624, 580, nine};
  }
}

// Bytes [from, from + size) of `in` copied to `at` of `out`.
struct Copy {
  // The target offset comes first: {2006, 10, 8} puts current bytes 10 to 17 at older bytes 2006
  // to 2013.
  std::size_t at;
  std::size_t from;
  std::size_t size;
};

// The ranges are not checked against the spans, so they must fit both. Bytes of `out` that no
// range names keep their value, which is why callers pass buffers already zeroed or cut.
void copyAll(std::span<const std::uint8_t> in, std::span<std::uint8_t> out, std::initializer_list<Copy> copies) {
  for (const Copy& c : copies) std::copy_n(in.begin() + static_cast<std::ptrdiff_t>(c.from), c.size, out.begin() + static_cast<std::ptrdiff_t>(c.at));
}

void put(FixtureBytes& out, std::span<const std::uint8_t> bytes) { out.insert(out.end(), bytes.begin(), bytes.end()); }

// ---- Text part

// The older page header of `version` from the current 184 bytes.
FixtureBytes oldHeader(int version, std::span<const std::uint8_t> h) {
  if (version == 10) return FixtureBytes(h.begin(), h.end());
  // Versions 6 to 9 end two bytes before the current header does.
  if (version >= 6) return FixtureBytes(h.begin(), h.begin() + 182);
  if (version >= 4) {
    // Bytes 2 to 2005 stay 0. From 2006 on the ranges join without a gap up to 2091 + 9 = 2100.
    FixtureBytes old(2100, 0);
    copyAll(h, old, {{0, 0, 2}, {2006, 10, 8}, {2014, 18, 16}, {2030, 34, 16}, {2046, 50, 32}, {2078, 146, 4},
                     {2082, 154, 4}, {2086, 158, 5}, {2091, 173, 9}});
    return old;
  }
  const bool h3 = version == 3;
  // Versions 1 to 3 have 16 more bytes at 2014, left 0, so current byte 18 lands at 2030 and not
  // at 2014. Version 3 also stores the five bytes from 158, hence 2116 and not 2111.
  FixtureBytes old(h3 ? 2116 : 2111, 0);
  copyAll(h, old, {{0, 0, 2}, {2006, 10, 8}, {2030, 18, 16}, {2046, 34, 16}, {2062, 50, 32}, {2094, 146, 4},
                   {2098, 154, 4}});
  if (h3) {
    copyAll(h, old, {{2102, 158, 5}, {2107, 173, 9}});
  } else {
    copyAll(h, old, {{2102, 173, 9}});
  }
  return old;
}

std::size_t oldCellSize(int version) {
  // Indexed by version - 1, so the version must be 1 to 10: version 4 has 8-byte cells, version 9
  // has 16.
  constexpr std::array<std::size_t, 10> sizes{6, 6, 6, 8, 12, 12, 14, 14, 16, 18};
  return sizes[static_cast<std::size_t>(version - 1)];
}

FixtureBytes oldCell(int version, std::span<const std::uint8_t> cell) {
  const std::size_t size = oldCellSize(version);
  FixtureBytes old(size, 0);
  // Versions 5 and 6 have 12-byte cells. Bytes 8 and 9 stay 0 there, while bytes 10 and 11 keep
  // their place. The other sizes are plain prefixes of the current cell.
  if (size == 12) {
    copyAll(cell, old, {{0, 0, 8}, {10, 10, 2}});
  } else {
    copyAll(cell, old, {{0, 0, size}});
  }
  return old;
}

// Joins three pieces: the file up to its confidence list unchanged, the older header, and the
// cells cut one by one.
FixtureBytes oldTextPart(int version, std::span<const std::uint8_t> file) {
  if (file.empty()) return {};
  ByteReader r(file);
  r.skip(260);
  // Each count stands right behind the previous block, so these reads must stay in file order.
  r.skip(std::size_t{r.u16()} * 18);
  r.skip(std::size_t{r.u16()} * 16);
  const std::size_t lists = r.offset();
  r.skip(std::size_t{r.u16()} * 2);  // the confidence list, which no part holds
  const auto header = r.bytes(184);
  // The header's first two bytes hold the number of cells behind it. oldHeader keeps them at
  // offset 0 in all versions, so the count still fits the cells written below.
  const auto cells = static_cast<std::size_t>(static_cast<std::int16_t>(readLe16(header.data())));
  if (!r.ok()) throw std::runtime_error("fixture: not a text page file");
  FixtureBytes part(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(lists));
  put(part, oldHeader(version, header));
  for (std::size_t i = 0; i < cells; ++i) put(part, oldCell(version, r.bytes(18)));
  if (!r.ok()) throw std::runtime_error("fixture: text page file too short");
  return part;
}

// ---- Ruled lines, version 1

FixtureBytes oldRuledLines(std::span<const std::uint8_t> drw) {
  if (drw.empty()) return {};
  ByteReader r(drw);
  FixtureBytes out;
  ByteWriter w(out);
  const std::uint16_t count = r.u16();
  w.u16(count);
  for (std::size_t i = 0; i < count; ++i) {
    // A 14-byte record becomes 16 bytes: four signed 16-bit values widen to 32 bits, so -5 stays
    // -5, and the last six bytes are dropped.
    for (int k = 0; k < 4; ++k) w.i32(r.i16());
    r.skip(6);
  }
  return out;
}

// ---- Page layout

// An older border mask from packed kinds: kind 1 the side's low-nibble bit,
// kind 2 its high-nibble bit.
std::uint32_t borderMask(std::uint32_t kinds) {
  // Example: kinds 0x03000102 give 0x10 for side 0 (kind 2) and 0x02 for side 1 (kind 1). Side 3
  // has kind 3, which sets no bit, so the mask is 0x12.
  std::uint32_t mask = 0;
  for (int side = 0; side < 4; ++side) {
    const std::uint32_t kind = (kinds >> (8 * side)) & 0xFF;
    if (kind == 1) mask |= 0x01u << side;
    if (kind == 2) mask |= 0x10u << side;
  }
  return mask;
}

// The list at `r` written with each record cut to `size` bytes, edited by
// `edit`.
template <typename Edit>
void cutList(ByteReader& r, ByteWriter& w, std::size_t currentSize, std::size_t size, Edit edit) {
  // Records are shortened but none is left out, so the count is copied as it is. The reader ends
  // behind the list, ready for a further call on the next one.
  const std::uint16_t count = r.u16();
  w.u16(count);
  for (std::size_t i = 0; i < count; ++i) {
    const auto record = r.bytes(currentSize);
    FixtureBytes old(record.begin(), record.begin() + static_cast<std::ptrdiff_t>(size));
    // The edit gets the whole current record too, because it may need bytes that the cut removed
    // or that move.
    edit(record, old);
    w.bytes(old);
  }
}

FixtureBytes oldPageLayout(int version, std::span<const std::uint8_t> flt) {
  if (flt.empty()) return {};
  ByteReader r(flt);
  FixtureBytes out;
  ByteWriter w(out);
  const auto keep = [](auto, FixtureBytes&) {};
  // Up to version 4 the part ends after the cells; the area and line lists are not written.
  if (version <= 2) {
    // The 30-byte cell keeps bytes 0 to 9, has the mask at 10, and takes current bytes 18 to 33 at
    // 14.
    cutList(r, w, 54, 30, [](std::span<const std::uint8_t> cell, FixtureBytes& old) {
      std::fill(old.begin() + 10, old.end(), std::uint8_t{0});
      writeLe32(old.data() + 10, borderMask(readLe32(cell.data() + 14)));
      copyAll(cell, old, {{14, 18, 16}});
    });
  } else if (version == 3) {
    cutList(r, w, 54, 44, [](std::span<const std::uint8_t> cell, FixtureBytes& old) {
      writeLe32(old.data() + 14, borderMask(readLe32(cell.data() + 14)));
    });
  } else if (version == 4) {
    cutList(r, w, 54, 44, keep);
  } else {
    const bool v5 = version == 5;
    // The three lists must be cut in file order, as they share one reader. From version 6 on cells
    // stay whole, but areas still lose their last 4 of 32 bytes.
    cutList(r, w, 54, v5 ? 48 : 54, keep);
    cutList(r, w, 32, v5 ? 24 : 28, keep);
    cutList(r, w, 24, 24, keep);
  }
  if (!r.ok()) throw std::runtime_error("fixture: not a page layout file");
  return out;
}

// ---- Result layout, versions 3 to 5

// The stored field record's offset `f` in a result layout entry's 122
// bytes (kept: 4-57, 68-75, 78-137).
std::size_t entryOffset(std::size_t f) { return f < 58 ? f - 4 : f < 76 ? f - 68 + 54 : f - 78 + 62; }

// The older attribute block from the 58-byte current one.
FixtureBytes oldAttributes(int version, std::span<const std::uint8_t> a) {
  // Bytes that no range below reaches stay 0: 8, 9 and 15 in version 3, 43 to 46 in version 4, and
  // 44 to 47 in version 5.
  FixtureBytes old(version == 3 ? 44 : version == 4 ? 47 : 48, 0);
  if (version == 3) {
    copyAll(a, old, {{0, 0, 3}, {3, 10, 1}, {4, 11, 2}, {6, 13, 2}, {10, 17, 5}, {16, 23, 12}, {28, 36, 2},
                     {30, 38, 2}, {32, 42, 2}, {34, 44, 4}, {38, 48, 2}, {40, 50, 2}, {42, 52, 2}});
  } else if (version == 4) {
    copyAll(a, old, {{0, 0, 3}, {3, 10, 1}, {4, 11, 2}, {6, 13, 2}, {8, 15, 2}, {10, 17, 5}, {15, 23, 12},
                     {27, 36, 2}, {29, 38, 2}, {31, 42, 2}, {33, 44, 4}, {37, 48, 2}, {39, 50, 2}, {41, 52, 2}});
  } else {
    // Version 5 puts current byte 4 at offset 3, so the ranges after it lie one byte further on
    // than in version 4.
    copyAll(a, old, {{0, 0, 3}, {3, 4, 1}, {4, 10, 1}, {5, 11, 2}, {7, 13, 2}, {9, 15, 2}, {11, 17, 5},
                     {16, 23, 12}, {28, 36, 2}, {30, 38, 2}, {32, 42, 2}, {34, 44, 4}, {38, 48, 2}, {40, 50, 2},
                     {42, 52, 2}});
  }
  return old;
}

// Writes one record field by field, with `f` counted in the stored field record and entryOffset
// finding it in the entry. The length comes to 84 bytes for version 3, 91 for version 4 and 100
// for version 5.
void oldResultRecord(int version, std::span<const std::uint8_t> e, ByteWriter& w) {
  const auto i16 = [&](std::size_t f) { return static_cast<std::int16_t>(readLe16(e.data() + entryOffset(f))); };
  const auto i32 = [&](std::size_t f) { return static_cast<std::int32_t>(readLe32(e.data() + entryOffset(f))); };
  for (std::size_t f : {4, 8, 12, 16}) {
    if (version == 5) {
      w.i32(i32(f));
    } else {
      // Keeps the low 16 bits, so a coordinate of 70000 would be stored as 4464.
      w.i16(static_cast<std::int16_t>(i32(f)));
    }
  }
  for (std::size_t f : {20, 24, 28, 32, 36, 40}) w.u16(static_cast<std::uint16_t>(i32(f)));
  for (std::size_t f : {44, 46, 48}) w.i16(i16(f));
  if (version == 3) {
    std::uint32_t mask = 0;
    for (std::size_t side = 0; side < 4; ++side) {
      // Here the high-nibble bit stands for kind 9, not kind 2 as in borderMask. Sides 1, 0, 9, 0
      // give 0x01 | 0x40 = 0x41.
      const std::int16_t b = i16(50 + 2 * side);
      if (b == 1) mask |= 0x01u << side;
      if (b == 9) mask |= 0x10u << side;
    }
    w.u32(mask);
  } else {
    for (std::size_t f : {50, 52, 54, 56}) w.i16(i16(f));
  }
  for (std::size_t f : {68, 70, 72, 74, 78}) w.i16(i16(f));
  // Field offset 80 is entry offset 64, and 64 + 58 = 122 ends exactly at the entry's end.
  w.bytes(oldAttributes(version, e.subspan(entryOffset(80), 58)));
}

FixtureBytes oldResultLayout(int version, std::span<const std::uint8_t> fla) {
  // Versions 1 and 2 have no slot for this part, and from version 6 on it is stored unchanged.
  // Just versions 3 to 5 are converted.
  if (fla.empty() || version <= 2 || version >= 6) return version >= 6 ? FixtureBytes(fla.begin(), fla.end()) : FixtureBytes{};
  ByteReader r(fla);
  FixtureBytes out;
  ByteWriter w(out);
  const std::uint16_t count = r.u16();
  w.u16(count);
  for (std::size_t i = 0; i < count; ++i) {
    w.u16(r.u16());
    oldResultRecord(version, r.bytes(122), w);
  }
  if (!r.ok()) throw std::runtime_error("fixture: not a result layout file");
  return out;
}

// ---- The file

FixtureBytes partOf(int version, Part part, const OldOcrPageFiles& page) {
  switch (part) {
    case Part::Image: return page.image;
    case Part::RuledLines: return version == 1 ? oldRuledLines(page.ruledLines) : page.ruledLines;
    case Part::Text: return oldTextPart(version, page.textPage);
    case Part::PageLayout: return oldPageLayout(version, page.pageLayout);
    case Part::LayoutFields: return page.layoutFields;
    case Part::ResultLayout: return oldResultLayout(version, page.resultLayout);
    case Part::RecognitionImage: return page.recognitionImage;
    case Part::OneBitImage: return page.oneBitImage;
    case Part::Xml:
    // An empty part leaves its slot 0 and adds no bytes to the file.
    case Part::None: return {};
  }
  return {};
}

// Used by both the file writer and oldOcrPartBoundaries, so their part sizes agree.
std::vector<FixtureBytes> partsOf(int version, const OldOcrPageFiles& page) {
  std::vector<FixtureBytes> parts;
  for (Part p : recordLayout(version).slots) parts.push_back(partOf(version, p, page));
  return parts;
}

}  // namespace

FixtureBytes writeOldOcrFile(int version, const OldOcrPageFiles& page) {
  if (version < 1 || version > 10 || page.pageRecord.size() != 580) throw std::invalid_argument("fixture: version");
  const OldRecordLayout layout = recordLayout(version);
  const std::vector<FixtureBytes> parts = partsOf(version, page);
  FixtureBytes record(layout.recordSize, 0);
  // Counts the record and the parts behind it, but not the 7-byte file header.
  std::size_t chunk = layout.recordSize;
  // The slots start right behind the kept page record. In version 1 that is 8 + 564 = 572, and
  // five slots end at 592.
  const std::size_t slotBase = 8 + layout.pageRecordSize;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    writeLe32(record.data() + slotBase + 4 * i, static_cast<std::uint32_t>(parts[i].size()));
    chunk += parts[i].size();
  }
  writeLe32(record.data(), static_cast<std::uint32_t>(layout.recordSize));
  writeLe32(record.data() + 4, static_cast<std::uint32_t>(chunk));
  // The copied prefix ends at slotBase, so it leaves the slot sizes written above intact.
  std::copy_n(page.pageRecord.begin(), layout.pageRecordSize, record.begin() + 8);

  // These 7 bytes are the 7 that oldOcrPartBoundaries starts from; the two must change together.
  FixtureBytes file{'Q', 'U', 'V', static_cast<std::uint8_t>(version), 0, 1, 0};
  put(file, record);
  for (const FixtureBytes& part : parts) put(file, part);
  return file;
}

// Gives 599 first for version 1 (7 + 592); the last offset is the size of the file.
std::vector<std::size_t> oldOcrPartBoundaries(int version, const OldOcrPageFiles& page) {
  std::size_t at = 7 + recordLayout(version).recordSize;
  std::vector<std::size_t> boundaries{at};
  for (const FixtureBytes& part : partsOf(version, page)) {
    // An empty part would repeat the previous offset, and a test would then cut the file twice at
    // the same place.
    if (part.empty()) continue;
    at += part.size();
    boundaries.push_back(at);
  }
  return boundaries;
}

}  // namespace quvel::app::fixtures
