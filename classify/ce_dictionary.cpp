// Loading of the classifier's dictionaries and the open / close exports.
#include "classify/ce_dictionary.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <type_traits>
#include <vector>

#include "classify/ce_tables.h"
#include "classify/wendrill.h"
#include "platform/base/byte_order.h"
#include "platform/base/mapped_file.h"
#include "platform/base/set_manifest.h"

namespace quvel::wendrill {

namespace {

// Coarse feature of a stored byte (value + 128) on the 0..31 scale of the
// query; stored values below 128 take the largest value.
int coarseLevel(std::uint8_t stored) { return stored >= 128 ? std::min(31, (stored - 128 + 2) / 4) : 31; }

// Weight byte on the 1..15 scale of the squared-difference table.
int coarseWeight(std::uint8_t w) { return std::clamp((std::min<int>(w, 63) + 2) / 4, 1, 15); }

// Maps a file of the set whole; kCeOk, kCeCannotOpen (missing, or no
// regular file) or kCeOutOfMemory.
std::int16_t mapFile(const std::string& path, MappedPages pages, MappedFile& file) {
  switch (file.map(path, SIZE_MAX, pages)) {
    case MappedFileError::kNone:
      return kCeOk;
    case MappedFileError::kCannotMap:
      return kCeOutOfMemory;
    case MappedFileError::kCannotOpen:
    case MappedFileError::kNotRegular:
      break;
  }
  return kCeCannotOpen;
}

// `count` values of T of the mapped file at `offset`, used in place. The
// stored numbers are little-endian, and every section starts at a multiple
// of its values' size in a page-aligned mapping (checked where each
// section's offset is fixed).
static_assert(std::endian::native == std::endian::little);
template <typename T>
std::span<const T> valuesAt(const MappedFile& file, std::uint64_t offset, std::size_t count) {
  static_assert(std::is_arithmetic_v<T> && alignof(T) <= sizeof(T));
  return {reinterpret_cast<const T*>(file.bytes().data() + offset), count};
}

// Whether every one of `values` is finite: x * 0 is 0 for every finite x
// and NaN otherwise, so one sum tells.
bool allFinite(std::span<const double> values) {
  double zero = 0.0;
  for (double v : values) zero += v * 0.0;
  return zero == 0.0;
}

std::int16_t loadCoarse(std::span<const std::uint8_t> section, CeDictionary& dic) {
  if (!dic.coarse.allocate(std::size_t(kClassCount) * kCoarseWords)) return kCeOutOfMemory;
  // Every word of every class at the open: the packing's fields taken from
  // tables of the 256 byte values rather than worked out for each.
  const CoarsePacker packer;
  for (std::size_t i = 0; i < std::size_t(kClassCount) * kCoarseWords; ++i) {
    const std::uint16_t pair = readLe16(section.data() + 2 * i);
    const std::uint8_t* weights = section.data() + kCoarsePairsSize + 2 * i;
    dic.coarse[i] = packer.pack(static_cast<std::uint8_t>(pair >> 8), static_cast<std::uint8_t>(pair), weights[0], weights[1]);
  }
  return kCeOk;
}

// The projection section (matrix, offsets, scales): the features' rows,
// then the offsets' and the scales', each of kMatrixColumns floats.
std::int16_t loadProjection(std::span<const std::uint8_t> section, CeDictionary& dic) {
  if (!dic.projection.allocate(std::size_t(kFeatureCount) * kComponentCount) || !dic.projectionOffset.allocate(kComponentCount) ||
      !dic.projectionScale.allocate(kComponentCount))
    return kCeOutOfMemory;
  constexpr std::size_t kRowBytes = 4 * std::size_t(kMatrixColumns);
  static_assert(kFlagsOffset == (kFeatureCount + 2) * kRowBytes);
  if (section.size() < kFlagsOffset) return kCeBadFile;
  // Kept row by row (one row per feature, first 150 columns): the projection
  // then runs over the components in the inner loop. Every stored number,
  // the unused columns included, must be finite: a float whose exponent bits
  // are all set is not.
  std::uint32_t notFinite = 0;
  auto readRow = [&](std::size_t row, float* to) {
    const std::uint8_t* from = section.data() + row * kRowBytes;
    for (int m = 0; m < kComponentCount; ++m) {
      const std::uint32_t bits = readLe32(from + 4 * m);
      notFinite |= static_cast<std::uint32_t>((bits & 0x7F800000u) == 0x7F800000u);
      to[m] = std::bit_cast<float>(bits);
    }
    for (int m = kComponentCount; m < kMatrixColumns; ++m)
      notFinite |= static_cast<std::uint32_t>((readLe32(from + 4 * m) & 0x7F800000u) == 0x7F800000u);
  };
  for (int i = 0; i < kFeatureCount; ++i) readRow(std::size_t(i), &dic.projection[std::size_t(i) * kComponentCount]);
  readRow(kFeatureCount, &dic.projectionOffset[0]);
  readRow(kFeatureCount + 1, &dic.projectionScale[0]);
  return notFinite == 0 ? kCeOk : kCeBadFile;
}

// The sections of the gold file lie where the layout puts them, one after
// the other; the fine means, weights and constants and the flags are used
// in place.
inline constexpr std::uint64_t kGoldFineOffset = kGoldHeaderSize + kCoarseSectionSize;
inline constexpr std::uint64_t kGoldProjectionOffset = kGoldFineOffset + kFineSectionSize;
static_assert(kGoldFineOffset % 2 == 0 && (kGoldFineOffset + kFineConstantOffset) % 4 == 0 &&
              (kGoldProjectionOffset + kFlagsOffset) % 2 == 0);

// The gold file is mapped whole and checked against its seal whole (its
// pages entered as they are used when an earlier check found it to match).
std::int16_t loadGold(const std::string& path, const SetManifest* seals, CeDictionary& dic) {
  MappedFile& gold = dic.goldMapping;
  const FileSeal* seal = seals ? seals->sealOfPath(path) : nullptr;
  const MappedPages pages = seal && sealKnownToMatchNow(*seals, *seal, path) ? MappedPages::kOnUse : MappedPages::kAtOnce;
  if (const std::int16_t rc = mapFile(path, pages, gold); rc != kCeOk) return rc;
  if (gold.size() != kGoldFileSize) return kCeBadFile;
  if (seal && checkSealOnce(*seals, seal, gold.identity(), gold.bytes()) != SealCheck::kMatches) return kCeBadFile;
  const std::uint8_t* header = gold.bytes().data();
  if (readLe32(header) != kGoldHeaderSize || readLe32(header + 4) != kGoldFineOffset ||
      readLe32(header + 12) != kGoldProjectionOffset)
    return kCeBadFile;
  if (const std::int16_t rc = loadCoarse(gold.bytes().subspan(kGoldHeaderSize, kCoarseSectionSize), dic); rc != kCeOk)
    return rc;
  const std::size_t n = std::size_t(kClassCount) * kComponentCount;
  dic.fineMean = valuesAt<std::int16_t>(gold, kGoldFineOffset, n);
  dic.fineWeight = valuesAt<std::int16_t>(gold, kGoldFineOffset + kFineWeightOffset, n);
  dic.fineConstant = valuesAt<std::int32_t>(gold, kGoldFineOffset + kFineConstantOffset, kClassCount);
  if (const std::int16_t rc = loadProjection(gold.bytes().subspan(kGoldProjectionOffset), dic); rc != kCeOk) return rc;
  dic.flags = valuesAt<std::uint16_t>(gold, kGoldProjectionOffset + kFlagsOffset, kClassCount);
  return kCeOk;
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
      const std::uint32_t crc = crc32Of(dic.subspaceMapping.bytes().subspan(start, static_cast<std::size_t>(n)));
      state = crc == dic.subspaceBlockCrc[b] ? kBlockSound : kBlockDiffers;
    }
    if (state != kBlockSound) return kCeBadFile;
  }
  return kCeOk;
}

