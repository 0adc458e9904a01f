#include "recog_jpn/fine_dictionary.h"

#include <algorithm>
#include <cmath>

#include "platform/base/byte_order.h"
#include "recog_jpn/distance_kernels.h"
#include "recog_jpn/file_bytes.h"
#include "recog_jpn/fine_dictionary_index.h"
#include "recog_jpn/fine_mean_levels_file.h"
#include "recog_jpn/kestrun.h"

namespace quvel::kestrun {

namespace {

// Small kana, whose boxes are about half a full-size character each way.
constexpr std::uint16_t kHalfSizeKana[] = {
    0x829F, 0x82A1, 0x82A3, 0x82A5, 0x82A7, 0x82E1, 0x82E3, 0x82E5, 0x82EC, 0x8340, 0x8342,
    0x8344, 0x8346, 0x8348, 0x8362, 0x8383, 0x8385, 0x8387, 0x838E, 0x8395, 0x8396,
};
constexpr std::uint16_t kSmallTsu = 0x82C1;  // っ: half as wide, 40 % as high
constexpr std::uint8_t kSmallKanaRate = 50;
constexpr std::uint8_t kSmallTsuHeightRate = 40;

// Both confidence parameters are damped by this factor at load.
constexpr float kConfidenceDamping = 0.9f;
constexpr double kPowerExponent0 = 0.9;
constexpr double kPowerExponent1 = 0.7;

struct SizeRateEntry {
  std::uint16_t code;
  std::uint8_t width;
  std::uint8_t height;
};

bool isDimension(std::int16_t v) { return v >= 0 && v <= kRawFineFeatureLength; }
bool isPositiveNumber(float v) { return std::isfinite(v) && v > 0.0f; }
bool allFinite(std::span<const float> values) {
  // x * 0 is 0 for every finite x and NaN otherwise: one sum tells.
  float zero = 0.0f;
  for (float v : values) zero += v * 0.0f;
  return zero == 0.0f;
}

std::int16_t fail(FineDictionary& out, std::int16_t status) {
  out.reset();
  return status;
}

void fillPowerTable(alloc::AllocArray<float>& table, double exponent, float divisor) {
  for (std::size_t v = 0; v < table.size(); ++v)
    table[v] = static_cast<float>(std::pow(static_cast<double>(v), exponent) / divisor);
}

// Entry (first class, run length) for the first run of every code; later
// runs of a code that already has one are not reachable.
void buildClassCodeIndex(std::span<const FineClass> classes, alloc::AllocArray<ClassCodeEntry>& index) {
  const std::size_t count = classes.size();
  for (std::size_t i = 0; i < count;) {
    std::size_t end = i + 1;
    while (end < count && classes[end].code == classes[i].code) ++end;
    ClassCodeEntry& entry = index[classes[i].code];
    if (entry.count == 0) entry = {static_cast<std::uint32_t>(i), static_cast<std::uint32_t>(end - i)};
    i = end;
  }
}

// Parses the NC stored classes into the dictionary's own arrays.
std::int16_t parseClasses(ByteReader& r, std::uint32_t classCount, FineDictionary& f) {
  const std::size_t n = static_cast<std::size_t>(f.n);
  FineDictionary::Storage& own = f.storage;
  if (!own.classes.allocate(classCount) || !own.means.allocate(std::size_t(classCount) * n))
    return kRcgNoMemoryReading;
  for (std::size_t c = 0; c < classCount; ++c) {
    FineClass& cls = own.classes[c];
    cls.code = r.u16();
    cls.classByte = r.u8();
    cls.x = r.u32();
    cls.y = r.u32();
    cls.norm = r.f32();
    float* mean = own.means.data() + c * n;
    double squares = 0;
    for (std::size_t k = 0; k < n; ++k) {
      mean[k] = r.f32();
      squares += static_cast<double>(mean[k]) * mean[k];
    }
    // The sum of squares is finite exactly when every mean value is.
    if (!std::isfinite(squares) || !std::isfinite(cls.norm) || cls.norm < 0.0f) return kRcgBadFile;
    if (cls.norm == 0.0f) cls.norm = static_cast<float>(std::sqrt(squares));
  }
  if (!own.codeIndex.allocate(65536)) return kRcgNoMemoryReading;
  buildClassCodeIndex(own.classes.span(), own.codeIndex);
  f.classes = own.classes.span();
  f.means = own.means.span();
  f.classCodeIndex = own.codeIndex.span();
  return kRcgOk;
}

// The class index file, mapped and sealed, and the dictionary's seal it
// must name.
struct ClassesInPlace {
  FileBytes& index;
  const FileSeal& dictionarySeal;
  ContentCheck content;  // whether the index's classes are known sound
  bool refused = false;  // set when the index failed its checks
};

// Takes the NC classes from the class index instead of the stored ones,
// which are skipped.
std::int16_t takeClasses(ByteReader& r, std::uint32_t classCount, ClassesInPlace& inPlace, FineDictionary& f) {
  std::span<const FineClass> classes;
  std::span<const float> means;
  std::span<const ClassCodeEntry> codeIndex;
  if (!checkFineDictionaryIndex(inPlace.index.bytes(), {classCount, f.n, f.m, f.d}, inPlace.dictionarySeal, classes,
                                means, codeIndex, inPlace.content)) {
    inPlace.refused = true;
    return kRcgBadFile;
  }
  if (!r.skip(std::size_t{classCount} * (kFineClassFixedSize + 4 * static_cast<std::size_t>(f.n))))
    return kRcgBadFile;
  // The mapping keeps its address when the dictionary takes it.
  f.storage.index = inPlace.index.take();
  f.classes = classes;
  f.means = means;
  f.classCodeIndex = codeIndex;
  return kRcgOk;
}

// The class whose flag stands for class c's: the first of its code's run
// when the run holds it (the coarse search flags and clears a code's run
// whole), else c itself.
std::uint32_t flagOfClass(const FineDictionary& f, std::uint32_t c) {
  const std::uint16_t code = f.classes[c].code;
  if (code >= f.classCodeIndex.size()) return c;
  const ClassCodeEntry& run = f.classCodeIndex[code];
  return run.count != 0 && run.first <= c && c - run.first < run.count ? run.first : c;
}

// Groups the listed direction forms by the class that stands for their
// flags (consecutive forms of one run). False without memory.
bool groupDirectionForms(FineDictionary& f, std::size_t count) {
  std::size_t runs = 0;
  for (std::size_t k = 0; k < count; ++k)
    if (k == 0 || flagOfClass(f, f.directionForms[k]) != flagOfClass(f, f.directionForms[k - 1])) ++runs;
  if (runs != 0 && !f.directionFormRuns.allocate(runs)) return false;
  std::size_t r = 0;
  for (std::size_t k = 0; k < count; ++k) {
    const std::uint32_t flag = flagOfClass(f, f.directionForms[k]);
    if (r == 0 || f.directionFormRuns[r - 1].flag != flag)
      f.directionFormRuns[r++] = DirectionFormRun{flag, static_cast<std::uint32_t>(k), static_cast<std::uint32_t>(k)};
    f.directionFormRuns[r - 1].end = static_cast<std::uint32_t>(k + 1);
  }
  return true;
}

// Lists the classes that carry a direction form mark, and their runs.
void listDirectionForms(FineDictionary& f) {
  const auto marked = [](const FineClass& cls) { return (cls.classByte & kDirectionFormMarks) != 0; };
  const std::size_t count = static_cast<std::size_t>(std::count_if(f.classes.begin(), f.classes.end(), marked));
  f.directionFormsListed = false;
  if (count != 0 && !f.directionForms.allocate(count)) return;
  std::size_t k = 0;
  for (std::size_t c = 0; c < f.classes.size(); ++c)
    if (marked(f.classes[c])) f.directionForms[k++] = static_cast<std::uint32_t>(c);
  f.directionFormsListed = groupDirectionForms(f, count);
}

std::int16_t parse(std::span<const std::uint8_t> bytes, FineDictionary& out, const SizeRateTables& rates,
                   ClassesInPlace* inPlace) {
  out.reset();
  FineDictionary& f = out;
  if (!f.work0.allocate(kFineWorkLength) || !f.work1.allocate(kFineWorkLength)) return fail(f, kRcgNoMemoryReading);

  ByteReader r(bytes);
  f.divisorA = r.f32();
  f.divisorB = r.f32();
  f.n = r.i16();
  f.m = r.i16();
  f.d = r.i16();
  if (!r.ok()) return fail(f, kRcgBadFile);
  // The projection reads d transformed elements from element m on.
  if (!isDimension(f.n) || !isDimension(f.m) || !isDimension(f.d) || f.m + f.d > kRawFineFeatureLength)
    return fail(f, kRcgFineCorrupt);
  if (!isPositiveNumber(f.divisorA) || !isPositiveNumber(f.divisorB)) return fail(f, kRcgBadFile);

  const std::size_t n = static_cast<std::size_t>(f.n);
  const std::size_t projectionLength = n * static_cast<std::size_t>(f.d);
  if (r.remaining() < projectionLength * 4) return fail(f, kRcgBadFile);
  if (!f.projection.allocate(projectionLength)) return fail(f, kRcgNoMemoryReading);
  for (auto& v : f.projection) v = r.f32();
  if (!allFinite(f.projection.span())) return fail(f, kRcgBadFile);
  if (const std::size_t columns = projectionColumnsSize(f.n, f.d);
      columns != 0 && f.projectionColumns.allocate(columns))
    projectionColumnsOf(f.projection.data(), f.n, f.d, f.projectionColumns.data());

  const std::uint32_t classCount = r.u32();
  f.e1 = r.f32();
  f.e2 = r.f32();
  const std::size_t classSize = kFineClassFixedSize + 4 * n;
  if (!r.ok() || r.remaining() / classSize < classCount) return fail(f, kRcgBadFile);
  // E2 divides the distance of the confidence mapping.
  if (!std::isfinite(f.e1) || !std::isfinite(f.e2) || f.e2 == 0.0f) return fail(f, kRcgBadFile);
  if (const auto status = inPlace ? takeClasses(r, classCount, *inPlace, f) : parseClasses(r, classCount, f);
      status != kRcgOk)
    return fail(f, status);

  f.d1 = r.f32() * kConfidenceDamping;
  f.d2 = r.f32() * kConfidenceDamping;
  for (auto& v : f.sizeModel) v = r.f32();
  if (!std::isfinite(f.d1) || !std::isfinite(f.d2) || !allFinite(f.sizeModel)) return fail(f, kRcgBadFile);

  const std::uint32_t rateCount = r.u32();
  if (!r.ok() || r.remaining() / kSizeRateEntrySize < rateCount) return fail(f, kRcgBadFile);
  alloc::AllocArray<SizeRateEntry> entries;
  if (!entries.allocate(rateCount)) return fail(f, kRcgNoMemoryReading);
  for (auto& e : entries) {
    e.code = r.u16();
    e.width = static_cast<std::uint8_t>(r.u16());
    e.height = static_cast<std::uint8_t>(r.u16());
    if (e.code < kFirstSizeRateCode) return fail(f, kRcgBadFile);
  }
  // Nothing follows the size rates.
  if (!r.ok() || r.remaining() != 0) return fail(f, kRcgBadFile);

  if (!f.powerTable0.allocate(256) || !f.powerTable1.allocate(256) || !f.reachedClasses.allocate(classCount))
    return fail(f, kRcgNoMemoryReading);
  // Only a speed-up: without it boxes read again in another direction are
  // classified afresh.
  if (f.classBytes.allocate(classCount))
    for (std::size_t c = 0; c < classCount; ++c) f.classBytes[c] = f.classes[c].classByte;
  listDirectionForms(f);
  fillPowerTable(f.powerTable0, kPowerExponent0, f.divisorA);
  fillPowerTable(f.powerTable1, kPowerExponent1, f.divisorB);

  // Everything is read: only now do the shared rate tables change.
  std::fill(rates.width.begin(), rates.width.end(), kDefaultSizeRate);
  std::fill(rates.height.begin(), rates.height.end(), kDefaultSizeRate);
  for (const auto& e : entries) {
    rates.width[e.code] = e.width;
    rates.height[e.code] = e.height;
  }
  for (std::uint16_t code : kHalfSizeKana) rates.width[code] = rates.height[code] = kSmallKanaRate;
  rates.width[kSmallTsu] = kSmallKanaRate;
  rates.height[kSmallTsu] = kSmallTsuHeightRate;
  return kRcgOk;
}

// Maps the levels file beside the dictionary at `path` into f.meanLevels
// when `seals` seal both and it is sound. Only a speed-up: without it (none
// listed, missing, differing from its seal or from the dictionary) the
// levels stay unusable and every reached class is measured, with the same
// results.
void attachMeanLevels(const std::string& path, const SetManifest& seals, FineDictionary& f) {
  const std::string levelsPath = fineMeanLevelsPath(path);
  const FileSeal* dictionarySeal = seals.sealOfPath(path);
  const FileSeal* levelsSeal = seals.sealOfPath(levelsPath);
  if (dictionarySeal == nullptr || levelsSeal == nullptr || !fineMeanLevelsUsableInPlace()) return;
  FileBytes file;
  if (file.read(levelsPath, SIZE_MAX, &seals) != kRcgOk) return;
  const FileIdentity identity = file.identity();
  const ContentCheck content = contentKnownSound(seals, *levelsSeal, identity, kFineMeanLevelsCheck)
                                   ? ContentCheck::kKnownSound
                                   : ContentCheck::kMake;
  FineMeanLevels levels;
  if (!checkFineMeanLevels(file.bytes(), f.means, static_cast<std::size_t>(f.n), f.classCount(), *dictionarySeal,
                           levels, content))
    return;
  rememberContentSound(seals, *levelsSeal, identity, kFineMeanLevelsCheck);
  // The mapping keeps its address when the levels take it.
  levels.storage.file = file.take();
  f.meanLevels = std::move(levels);
}

}  // namespace

void FineDictionary::reset() { *this = FineDictionary{}; }

std::int16_t parseFineDictionary(std::span<const std::uint8_t> bytes, FineDictionary& out,
                                 const SizeRateTables& rates) {
  return parse(bytes, out, rates, nullptr);
}

std::int16_t readFineDictionary(const std::string& path, FineDictionary& out, const SizeRateTables& rates,
                                const SetManifest* seals, std::string* failedPath) {
  out.reset();
  if (failedPath) *failedPath = path;
  auto readStatus = [](std::int16_t status) {
    return status == kRcgNoMemoryLoading ? std::int16_t{kRcgNoMemoryReading} : status;
  };
  FileBytes file;
  if (const auto status = file.read(path, SIZE_MAX, seals); status != kRcgOk) return readStatus(status);
  // The class index is used only as the builder wrote it, for the
  // dictionary it was written for.
  const std::string indexPath = fineDictionaryIndexPath(path);
  const FileSeal* seal = seals ? seals->sealOfPath(path) : nullptr;
  if (seal == nullptr || seals->sealOfPath(indexPath) == nullptr || !fineDictionaryIndexUsableInPlace()) {
    const auto status = parse(file.bytes(), out, rates, nullptr);
    if (status == kRcgOk && seals != nullptr) attachMeanLevels(path, *seals, out);
    return status;
  }
  if (failedPath) *failedPath = indexPath;
  FileBytes index;
  if (const auto status = index.read(indexPath, SIZE_MAX, seals); status != kRcgOk) return readStatus(status);
  // The classes' check is made once per file and set version.
  const FileSeal& indexSeal = *seals->sealOfPath(indexPath);
  const FileIdentity indexFile = index.identity();
  ClassesInPlace inPlace{index, *seal,
                         contentKnownSound(*seals, indexSeal, indexFile, kFineDictionaryIndexCheck)
                             ? ContentCheck::kKnownSound
                             : ContentCheck::kMake};
  const auto status = parse(file.bytes(), out, rates, &inPlace);
  if (!inPlace.refused && status == kRcgOk) rememberContentSound(*seals, indexSeal, indexFile, kFineDictionaryIndexCheck);
  if (failedPath && !inPlace.refused) *failedPath = path;
  if (status == kRcgOk) attachMeanLevels(path, *seals, out);
  return status;
}

}  // namespace quvel::kestrun
