// Character-kind title files and table files.

#include "engine/core/charkind_files.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fstream>
#include <iterator>

#include "platform/base/byte_order.h"
#include "platform/base/cp932.h"
#include "platform/base/pending_file.h"

namespace dorvane {

namespace {

// Moves title lists and flag tables between memory and disk, and builds the names that tie a table
// file to its title file. Readers call readFileBytes with a byte limit and then judge the number
// of bytes that came back; writers pass the complete content to replaceWith in one go. The index
// in a title record is the link to its table, since kindTableFilePath puts it into the file name.
// The folding functions at the end produce keys for comparison and leave the given text alone.
constexpr std::size_t kTitleIndexOffset = 0;
constexpr std::size_t kTitleTextOffset = 2;

// Reads at most `limit` bytes of a file. False when it cannot be opened.
bool readFileBytes(const std::string& path, std::size_t limit, std::vector<std::uint8_t>& bytes) {
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in) return false;
  const std::streamoff size = in.tellg();
  // The buffer is one byte larger than the file at most, so a small file does not cost a block of
  // the full limit. A size of -1 (not known) leaves the limit as given.
  if (size >= 0) limit = std::min(limit, static_cast<std::size_t>(size) + 1);
  in.seekg(0);
  bytes.resize(limit);
  in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(limit));
  // Reaching the end early sets eofbit and failbit but not badbit, so a short file still counts as
  // success here; callers have to check the size themselves.
  bytes.resize(static_cast<std::size_t>(in.gcount()));
  return !in.bad();
}

int replaceWith(const std::string& path, std::span<const std::uint8_t> bytes) {
  quvel::PendingFile file;
  if (!file.open(path)) return kCharKindCannotOpen;
  if (!file.append(bytes) || !file.commit(bytes.size())) return kCharKindWriteFailed;
  return kCharKindOk;
}

}  // namespace

void encodeTitleRecord(const TitleRecord& record, std::uint8_t* out) {
  // The zero fill supplies both the padding and the final zero: at most 254 title bytes are copied
  // into the 255 bytes of text.
  std::fill(out, out + kTitleRecordSize, 0);
  quvel::writeLe16(out + kTitleIndexOffset, static_cast<std::uint16_t>(record.index));
  const std::size_t n = std::min(record.title.size(), kTitleTextSize - 1);
  std::copy_n(record.title.begin(), n, out + kTitleTextOffset);
}

TitleRecord decodeTitleRecord(std::span<const std::uint8_t, kTitleRecordSize> bytes) {
  TitleRecord record;
  record.index = static_cast<std::int16_t>(quvel::readLe16(bytes.data() + kTitleIndexOffset));
  // The last byte of the record counts as its zero, whatever is stored.
  const auto* text = bytes.data() + kTitleTextOffset;
  // 257 - 2 - 1 = 254 bytes are searched. With no zero among them, find returns the end of that
  // range and the title is 254 bytes long.
  const std::size_t room = kTitleRecordSize - kTitleTextOffset - 1;
  const std::size_t n = static_cast<std::size_t>(std::find(text, text + room, 0) - text);
  record.title.assign(reinterpret_cast<const char*>(text), n);
  return record;
}

std::vector<std::uint8_t> encodeTitleFile(const TitleFile& file) {
  std::vector<std::uint8_t> bytes(kTitleHeaderSize + file.records.size() * kTitleRecordSize);
  // The count comes from the list itself, so header and records agree. Two records give 4 + 2 *
  // 257 = 518 bytes, the second starting at 261.
  quvel::writeLe16(bytes.data(), static_cast<std::uint16_t>(file.records.size()));
  quvel::writeLe16(bytes.data() + 2, static_cast<std::uint16_t>(file.lastIndex));
  for (std::size_t k = 0; k < file.records.size(); ++k) {
    encodeTitleRecord(file.records[k], bytes.data() + kTitleHeaderSize + k * kTitleRecordSize);
  }
  return bytes;
}

int readTitleHeader(const std::string& path, std::int16_t& count, std::int16_t& lastIndex) {
  std::vector<std::uint8_t> bytes;
  if (!readFileBytes(path, kTitleHeaderSize, bytes)) return kCharKindCannotOpen;
  // Both outputs keep their old values on failure; on success the count is passed on as stored,
  // even when negative.
  if (bytes.size() < kTitleHeaderSize) return kCharKindReadFailed;
  count = static_cast<std::int16_t>(quvel::readLe16(bytes.data()));
  lastIndex = static_cast<std::int16_t>(quvel::readLe16(bytes.data() + 2));
  return kCharKindOk;
}

