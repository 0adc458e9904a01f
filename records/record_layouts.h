#pragma once
// Stored forms of the engine records: little-endian, fields back to back,
// pointers 4 bytes wide.
//
// Writers append exactly the stored size, with every pointer written as 0.
// Readers take exactly the stored size; the pointers they read are
// meaningless and come back null (the list code links records again). A
// reader that runs out of bytes returns false, leaves the record untouched
// and leaves the ByteReader failed.

#include <cstddef>

#include "records/keisen_exchange.h"
#include "records/recg_param.h"
#include "records/records.h"
#include "platform/base/byte_order.h"
#include "platform/base/export.h"

namespace dorvane {

inline constexpr std::size_t kFldStoredSize = 158;
inline constexpr std::size_t kAreaAttributesStoredSize = 58;
inline constexpr std::size_t kRecgStoredSize = 118;
inline constexpr std::size_t kTextLineStoredSize = 50;
inline constexpr std::size_t kGetRecgParamStoredSize = 114;
inline constexpr std::size_t kNativeKeisenDataSize = 14;
inline constexpr std::size_t kKeisenDataSize = 16;

// Stored offset of the attribute block inside a Fld.
inline constexpr std::size_t kFldAttributesOffset = 80;

QUVEL_EXPORT void writeFld(quvel::ByteWriter& out, const Fld& field);
QUVEL_EXPORT bool readFld(quvel::ByteReader& in, Fld& field);

QUVEL_EXPORT void writeAreaAttributes(quvel::ByteWriter& out, const AreaAttributes& attr);
QUVEL_EXPORT bool readAreaAttributes(quvel::ByteReader& in, AreaAttributes& attr);

QUVEL_EXPORT void writeRecg(quvel::ByteWriter& out, const Recg& box);
QUVEL_EXPORT bool readRecg(quvel::ByteReader& in, Recg& box);

QUVEL_EXPORT void writeTextLine(quvel::ByteWriter& out, const TextLine& line);
QUVEL_EXPORT bool readTextLine(quvel::ByteReader& in, TextLine& line);

QUVEL_EXPORT void writeGetRecgParam(quvel::ByteWriter& out, const GetRecgParam& param);
QUVEL_EXPORT bool readGetRecgParam(quvel::ByteReader& in, GetRecgParam& param);

QUVEL_EXPORT void writeNativeKeisenData(quvel::ByteWriter& out, const NativeKeisenData& line);
QUVEL_EXPORT bool readNativeKeisenData(quvel::ByteReader& in, NativeKeisenData& line);

QUVEL_EXPORT void writeKeisenData(quvel::ByteWriter& out, const KeisenData& line);
QUVEL_EXPORT bool readKeisenData(quvel::ByteReader& in, KeisenData& line);

}  // namespace dorvane
