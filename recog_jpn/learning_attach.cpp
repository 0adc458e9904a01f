// Attaching and detaching learning dictionaries: their templates join the
// learning template table and their links the green link table.

#include <algorithm>
#include <cstring>
#include <new>

#include "recog_jpn/box_reading_memo.h"
#include "recog_jpn/cluster_tree.h"
#include "recog_jpn/dictionary_set.h"
#include "recog_jpn/file_bytes.h"
#include "recog_jpn/kestrun.h"

namespace quvel::kestrun {

namespace {

// Largest index file whose byte offsets fit the offsets array.
constexpr std::size_t kMaxLearningLinks = (kSystemLinkOffset - 1) / kClusterLinkSize;

// What one learning dictionary adds, read and checked before anything of
// the set changes.
struct LearningFiles {
  alloc::AllocArray<CharTemplate> templates;
  alloc::AllocArray<ClusterLink> links;  // count + 1 (parseLinks adds the end mark)
  std::size_t linkCount = 0;
};

std::int16_t readLearningTemplates(const FileBytes& file, char kind, LearningFiles& out) {
  if (const auto status = parseTemplates(file.bytes(), out.templates); status != kRcgOk) return status;
  // A system-application template reads like a system template.
  if (kind == 'S')
    for (auto& t : out.templates) t.flags &= ~std::uint32_t{kTemplateLearned};
  return kRcgOk;
}

// Every link of a learning index file hangs a template of the same
// dictionary under an existing green centroid, and is marked learned (the
// coarse search tells the template tables apart by that mark).
std::int16_t readLearningLinks(const std::string& indexPath, std::size_t greenCount, LearningFiles& out) {
  FileBytes file;
  if (const auto status = file.read(indexPath); status != kRcgOk) return status;
  if (const auto status = parseLinks(file.bytes(), out.links, out.linkCount); status != kRcgOk) return status;
  if (out.linkCount > kMaxLearningLinks) return kRcgBadFile;
  for (std::size_t i = 0; i < out.linkCount; ++i) {
    const ClusterLink& l = out.links[i];
    if ((l.flags & kLinkLearned) == 0 || l.parent >= greenCount || l.child >= out.templates.size()) return kRcgBadFile;
  }
  return kRcgOk;
}

// Appends the dictionary's templates to the learning table and its links
// to the learned links beside the system ones. The grown tables are built
// aside and swapped in, so a failure changes nothing.
std::int16_t appendLearningFiles(DictionarySet& s, LearningFiles& files) {
  LearningTables& learning = s.learning;
  GreenLinkTable& green = s.greenLinks;
  const GreenLinkRun& joined = green.learned();
  const std::size_t before = learning.templates.size();
  const std::size_t total = before + files.templates.size();
  const std::size_t linkTotal = joined.links.size() + files.linkCount;

  alloc::AllocArray<CharTemplate> templates;
  alloc::AllocArray<std::uint8_t> selection;
  alloc::AllocArray<ClusterLink> links;
  alloc::AllocArray<std::uint32_t> offsets;
  if (!templates.allocate(total) || !selection.allocate(total) || !links.allocate(linkTotal + 1) ||
      !offsets.allocate(linkTotal))
    return kRcgNoMemoryLoading;

  std::copy_n(learning.templates.data(), before, templates.data());
  std::copy_n(files.templates.data(), files.templates.size(), templates.data() + before);
  std::copy(joined.links.begin(), joined.links.end(), links.data());
  for (std::size_t i = 0; i < joined.links.size(); ++i) offsets[i] = joined.offset(i);
  for (std::size_t j = 0; j < files.linkCount; ++j) {
    ClusterLink link = files.links[j];
    link.child += static_cast<std::uint32_t>(before);
    links[joined.links.size() + j] = link;
    offsets[joined.links.size() + j] = static_cast<std::uint32_t>(j * kClusterLinkSize);
  }
  links[linkTotal] = kLinkEndMark;

  learning.templates = std::move(templates);
  learning.selection = std::move(selection);
  // Sorted with the other learning links once all are attached.
  green.joinLearned(std::move(links), std::move(offsets));
  return kRcgOk;
}

}  // namespace

std::int16_t attachLearningDictionary(DictionarySet& s, const std::string& indexPath, const std::string& templatePath,
                                      char kind, std::string* failedFile) {
  forgetBoxReadings(s);
  if (failedFile) *failedFile = templatePath;
  if (kind == 'U') {
    s.userTemplatePath = templatePath;
    s.userIndexPath = indexPath;
    publishPaths(s);
  }
  FileBytes templateFile;
  const auto templateStatus = templateFile.read(templatePath);
  // A dictionary without its template file (a user who never taught a
  // character) is not attached, and that is no failure.
  if (templateStatus == kRcgCannotOpen) return kRcgOk;
  if (templateStatus != kRcgOk) return templateStatus;
  if (kind == 'S' && s.learning.userAttached) return kRcgSystemAfterUser;

  LearningFiles files;
  if (const auto status = readLearningTemplates(templateFile, kind, files); status != kRcgOk) return status;
  if (const auto status = readLearningLinks(indexPath, s.green.size(), files); status != kRcgOk) {
    if (failedFile) *failedFile = indexPath;
    return status;
  }
  const std::size_t before = s.learning.templates.size();
  if (const auto status = appendLearningFiles(s, files); status != kRcgOk) return status;

  s.learning.attached = true;
  if (kind == 'U') {
    s.learning.userAttached = true;
    s.learning.systemCount = before;
  } else {
    s.learning.systemCount = s.learning.templates.size();
  }
  return kRcgOk;
}

void detachLearningDictionaries(DictionarySet& s) {
  forgetBoxReadings(s);
  s.greenLinks.reset();
  s.learning.reset();
}

std::int16_t sortAndIndexGreenLinks(DictionarySet& s) {
  return s.greenLinks.sortLearned(s.green.size()) ? kRcgOk : kRcgNoMemoryLoading;
}

}  // namespace quvel::kestrun

using quvel::kestrun::dictionarySet;

std::int16_t attachRecogLearnDic(const char* indexPath, const char* templatePath, std::int32_t kind) {
  const char k = static_cast<char>(kind & 0xFF);
  if (k != 'S' && k != 'U') return kRcgBadValue;
  try {
    return quvel::kestrun::attachLearningDictionary(dictionarySet(), indexPath ? indexPath : "",
                                                    templatePath ? templatePath : "", k);
  } catch (const std::bad_alloc&) {
    return kRcgNoMemoryLoading;
  }
}

std::int16_t detachRecogLearnDic(void) {
  quvel::kestrun::detachLearningDictionaries(dictionarySet());
  return kRcgOk;
}
