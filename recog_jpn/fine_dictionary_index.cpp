/*
 * Serializes a parsed fine dictionary's classes, means and code index into one flat byte image,
 * and turns such an image back into typed views without copying or decoding it. The writer and the
 * check both take their offsets from the same layout function, so a change there alters the format
 * for both. The image also records the dimensions, size and CRC of the dictionary it belongs to,
 * and the check refuses it for another one. The views returned point into the caller's bytes,
 * which must stay alive at the same address while they are used.
 */
#include "recog_jpn/fine_dictionary_index.h"

#include <bit>
#include <cmath>
#include <cstddef>
#include <cstring>

#include "platform/base/byte_order.h"

namespace quvel::kestrun {

namespace {

constexpr char kMagic[8] = {'P', 'r', 'p', 'F', 'i', 'n', 'I', 'x'};
// Byte offsets of the header fields. The two bytes after d stay zero, which puts the 64-bit
// dictionary size on a multiple of 8.
constexpr std::size_t kVersionAt = 8;
constexpr std::size_t kClassCountAt = 12;
constexpr std::size_t kNAt = 16;
constexpr std::size_t kMAt = 18;
constexpr std::size_t kDAt = 20;
constexpr std::size_t kDictionarySizeAt = 24;
constexpr std::size_t kDictionaryCrcAt = 32;
// A record holds the 15 bytes of class fields plus one zero byte after the class byte, so that the
// norm, x and y fall on multiples of 4 as in FineClass.
constexpr std::size_t kClassRecordBytes = 16;
constexpr std::size_t kCodeEntryBytes = 8;
constexpr std::size_t kCodes = 65536;
constexpr std::size_t kSectionAlignment = 64;

// The stored records are the in-memory ones on a little-endian host.
constexpr bool kInPlace = std::endian::native == std::endian::little && sizeof(FineClass) == kClassRecordBytes &&
                          offsetof(FineClass, code) == 0 && offsetof(FineClass, classByte) == 2 &&
                          offsetof(FineClass, norm) == 4 && offsetof(FineClass, x) == 8 &&
                          offsetof(FineClass, y) == 12 && sizeof(ClassCodeEntry) == kCodeEntryBytes &&
                          offsetof(ClassCodeEntry, first) == 0 && offsetof(ClassCodeEntry, count) == 4 &&
                          sizeof(float) == 4 && alignof(FineClass) <= 8 && alignof(ClassCodeEntry) <= 8;

// Rounds up to the next multiple of 64 and leaves exact multiples alone: 64 stays 64, 65 becomes
// 128.
std::uint64_t alignUp(std::uint64_t v) { return (v + kSectionAlignment - 1) / kSectionAlignment * kSectionAlignment; }

// Where the sections lie for NC classes of n values.
struct Sections {
  // Offsets from the start of the image; the class records need none, as they follow the header
  // directly.
  std::uint64_t means = 0;
  std::uint64_t codeIndex = 0;
  std::uint64_t size = 0;
};

// With 3 classes of 5 values the means take 60 bytes, so the code index starts 64 bytes after
// them. It adds a fixed 65536 x 8 = 524288 bytes and ends the image without padding. The 64-bit
// arithmetic cannot wrap for a 32-bit class count and a 16-bit n.
Sections sectionsOf(std::uint64_t classCount, std::uint64_t n) {
  Sections s;
  s.means = alignUp(kFineDictionaryIndexHeaderBytes + classCount * kClassRecordBytes);
  s.codeIndex = alignUp(s.means + classCount * n * 4);
  s.size = s.codeIndex + kCodes * kCodeEntryBytes;
  return s;
}

bool allFinite(std::span<const float> values) {
  // x * 0 is 0 for every finite x and NaN otherwise: one sum tells.
  float zero = 0.0f;
  for (float v : values) zero += v * 0.0f;
  return zero == 0.0f;
}

// A norm of 0 passes, since the parse leaves 0 for a class whose mean is all zeros. NaN needs the
// finite test, because it is not less than 0.
bool normsSound(std::span<const FineClass> classes) {
  for (const FineClass& c : classes)
    if (!std::isfinite(c.norm) || c.norm < 0.0f) return false;
  return true;
}

// The code index holds, for every code, the first run of its classes (as
// the parse builds it) and nothing for a code without classes.
bool codeIndexSound(std::span<const FineClass> classes, std::span<const ClassCodeEntry> index) {
  // Marks the codes whose first run has been seen, so a later run of the same code is passed over.
  // For classes with codes A A B A, the entries must be A = {0, 2} and B = {2, 1}; the last A is
  // not indexed.
  std::vector<std::uint8_t> given(kCodes);
  for (std::size_t i = 0; i < classes.size();) {
    std::size_t end = i + 1;
    while (end < classes.size() && classes[end].code == classes[i].code) ++end;
    const std::uint16_t code = classes[i].code;
    if (given[code] == 0) {
      const ClassCodeEntry& e = index[code];
      if (e.first != i || e.count != end - i) return false;
      given[code] = 1;
    }
    i = end;
  }
  // Codes that no class carries must have an all-zero entry, otherwise a lookup could lead to
  // classes of another code or past the end of the array.
  for (std::size_t code = 0; code < kCodes; ++code)
    if (given[code] == 0 && (index[code].first != 0 || index[code].count != 0)) return false;
  return true;
}

}  // namespace

bool fineDictionaryIndexUsableInPlace() { return kInPlace; }

// Keeps everything up to and including the last '/', so "a/b.lin" gives "a/" plus the name. A path
// without a slash gives the bare name.
std::string pathBesideDictionary(const std::string& dictionaryPath, const char* name) {
  const std::size_t slash = dictionaryPath.rfind('/');
  const std::string folder = slash == std::string::npos ? std::string() : dictionaryPath.substr(0, slash + 1);
  return folder + name;
}

std::string fineDictionaryIndexPath(const std::string& dictionaryPath) {
  return pathBesideDictionary(dictionaryPath, kFineDictionaryIndexName);
}

// Writes field by field in little-endian order, so the result does not depend on the host's byte
// order or struct layout. The norms are those of the parsed classes, with stored zeros already
// replaced. The means must hold at least classCount * n values.
std::vector<std::uint8_t> fineDictionaryIndexBytes(const FineDictionary& parsed, std::uint64_t dictionarySize,
                                                   std::uint32_t dictionaryCrc) {
  const std::size_t n = static_cast<std::size_t>(parsed.n);
  const std::size_t classCount = parsed.classes.size();
  const Sections at = sectionsOf(classCount, n);
  // The vector starts zeroed, which leaves the header gaps and the padding between sections at 0
  // and makes the output the same for equal input.
  std::vector<std::uint8_t> out(static_cast<std::size_t>(at.size));
  std::uint8_t* h = out.data();
  std::memcpy(h, kMagic, sizeof kMagic);
  writeLe32(h + kVersionAt, kFineDictionaryIndexVersion);
  writeLe32(h + kClassCountAt, static_cast<std::uint32_t>(classCount));
  writeLe16(h + kNAt, static_cast<std::uint16_t>(parsed.n));
  writeLe16(h + kMAt, static_cast<std::uint16_t>(parsed.m));
  writeLe16(h + kDAt, static_cast<std::uint16_t>(parsed.d));
  writeLe64(h + kDictionarySizeAt, dictionarySize);
  writeLe32(h + kDictionaryCrcAt, dictionaryCrc);
  std::uint8_t* p = h + kFineDictionaryIndexHeaderBytes;
  for (const FineClass& c : parsed.classes) {
    writeLe16(p, c.code);
    p[2] = c.classByte;
    p[3] = 0;
    writeLe32(p + 4, std::bit_cast<std::uint32_t>(c.norm));
    writeLe32(p + 8, c.x);
    writeLe32(p + 12, c.y);
    p += kClassRecordBytes;
  }
  p = h + at.means;
  for (float v : parsed.means.first(classCount * n)) {
    writeLe32(p, std::bit_cast<std::uint32_t>(v));
    p += 4;
  }
  p = h + at.codeIndex;
  for (std::size_t code = 0; code < kCodes; ++code, p += kCodeEntryBytes) {
    const ClassCodeEntry e = code < parsed.classCodeIndex.size() ? parsed.classCodeIndex[code] : ClassCodeEntry{0, 0};
    writeLe32(p, e.first);
    writeLe32(p + 4, e.count);
  }
  return out;
}

// Empties the three views first and sets them only after the last test, so a false result never
// leaves a partial set.
bool checkFineDictionaryIndex(std::span<const std::uint8_t> bytes, const FineIndexShape& shape,
                              const FileSeal& dictionarySeal, std::span<const FineClass>& classes,
                              std::span<const float>& means, std::span<const ClassCodeEntry>& codeIndex,
                              ContentCheck content) {
  classes = {};
  means = {};
  codeIndex = {};
  // The length must be known to cover the header before any field is read, and a negative n would
  // turn into a huge size when cast.
  if (!kInPlace || bytes.size() < kFineDictionaryIndexHeaderBytes || shape.n < 0) return false;
  const std::uint8_t* h = bytes.data();
  if (std::memcmp(h, kMagic, sizeof kMagic) != 0 || readLe32(h + kVersionAt) != kFineDictionaryIndexVersion)
    return false;
  if (readLe32(h + kClassCountAt) != shape.classCount || static_cast<std::int16_t>(readLe16(h + kNAt)) != shape.n ||
      static_cast<std::int16_t>(readLe16(h + kMAt)) != shape.m ||
      static_cast<std::int16_t>(readLe16(h + kDAt)) != shape.d)
    return false;
  if (readLe64(h + kDictionarySizeAt) != dictionarySeal.size || readLe32(h + kDictionaryCrcAt) != dictionarySeal.crc)
    return false;
  const std::size_t n = static_cast<std::size_t>(shape.n);
  const Sections at = sectionsOf(shape.classCount, n);
  // The exact size match keeps the spans built below within the bytes, so it has to come before
  // them.
  if (at.size != bytes.size()) return false;
  // The mapping starts on a page: the sections, on multiples of 64, are aligned.
  if (reinterpret_cast<std::uintptr_t>(h) % alignof(FineClass) != 0) return false;
  const std::span<const FineClass> storedClasses(
      reinterpret_cast<const FineClass*>(h + kFineDictionaryIndexHeaderBytes), shape.classCount);
  const std::span<const float> storedMeans(reinterpret_cast<const float*>(h + at.means),
                                           std::size_t{shape.classCount} * n);
  const std::span<const ClassCodeEntry> storedIndex(reinterpret_cast<const ClassCodeEntry*>(h + at.codeIndex), kCodes);
  // These scans touch every class, mean and code entry, so they are skipped when the content is
  // already known sound; the header, size and alignment tests run regardless.
  if (content == ContentCheck::kMake &&
      (!normsSound(storedClasses) || !allFinite(storedMeans) || !codeIndexSound(storedClasses, storedIndex)))
    return false;
  classes = storedClasses;
  means = storedMeans;
  codeIndex = storedIndex;
  return true;
}

}  // namespace quvel::kestrun