static_assert(sizeof(double) == 8 && kSubspaceWeightOffset % 8 == 0 && kSubspaceExpectedOffset % 8 == 0 &&
              kSubspaceDivisorOffset % 8 == 0 && kSubspaceAddendOffset % 8 == 0);

// "ceNSB.dic" is mapped whole and used in place: a classification reads
// the eigenvectors (about 100 MB) of ten classes, and the doubles (about
// 19 MB) need no conversion. Reading the whole file to check its seal would
// cost start-up more than all the rest: its size is checked here, every
// double must be finite (checked once per file and set version when the
// file is sealed), and the blocks of a class are checked against their
// seals when a classification first reads the class (checkSubspaceClass).
std::int16_t loadSubspace(const std::string& path, const SetManifest* seals, CeDictionary& dic) {
  MappedFile& file = dic.subspaceMapping;
  if (const std::int16_t rc = mapFile(path, MappedPages::kOnUse, file); rc != kCeOk) return rc;
  const FileSeal* seal = seals ? seals->sealOfPath(path) : nullptr;
  if (file.size() != kSubspaceFileSize || (seal && seal->size != file.size())) return kCeBadFile;
  if (seal && seal->blockSize != 0) {
    dic.subspaceBlockSize = seal->blockSize;
    dic.subspaceBlockCrc = seal->blocks;
    dic.subspaceBlockState.assign(seal->blocks.size(), kBlockUnchecked);
  }
  const std::size_t terms = std::size_t(kClassCount) * kEigenCount;
  dic.subspaceMean = valuesAt<double>(file, 0, std::size_t(kClassCount) * kComponentCount);
  dic.termWeight = valuesAt<double>(file, kSubspaceWeightOffset, terms);
  dic.expectedProjection = valuesAt<double>(file, kSubspaceExpectedOffset, terms);
  dic.divisor = valuesAt<double>(file, kSubspaceDivisorOffset, kClassCount);
  dic.addend = valuesAt<double>(file, kSubspaceAddendOffset, kClassCount);
  if (seal == nullptr || !contentKnownSound(*seals, *seal, file.identity(), kSubspaceValuesCheck)) {
    for (const auto section : {dic.subspaceMean, dic.termWeight, dic.expectedProjection, dic.divisor, dic.addend})
      if (!allFinite(section)) return kCeBadFile;
    if (seal) rememberContentSound(*seals, *seal, file.identity(), kSubspaceValuesCheck);
  }
  dic.eigenvectors = reinterpret_cast<const std::int8_t*>(file.bytes().data() + kSubspaceEigenOffset);
  return kCeOk;
}

