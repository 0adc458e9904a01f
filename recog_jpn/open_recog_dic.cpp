// Opening the dictionary set: openRecogDic, RecogDataInitialize and
// attachRecogDic.

#include <new>
#include <string>

#include "classify/wendrill.h"
#include "platform/brennick/brennick.h"
#include "platform/brennick/feature_version.h"
#include "platform/ostrel/ostrel.h"
#include "platform/pellory/pellory.h"
#include "recog_jpn/cluster_tree.h"
#include "recog_jpn/dictionary_set.h"
#include "recog_jpn/distance_kernels.h"
#include "recog_jpn/dictionary_version.h"
#include "recog_jpn/file_bytes.h"
#include "recog_jpn/green_link_index.h"
#include "recog_jpn/kestrun.h"
#include "recog_jpn/look_alike_table.h"
#include "recog_jpn/open_message.h"
#include "recog_jpn/template_index.h"

namespace quvel::kestrun {

namespace {

// Ranks of the address keywords 0..9.
constexpr std::array<KeywordRankPair, 10> kKeywordRanks = {{
    {6, 6},
    {6, 6},
    {6, 6},
    {6, 6},
    {5, 5},
    {5, 4},
    {4, 4},
    {3, 3},
    {2, 2},
    {1, 1},
}};

std::string text(const char* s) { return s ? s : ""; }

// The folder of a path, with its trailing "/"; "" for a bare file name.
std::string folderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// Links of the level above may only name centroids the level below has,
// and reach every one of them.
bool childrenExist(const LinkTable& table, std::size_t childCount) {
  return linksReachEveryChild(table.links.span().first(table.count), childCount);
}

// A step's failure: its status and the file it concerns.
struct Failure {
  std::int16_t status = kRcgOk;
  std::string path;
};

// The set must have been trained with this build's feature code; the
// version file's seals are kept in `seals` for the readers.
std::int16_t checkDictionaryVersion(const std::string& folder, SetManifest& seals, Failure& failure) {
  const std::string path = folder + kDictionaryVersionFileName;
  FileBytes file;
  failure.path = path;
  if (const auto status = file.read(path, kSetManifestMaxBytes + 1); status != kRcgOk) return status;
  std::uint32_t version = 0;
  if (const auto status = parseDictionaryVersion(file.bytes(), version, &seals); status != kRcgOk) return status;
  seals.folder = folder;
  if (version != brennick::kFeatureVersion) {
    setVersionMismatchMessage(version, brennick::kFeatureVersion);
    failure.path.clear();  // the message is set
    return kRcgBadFile;
  }
  return kRcgOk;
}

// The system templates: used in place from their fixed copy when the
// version file seals one (the template file is still checked against its
// seal), parsed from the template file otherwise. `failedPath` names the
// file a failure concerns.
std::int16_t readSystemTemplates(const std::string& path, const SetManifest* seals, TemplateTable& out,
                                 std::string& failedPath) {
  out.reset();
  failedPath = path;
  const std::string indexPath = folderOf(path) + kTemplateIndexName;
  const FileSeal* seal = seals ? seals->sealOfPath(path) : nullptr;
  if (seal == nullptr || seals->sealOfPath(indexPath) == nullptr || !templateIndexUsableInPlace()) {
    alloc::AllocArray<CharTemplate> templates;
    if (const auto status = readTemplateFile(path, templates, seals); status != kRcgOk) return status;
    out.own(std::move(templates));
    return kRcgOk;
  }
  if (const auto status = checkSealedFile(path, seals); status != kRcgOk) return status;
  failedPath = indexPath;
  FileBytes file;
  if (const auto status = file.read(indexPath, SIZE_MAX, seals); status != kRcgOk) return status;
  // The records' check is made once per file and set version.
  const FileSeal& indexSeal = *seals->sealOfPath(indexPath);
  const ContentCheck records = contentKnownSound(*seals, indexSeal, file.identity(), kTemplateIndexCheck)
                                   ? ContentCheck::kKnownSound
                                   : ContentCheck::kMake;
  std::span<const CharTemplate> templates;
  if (!checkTemplateIndex(file.bytes(), *seal, templates, records)) return kRcgBadFile;
  rememberContentSound(*seals, indexSeal, file.identity(), kTemplateIndexCheck);
  // The mapping keeps its address when the table takes it.
  out.useMapped(file.take(), templates);
  return kRcgOk;
}

std::int16_t initialiseRecogData(DictionarySet& s, const std::string& templatePath, const std::string& finePath,
                                 const SetManifest* seals, Failure& failure) {
  // The common data borrows the template and class arrays that are replaced.
  if (getCommonDataReady() != 0) freeCommonData();
  // The green links were checked against the templates that are replaced:
  // the next attach reads them again.
  s.greenLinks.reset();
  s.systemGreenLinks.reset();
  s.templateMarks.reset();
  auto fail = [&](std::int16_t status, const std::string& path) {
    s.features.reset();
    s.templates.reset();
    s.fine.reset();
    failure = {status, path};
    return status;
  };
  if (const auto status = buildFeatureTables(s.features); status != kRcgOk) return fail(status, templatePath);
  std::string failedPath;
  if (const auto status = readSystemTemplates(templatePath, seals, s.templates, failedPath); status != kRcgOk)
    return fail(status, failedPath);
  const SizeRateTables rates{std::span<std::uint8_t, 65536>(getCharWRateTable(), 65536),
                             std::span<std::uint8_t, 65536>(getCharHRateTable(), 65536)};
  if (const auto status = readFineDictionary(finePath, s.fine, rates, seals, &failedPath); status != kRcgOk)
    return fail(status, failedPath);
  s.keywordRanks = kKeywordRanks;
  return kRcgOk;
}

// The system green links parsed from their link file and sorted by parent.
std::int16_t parseSystemGreenLinks(DictionarySet& s, const SetManifest* seals) {
  FileBytes file;
  if (const auto status = file.read(s.greenLinkPath, SIZE_MAX, seals); status != kRcgOk) return status;
  if (file.size() == 0) return kRcgBadFile;
  alloc::AllocArray<ClusterLink> links;
  std::size_t count = 0;
  if (const auto status = parseLinks(file.bytes(), links, count); status != kRcgOk) return status;
  for (std::size_t i = 0; i < count; ++i) {
    const ClusterLink& l = links[i];
    if (l.parent >= s.green.size() || l.child >= s.templates.size() || (l.flags & kLinkLearned) != 0)
      return kRcgBadFile;
  }
  if (!linksReachEveryChild(links.span().first(count), s.templates.size())) return kRcgBadFile;
  alloc::AllocArray<std::uint32_t> index;
  if (!sortLinksAndIndexParents(links, count, nullptr, s.green.size(), index)) return kRcgNoMemoryLoading;
  s.systemGreenLinks.own(std::move(links), std::move(index));
  return kRcgOk;
}

// The system green links: used in place from their sorted index when the
// version file seals one (the link file is still checked against its
// seal), parsed from the link file otherwise. `failedPath` names the file
// a failure concerns.
std::int16_t readSystemGreenLinks(DictionarySet& s, const SetManifest* seals, std::string& failedPath) {
  failedPath = s.greenLinkPath;
  const std::string indexPath = folderOf(s.greenLinkPath) + kGreenLinkIndexName;
  const FileSeal* linkSeal = seals ? seals->sealOfPath(s.greenLinkPath) : nullptr;
  if (linkSeal == nullptr || seals->sealOfPath(indexPath) == nullptr || !greenLinkIndexUsableInPlace())
    return parseSystemGreenLinks(s, seals);
  if (const auto status = checkSealedFile(s.greenLinkPath, seals); status != kRcgOk) return status;
  failedPath = indexPath;
  return readGreenLinkIndex(indexPath, *seals, *linkSeal, s.green.size(), s.templates.size(), s.systemGreenLinks);
}

std::int16_t attachAll(DictionarySet& s, const char* const* sysTemplatePaths, const char* const* sysIndexPaths,
                       std::int16_t sysCount, const std::string& userTemplatePath, const std::string& userIndexPath,
                       const SetManifest* seals, Failure& failure) {
  detachLearningDictionaries(s);
  auto fail = [&](std::int16_t status, const std::string& path) {
    detachLearningDictionaries(s);
    failure = {status, path};
    return status;
  };

  // The system green-to-template links, read once per open of the set: an
  // attach to an open set joins the learning links to those it holds.
  if (!s.systemGreenLinks.loaded()) {
    std::string failedPath;
    if (const auto status = readSystemGreenLinks(s, seals, failedPath); status != kRcgOk)
      return fail(status, failedPath);
  }
  s.greenLinks.useSystem(s.systemGreenLinks);

  // The system-application learning dictionaries in order, then the user's.
  if (sysCount > 0 && (sysTemplatePaths == nullptr || sysIndexPaths == nullptr))
    return fail(kRcgCannotOpen, std::string());
  for (std::int16_t i = 0; i < sysCount; ++i) {
    std::string failedFile;
    const auto status =
        attachLearningDictionary(s, text(sysIndexPaths[i]), text(sysTemplatePaths[i]), 'S', &failedFile);
    if (status != kRcgOk) return fail(status, failedFile);
  }
  std::string failedFile;
  if (const auto status = attachLearningDictionary(s, userIndexPath, userTemplatePath, 'U', &failedFile);
      status != kRcgOk)
    return fail(status, failedFile);

  if (const auto status = sortAndIndexGreenLinks(s); status != kRcgOk) return fail(status, s.greenLinkPath);
  return kRcgOk;
}

struct OpenArguments {
  std::string red, yellow, green, templates, fine, context, redLinks, yellowLinks, greenLinks;
  const char* const* sysTemplatePaths;
  const char* const* sysIndexPaths;
  std::int16_t sysCount;
  std::string userTemplates, userIndex, transTbl;
  std::int16_t engineMode;
};

// The common library's data: its pseudo-code table and the borrowed
// template and class arrays.
std::int16_t initialiseCommonData(DictionarySet& s, const std::string& transTblPath) {
  if (getCommonDataReady() != 1) {
    if (getCommonDataReady() == 2) freeCommonData();
    const auto status =
        initCommonData(transTblPath.c_str(), s.templates.data(), static_cast<std::int32_t>(s.templates.size()),
                       s.fine.classes.data(), static_cast<std::int32_t>(s.fine.classes.size()), 1);
    if (status != 1) return status;
  }
  s.charAttrFlags = getCharAttrFlagTable();
  s.charWidthRates = getCharWRateTable();
  s.charHeightRates = getCharHRateTable();
  return kRcgOk;
}

std::int16_t readKwCharTable(DictionarySet& s, const std::string& path, const SetManifest* seals) {
  FileBytes file;
  if (const auto status = file.read(path, kKwCharTableBytes, seals); status != kRcgOk) return status;
  if (file.size() < kKwCharTableBytes) return kRcgBadFile;
  if (!s.kwCharTable.allocate(kKwCharTableBytes)) return kRcgNoMemoryLoading;
  std::copy_n(file.bytes().data(), kKwCharTableBytes, s.kwCharTable.data());
  return kRcgOk;
}

std::int16_t readSetFiles(DictionarySet& s, const OpenArguments& a, const SetManifest* seals, Failure& failure);

// The steps of the open, in their order; the first failure ends it.
std::int16_t openSteps(DictionarySet& s, const OpenArguments& a, Failure& failure) {
  selectDistanceKernels();
  s.greenLinkPath = a.greenLinks;
  s.userTemplatePath = a.userTemplates;
  s.userIndexPath = a.userIndex;
  publishPaths(s);
  s.folder = folderOf(a.red);
  // The classifier library keeps at most kCeFolderMaxBytes of the folder:
  // a longer one would send it to another folder.
  if (s.folder.size() > quvel::wendrill::kCeFolderMaxBytes) {
    setFolderTooLongMessage(s.folder, quvel::wendrill::kCeFolderMaxBytes);
    failure.path.clear();
    return failure.status = kRcgCannotOpen;
  }
  SetManifest seals;
  if (const auto status = checkDictionaryVersion(s.folder, seals, failure); status != kRcgOk)
    return failure.status = status;
  loadSealVerdicts(seals);
  const std::int16_t status = readSetFiles(s, a, &seals, failure);
  // What the seal checks found holds whether or not the open succeeded.
  (void)saveSealVerdicts(seals);
  return status;
}

// The set's files in the order of the open; the first failure ends it.
std::int16_t readSetFiles(DictionarySet& s, const OpenArguments& a, const SetManifest* seals, Failure& failure) {
  auto step = [&](std::int16_t status, const std::string& path) {
    if (status != kRcgOk) failure = {status, path};
    return status;
  };
  if (step(readCentroidFile(a.red, s.red, seals), a.red) != kRcgOk) return failure.status;
  if (step(readLinkFile(a.redLinks, s.red.size(), SIZE_MAX, s.redLinks, seals), a.redLinks) != kRcgOk)
    return failure.status;
  if (step(readCentroidFile(a.yellow, s.yellow, seals), a.yellow) != kRcgOk) return failure.status;
  if (!childrenExist(s.redLinks, s.yellow.size())) return step(kRcgBadFile, a.redLinks);
  if (step(readLinkFile(a.yellowLinks, s.yellow.size(), SIZE_MAX, s.yellowLinks, seals), a.yellowLinks) != kRcgOk)
    return failure.status;
  if (step(readCentroidFile(a.green, s.green, seals), a.green) != kRcgOk) return failure.status;
  if (!childrenExist(s.yellowLinks, s.green.size())) return step(kRcgBadFile, a.yellowLinks);
  if (step(readContextDictionary(a.context, s.context, seals), a.context) != kRcgOk) return failure.status;
  if (const auto status = initialiseRecogData(s, a.templates, a.fine, seals, failure); status != kRcgOk)
    return status;
  if (const auto status = attachAll(s, a.sysTemplatePaths, a.sysIndexPaths, a.sysCount, a.userTemplates,
                                    a.userIndex, seals, failure);
      status != kRcgOk)
    return status;

  if (!s.templateMarks.allocate(s.templates.size()))
    return step(kRcgNoMemoryLoading, a.templates);
  // The common library reads the pseudo-code table itself.
  if (step(checkSealedFile(a.transTbl, seals), a.transTbl) != kRcgOk) return failure.status;
  if (step(initialiseCommonData(s, a.transTbl), a.transTbl) != kRcgOk) return failure.status;
  if (step(sortLookAlikeGroups(), std::string()) != kRcgOk) return failure.status;

  // Font classes, the held character table, the classifier library and the
  // multi-valued classifier all read from the dictionary folder.
  (void)SetKwDicPath(s.folder.c_str());
  if (const auto status = OpenKwDic(); status < 0) return step(status, s.folder);
  if (step(readKwCharTable(s, s.folder + kKwCharTableName, seals), s.folder + kKwCharTableName) != kRcgOk)
    return failure.status;
  (void)SetKwDicPathCE(s.folder.c_str());
  if (const auto status = OpenKwDicCE(); status != 1) {
    const char* file = quvel::wendrill::failedDictionaryFile();
    return step(status, file && file[0] ? std::string(file) : s.folder);
  }
  (void)SetMVDicPath((s.folder + kMultiValuedFolderName).c_str());
  if (const auto status = OpenMVDic(); status < 0) return step(status, s.folder + kMultiValuedFolderName);

  (void)SetRcgEngin(static_cast<std::uint32_t>(a.engineMode));
  s.open = true;
  return kRcgOk;
}

}  // namespace

}  // namespace quvel::kestrun

