/*
 * Turns the pseudo-code table between bytes, files and entries, and looks codes up in the loaded
 * copy. Reading goes from file to bytes to entries and hands them over only after the set as a
 * whole has passed the entry rules; writing applies the same rules before it serialises. Lookups
 * work on the shared common state instead, and their binary search relies on that table being
 * ascending by code, an order the checks here do not test.
 */
#include "platform/brennick/pseudo_table.h"

#include <algorithm>
#include <cstring>

#include "platform/base/byte_order.h"
#include "platform/brennick/common_state_detail.h"
#include "platform/brennick/file_io.h"
#include "platform/brennick/statuses.h"

namespace quvel::brennick {

namespace {

constexpr char kMagic[4] = {'Q', 'V', 'P', 'T'};
// Field offsets of the header and of one entry.
constexpr std::size_t kOffVersion = 4;
constexpr std::size_t kOffReserved = 6;
constexpr std::size_t kOffCount = 8;
constexpr std::size_t kEntryCode = 0;
constexpr std::size_t kEntryLength = 2;
constexpr std::size_t kEntryCodes = 4;

}  // namespace

bool isValidPseudoEntry(const PseudoCodeEntry& e) {
  // The length is bounded first, so the loop below can split the ten slots by it: with length 2,
  // slots 0 and 1 must be 0x8140 or above and slots 2 to 9 must be 0. Pseudo codes end at 0x7FFF,
  // so a string can never contain one.
  if (!isPseudoCode(e.code) || e.length < 1 || e.length > kPseudoMaxCodes) return false;
  for (std::size_t i = 0; i < kPseudoMaxCodes; ++i) {
    if (i < e.length ? e.codes[i] < 0x8140 : e.codes[i] != 0) return false;
  }
  return true;
}

namespace {

bool entriesAreValid(std::span<const PseudoCodeEntry> entries) {
  if (entries.size() > kPseudoCodeLast) return false;
  std::vector<bool> seen(kPseudoCodeLast + 1u, false);
  for (const PseudoCodeEntry& e : entries) {
    // The entry check must come first: it keeps the code within 0x7FFF, the last index of the
    // flags.
    if (!isValidPseudoEntry(e) || seen[e.code]) return false;
    seen[e.code] = true;
  }
  return true;
}

}  // namespace

PseudoCodeEntry readPseudoEntry(const std::uint8_t* p) {
  PseudoCodeEntry e;
  e.code = readLe16(p + kEntryCode);
  e.length = readLe16(p + kEntryLength);
  for (std::size_t k = 0; k < kPseudoMaxCodes; ++k) e.codes[k] = readLe16(p + kEntryCodes + 2 * k);
  return e;
}

void appendPseudoEntry(std::vector<std::uint8_t>& out, const PseudoCodeEntry& e) {
  ByteWriter w(out);
  w.u16(e.code);
  w.u16(e.length);
  for (std::uint16_t c : e.codes) w.u16(c);
}

std::int16_t parsePseudoTable(std::span<const std::uint8_t> bytes, std::vector<PseudoCodeEntry>& out) {
  out.clear();
  // The size test comes first so that the magic and the header fields are read only from bytes
  // that exist.
  if (bytes.size() < kPseudoHeaderSize || std::memcmp(bytes.data(), kMagic, 4) != 0) return kBrennickMalformed;
  if (readLe16(bytes.data() + kOffVersion) != kPseudoTableVersion || readLe16(bytes.data() + kOffReserved) != 0) {
    return kBrennickMalformed;
  }
  // Two entries need exactly 12 + 2 x 24 = 60 bytes; trailing bytes are refused as well.
  const std::uint32_t count = readLe32(bytes.data() + kOffCount);
  // The count is checked against the bytes present before anything is sized by it.
  if (count > kPseudoCodeLast || bytes.size() != kPseudoHeaderSize + std::size_t{count} * kPseudoEntrySize) {
    return kBrennickMalformed;
  }
  std::vector<PseudoCodeEntry> entries(count);
  for (std::uint32_t i = 0; i < count; ++i) {
    entries[i] = readPseudoEntry(bytes.data() + kPseudoHeaderSize + std::size_t{i} * kPseudoEntrySize);
  }
  if (!entriesAreValid(entries)) return kBrennickMalformed;
  out = std::move(entries);
  return kBrennickOk;
}

std::vector<std::uint8_t> serialisePseudoTable(std::span<const PseudoCodeEntry> entries) {
  std::vector<std::uint8_t> bytes;
  bytes.reserve(kPseudoHeaderSize + entries.size() * kPseudoEntrySize);
  ByteWriter w(bytes);
  for (char c : kMagic) w.u8(static_cast<std::uint8_t>(c));
  w.u16(kPseudoTableVersion);
  w.u16(0);
  w.u32(static_cast<std::uint32_t>(entries.size()));
  for (const PseudoCodeEntry& e : entries) appendPseudoEntry(bytes, e);
  return bytes;
}

std::int16_t readPseudoTableFile(const std::string& path, std::vector<PseudoCodeEntry>& out) {
  out.clear();
  // The largest valid table is 12 + 24 x 32767 bytes.
  std::vector<std::uint8_t> bytes;
  const std::int16_t status =
      detail::readWholeFile(path, kPseudoHeaderSize + std::size_t{kPseudoCodeLast} * kPseudoEntrySize, bytes);
  return status == kBrennickOk ? parsePseudoTable(bytes, out) : status;
}

std::int16_t writePseudoTableFile(const std::string& path, std::span<const PseudoCodeEntry> entries) {
  // Checked before the file is touched, so a bad or duplicate entry leaves the stored table as it
  // was.
  if (!entriesAreValid(entries)) return kBrennickMalformed;
  return detail::replaceFile(path, serialisePseudoTable(entries)) ? kBrennickOk : kBrennickCannotOpen;
}

const std::vector<PseudoCodeEntry>& commonPseudoTable() { return detail::commonState().pseudoCodes; }

const PseudoCodeEntry* findCommonPseudoCode(std::uint16_t code) {
  const std::vector<PseudoCodeEntry>& table = detail::commonState().pseudoCodes;
  const auto it = std::lower_bound(table.begin(), table.end(), code,
                                   [](const PseudoCodeEntry& e, std::uint16_t c) { return e.code < c; });
  // The search stops at the first code not below the wanted one, so equality is still tested: with
  // codes 1 and 3, asking for 2 lands on 3 and gives null. The pointer refers into the shared
  // table and holds only while that vector is unchanged.
  return it != table.end() && it->code == code ? &*it : nullptr;
}

}  // namespace quvel::brennick
