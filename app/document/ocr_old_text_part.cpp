// Older text parts of the OCR document file (ocr_old_text_part.h).

#include "app/document/ocr_old_text_part.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "app/document/text_page_file.h"
#include "platform/base/byte_order.h"
#include "platform/base/cp932.h"

namespace quvel::app {
namespace {

// Rebuilds a text part stored in an older layout as the current one, byte for byte, without
// interpreting the text. readOldTextPart picks a reader by version, and each reader only supplies
// an OldTextLayout to readTextPart. That function walks the part once: it steps over the two
// leading lists, converts the header, takes the cell count from the converted header and then
// converts the cells one by one. The result is the untouched lists, the new header and the new
// cells, or nullopt at the first count or size that does not fit.
constexpr std::size_t kFaceNameBytes = 32;
constexpr std::size_t kFace1 = 50;
constexpr std::size_t kFace2 = 82;
constexpr std::size_t kFace3 = 114;
constexpr std::size_t kCharset2 = 150;
constexpr std::size_t kCharset3 = 152;
constexpr std::size_t kWeight1 = 158;
constexpr std::size_t kItalic1 = 162;
constexpr std::size_t kWeight2 = 163;
constexpr std::size_t kItalic2 = 167;
constexpr std::size_t kWeight3 = 168;
constexpr std::size_t kItalic3 = 172;
constexpr std::size_t kEngineWord = 182;
constexpr std::int32_t kPlainWeight = 400;
constexpr std::uint16_t kJapaneseCharset = 128;
constexpr std::int16_t kConvertedEngineWord = 3;

// "ＭＳ 明朝" in CP932.
constexpr std::string_view kMinchoFace = "\x82\x6C\x82\x72\x20\x96\xBE\x92\xA9";
constexpr std::string_view kCenturyFace = "Century";
constexpr std::string_view kFixedSysFace = "FixedSys";

// A run of bytes moved from the old header to the new one.
struct Move {
  std::size_t to;
  std::size_t from;
  std::size_t size;
};

enum class OldHeader { H1, H3, H4, H6, Current };

// The header kind and headerSize must agree, because the header converters read at fixed offsets
// without checking bounds. H3, for example, reads its last 9 bytes from 2107, which ends exactly
// at 2116.
struct OldTextLayout {
  OldHeader header;
  std::size_t headerSize;
  std::size_t cellSize;
  bool clearsLinkNumbers;  // the offset-6 rule
};

// Neither range is checked, so each Move must stay inside both the old header and the 184 bytes of
// the new one.
void moveBytes(TextHeaderBytes& out, std::span<const std::uint8_t> old, const Move& m) {
  std::copy_n(old.begin() + static_cast<std::ptrdiff_t>(m.from), m.size, out.begin() + static_cast<std::ptrdiff_t>(m.to));
}

// The view points into `old` and must not outlive it. A field without a zero byte gives all 32
// bytes.
std::string_view fieldText(std::span<const std::uint8_t> old, std::size_t at) {
  const auto* begin = reinterpret_cast<const char*>(old.data() + at);
  return std::string_view(begin, static_cast<std::size_t>(std::find(begin, begin + kFaceNameBytes, '\0') - begin));
}

// Copies at most 32 bytes of a face name, never half a double-byte
// character; the rest of the field is 0.
void putFaceName(TextHeaderBytes& out, std::size_t at, std::string_view name) {
  std::size_t n = 0;
  while (n < name.size()) {
    const std::size_t width = isSjisLeadByte(static_cast<std::uint8_t>(name[n])) ? 2 : 1;
    // With a lead byte at index 31 of a 32-byte name, 31 + 2 exceeds 32, so 31 bytes are copied
    // and the last stays 0. A lone lead byte at the end of a shorter name is dropped the same way.
    // A name that fills all 32 bytes gets no terminator.
    if (n + width > std::min(name.size(), kFaceNameBytes)) break;
    n += width;
  }
  // Clearing comes first, so `name` must not point into `out`. ConvertPageHeader182 relies on it
  // too, since its field already holds the raw old bytes.
  std::fill_n(out.begin() + static_cast<std::ptrdiff_t>(at), kFaceNameBytes, std::uint8_t{0});
  std::memcpy(out.data() + at, name.data(), n);
}

void putFace1(TextHeaderBytes& out, std::span<const std::uint8_t> old, std::size_t at, bool replaceFixedSys) {
  const std::string_view name = fieldText(old, at);
  putFaceName(out, kFace1, replaceFixedSys && name == kFixedSysFace ? kMinchoFace : name);
}

// What H1, H3 and H4 set alike: fonts 2 and 3 and the engine word.
void putOldFonts(TextHeaderBytes& out) {
  putFaceName(out, kFace2, kMinchoFace);
  putFaceName(out, kFace3, kCenturyFace);
  writeLe16(out.data() + kCharset2, kJapaneseCharset);
  writeLe16(out.data() + kCharset3, 0);
}

void copyFont1To2And3(TextHeaderBytes& out) {
  // Five bytes are the i32 weight and the italic byte after it, so 158-162 go to 163-167 and
  // 168-172. Font 1 must already be in place when this runs.
  std::copy_n(out.begin() + kWeight1, 5, out.begin() + kWeight2);
  std::copy_n(out.begin() + kWeight1, 5, out.begin() + kWeight3);
}

void setPlainFonts2And3(TextHeaderBytes& out) {
  for (std::size_t at : {kWeight2, kWeight3}) writeLe32(out.data() + at, static_cast<std::uint32_t>(kPlainWeight));
  out[kItalic2] = 0;
  out[kItalic3] = 0;
}

// H1 (2111 bytes) and H3 (2116 bytes).
void convertHeader2111(TextHeaderBytes& out, std::span<const std::uint8_t> old, bool h3) {
  out.fill(0);
  // Old bytes 2014 to 2029 are passed over. H4 lacks that stretch, so its fields from there on lie
  // 16 bytes earlier than in H3. New bytes that no move or later write reaches stay 0 from the
  // fill.
  for (const Move& m : {Move{0, 0, 2}, Move{10, 2006, 8}, Move{18, 2030, 16}, Move{34, 2046, 16}, Move{146, 2094, 4},
                        Move{154, 2098, 4}}) {
    moveBytes(out, old, m);
  }
  putFace1(out, old, 2062, h3);
  putOldFonts(out);
  if (h3) {
    moveBytes(out, old, {kWeight1, 2102, 5});
  } else {
    // H1 stores no weight or italic, which makes it five bytes shorter than H3. The italic byte is
    // already 0 from the fill.
    writeLe32(out.data() + kWeight1, static_cast<std::uint32_t>(kPlainWeight));
  }
  setPlainFonts2And3(out);
  // The language word and what follows it: five fields, 9 bytes.
  moveBytes(out, old, {173, h3 ? std::size_t{2107} : std::size_t{2102}, 9});
  // The move above ends at 173 + 9 = 182, just before this word, so the two do not overlap.
  writeLe16(out.data() + kEngineWord, static_cast<std::uint16_t>(kConvertedEngineWord));
}

void convertHeader(TextHeaderBytes& out, std::span<const std::uint8_t> old, OldHeader kind) {
  switch (kind) {
    case OldHeader::H1: convertHeader2111(out, old, false); break;
    case OldHeader::H3: convertHeader2111(out, old, true); break;
    case OldHeader::H4: ConvertPageHeader2100(out, old); break;
    case OldHeader::H6: ConvertPageHeader182(out, old); break;
    // Unlike the other kinds, this one keeps bytes 2 to 9 and the engine word as stored.
    case OldHeader::Current: std::copy_n(old.begin(), kTextPageHeaderSize, out.begin()); break;
  }
}

bool isControlCell(const TextCell& cell) {
  const std::uint8_t code = cell.bytes[kCellCodeOffset];
  // The lead byte must be 0, as otherwise the code byte is only part of a double-byte character
  // that happens to match.
  return cell.bytes[kCellLeadOffset] == 0 &&
         (code == kCellLineEnd || code == kCellFieldEnd || code == kCellTab || code == kCellLineFeed);
}

TextCell convertCell(std::span<const std::uint8_t> old, const OldTextLayout& layout) {
  TextCell cell{};
  if (layout.cellSize == kTextCellSize) {
    std::copy_n(old.begin(), kTextCellSize, cell.bytes);
  } else {
    // 12-byte cells keep bytes 0-7 and 10-11; the others their first bytes.
    const std::size_t head = layout.cellSize == 12 ? 8 : layout.cellSize;
    std::copy_n(old.begin(), head, cell.bytes);
    if (layout.cellSize == 12) std::copy_n(old.begin() + 10, 2, cell.bytes + 10);
    writeLe16(cell.bytes + kCellConfidenceOffset, static_cast<std::uint16_t>(kOldCellConfidence));
  }
  // This runs after either copy, so cells already of the current size are changed as well.
  // Six-byte cells have nothing at offset 6, which is 0 there already.
  if (layout.clearsLinkNumbers && !isControlCell(cell)) writeLe16(cell.bytes + kCellFieldOffset, 0);
  return cell;
}

std::optional<std::vector<std::uint8_t>> readTextPart(std::span<const std::uint8_t> part, const OldTextLayout& layout) {
  ByteReader r(part);
  r.skip(kTextPageReservedSize);
  const std::uint16_t areas = r.u16();
  // A failed read is caught before the count is used, and the limit is checked before the count
  // sizes a skip.
  if (!r.ok() || areas > kMaxPictureAreas) return std::nullopt;
  r.skip(std::size_t{areas} * kPictureAreaRecordSize);
  const std::uint16_t rects = r.u16();
  if (!r.ok() || rects > kMaxPageRects) return std::nullopt;
  r.skip(std::size_t{rects} * kTextPageRectSize);
  const std::size_t listsEnd = r.offset();
  const auto oldHeader = r.bytes(layout.headerSize);
  // The header must be complete before conversion, since the converters index into it unchecked.
  if (!r.ok()) return std::nullopt;
  TextHeaderBytes header{};
  convertHeader(header, oldHeader, layout.header);
  // The count is signed, so a stored 0xFFFF becomes -1 and is refused before the cast to size_t
  // below could turn it into a huge size.
  const auto cells = static_cast<std::int16_t>(readLe16(header.data()));
  if (!textPageCellCountValid(cells)) return std::nullopt;
  const auto oldCells = r.bytes(static_cast<std::size_t>(cells) * layout.cellSize);
  // Leftover bytes are refused as well as missing ones. In version 4, a count of 3 needs exactly
  // 24 bytes after the header, and 25 give nullopt.
  if (!r.ok() || r.remaining() != 0) return std::nullopt;

  std::vector<std::uint8_t> out(part.begin(), part.begin() + static_cast<std::ptrdiff_t>(listsEnd));
  out.insert(out.end(), header.begin(), header.end());
  for (std::size_t i = 0; i < static_cast<std::size_t>(cells); ++i) {
    const TextCell cell = convertCell(oldCells.subspan(i * layout.cellSize, layout.cellSize), layout);
    out.insert(out.end(), cell.bytes, cell.bytes + kTextCellSize);
  }
  return out;
}

}  // namespace

void ConvertPageHeader2100(TextHeaderBytes& out, std::span<const std::uint8_t> old) {
  out.fill(0);
  for (const Move& m : {Move{0, 0, 2}, Move{10, 2006, 8}, Move{18, 2014, 16}, Move{34, 2030, 16}, Move{146, 2078, 4},
                        Move{154, 2082, 4}, Move{kWeight1, 2086, 5}, Move{173, 2091, 9}}) {
    moveBytes(out, old, m);
  }
  putFace1(out, old, 2046, true);
  putOldFonts(out);
  // Must follow the moves, which bring in font 1's weight and italic.
  copyFont1To2And3(out);
  writeLe16(out.data() + kEngineWord, static_cast<std::uint16_t>(kConvertedEngineWord));
}

void ConvertPageHeader182(TextHeaderBytes& out, std::span<const std::uint8_t> old) {
  out.fill(0);
  std::copy_n(old.begin(), kEngineWord, out.begin());
  // Clears the addresses that the block copy above has just brought along.
  std::fill_n(out.begin() + 2, 8, std::uint8_t{0});
  // Rewriting each name from the old field zeroes whatever followed its terminator and drops a
  // character cut in half at the end.
  for (std::size_t at : {kFace1, kFace2, kFace3}) putFaceName(out, at, fieldText(old, at));
  copyFont1To2And3(out);
  writeLe16(out.data() + kEngineWord, static_cast<std::uint16_t>(kConvertedEngineWord));
}

std::optional<std::vector<std::uint8_t>> ReadTextPartV1(std::span<const std::uint8_t> part) {
  return readTextPart(part, {OldHeader::H1, 2111, 6, true});
}
std::optional<std::vector<std::uint8_t>> ReadTextPartV3(std::span<const std::uint8_t> part) {
  return readTextPart(part, {OldHeader::H3, 2116, 6, false});
}
std::optional<std::vector<std::uint8_t>> ReadTextPartV4(std::span<const std::uint8_t> part) {
  return readTextPart(part, {OldHeader::H4, 2100, 8, false});
}
std::optional<std::vector<std::uint8_t>> ReadTextPartV5(std::span<const std::uint8_t> part) {
  return readTextPart(part, {OldHeader::H4, 2100, 12, false});
}
std::optional<std::vector<std::uint8_t>> ReadTextPartV6(std::span<const std::uint8_t> part) {
  return readTextPart(part, {OldHeader::H6, 182, 12, false});
}
std::optional<std::vector<std::uint8_t>> ReadTextPartV7(std::span<const std::uint8_t> part) {
  return readTextPart(part, {OldHeader::H6, 182, 14, false});
}
std::optional<std::vector<std::uint8_t>> ReadTextPartV9(std::span<const std::uint8_t> part) {
  return readTextPart(part, {OldHeader::H6, 182, 16, true});
}
std::optional<std::vector<std::uint8_t>> ReadTextPartV10(std::span<const std::uint8_t> part) {
  // The sizes are already current, yet the part still goes through the count and length checks and
  // the clearing at offset 6.
  return readTextPart(part, {OldHeader::Current, kTextPageHeaderSize, kTextCellSize, true});
}

std::optional<std::vector<std::uint8_t>> readOldTextPart(int version, std::span<const std::uint8_t> part) {
  switch (version) {
    case 1:
    case 2: return ReadTextPartV1(part);
    case 3: return ReadTextPartV3(part);
    case 4: return ReadTextPartV4(part);
    case 5: return ReadTextPartV5(part);
    case 6: return ReadTextPartV6(part);
    case 7:
    case 8: return ReadTextPartV7(part);
    case 9: return ReadTextPartV9(part);
    case 10: return ReadTextPartV10(part);
    default: return std::nullopt;
  }
}

}  // namespace quvel::app