using namespace quvel::kestrun;

std::int16_t openRecogDic(const char* redPath, const char* yellowPath, const char* greenPath, const char* templatePath,
                          const char* finePath, const char* contextPath, const char* redLinkPath,
                          const char* yellowLinkPath, const char* greenLinkPath, const char* const* sysTemplatePaths,
                          const char* const* sysIndexPaths, std::int16_t sysCount, const char* userTemplatePath,
                          const char* userIndexPath, const char* transTblPath, std::uint32_t /*unused*/,
                          std::int16_t engineMode) {
  DictionarySet& s = dictionarySet();
  clearOpenMessage();
  closeDictionarySet(s);
  Failure failure;
  std::int16_t status = kRcgNoMemoryLoading;
  try {
    const OpenArguments a{text(redPath),          text(yellowPath),    text(greenPath),    text(templatePath),
                          text(finePath),         text(contextPath),   text(redLinkPath),  text(yellowLinkPath),
                          text(greenLinkPath),    sysTemplatePaths,    sysIndexPaths,      sysCount,
                          text(userTemplatePath), text(userIndexPath), text(transTblPath), engineMode};
    status = openSteps(s, a, failure);
  } catch (const std::bad_alloc&) {
    failure = {kRcgNoMemoryLoading, std::string()};
    status = kRcgNoMemoryLoading;
  }
  if (status == kRcgOk) return kRcgOk;
  closeDictionarySet(s);
  if (openMessage().empty()) setOpenMessage(status, failure.path);
  return status;
}

std::int16_t RecogDataInitialize(const char* templatePath, const char* finePath) {
  DictionarySet& s = dictionarySet();
  // Replacing the templates under an open set would leave its links
  // pointing past them: the set closes first.
  if (s.open) closeDictionarySet(s);
  try {
    Failure failure;
    return initialiseRecogData(s, text(templatePath), text(finePath), nullptr, failure);
  } catch (const std::bad_alloc&) {
    return kRcgNoMemoryLoading;
  }
}

std::int16_t attachRecogDic(const char* const* sysTemplatePaths, const char* const* sysIndexPaths,
                            std::int16_t sysCount, const char* userTemplatePath, const char* userIndexPath) {
  DictionarySet& s = dictionarySet();
  std::int16_t status = kRcgNoMemoryLoading;
  try {
    Failure failure;
    status = attachAll(s, sysTemplatePaths, sysIndexPaths, sysCount, text(userTemplatePath), text(userIndexPath),
                       nullptr, failure);
  } catch (const std::bad_alloc&) {
  }
  // A set without its green links cannot recognise: it closes.
  if (status != kRcgOk) closeDictionarySet(s);
  return status;
}

const char* getRecogDicMessage(void) { return openMessage().c_str(); }
