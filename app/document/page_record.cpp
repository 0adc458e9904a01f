// The stored layout of a page record (page_record.h).

#include "app/document/page_record.h"

#include <algorithm>
#include <cstring>

#include "platform/base/byte_order.h"

namespace quvel::app {
namespace {

// The image path has 260 bytes before the source path begins (276 - 16), so kPagePathBytes must
// not exceed that, or the two fields would overlap.
constexpr std::size_t kImagePathOffset = 16;
constexpr std::size_t kSourcePathOffset = 276;

// The cast keeps the bit pattern, so a negative value survives the round trip: -1 is stored as FF
// FF and get16 turns it back into -1.
void put16(std::uint8_t* p, std::size_t offset, std::int16_t value) {
  writeLe16(p + offset, static_cast<std::uint16_t>(value));
}
void put32(std::uint8_t* p, std::size_t offset, std::int32_t value) {
  writeLe32(p + offset, static_cast<std::uint32_t>(value));
}
std::int16_t get16(const std::uint8_t* p, std::size_t offset) {
  return static_cast<std::int16_t>(readLe16(p + offset));
}
std::int32_t get32(const std::uint8_t* p, std::size_t offset) {
  return static_cast<std::int32_t>(readLe32(p + offset));
}

// Copies the text without its terminator and relies on the field being zeroed beforehand. A path
// of kPagePathBytes or more is cut to leave one zero byte, which getPath needs.
void putPath(std::uint8_t* p, std::size_t offset, const std::string& path) {
  const std::size_t length = std::min(path.size(), kPagePathBytes - 1);
  std::memcpy(p + offset, path.data(), length);
}

// The zero-terminated text of a path field; false without the zero.
bool getPath(const std::uint8_t* p, std::size_t offset, std::string& path) {
  const auto* begin = p + offset;
  const auto* end = std::find(begin, begin + kPagePathBytes, 0);
  if (end == begin + kPagePathBytes) return false;
  path.assign(reinterpret_cast<const char*>(begin), static_cast<std::size_t>(end - begin));
  return true;
}

}  // namespace

void writePageRecord(const PageRecord& record, PageRecordBytes out) {
  std::uint8_t* p = out.data();
  // Must come before the fields: it supplies the path terminators and gives the bytes no field
  // covers a fixed value.
  std::fill(out.begin(), out.end(), std::uint8_t{0});
  put16(p, 0, record.id);
  put16(p, 2, record.useCount);
  put16(p, 4, record.mark);
  put16(p, 6, record.width);
  put16(p, 8, record.height);
  put16(p, 10, record.dpi);
  put16(p, 12, record.status);
  putPath(p, kImagePathOffset, record.imagePath);
  putPath(p, kSourcePathOffset, record.sourcePath);
  put16(p, 552, record.arrangement);
  put16(p, 554, record.sourceType);
  put16(p, 556, record.rotation);
  put16(p, 558, record.runMark);
  put32(p, 560, record.multiLevel);
  put32(p, 564, record.imageMode);
  // imageMode ends at 568, so bytes 568 to 571 stay zero; readPageRecord skips them too.
  put32(p, 572, record.layoutParamA);
  put32(p, 576, record.layoutParamB);
}

// Fails only on an unterminated path; ids and other numbers are taken as stored, so range checks
// are left to the caller.
bool readPageRecord(ConstPageRecordBytes in, PageRecord& record) {
  const std::uint8_t* p = in.data();
  // Filled in place of `record`, which therefore keeps its old contents on failure.
  PageRecord read;
  if (!getPath(p, kImagePathOffset, read.imagePath) || !getPath(p, kSourcePathOffset, read.sourcePath)) return false;
  read.id = get16(p, 0);
  read.useCount = get16(p, 2);
  read.mark = get16(p, 4);
  read.width = get16(p, 6);
  read.height = get16(p, 8);
  read.dpi = get16(p, 10);
  read.status = get16(p, 12);
  read.arrangement = get16(p, 552);
  read.sourceType = get16(p, 554);
  read.rotation = get16(p, 556);
  read.runMark = get16(p, 558);
  read.multiLevel = get32(p, 560);
  read.imageMode = get32(p, 564);
  read.layoutParamA = get32(p, 572);
  read.layoutParamB = get32(p, 576);
  record = std::move(read);
  return true;
}

}  // namespace quvel::app
