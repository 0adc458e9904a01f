/*
 * Writes and checks the template index, a 64-byte header followed by the template records. The
 * writer serializes each record at a fixed stride, while the checker parses none: it compares the
 * header with the template file's seal, then hands out a span that points straight into the
 * caller's bytes. Those bytes must therefore outlive the span. Checks run from cheap to costly, so
 * a stale or truncated index is refused before a record is read.
 */
#include "recog_jpn/template_index.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstring>

#include "platform/base/byte_order.h"

namespace quvel::kestrun {

namespace {

// Eight characters with no terminating zero, so sizeof gives exactly the bytes stored before the
// version at offset 8.
constexpr char kMagic[8] = {'B', 'l', 'u', 'T', 'p', 'l', 'I', 'x'};
constexpr std::size_t kVersionAt = 8;
constexpr std::size_t kCountAt = 12;
constexpr std::size_t kTemplateFileSizeAt = 16;
constexpr std::size_t kTemplateFileCrcAt = 24;

// The stored record is the in-memory one on a little-endian host.
constexpr bool kInPlace = std::endian::native == std::endian::little && sizeof(CharTemplate) == kCharTemplateSize &&
                          offsetof(CharTemplate, flags) == 0 && offsetof(CharTemplate, code) == 4 &&
                          offsetof(CharTemplate, shapeMask) == 6 && offsetof(CharTemplate, codeFlags) == 7 &&
                          offsetof(CharTemplate, reserved) == 8 && offsetof(CharTemplate, norm) == 12 &&
                          offsetof(CharTemplate, param1) == 16 && offsetof(CharTemplate, param2) == 20 &&
                          offsetof(CharTemplate, feature) == 24 && alignof(CharTemplate) <= 8 &&
                          kTemplateIndexHeaderBytes % 8 == 0;

// What the parse accepts, with the load fixes made.
bool recordSound(const CharTemplate& t) {
  // A NaN fails isfinite, so the comparison with 0 only ever decides on finite norms.
  return std::isfinite(t.norm) && t.norm >= 0.0f && std::isfinite(t.param1) && std::isfinite(t.param2) &&
         t.shapeMask != 0;
}

}  // namespace

bool templateIndexUsableInPlace() { return kInPlace; }

std::vector<std::uint8_t> templateIndexBytes(std::span<const CharTemplate> fixed, std::uint64_t templateFileSize,
                                             std::uint32_t templateFileCrc) {
  // The vector starts zeroed, which fills header bytes 28 to 63 that nothing below writes.
  std::vector<std::uint8_t> out(kTemplateIndexHeaderBytes + fixed.size() * kCharTemplateSize);
  std::uint8_t* h = out.data();
  std::memcpy(h, kMagic, sizeof kMagic);
  writeLe32(h + kVersionAt, kTemplateIndexVersion);
  writeLe32(h + kCountAt, static_cast<std::uint32_t>(fixed.size()));
  writeLe64(h + kTemplateFileSizeAt, templateFileSize);
  writeLe32(h + kTemplateFileCrcAt, templateFileCrc);
  std::uint8_t* p = h + kTemplateIndexHeaderBytes;
  for (const CharTemplate& t : fixed) {
    writeCharTemplate(t, p);
    p += kCharTemplateSize;
  }
  return out;
}

bool checkTemplateIndex(std::span<const std::uint8_t> bytes, const FileSeal& templateFileSeal,
                        std::span<const CharTemplate>& templates, ContentCheck records) {
  // Cleared first, so every false return leaves the caller an empty span.
  templates = {};
  if (!kInPlace || bytes.size() < kTemplateIndexHeaderBytes) return false;
  const std::uint8_t* h = bytes.data();
  if (std::memcmp(h, kMagic, sizeof kMagic) != 0 || readLe32(h + kVersionAt) != kTemplateIndexVersion) return false;
  // Widened to 64 bits so the products below cannot wrap. With 1,000 templates of 220 bytes, the
  // template file must be 220,000 bytes and the index 220,064.
  const std::uint64_t count = readLe32(h + kCountAt);
  if (readLe64(h + kTemplateFileSizeAt) != templateFileSeal.size ||
      readLe32(h + kTemplateFileCrcAt) != templateFileSeal.crc)
    return false;
  // One record for every record of the template file, and nothing more.
  if (count == 0 || count * kCharTemplateSize != templateFileSeal.size ||
      kTemplateIndexHeaderBytes + count * kCharTemplateSize != bytes.size())
    return false;
  // The header length is a multiple of 8 and the record's alignment at most 8, so an aligned start
  // also aligns the records for the cast below.
  if (reinterpret_cast<std::uintptr_t>(h) % alignof(CharTemplate) != 0) return false;
  const std::span<const CharTemplate> stored(reinterpret_cast<const CharTemplate*>(h + kTemplateIndexHeaderBytes),
                                             static_cast<std::size_t>(count));
  if (records == ContentCheck::kMake && !std::all_of(stored.begin(), stored.end(), recordSound)) return false;
  templates = stored;
  return true;
}

}  // namespace quvel::kestrun
