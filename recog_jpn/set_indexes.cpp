/*
 * Reads the set's manifest once, then runs three writers in turn, each reading sealed dictionaries
 * and writing index files built with the size and crc from a dictionary's seal. The template
 * writer must run before the green link writer, which needs its template count. One path string is
 * moved on before each file is touched, so a failure reports the file at hand. Sealing comes last,
 * after every writer has succeeded; an earlier failure returns with any indexes already replaced
 * left in place.
 */
#include "recog_jpn/set_indexes.h"

#include <span>

#include "platform/base/pending_file.h"
#include "platform/base/set_manifest.h"
#include "recog_jpn/cluster_tree.h"
#include "recog_jpn/dictionary_version.h"
#include "recog_jpn/file_bytes.h"
#include "recog_jpn/fine_dictionary.h"
#include "recog_jpn/fine_dictionary_index.h"
#include "recog_jpn/fine_mean_levels_file.h"
#include "recog_jpn/green_link_index.h"
#include "recog_jpn/kestrun.h"
#include "recog_jpn/template_index.h"

namespace quvel::kestrun {

namespace {

constexpr char kFineDictionaryName[] = "brevik10purple.lin";
constexpr char kTemplateFileName[] = "brevik10blue.lin";
constexpr char kGreenCentroidName[] = "brevik10green.lin";
constexpr char kGreenLinkFileName[] = "brevik10greenspl.lin";

std::int16_t writeFineIndex(const std::string& base, const SetManifest& seals, std::string& failedPath) {
  failedPath = base + kFineDictionaryName;
  // Looked up before the read because both derived files take its size and crc; a dictionary
  // without a seal is refused unread.
  const FileSeal* seal = seals.sealOfPath(failedPath);
  if (seal == nullptr) return kRcgBadFile;
  FileBytes file;
  if (const auto status = file.read(failedPath, SIZE_MAX, &seals); status != kRcgOk) return status;
  // The parser takes spans of fixed extent, so each table must hold exactly 65536 bytes. Both are
  // dropped on return; neither index is built from them.
  std::vector<std::uint8_t> width(65536), height(65536);
  FineDictionary parsed;
  if (parseFineDictionary(file.bytes(), parsed,
                          {std::span<std::uint8_t, 65536>(width.data(), 65536),
                           std::span<std::uint8_t, 65536>(height.data(), 65536)}) != kRcgOk)
    return kRcgBadFile;
  failedPath = base + kFineDictionaryIndexName;
  if (!replaceFile(failedPath, fineDictionaryIndexBytes(parsed, seal->size, seal->crc))) return kRcgCannotOpen;
  // The parse refuses means that are not finite: only memory can fail here.
  failedPath = base + kFineMeanLevelsName;
  FineMeanLevels levels;
  if (!buildFineMeanLevels(parsed.means, static_cast<std::size_t>(parsed.n), parsed.classCount(), levels))
    return kRcgNoMemoryReading;
  // An empty result is reported as kRcgCannotOpen, and the short circuit below keeps it from
  // replacing the file on disk.
  const std::vector<std::uint8_t> bytes = fineMeanLevelsBytes(levels, seal->size, seal->crc);
  return !bytes.empty() && replaceFile(failedPath, bytes) ? kRcgOk : kRcgCannotOpen;
}

// Also gives the number of templates.
std::int16_t writeTemplateIndex(const std::string& base, const SetManifest& seals, std::string& failedPath,
                                std::size_t& templateCount) {
  failedPath = base + kTemplateFileName;
  const FileSeal* seal = seals.sealOfPath(failedPath);
  if (seal == nullptr) return kRcgBadFile;
  alloc::AllocArray<CharTemplate> fixed;
  if (const auto status = readTemplateFile(failedPath, fixed, &seals); status != kRcgOk) return status;
  templateCount = fixed.size();
  failedPath = base + kTemplateIndexName;
  return replaceFile(failedPath, templateIndexBytes(fixed.span(), seal->size, seal->crc)) ? kRcgOk : kRcgCannotOpen;
}

// Green links the recogniser would refuse (green_link_index.h) make the
// link file bad: such a set does not open.
std::int16_t writeGreenLinkIndex(const std::string& base, const SetManifest& seals, std::size_t templateCount,
                                 std::string& failedPath) {
  failedPath = base + kGreenCentroidName;
  alloc::AllocArray<CentroidRecord> green;
  if (const auto status = readCentroidFile(failedPath, green, &seals); status != kRcgOk) return status;
  failedPath = base + kGreenLinkFileName;
  const FileSeal* seal = seals.sealOfPath(failedPath);
  if (seal == nullptr) return kRcgBadFile;
  FileBytes file;
  if (const auto status = file.read(failedPath, SIZE_MAX, &seals); status != kRcgOk) return status;
  alloc::AllocArray<ClusterLink> links;
  std::size_t count = 0;
  if (const auto status = parseLinks(file.bytes(), links, count); status != kRcgOk) return status;
  // Only the first `count` entries are passed on, as parseLinks reports the number of links apart
  // from the array. The path still names the link file here, so an empty result is blamed on the
  // links and not on the index.
  const std::vector<std::uint8_t> index =
      greenLinkIndexBytes(links.span().first(count), green.size(), templateCount, seal->size, seal->crc);
  if (index.empty()) return kRcgBadFile;
  failedPath = base + kGreenLinkIndexName;
  return replaceFile(failedPath, index) ? kRcgOk : kRcgCannotOpen;
}

}  // namespace

// writeSetIndexes seals exactly this list, so an index added to a writer must be named here too.
std::vector<std::string> setIndexNames() {
  return {kFineDictionaryIndexName, kFineMeanLevelsName, kTemplateIndexName, kGreenLinkIndexName};
}

std::int16_t writeSetIndexes(const std::string& folder, std::string* failedPath) {
  // "set" becomes "set/", "set/" stays as it is, and an empty folder gives bare file names,
  // relative to the working directory.
  const std::string base = folder.empty() || folder.back() == '/' ? folder : folder + "/";
  std::string failed = base + kDictionaryVersionFileName;
  // Captures `failed` by reference, so it reports the path as it stands at the return, and clears
  // the caller's string on success.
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
  std::size_t templateCount = 0;
  if (const auto status = writeTemplateIndex(base, seals, failed, templateCount); status != kRcgOk)
    return finish(status);
  if (const auto status = writeGreenLinkIndex(base, seals, templateCount, failed); status != kRcgOk)
    return finish(status);
  // The last writer left its own index name here; a sealing failure concerns the version file.
  failed = base + kDictionaryVersionFileName;
  return finish(sealDictionaryFiles(base, setIndexNames()));
}

}  // namespace quvel::kestrun
