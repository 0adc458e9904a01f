#pragma once
// The selector values of the record layouts driver's input, shared with
// its seeds: one per stored engine record.

#include <cstdint>

namespace quvel::fuzz {

enum RecordKind : std::uint8_t {
  kRecordFld,
  kRecordAreaAttributes,
  kRecordRecg,
  kRecordTextLine,
  kRecordGetRecgParam,
  kRecordNativeKeisenData,
  kRecordKeisenData,
  kRecordKindCount,
};

}  // namespace quvel::fuzz
