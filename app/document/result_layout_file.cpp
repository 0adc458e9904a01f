// The result layout file (result_layout_file.h).

#include "app/document/result_layout_file.h"

#include <algorithm>

#include "records/record_layouts.h"
#include "platform/base/pending_file.h"
#include "platform/base/regular_file.h"

namespace quvel::app {
namespace {

// The inclusive byte ranges of the stored field record that are kept.
constexpr std::pair<std::size_t, std::size_t> kKeptRanges[] = {{4, 57}, {68, 75}, {78, 137}};
// The largest file a u16 count can describe: 2 + 65535 * 124 = 8126342 bytes.
constexpr std::size_t kMaxResultLayoutFileSize = 2 + 0xFFFF * kResultLayoutEntrySize;

// Visits a list in order without its sentinel, whether the list closes back on the sentinel or
// ends in null. A null sentinel counts as an empty list. next is read after the visit, so visit
// must leave the field linked.
template <typename F>
void forEachFld(const Fld* sentinel, F visit) {
  if (sentinel == nullptr) return;
  for (const Fld* f = sentinel->next; f != nullptr && f != sentinel; f = f->next) visit(*f);
}

void putEntry(ByteWriter& w, std::uint16_t group, const Fld& field, std::size_t& count) {
  w.u16(group);
  WriteFldRecord(w, field);
  ++count;
}

}  // namespace

// Serialises the whole record into a scratch buffer first, then copies the kept ranges. Both ends
// are inclusive, hence the + 1: {4, 57} gives 54 bytes, and the three ranges together 122.
void WriteFldRecord(ByteWriter& out, const Fld& field) {
  std::vector<std::uint8_t> stored;
  ByteWriter whole(stored);
  dorvane::writeFld(whole, field);
  for (const auto& [first, last] : kKeptRanges) {
    out.bytes(std::span<const std::uint8_t>(stored).subspan(first, last - first + 1));
  }
}

bool readResultLayout(std::span<const std::uint8_t> bytes, std::vector<ResultLayoutEntry>& entries) {
  ByteReader r(bytes);
  const std::size_t count = r.u16();
  // The size must match exactly: a count of 3 needs 372 bytes after it. entries is untouched on
  // failure.
  if (!r.ok() || r.remaining() != count * kResultLayoutEntrySize) return false;
  std::vector<ResultLayoutEntry> read(count);
  for (auto& entry : read) {
    entry.group = r.u16();
    const auto field = r.bytes(kFldRecordSize);
    entry.field.assign(field.begin(), field.end());
  }
  entries = std::move(read);
  return true;
}

bool WriteResultLayoutFile(const std::string& path, bool append, const Fld* fields) {
  std::vector<ResultLayoutEntry> stored;
  if (append) {
    std::vector<std::uint8_t> bytes;
    const RegularFileError error = readRegularFile(path, kMaxResultLayoutFileSize, bytes);
    if (error == RegularFileError::kNotRegular) return false;
    if (error == RegularFileError::kNone && !readResultLayout(bytes, stored)) return false;
  }
  std::vector<std::uint8_t> out;
  ByteWriter w(out);
  w.u16(0);  // the count, set below
  std::uint16_t group = 0;
  for (const auto& entry : stored) {
    w.u16(entry.group);
    w.bytes(entry.field);
    // New groups continue after the highest stored one: stored groups 1, 2, 2 make the next field
    // 3.
    group = std::max(group, entry.group);
  }
  std::size_t count = stored.size();
  forEachFld(fields, [&](const Fld& f) {
    ++group;
    putEntry(w, group, f, count);
    if (f.attr.kind == kFldKindTable) forEachFld(f.cells, [&](const Fld& cell) { putEntry(w, group, cell, count); });
  });
  // Tested before the file is opened, so too many records leave the stored file as it was.
  if (count > 0xFFFF) return false;
  writeLe16(out.data(), static_cast<std::uint16_t>(count));
  PendingFile file;
  return file.open(path) && file.append(out) && file.commit(out.size());
}

}  // namespace quvel::app
