// The template table in memory and on disk.

#include "engine/templates/template_table.h"

#include <algorithm>
#include <cstring>

#include "engine/templates/template_context.h"
#include "engine/templates/template_files.h"
#include "records/engine_results.h"
#include "platform/base/byte_order.h"

namespace dorvane {

namespace {

// The bound is the capacity, not the slot count, so a caller may fill in a slot before raising the
// count to include it.
bool validSlot(int slot) { return slot >= 0 && slot < kTemplateSlots; }

// Table 10, slot 2 lies at 576 + (10 x 300 + 2) x 4 = 12,584. Neither argument is checked here;
// key and setKey do that first.
std::size_t keyOffset(int table, int slot) {
  return kTemplateKeysOffset + (static_cast<std::size_t>(table) * kTemplateSlots + static_cast<std::size_t>(slot)) * 4;
}

std::size_t entryOffset(int slot) { return kTemplateEntriesOffset + static_cast<std::size_t>(slot) * kTemplateEntrySize; }

// Needs at least the 20 header bytes. The whole text up to its zero must match, so "layout 1000"
// is refused although it begins like this version.
bool isThisVersion(std::span<const std::uint8_t> header) {
  std::size_t n = 0;
  while (n < kTemplateHeaderTextSize && header[n] != 0) ++n;
  return std::string_view(reinterpret_cast<const char*>(header.data()), n) == kTemplateTableVersion;
}

}  // namespace

TemplateTable::TemplateTable() : bytes_(kTemplateTableSize, 0) {
  std::memcpy(bytes_.data(), kTemplateTableVersion.data(), kTemplateTableVersion.size());
  quvel::writeLe32(bytes_.data() + kTemplateCapacityOffset, kTemplateSlots);
}

bool TemplateTable::decode(std::span<const std::uint8_t> bytes) {
  // Comes first: the lower bound keeps the header, capacity and count reads inside `bytes`, the
  // upper one makes the copy below fit.
  if (bytes.size() < kTemplateEntriesOffset || bytes.size() > kTemplateTableSize) return false;
  if (!isThisVersion(bytes.first(kTemplateHeaderTextSize))) return false;
  if (static_cast<std::int32_t>(quvel::readLe32(bytes.data() + kTemplateCapacityOffset)) != kTemplateSlots) return false;
  const auto count = static_cast<std::int32_t>(quvel::readLe32(bytes.data() + kTemplateCountOffset));
  // A negative count would wrap to a huge offset in entryOffset, so the range is settled before
  // the size check. Two counted slots then need 13,776 + 2 x 256 = 14,288 bytes.
  if (count < 0 || count > kTemplateSlots) return false;
  if (bytes.size() < entryOffset(count)) return false;
  // A file may end after its last counted entry; clearing first keeps entries of the table held
  // before from showing through behind it.
  std::fill(bytes_.begin(), bytes_.end(), 0);
  std::copy(bytes.begin(), bytes.end(), bytes_.begin());
  return true;
}

std::int32_t TemplateTable::slotCount() const {
  return static_cast<std::int32_t>(quvel::readLe32(bytes_.data() + kTemplateCountOffset));
}

// Stored unchecked: a count outside 0..300 makes decode refuse the table once it is written.
void TemplateTable::setSlotCount(std::int32_t count) {
  quvel::writeLe32(bytes_.data() + kTemplateCountOffset, static_cast<std::uint32_t>(count));
}

std::uint8_t TemplateTable::status(int slot) const {
  if (!validSlot(slot)) return kTemplateFree;
  return bytes_[kTemplateStatusOffset + static_cast<std::size_t>(slot)];
}

void TemplateTable::setStatus(int slot, std::uint8_t status) {
  if (validSlot(slot)) bytes_[kTemplateStatusOffset + static_cast<std::size_t>(slot)] = status;
}

std::int32_t TemplateTable::key(int table, int slot) const {
  if (!validSlot(slot) || table < 0 || table >= kTemplateKeyTables) return 0;
  return static_cast<std::int32_t>(quvel::readLe32(bytes_.data() + keyOffset(table, slot)));
}

void TemplateTable::setKey(int table, int slot, std::int32_t value) {
  if (!validSlot(slot) || table < 0 || table >= kTemplateKeyTables) return;
  quvel::writeLe32(bytes_.data() + keyOffset(table, slot), static_cast<std::uint32_t>(value));
}

std::optional<std::string> TemplateTable::entry(int slot) const {
  if (!validSlot(slot)) return std::nullopt;
  const char* p = reinterpret_cast<const char*>(bytes_.data() + entryOffset(slot));
  // strnlen gives 256 when no zero is found, which setEntry cannot produce but a decoded file can.
  const std::size_t n = strnlen(p, kTemplateEntrySize);
  if (n == kTemplateEntrySize) return std::nullopt;
  return std::string(p, n);
}

bool TemplateTable::setEntry(int slot, std::string_view name) {
  // The longest name is 255 bytes, leaving one for the zero.
  if (!validSlot(slot) || name.size() >= kTemplateEntrySize) return false;
  std::uint8_t* p = bytes_.data() + entryOffset(slot);
  std::fill(p, p + kTemplateEntrySize, 0);
  std::memcpy(p, name.data(), name.size());
  return true;
}

// Looks at all 300 slots, but slots never handed out carry status 0, not kTemplateFree, so a new
// table yields -1. Callers take uncounted slots by the count instead.
int TemplateTable::findFreeSlot() const {
  for (int s = 0; s < kTemplateSlots; ++s) {
    if (status(s) == kTemplateFree) return s;
  }
  return -1;
}

int TemplateTable::countInUse() const {
  int n = 0;
  // Stops at the count because the status 0 of an uncounted slot would otherwise count as in use.
  for (int s = 0; s < slotCount(); ++s) {
    const std::uint8_t st = status(s);
    if (st == kTemplateExcluded || st == kTemplateMatchTarget) ++n;
  }
  return n;
}

int loadTemplateTable(const std::string& path, TemplateTable& table) {
  std::vector<std::uint8_t> bytes;
  const int r = readTemplateFile(path, kTemplateTableSize, bytes);
  if (r != kEngineOk) return r;
  return table.decode(bytes) ? kEngineOk : kEngineFileRead;
}

int storeTemplateTable(const std::string& path, const TemplateTable& table) {
  return replaceTemplateFile(path, table.bytes());
}

int createTemplateTable(const std::string& path) { return storeTemplateTable(path, TemplateTable()); }

}  // namespace dorvane