int readTitleFile(const std::string& path, TitleFile& file) {
  // A count is at most 32767 records: the file is never read past them.
  constexpr std::size_t kLimit = kTitleHeaderSize + 32767 * kTitleRecordSize;
  std::vector<std::uint8_t> bytes;
  if (!readFileBytes(path, kLimit, bytes)) return kCharKindCannotOpen;
  if (bytes.size() < kTitleHeaderSize) return kCharKindReadFailed;
  const auto count = static_cast<std::int16_t>(quvel::readLe16(bytes.data()));
  file.lastIndex = static_cast<std::int16_t>(quvel::readLe16(bytes.data() + 2));
  // The division drops a partial record at the end. A file of 618 bytes has (618 - 4) / 257 = 2
  // whole records, so a stored count of 5 yields 2.
  const std::size_t whole = (bytes.size() - kTitleHeaderSize) / kTitleRecordSize;
  const std::size_t n = std::min<std::size_t>(whole, count > 0 ? static_cast<std::size_t>(count) : 0);
  file.records.clear();
  file.records.reserve(n);
  for (std::size_t k = 0; k < n; ++k) {
    const std::uint8_t* at = bytes.data() + kTitleHeaderSize + k * kTitleRecordSize;
    file.records.push_back(decodeTitleRecord(std::span<const std::uint8_t, kTitleRecordSize>(at, kTitleRecordSize)));
  }
  return kCharKindOk;
}

int writeTitleFile(const std::string& path, const TitleFile& file) {
  return replaceWith(path, encodeTitleFile(file));
}

std::string kindTableFilePath(const std::string& titlePath, int index, bool system) {
  std::string name;
  // With -1 the name ends at "Charkind" and the digits are added below. On false, name holds the
  // title path itself and must be replaced.
  if (!makeSpecdataFilename(titlePath, -1, name)) name = "Charkind";
  char digits[16];
  std::snprintf(digits, sizeof digits, system ? "@%05d" : "%05d", index);
  return name + digits;
}

int readKindTableFile(const std::string& path, std::span<std::uint8_t, kKindTableFlags> flags) {
  std::vector<std::uint8_t> bytes;
  // Asking for one byte more than a table holds exposes an oversized file: it comes back as 26982
  // bytes and fails the size check, instead of passing as its first 26981.
  if (!readFileBytes(path, kKindTableFileSize + 1, bytes)) return kCharKindCannotOpen;
  if (bytes.size() != kKindTableFileSize) return kCharKindReadFailed;
  flags[0] = 0;
  // File byte 0 belongs to 0x8141, hence the shift by one. The flags are touched only after the
  // size check, so a failed read leaves them as they were.
  std::copy(bytes.begin(), bytes.end(), flags.begin() + 1);
  return kCharKindOk;
}

int writeKindTableFile(const std::string& path, std::span<const std::uint8_t, kKindTableFlags> flags) {
  return replaceWith(path, flags.subspan(1));
}

bool makeSpecdataFilename(std::string_view titlePath, int number, std::string& out) {
  std::size_t cut = titlePath.rfind('/');
  if (cut == std::string_view::npos) cut = titlePath.rfind('\\');
  // A separator at position 0 is refused as well. "/data/titles" cuts at 5 and gives
  // "/data/Charkind", or "/data/Charkind00012" for number 12.
  if (cut == std::string_view::npos || cut < 1) {
    out.assign(titlePath);
    return false;
  }
  out.assign(titlePath.substr(0, cut + 1));
  out += "Charkind";
  if (number >= 0) {
    char digits[16];
    std::snprintf(digits, sizeof digits, "%05d", number);
    out += digits;
  }
  return true;
}

// Works through whole characters, because the second byte of a double-byte character can have the
// value of an ASCII small letter and must not be changed as one. The length stays the same, and a
// lead byte without a second byte is kept.
std::string foldTitleCase(std::string_view text) {
  std::string out(text);
  for (std::size_t i = 0; i < out.size(); ++i) {
    const auto b = static_cast<std::uint8_t>(out[i]);
    if (quvel::isSjisLeadByte(b) && i + 1 < out.size()) {
      // Full-width small letters 0x8281..0x829A fold to 0x8260..0x8279.
      const auto trail = static_cast<std::uint8_t>(out[i + 1]);
      // 0x21 is the distance between the two ranges: 0x81 - 0x21 = 0x60 and 0x9A - 0x21 = 0x79.
      if (b == 0x82 && trail >= 0x81 && trail <= 0x9A) out[i + 1] = static_cast<char>(trail - 0x21);
      ++i;
    } else if (b >= 'a' && b <= 'z') {
      out[i] = static_cast<char>(b - 32);
    }
  }
  return out;
}

bool titlesEqualIgnoringCase(std::string_view a, std::string_view b) { return foldTitleCase(a) == foldTitleCase(b); }

bool titleStartsWithIgnoringCase(std::string_view text, std::string_view prefix) {
  // Both sides are folded before comparing; an empty prefix matches every text.
  return foldTitleCase(text).starts_with(foldTitleCase(prefix));
}

std::string kindText(std::string_view utf8) {
  // A failed conversion gives an empty string, so callers need no error path for fixed texts.
  return quvel::utf8ToCp932(utf8, quvel::Unconvertible::Replace).value_or(std::string());
}

}  // namespace dorvane
