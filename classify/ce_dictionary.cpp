// Loading of the classifier's dictionaries and the open / close exports.
#include "classify/ce_dictionary.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <type_traits>
#include <vector>

#include "classify/ce_tables.h"
#include "classify/wendrill.h"
#include "platform/base/byte_order.h"
#include "platform/base/set_manifest.h"

namespace quvel::wendrill {

namespace {

// Coarse feature of a stored byte (value + 128) on the 0..31 scale of the
// query; stored values below 128 take the largest value.
int coarseLevel(std::uint8_t stored) { return stored >= 128 ? std::min(31, (stored - 128 + 2) / 4) : 31; }

// Weight byte on the 1..15 scale of the squared-difference table.
int coarseWeight(std::uint8_t w) { return std::clamp((std::min<int>(w, 63) + 2) / 4, 1, 15); }

std::span<std::uint8_t> bytesOf(void* p, std::size_t n) { return {static_cast<std::uint8_t*>(p), n}; }

// Converts `count` little-endian values of T in place; false when T is a
// floating-point type and a value is not finite.
template <typename T>
bool convertInPlace(std::span<std::uint8_t> bytes, std::size_t count, AllocArray<T>& out) {
  static_assert(sizeof(T) == 2 || sizeof(T) == 4 || sizeof(T) == 8);
  // x * 0 is 0 for every finite x and NaN otherwise: one sum tells.
  T zero{};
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
    if constexpr (std::is_floating_point_v<T>) zero += out[i] * T{0};
  }
  return zero == T{0};
}

// Reads `count` little-endian values of T at `offset` straight into `out`
// and converts them in place: no second copy of the section is made. A
// floating-point value that is not finite makes the file bad.
template <typename T>
std::int16_t readArray(DictionaryFile& file, std::uint64_t offset, std::size_t count, AllocArray<T>& out) {
  if (!out.allocate(count)) return kCeOutOfMemory;
  auto bytes = bytesOf(out.data(), count * sizeof(T));
  if (const std::int16_t rc = file.read(offset, bytes); rc != kCeOk) return rc;
  return convertInPlace(bytes, count, out) ? kCeOk : kCeBadFile;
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

std::int16_t loadCoarse(DictionaryFile& gold, std::uint64_t p, CeDictionary& dic) {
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

std::int16_t loadFine(DictionaryFile& gold, std::uint64_t q, CeDictionary& dic) {
  const std::size_t n = std::size_t(kClassCount) * kComponentCount;
  if (const std::int16_t rc = readArray(gold, q, n, dic.fineMean); rc != kCeOk) return rc;
  if (const std::int16_t rc = readArray(gold, q + kFineWeightOffset, n, dic.fineWeight); rc != kCeOk) return rc;
  return readArray(gold, q + kFineConstantOffset, kClassCount, dic.fineConstant);
}

// The projection section (matrix, offsets, scales) and the flags behind it.
std::int16_t loadProjection(DictionaryFile& gold, std::uint64_t r, CeDictionary& dic) {
  std::vector<std::uint8_t> section;
  if (!allocateTemporary(section, kFlagsOffset)) return kCeOutOfMemory;
  if (const std::int16_t rc = gold.read(r, section); rc != kCeOk) return rc;
  if (!dic.projection.allocate(std::size_t(kFeatureCount) * kComponentCount) || !dic.projectionOffset.allocate(kComponentCount) ||
      !dic.projectionScale.allocate(kComponentCount))
    return kCeOutOfMemory;
  ByteReader in(section);
  // Kept row by row (one row per feature, first 150 columns): the projection
  // then runs over the components in the inner loop. Every stored number,
  // the unused columns included, must be finite.
  bool finite = true;
  auto next = [&] {
    const float v = in.f32();
    finite = finite && std::isfinite(v);
    return v;
  };
  for (int i = 0; i < kFeatureCount; ++i) {
    for (int m = 0; m < kMatrixColumns; ++m) {
      const float v = next();
      if (m < kComponentCount) dic.projection[std::size_t(i) * kComponentCount + m] = v;
    }
  }
  for (int m = 0; m < kMatrixColumns; ++m) {
    const float v = next();
    if (m < kComponentCount) dic.projectionOffset[m] = v;
  }
  for (int m = 0; m < kMatrixColumns; ++m) {
    const float v = next();
    if (m < kComponentCount) dic.projectionScale[m] = v;
  }
  if (!in.ok() || !finite) return kCeBadFile;
  return readArray(gold, r + kFlagsOffset, kClassCount, dic.flags);
}

// The gold file, read whole from its start in file order: its CRC-32 is
// taken piece by piece as it is read (DictionaryFile::read).
std::int16_t loadGold(const std::string& path, const SetManifest* seals, CeDictionary& dic) {
  const FileSeal* seal = seals ? seals->sealOfPath(path) : nullptr;
  DictionaryFile gold;
  if (const std::int16_t rc = gold.open(path, seal != nullptr); rc != kCeOk) return rc;
  if (gold.size() != kGoldFileSize || (seal && seal->size != gold.size())) return kCeBadFile;
  std::uint8_t header[kGoldHeaderSize];
  if (const std::int16_t rc = gold.read(0, header); rc != kCeOk) return rc;
  const std::uint64_t p = readLe32(header), q = readLe32(header + 4), r = readLe32(header + 12);
  // The sections lie where the layout puts them, one after the other.
  if (p != kGoldHeaderSize || q != p + kCoarseSectionSize || r != q + kFineSectionSize) return kCeBadFile;
  if (const std::int16_t rc = loadCoarse(gold, p, dic); rc != kCeOk) return rc;
  if (const std::int16_t rc = loadFine(gold, q, dic); rc != kCeOk) return rc;
  if (const std::int16_t rc = loadProjection(gold, r, dic); rc != kCeOk) return rc;
  return gold.matches(seal) ? kCeOk : kCeBadFile;
}

// Checks the blocks of "ceNSB.dic" that hold bytes [offset, offset + length).
std::int16_t checkSubspaceBytes(CeDictionary& dic, std::uint64_t offset, std::uint64_t length) {
  if (dic.subspaceBlockSize == 0 || length == 0) return kCeOk;
  const std::uint64_t size = kSubspaceFileSize;
  const std::uint64_t first = offset / dic.subspaceBlockSize;
  const std::uint64_t last = (offset + length - 1) / dic.subspaceBlockSize;
  for (std::uint64_t b = first; b <= last; ++b) {
    std::uint8_t& state = dic.subspaceBlockState[b];
    if (state == kBlockUnchecked) {
      const std::uint64_t start = b * dic.subspaceBlockSize;
      const std::uint64_t n = std::min<std::uint64_t>(dic.subspaceBlockSize, size - start);
      const std::uint32_t crc = crc32Of({dic.subspaceMapping.data() + start, static_cast<std::size_t>(n)});
      state = crc == dic.subspaceBlockCrc[b] ? kBlockSound : kBlockDiffers;
    }
    if (state != kBlockSound) return kCeBadFile;
  }
  return kCeOk;
}

// "ceNSB.dic" is mapped whole: the eigenvectors (about 100 MB of bytes) stay
// in the file, since a classification reads those of ten classes and bytes
// need no conversion; the other sections are copied at once. Reading the
// whole file to check its seal would cost start-up more than all the rest:
// its size is checked here, every number must be finite, and the blocks of
// a class are checked against their seals when a classification first
// reads the class (checkSubspaceClass).
std::int16_t loadSubspace(const std::string& path, const SetManifest* seals, CeDictionary& dic) {
  DictionaryFile file;
  if (const std::int16_t rc = file.open(path); rc != kCeOk) return rc;
  const FileSeal* seal = seals ? seals->sealOfPath(path) : nullptr;
  if (file.size() != kSubspaceFileSize || (seal && seal->size != file.size())) return kCeBadFile;
  if (const std::int16_t rc = dic.subspaceMapping.map(file, 0, kSubspaceFileSize); rc != kCeOk) return rc;
  if (seal && seal->blockSize != 0) {
    dic.subspaceBlockSize = seal->blockSize;
    dic.subspaceBlockCrc = seal->blocks;
    dic.subspaceBlockState.assign(seal->blocks.size(), kBlockUnchecked);
  }
  // The sections copied are read with pread: faulting them in through the
  // mapping would cost more.
  const std::size_t terms = std::size_t(kClassCount) * kEigenCount;
  if (const std::int16_t rc = readArray(file, 0, std::size_t(kClassCount) * kComponentCount, dic.subspaceMean); rc != kCeOk)
    return rc;
  if (const std::int16_t rc = readArray(file, kSubspaceWeightOffset, terms, dic.termWeight); rc != kCeOk) return rc;
  if (const std::int16_t rc = readArray(file, kSubspaceExpectedOffset, terms, dic.expectedProjection); rc != kCeOk)
    return rc;
  if (const std::int16_t rc = readArray(file, kSubspaceDivisorOffset, kClassCount, dic.divisor); rc != kCeOk) return rc;
  if (const std::int16_t rc = readArray(file, kSubspaceAddendOffset, kClassCount, dic.addend); rc != kCeOk) return rc;
  dic.eigenvectors = reinterpret_cast<const std::int8_t*>(dic.subspaceMapping.data() + kSubspaceEigenOffset);
  return kCeOk;
}

std::int16_t loadCharTable(const std::string& path, const SetManifest* seals, CeDictionary& dic) {
  const FileSeal* seal = seals ? seals->sealOfPath(path) : nullptr;
  DictionaryFile file;
  if (const std::int16_t rc = file.open(path, seal != nullptr); rc != kCeOk) return rc;
  if (file.size() != kCharTableSize) return kCeBadFile;
  std::vector<std::uint8_t> table;
  if (!allocateTemporary(table, kCharTableSize)) return kCeOutOfMemory;
  if (const std::int16_t rc = file.read(0, table); rc != kCeOk) return rc;
  if (!file.matches(seal)) return kCeBadFile;
  if (static_cast<std::int32_t>(readLe32(table.data())) != kClassCount) return kCeBadFile;
  if (!dic.recordCode.allocate(kClassCount) || !dic.listCode.allocate(kClassCount)) return kCeOutOfMemory;
  for (int c = 0; c < kClassCount; ++c) {
    const std::uint8_t* r = table.data() + 4 + kCharRecordSize * c;
    dic.recordCode[c] = static_cast<std::uint16_t>(r[0] << 8 | r[1]);
    dic.listCode[c] = readLe16(r + 3);
  }
  return kCeOk;
}

std::string& failedFileText() {
  static std::string text;
  return text;
}

bool& folderWasCut() {
  static bool cut = false;
  return cut;
}

}  // namespace

std::uint32_t packCoarsePair(std::uint8_t h, std::uint8_t l, std::uint8_t w0, std::uint8_t w1) {
  return static_cast<std::uint32_t>(32 + coarseLevel(l)) | static_cast<std::uint32_t>(coarseWeight(w0)) << 6 |
         static_cast<std::uint32_t>(32 + coarseLevel(h)) << 10 | static_cast<std::uint32_t>(coarseWeight(w1)) << 16;
}

std::int16_t loadCeDictionary(const std::string& folder, CeDictionary& dic, std::string* failedFile) {
  auto fail = [&](std::int16_t rc, const std::string& path) {
    if (failedFile) *failedFile = path;
    return rc;
  };
  // The set's version file, when the folder has one, seals the files.
  SetManifest manifest;
  const SetManifest* seals = nullptr;
  switch (readSetManifest(folder, manifest)) {
    case ManifestStatus::kOk:
      manifest.folder = folderPart(folder + kGoldFileName);
      seals = &manifest;
      break;
    case ManifestStatus::kMissing:
      break;
    case ManifestStatus::kCannotRead:
      return fail(kCeCannotOpen, folder + kSetManifestFileName);
    case ManifestStatus::kBad:
      return fail(kCeBadFile, folder + kSetManifestFileName);
  }
  const std::string goldPath = folder + kGoldFileName;
  const std::string subspacePath = folder + kSubspaceFileName;
  const std::string tablePath = folder + kCharTableFileName;
  if (const std::int16_t rc = loadGold(goldPath, seals, dic); rc != kCeOk) return fail(rc, goldPath);
  if (const std::int16_t rc = loadSubspace(subspacePath, seals, dic); rc != kCeOk) return fail(rc, subspacePath);
  if (const std::int16_t rc = loadCharTable(tablePath, seals, dic); rc != kCeOk) return fail(rc, tablePath);
  (void)ceTables();
  if (!dic.work.allocate(1)) return fail(kCeOutOfMemory, std::string());
  return kCeOk;
}

std::int16_t checkSubspaceClass(CeDictionary& dic, int cls) {
  const std::uint64_t c = static_cast<std::uint64_t>(cls);
  const std::uint64_t eigen = std::uint64_t(kEigenCount) * kComponentCount;
  const std::uint64_t mean = 8ull * kComponentCount;
  const std::uint64_t terms = 8ull * kEigenCount;
  // Where the class's values lie in the file, section by section.
  const std::pair<std::uint64_t, std::uint64_t> parts[] = {
      {c * mean, mean},
      {kSubspaceEigenOffset + c * eigen, eigen},
      {kSubspaceWeightOffset + c * terms, terms},
      {kSubspaceExpectedOffset + c * terms, terms},
      {kSubspaceDivisorOffset + c * 8, 8},
      {kSubspaceAddendOffset + c * 8, 8},
  };
  for (const auto& [offset, length] : parts)
    if (checkSubspaceBytes(dic, offset, length) != kCeOk) return kCeBadFile;
  return kCeOk;
}

const char* failedDictionaryFile() { return failedFileText().c_str(); }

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
  folderWasCut() = folder != nullptr && folder[n] != '\0';
  return copy;
}

std::int16_t OpenKwDicCE(void) {
  // A second open replaces the tables of the first instead of leaking them.
  CloseKwDicCE();
  failedFileText().clear();
  // A cut folder names another folder: nothing is opened from it.
  if (folderWasCut()) return kCeCannotOpen;
  CeDictionary& dic = ceDictionary();
  const std::int16_t rc = loadCeDictionary(ceFolder(), dic, &failedFileText());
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