std::int16_t loadCharTable(const std::string& path, const SetManifest* seals, CeDictionary& dic) {
  MappedFile file;
  if (const std::int16_t rc = mapFile(path, MappedPages::kAtOnce, file); rc != kCeOk) return rc;
  if (file.size() != kCharTableSize) return kCeBadFile;
  const FileSeal* seal = seals ? seals->sealOfPath(path) : nullptr;
  if (seal && checkSealOnce(*seals, seal, file.identity(), file.bytes()) != SealCheck::kMatches) return kCeBadFile;
  const std::uint8_t* table = file.bytes().data();
  if (static_cast<std::int32_t>(readLe32(table)) != kClassCount) return kCeBadFile;
  if (!dic.recordCode.allocate(kClassCount) || !dic.listCode.allocate(kClassCount)) return kCeOutOfMemory;
  for (int c = 0; c < kClassCount; ++c) {
    const std::uint8_t* r = table + 4 + kCharRecordSize * c;
    dic.recordCode[c] = static_cast<std::uint16_t>(r[0] << 8 | r[1]);
    dic.listCode[c] = readLe16(r + 3);
  }
  return kCeOk;
}

std::int16_t loadCeFiles(const std::string& goldPath, const std::string& subspacePath, const std::string& tablePath,
                         const SetManifest* seals, CeDictionary& dic, std::string* failedFile) {
  auto fail = [&](std::int16_t rc, const std::string& path) {
    if (failedFile) *failedFile = path;
    return rc;
  };
  if (const std::int16_t rc = loadGold(goldPath, seals, dic); rc != kCeOk) return fail(rc, goldPath);
  if (const std::int16_t rc = loadSubspace(subspacePath, seals, dic); rc != kCeOk) return fail(rc, subspacePath);
  if (const std::int16_t rc = loadCharTable(tablePath, seals, dic); rc != kCeOk) return fail(rc, tablePath);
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

CoarsePacker::CoarsePacker() {
  for (int b = 0; b < 256; ++b) {
    level_[b] = static_cast<std::uint8_t>(32 + coarseLevel(static_cast<std::uint8_t>(b)));
    weight_[b] = static_cast<std::uint8_t>(coarseWeight(static_cast<std::uint8_t>(b)));
  }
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
      loadSealVerdicts(manifest);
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
  const std::int16_t rc = loadCeFiles(goldPath, subspacePath, tablePath, seals, dic, failedFile);
  // What the checks found holds whether or not the open succeeded.
  if (seals) (void)saveSealVerdicts(*seals);
  if (rc != kCeOk) return rc;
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
