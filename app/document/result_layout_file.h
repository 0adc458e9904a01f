#pragma once
// The result layout file of a recognised page (".fla" beside its page
// layout file): the engine's layout fields as the OCR document file
// carries them.
//
// Stored layout, little-endian: u16 record count, then per record a u16
// group number (a table and its cells share one, every other field has its
// own, numbered from 1) and kFldRecordSize bytes of one field
// (WriteFldRecord).

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "records/records.h"
#include "platform/base/byte_order.h"

namespace quvel::app {

// Bytes 4-57, 68-75 and 78-137 of a field's 158-byte stored record.
inline constexpr std::size_t kFldRecordSize = 54 + 8 + 60;
inline constexpr std::size_t kResultLayoutEntrySize = 2 + kFldRecordSize;

// Writes the kept bytes of `field`'s stored record, in that order.
void WriteFldRecord(ByteWriter& out, const Fld& field);

// One stored record: its group and its field bytes as written.
struct ResultLayoutEntry {
  std::uint16_t group = 0;
  std::vector<std::uint8_t> field;  // kFldRecordSize bytes
};

// The records of a stored file; false when the count promises more bytes
// than the file holds or bytes follow the last record.
bool readResultLayout(std::span<const std::uint8_t> bytes, std::vector<ResultLayoutEntry>& entries);

// Writes the fields of the list `fields` (a sentinel; tables with their
// cells) into the file at `path`; in append mode behind the stored
// records, with group numbers after theirs. True when written; a stored
// file that cannot be read is left as it was.
bool WriteResultLayoutFile(const std::string& path, bool append, const Fld* fields);

}  // namespace quvel::app
