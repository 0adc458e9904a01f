/*
 * Converts dictionary records between their stored little-endian bytes and the in-memory structs,
 * field by field at fixed offsets, so host byte order and struct padding stay out of the stored
 * form. Parsing keeps values as stored; the load fixes are a separate step on a parsed template.
 * No length is passed, so the caller must supply a whole record's bytes.
 */
#include "recog_jpn/dictionary_records.h"

#include <cmath>
#include <cstring>

#include "platform/base/byte_order.h"
#include "platform/brennick/brennick.h"

namespace quvel::kestrun {

namespace {

// Field offsets of the stored records.
constexpr std::size_t kCentroidId = 0;
// 4 + 196 feature bytes make the 200-byte record.
constexpr std::size_t kCentroidFeature = 4;

constexpr std::size_t kLinkFlags = 0;
constexpr std::size_t kLinkReserved = 2;
constexpr std::size_t kLinkParent = 4;
constexpr std::size_t kLinkChild = 8;

// Parser and writer share these offsets; the feature at 24 ends the record at 220.
constexpr std::size_t kTemplateFlags = 0;
constexpr std::size_t kTemplateCode = 4;
constexpr std::size_t kTemplateShapeMask = 6;
constexpr std::size_t kTemplateCodeFlags = 7;
constexpr std::size_t kTemplateReserved = 8;
constexpr std::size_t kTemplateNorm = 12;
constexpr std::size_t kTemplateParam1 = 16;
constexpr std::size_t kTemplateParam2 = 20;
constexpr std::size_t kTemplateFeature = 24;

// The bits pass through an integer to settle the byte order, and memcpy avoids alignment and
// aliasing trouble: bytes 00 00 80 3F become 0x3F800000, which is 1.0.
float readF32(const std::uint8_t* p) {
  const std::uint32_t bits = readLe32(p);
  float v;
  std::memcpy(&v, &bits, sizeof v);
  return v;
}

void writeF32(std::uint8_t* p, float v) {
  std::uint32_t bits;
  std::memcpy(&bits, &v, sizeof bits);
  writeLe32(p, bits);
}

}  // namespace

CentroidRecord parseCentroidRecord(const std::uint8_t* p) {
  CentroidRecord r;
  r.id = readLe32(p + kCentroidId);
  std::memcpy(r.feature, p + kCentroidFeature, kFeatureBytes);
  return r;
}

ClusterLink parseClusterLink(const std::uint8_t* p) {
  ClusterLink r;
  r.flags = readLe16(p + kLinkFlags);
  r.reserved = readLe16(p + kLinkReserved);
  r.parent = readLe32(p + kLinkParent);
  r.child = readLe32(p + kLinkChild);
  return r;
}

CharTemplate parseCharTemplate(const std::uint8_t* p) {
  CharTemplate t;
  t.flags = readLe32(p + kTemplateFlags);
  t.code = readLe16(p + kTemplateCode);
  t.shapeMask = p[kTemplateShapeMask];
  t.codeFlags = p[kTemplateCodeFlags];
  std::memcpy(t.reserved, p + kTemplateReserved, sizeof t.reserved);
  t.norm = readF32(p + kTemplateNorm);
  t.param1 = readF32(p + kTemplateParam1);
  t.param2 = readF32(p + kTemplateParam2);
  std::memcpy(t.feature, p + kTemplateFeature, kFeatureBytes);
  return t;
}

// `reserved` is carried too, so parsing and writing a link gives back the same 12 bytes.
void writeClusterLink(const ClusterLink& l, std::uint8_t* out) {
  writeLe16(out + kLinkFlags, l.flags);
  writeLe16(out + kLinkReserved, l.reserved);
  writeLe32(out + kLinkParent, l.parent);
  writeLe32(out + kLinkChild, l.child);
}

// Writes the values as they stand: after the load fixes, a mask read as 0 is stored as 15.
void writeCharTemplate(const CharTemplate& t, std::uint8_t* out) {
  writeLe32(out + kTemplateFlags, t.flags);
  writeLe16(out + kTemplateCode, t.code);
  out[kTemplateShapeMask] = t.shapeMask;
  out[kTemplateCodeFlags] = t.codeFlags;
  std::memcpy(out + kTemplateReserved, t.reserved, sizeof t.reserved);
  writeF32(out + kTemplateNorm, t.norm);
  writeF32(out + kTemplateParam1, t.param1);
  writeF32(out + kTemplateParam2, t.param2);
  std::memcpy(out + kTemplateFeature, t.feature, kFeatureBytes);
}

// The largest sum, 196 x 255 x 255 = 12,744,900, fits the 32-bit integer.
float featureNorm(const std::uint8_t* feature) {
  const std::int32_t sum = innerproductC(static_cast<std::int32_t>(kFeatureBytes), feature, feature);
  return static_cast<float>(std::sqrt(static_cast<double>(sum)));
}

// Making the fixes twice changes nothing more. An all-zero feature still has norm 0 afterwards.
void applyTemplateLoadFixes(CharTemplate& t) {
  if (t.shapeMask == 0) t.shapeMask = kShapeMaskAll;
  if (t.norm == 0.0f) t.norm = featureNorm(t.feature);
}

}  // namespace quvel::kestrun
