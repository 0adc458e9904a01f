#include "recog_jpn/set_indexes.h"

#include <span>

#include "platform/base/pending_file.h"
#include "platform/base/set_manifest.h"
#include "recog_jpn/cluster_tree.h"
#include "recog_jpn/dictionary_version.h"
#include "recog_jpn/file_bytes.h"
#include "recog_jpn/fine_dictionary.h"
#include "recog_jpn/fine_dictionary_index.h"
#include "recog_jpn/kestrun.h"
#include "recog_jpn/template_index.h"

namespace quvel::kestrun {

namespace {

constexpr char kFineDictionaryName[] = "brevik10purple.lin";
constexpr char kTemplateFileName[] = "brevik10blue.lin";

std::int16_t writeFineIndex(const std::string& base, const SetManifest& seals, std::string& failedPath) {
  failedPath = base + kFineDictionaryName;
  const FileSeal* seal = seals.sealOfPath(failedPath);
  if (seal == nullptr) return kRcgBadFile;
  FileBytes file;
  if (const auto status = file.read(failedPath, SIZE_MAX, &seals); status != kRcgOk) return status;
  std::vector<std::uint8_t> width(65536), height(65536);
  FineDictionary parsed;
  if (parseFineDictionary(file.bytes(), parsed,
                          {std::span<std::uint8_t, 65536>(width.data(), 65536),
                           std::span<std::uint8_t, 65536>(height.data(), 65536)}) != kRcgOk)
    return kRcgBadFile;
  failedPath = base + kFineDictionaryIndexName;
  return replaceFile(failedPath, fineDictionaryIndexBytes(parsed, seal->size, seal->crc)) ? kRcgOk : kRcgCannotOpen;
}

std::int16_t writeTemplateIndex(const std::string& base, const SetManifest& seals, std::string& failedPath) {
  failedPath = base + kTemplateFileName;
  const FileSeal* seal = seals.sealOfPath(failedPath);
  if (seal == nullptr) return kRcgBadFile;
  alloc::AllocArray<CharTemplate> fixed;
  if (const auto status = readTemplateFile(failedPath, fixed, &seals); status != kRcgOk) return status;
  failedPath = base + kTemplateIndexName;
  return replaceFile(failedPath, templateIndexBytes(fixed.span(), seal->size, seal->crc)) ? kRcgOk : kRcgCannotOpen;
}

}  // namespace

std::vector<std::string> setIndexNames() { return {kFineDictionaryIndexName, kTemplateIndexName}; }

std::int16_t writeSetIndexes(const std::string& folder, std::string* failedPath) {
  const std::string base = folder.empty() || folder.back() == '/' ? folder : folder + "/";
  std::string failed = base + kDictionaryVersionFileName;
  auto finish = [&](std::int16_t status) {
    if (failedPath) *failedPath = status == kRcgOk ? std::string() : failed;
    return status;
  };
  SetManifest seals;
  switch (readSetManifest(base, seals)) {
    case ManifestStatus::kOk:
      break;
    case ManifestStatus::kBad:
      return finish(kRcgBadFile);
    default:
      return finish(kRcgCannotOpen);
  }
  if (const auto status = writeFineIndex(base, seals, failed); status != kRcgOk) return finish(status);
  if (const auto status = writeTemplateIndex(base, seals, failed); status != kRcgOk) return finish(status);
  failed = base + kDictionaryVersionFileName;
  return finish(sealDictionaryFiles(base, setIndexNames()));
}

}  // namespace quvel::kestrun
