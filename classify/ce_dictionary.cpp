// Loading of the classifier's dictionaries and the open / close exports.
#include "classify/ce_dictionary.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "classify/ce_tables.h"
#include "classify/wendrill.h"
#include "platform/base/byte_order.h"

namespace quvel::wendrill {

namespace {

// Coarse feature of a stored byte (value + 128) on the 0..31 scale of the
// query; stored values below 128 take the largest value.
int coarseLevel(std::uint8_t stored) { return stored >= 128 ? std::min(31, (stored - 128 + 2) / 4) : 31; }

// Weight byte on the 1..15 scale of the squared-difference table.
int coarseWeight(std::uint8_t w) { return std::clamp((std::min<int>(w, 63) + 2) / 4, 1, 15); }

std::span<std::uint8_t> bytesOf(void* p, std::size_t n) { return {static_cast<std::uint8_t*>(p), n}; }

// Reads `count` little-endian values of T at `offset` straight into `out`
// and converts them in place: no second copy of the section is made.
template <typename T>
std::int16_t readArray(const DictionaryFile& file, std::uint64_t offset, std::size_t count, AllocArray<T>& out) {
  static_assert(sizeof(T) == 2 || sizeof(T) == 4 || sizeof(T) == 8);
  if (!out.allocate(count)) return kCeOutOfMemory;
  auto bytes = bytesOf(out.data(), count * sizeof(T));
  if (const std::int16_t rc = file.read(offset, bytes); rc != kCeOk) return rc;
  for (std::size_t i = 0; i < count; ++i) {
    const std::uint8_t* p = bytes.data() + i * sizeof(T);
    if constexpr (sizeof(T) == 2) {
      const std::uint16_t v = readLe16(p);
      std::memcpy(&out[i], &v, 2);
    } else if constexpr (sizeof(T) == 4) {
      const std::uint32_t v = readLe32(p);
      std::memcpy(&out[i], &v, 4);
    } else {
      const std::uint64_t v = readLe64(p);
      std::memcpy(&out[i], &v, 8);
    }
  }
  return kCeOk;
}

// Temporary section buffers live on the ordinary heap; running out of it is
// reported like any other allocation failure.
bool allocateTemporary(std::vector<std::uint8_t>& buf, std::size_t n) {
  try {
    buf.resize(n);
    return true;
  } catch (const std::bad_alloc&) {
    return false;
  }
}

std::int16_t loadCoarse(const DictionaryFile& gold, std::uint64_t p, CeDictionary& dic) {
  std::vector<std::uint8_t> section;
  if (!allocateTemporary(section, kCoarseSectionSize)) return kCeOutOfMemory;
  if (const std::int16_t rc = gold.read(p, section); rc != kCeOk) return rc;
  if (!dic.coarse.allocate(std::size_t(kClassCount) * kCoarseWords)) return kCeOutOfMemory;
  for (std::size_t i = 0; i < std::size_t(kClassCount) * kCoarseWords; ++i) {
    const std::uint16_t pair = readLe16(section.data() + 2 * i);
    const std::uint8_t* weights = section.data() + kCoarsePairsSize + 2 * i;
    dic.coarse[i] = packCoarsePair(static_cast<std::uint8_t>(pair >> 8), static_cast<std::uint8_t>(pair), weights[0], weights[1]);
  }
  return kCeOk;
}

std::int16_t loadFine(const DictionaryFile& gold, std::uint64_t q, CeDictionary& dic) {
  const std::size_t n = std::size_t(kClassCount) * kComponentCount;
  // The whole section must be present before anything is read.
  if (q > gold.size() || kFineSectionSize > gold.size() - q) return kCeBadFile;
  if (const std::int16_t rc = readArray(gold, q, n, dic.fineMean); rc != kCeOk) return rc;
  if (const std::int16_t rc = readArray(gold, q + kFineWeightOffset, n, dic.fineWeight); rc != kCeOk) return rc;
  return readArray(gold, q + kFineConstantOffset, kClassCount, dic.fineConstant);
}

std::int16_t loadSubspace(const std::string& folder, CeDictionary& dic) {
  DictionaryFile file;
  if (const std::int16_t rc = file.open(folder + kSubspaceFileName); rc != kCeOk) return rc;
  if (file.size() < kSubspaceFileSize) return kCeBadFile;
  if (const std::int16_t rc = readArray(file, 0, std::size_t(kClassCount) * kComponentCount, dic.subspaceMean); rc != kCeOk)
    return rc;
  // The eigenvectors (about 100 MB of bytes) stay in the file: classification
  // reads those of ten classes, and bytes need no conversion.
  if (const std::int16_t rc = dic.eigenMapping.map(file, kSubspaceEigenOffset, kSubspaceEigenSize); rc != kCeOk) return rc;
  dic.eigenvectors = reinterpret_cast<const std::int8_t*>(dic.eigenMapping.data());
  const std::size_t terms = std::size_t(kClassCount) * kEigenCount;
  if (const std::int16_t rc = readArray(file, kSubspaceWeightOffset, terms, dic.termWeight); rc != kCeOk) return rc;
  if (const std::int16_t rc = readArray(file, kSubspaceExpectedOffset, terms, dic.expectedProjection); rc != kCeOk) return rc;
  if (const std::int16_t rc = readArray(file, kSubspaceDivisorOffset, kClassCount, dic.divisor); rc != kCeOk) return rc;
  return readArray(file, kSubspaceAddendOffset, kClassCount, dic.addend);
}

std::int16_t loadCharTable(const std::string& folder, CeDictionary& dic) {
  DictionaryFile file;
  if (const std::int16_t rc = file.open(folder + kCharTableFileName); rc != kCeOk) return rc;
  std::vector<std::uint8_t> table;
  if (!allocateTemporary(table, kCharTableSize)) return kCeOutOfMemory;
  std::uint8_t count[4];
  if (const std::int16_t rc = file.read(0, count); rc != kCeOk) return rc;
  if (static_cast<std::int32_t>(readLe32(count)) != kClassCount) return kCeBadFile;
  if (const std::int16_t rc = file.read(0, table); rc != kCeOk) return rc;
  if (!dic.recordCode.allocate(kClassCount) || !dic.listCode.allocate(kClassCount)) return kCeOutOfMemory;
  for (int c = 0; c < kClassCount; ++c) {
    const std::uint8_t* r = table.data() + 4 + kCharRecordSize * c;
    dic.recordCode[c] = static_cast<std::uint16_t>(r[0] << 8 | r[1]);
    dic.listCode[c] = readLe16(r + 3);
  }
  return kCeOk;
}

std::int16_t loadProjection(const DictionaryFile& gold, std::uint64_t r, CeDictionary& dic) {
  std::vector<std::uint8_t> section;
  if (!allocateTemporary(section, kFlagsOffset)) return kCeOutOfMemory;
  if (const std::int16_t rc = gold.read(r, section); rc != kCeOk) return rc;
  if (!dic.projection.allocate(std::size_t(kFeatureCount) * kComponentCount) || !dic.projectionOffset.allocate(kComponentCount) ||
      !dic.projectionScale.allocate(kComponentCount))
    return kCeOutOfMemory;
  ByteReader in(section);
  // Kept row by row (one row per feature, first 150 columns): the projection
  // then runs over the components in the inner loop.
  for (int i = 0; i < kFeatureCount; ++i) {
    for (int m = 0; m < kMatrixColumns; ++m) {
      const float v = in.f32();
      if (m < kComponentCount) dic.projection[std::size_t(i) * kComponentCount + m] = v;
    }
  }
  for (int m = 0; m < kMatrixColumns; ++m) {
    const float v = in.f32();
    if (m < kComponentCount) dic.projectionOffset[m] = v;
  }
  for (int m = 0; m < kMatrixColumns; ++m) {
    const float v = in.f32();
    if (m < kComponentCount) dic.projectionScale[m] = v;
  }
  return in.ok() ? kCeOk : kCeBadFile;
}

}  // namespace

std::uint32_t packCoarsePair(std::uint8_t h, std::uint8_t l, std::uint8_t w0, std::uint8_t w1) {
  return static_cast<std::uint32_t>(32 + coarseLevel(l)) | static_cast<std::uint32_t>(coarseWeight(w0)) << 6 |
         static_cast<std::uint32_t>(32 + coarseLevel(h)) << 10 | static_cast<std::uint32_t>(coarseWeight(w1)) << 16;
}

std::int16_t loadCeDictionary(const std::string& folder, CeDictionary& dic) {
  DictionaryFile gold;
  if (const std::int16_t rc = gold.open(folder + kGoldFileName); rc != kCeOk) return rc;
  std::uint8_t header[kGoldHeaderSize];
  if (const std::int16_t rc = gold.read(0, header); rc != kCeOk) return rc;
  const std::uint64_t p = readLe32(header), q = readLe32(header + 4), r = readLe32(header + 12);

  if (const std::int16_t rc = loadCoarse(gold, p, dic); rc != kCeOk) return rc;
  if (const std::int16_t rc = loadFine(gold, q, dic); rc != kCeOk) return rc;
  if (const std::int16_t rc = loadSubspace(folder, dic); rc != kCeOk) return rc;
  if (const std::int16_t rc = readArray(gold, r + kFlagsOffset, kClassCount, dic.flags); rc != kCeOk) return rc;
  if (const std::int16_t rc = loadCharTable(folder, dic); rc != kCeOk) return rc;
  if (const std::int16_t rc = loadProjection(gold, r, dic); rc != kCeOk) return rc;
  (void)ceTables();
  if (!dic.work.allocate(1)) return kCeOutOfMemory;
  return kCeOk;
}

CeDictionary& ceDictionary() {
  static CeDictionary dic;
  return dic;
}

char* ceFolder() {
  static char folder[kFolderCapacity] = {};
  return folder;
}

}  // namespace quvel::wendrill

using namespace quvel::wendrill;

const char* SetKwDicPathCE(const char* folder) {
  char* copy = ceFolder();
  std::size_t n = 0;
  if (folder)
    while (n < kFolderCapacity - 1 && folder[n] != '\0') ++n;
  std::memcpy(copy, folder ? folder : "", n);
  copy[n] = '\0';
  return copy;
}

std::int16_t OpenKwDicCE(void) {
  // A second open replaces the tables of the first instead of leaking them.
  CloseKwDicCE();
  CeDictionary& dic = ceDictionary();
  const std::int16_t rc = loadCeDictionary(ceFolder(), dic);
  if (rc != kCeOk) {
    CloseKwDicCE();
    return rc;
  }
  dic.open = true;
  return kCeOk;
}

std::int16_t CloseKwDicCE(void) {
  CeDictionary& dic = ceDictionary();
  dic = CeDictionary{};
  return kCeOk;
}
