// Learning one character into the user learning dictionary, and changing
// what was learned.

#include "recog_jpn/learning_register.h"

#include <algorithm>
#include <limits>
#include <new>
#include <vector>

#include "platform/brennick/brennick.h"
#include "platform/brennick/pseudo_table.h"
#include "recog_jpn/bit_picture.h"
#include "recog_jpn/box_reading_memo.h"
#include "recog_jpn/coarse_search.h"
#include "recog_jpn/kestrun.h"
#include "recog_jpn/level_list.h"
#include "recog_jpn/user_learning_files.h"

namespace quvel::kestrun {

namespace {

constexpr float kLearnedParameter = 0.1f;
constexpr std::size_t kNoRecord = std::numeric_limits<std::size_t>::max();

// The template of a learned feature; kRcgNoPseudoCode when a string of
// codes gets no pseudo code.
std::int16_t makeLearnedTemplate(const std::uint8_t* feature, const LearnCodes& codes, CharTemplate& t) {
  t = CharTemplate{};
  t.flags = kTemplateLearned;
  if (codes[1] == 0) {
    t.code = codes[0];
  } else {
    t.code = getPseudoCode(codes.data(), kPseudoCodeMaxLength);
    if (t.code == 0xFFFF) return kRcgNoPseudoCode;
    t.codeFlags = kCodeIsPseudo;
  }
  t.shapeMask = kShapeMaskAll;
  t.param1 = t.param2 = kLearnedParameter;
  std::copy_n(feature, kFeatureBytes, t.feature);
  t.norm = featureNorm(t.feature);
  return kRcgOk;
}

// The combined green links while a learning changes them: sorted by
// parent, with each link's offset in its index file.
struct LinkDraft {
  std::vector<ClusterLink> links;
  std::vector<std::uint32_t> offsets;

  explicit LinkDraft(const GreenLinkTable& green) { greenLinksByParent(green, links, offsets); }

  // The first deleted link record of the user dictionary.
  std::size_t firstDeletedUserLink(std::size_t systemCount) const {
    for (std::size_t i = 0; i < links.size(); ++i) {
      const ClusterLink& l = links[i];
      if ((l.flags & kLinkLearned) != 0 && (l.flags & kLinkDeleted) != 0 && l.child >= systemCount &&
          offsets[i] != kSystemLinkOffset)
        return i;
    }
    return kNoRecord;
  }

  // Puts `link` where re-sorting the table by parent (stably) would put it:
  // a new link behind the links of its parent, a reused record `from`
  // among them in its old place relative to them.
  void place(std::size_t from, const ClusterLink& link, std::uint32_t offset) {
    auto parentBelow = [](const ClusterLink& l, std::uint32_t p) { return l.parent < p; };
    auto parentAbove = [](std::uint32_t p, const ClusterLink& l) { return p < l.parent; };
    bool before = false;  // before the links of the same parent
    if (from != kNoRecord) {
      const std::uint32_t old = links[from].parent;
      if (old == link.parent) {
        links[from] = link;
        offsets[from] = offset;
        return;
      }
      before = link.parent > old;
      links.erase(links.begin() + static_cast<std::ptrdiff_t>(from));
      offsets.erase(offsets.begin() + static_cast<std::ptrdiff_t>(from));
    }
    const auto at = before ? std::lower_bound(links.begin(), links.end(), link.parent, parentBelow)
                           : std::upper_bound(links.begin(), links.end(), link.parent, parentAbove);
    const std::ptrdiff_t pos = at - links.begin();
    links.insert(at, link);
    offsets.insert(offsets.begin() + pos, offset);
  }
};

// The tables a finished learning gives the set, allocated before any file
// is written.
struct LearnedTables {
  alloc::AllocArray<CharTemplate> templates;
  alloc::AllocArray<std::uint8_t> selection;
  GreenLinkTable green;
};

std::int16_t buildLearnedTables(const DictionarySet& s, const CharTemplate& t, std::size_t slot, const LinkDraft& draft,
                                LearnedTables& out) {
  const std::size_t total = std::max(s.learning.templates.size(), slot + 1);
  const std::size_t n = draft.links.size();
  alloc::AllocArray<ClusterLink> links;
  alloc::AllocArray<std::uint32_t> offsets, index;
  if (!out.templates.allocate(total) || !out.selection.allocate(total) || !links.allocate(n + 1) ||
      !offsets.allocate(n))
    return kRcgNoMemoryLoading;
  std::copy_n(s.learning.templates.data(), s.learning.templates.size(), out.templates.data());
  out.templates[slot] = t;
  std::copy(draft.links.begin(), draft.links.end(), links.data());
  links[n] = kLinkEndMark;
  std::copy(draft.offsets.begin(), draft.offsets.end(), offsets.data());
  if (!buildParentIndex(links.span().first(n), s.green.size(), index)) return kRcgNoMemoryLoading;
  out.green.own(std::move(links), std::move(offsets), std::move(index));
  return kRcgOk;
}

std::vector<std::uint8_t> templateRecord(const CharTemplate& t) {
  std::vector<std::uint8_t> r(kCharTemplateSize);
  writeCharTemplate(t, r.data());
  return r;
}

std::vector<std::uint8_t> linkRecord(const ClusterLink& l) {
  std::vector<std::uint8_t> r(kClusterLinkSize);
  writeClusterLink(l, r.data());
  return r;
}

// The user template slot: the first deleted user template, else a new one.
std::size_t chooseSlot(const LearningTables& learning, std::size_t systemCount) {
  if (!learning.userAttached) return systemCount;
  for (std::size_t i = systemCount; i < learning.templates.size(); ++i)
    if ((learning.templates[i].flags & kTemplateDeleted) != 0) return i;
  return learning.templates.size();
}

// Reads both user files and checks that they hold what the set remembers:
// the user templates before `userSlot` and whole link records. A new user
// dictionary starts with an empty index file, and only over a template
// file without records.
std::int16_t readUserFiles(const DictionarySet& s, bool creating, std::size_t userSlot, std::size_t userCount,
                           UserFile& templates, UserFile& index) {
  if (const auto status = readUserFile(s.userTemplatePath, templates); status != kRcgOk) return status;
  if (const auto status = readUserFile(s.userIndexPath, index); status != kRcgOk) return status;
  if (creating) {
    if (!templates.bytes.empty()) return kRcgBadFile;
    index.bytes.clear();
    return kRcgOk;
  }
  if (!templates.existed || !index.existed) return kRcgCannotOpen;
  if (templates.bytes.size() != userCount * kCharTemplateSize || index.bytes.size() % kClusterLinkSize != 0 ||
      userSlot > userCount)
    return kRcgBadFile;
  return kRcgOk;
}

// Hangs template `slot` (user index `userIndex`) under each chosen green
// cluster, in the draft and in the index file's bytes.
std::int16_t linkTemplate(const ChosenGreens& greens, std::size_t systemCount, std::size_t userIndex, LinkDraft& draft,
                          UserFile& index) {
  for (std::size_t g = 0; g < greens.count; ++g) {
    const ClusterLink stored{kLinkLearned, 0, greens.ids[g], static_cast<std::uint32_t>(userIndex)};
    const std::size_t reuse = draft.firstDeletedUserLink(systemCount);
    const std::uint64_t offset = reuse != kNoRecord ? draft.offsets[reuse] : index.bytes.size();
    if (offset + kClusterLinkSize >= kSystemLinkOffset) return kRcgBadFile;
    if (!putUserRecord(index, static_cast<std::size_t>(offset), linkRecord(stored))) return kRcgBadFile;
    ClusterLink inMemory = stored;
    inMemory.child = static_cast<std::uint32_t>(systemCount + userIndex);
    draft.place(reuse, inMemory, static_cast<std::uint32_t>(offset));
  }
  return kRcgOk;
}

std::int16_t learn(DictionarySet& s, const std::uint8_t* feature, const LearnCodes& codes, std::int32_t& learnedIndex) {
  forgetBoxReadings(s);
  const LearningTables& learning = s.learning;
  const bool creating = !learning.userAttached;
  const std::size_t systemCount = creating ? learning.templates.size() : learning.systemCount;
  const std::size_t userCount = learning.templates.size() - systemCount;
  const std::size_t slot = chooseSlot(learning, systemCount);
  const std::size_t userIndex = slot - systemCount;
  if (userIndex > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) return kRcgBadFile;

  UserFile templateFile, indexFile;
  if (const auto status = readUserFiles(s, creating, userIndex, userCount, templateFile, indexFile); status != kRcgOk)
    return status;
  CharTemplate t;
  if (const auto status = makeLearnedTemplate(feature, codes, t); status != kRcgOk) return status;
  if (!putUserRecord(templateFile, userIndex * kCharTemplateSize, templateRecord(t))) return kRcgBadFile;

  LinkDraft draft(s.greenLinks);
  const ChosenGreens greens = chooseGreens(s, feature, distanceKernels().byteDistance);
  if (const auto status = linkTemplate(greens, systemCount, userIndex, draft, indexFile); status != kRcgOk)
    return status;

  LearnedTables tables;
  if (const auto status = buildLearnedTables(s, t, slot, draft, tables); status != kRcgOk) return status;
  UserFile* files[] = {&templateFile, &indexFile};
  if (const auto status = replaceUserFiles(files); status != kRcgOk) return status;

  // Everything is written: the set takes the new tables.
  s.learning.templates = std::move(tables.templates);
  s.learning.selection = std::move(tables.selection);
  s.learning.systemCount = systemCount;
  s.learning.attached = s.learning.userAttached = true;
  s.greenLinks = std::move(tables.green);
  if (std::uint8_t* kindMap = getRcgAttrtbl()) kindMap[t.code] = 1;
  learnedIndex = static_cast<std::int32_t>(userIndex);
  return kRcgOk;
}

// The template flag and the link flag that an operation changes.
struct FlagChange {
  std::uint32_t templateSet = 0, templateClear = 0;
  std::uint16_t linkSet = 0, linkClear = 0;
};

FlagChange flagChangeOf(std::int16_t op) {
  switch (op) {
    case kModifyEnable: return {0, kTemplateDisabled, 0, kLinkDisabled};
    case kModifyDisable: return {kTemplateDisabled, 0, kLinkDisabled, 0};
    case kModifyDelete: return {kTemplateDeleted, 0, kLinkDeleted, 0};
    default: return {};
  }
}

// A learned link as it is held, with its record's offset in the index file.
struct HeldLink {
  ClusterLink link;
  std::uint32_t offset;
};

// Writes the template and its links over their records in the user files:
// the template file first, then the index file.
std::int16_t rewriteLearnedRecords(const DictionarySet& s, std::size_t userIndex, const std::vector<HeldLink>& links) {
  UserFile templates;
  if (const auto status = readUserFile(s.userTemplatePath, templates); status != kRcgOk) return status;
  if (!templates.existed) return kRcgCannotOpen;
  const CharTemplate& t = s.learning.templates[s.learning.systemCount + userIndex];
  if (!putUserRecord(templates, userIndex * kCharTemplateSize, templateRecord(t)) ||
      templates.bytes.size() % kCharTemplateSize != 0)
    return kRcgBadFile;
  UserFile* templateFiles[] = {&templates};
  if (const auto status = replaceUserFiles(templateFiles); status != kRcgOk) return status;

  UserFile index;
  if (const auto status = readUserFile(s.userIndexPath, index); status != kRcgOk) return status;
  if (!index.existed) return kRcgCannotOpen;
  for (const HeldLink& held : links) {
    ClusterLink stored = held.link;
    stored.child -= static_cast<std::uint32_t>(s.learning.systemCount);
    if (!putUserRecord(index, held.offset, linkRecord(stored)) ||
        index.bytes.size() % kClusterLinkSize != 0)
      return kRcgBadFile;
  }
  UserFile* indexFiles[] = {&index};
  return replaceUserFiles(indexFiles);
}

}  // namespace

ChosenGreens chooseGreens(const DictionarySet& s, const std::uint8_t* feature, ByteDistanceKernel kernel) {
  std::array<LevelEntry, kLearnRedKeep + 2> redEntries;
  std::array<LevelEntry, kLearnYellowKeep + 2> yellowEntries;
  std::array<LevelEntry, kLearnGreenKeep + 2> greenEntries;
  LevelList red(redEntries.data(), kLearnRedKeep);
  LevelList yellow(yellowEntries.data(), kLearnYellowKeep);
  LevelList green(greenEntries.data(), kLearnGreenKeep);
  searchAllCentroids(s.red, feature, kernel, red);
  red.cut();
  searchLevel(red, s.redLinks, s.yellow, feature, kernel, false, yellow);
  yellow.cut();
  searchLevel(yellow, s.yellowLinks, s.green, feature, kernel, false, green);

  ChosenGreens out;
  const std::int64_t best = green.best();
  for (const LevelEntry* e = green.begin(); e != green.end(); ++e) {
    const bool first = e == green.begin();
    const bool near = best > 0 && (std::int64_t{e->distance} - best) * 100 / best < 1;
    if (first || near) out.ids[out.count++] = e->centroid->id;
  }
  return out;
}

std::int16_t learnFeature(DictionarySet& s, const std::uint8_t* feature, const LearnCodes& codes,
                          std::int32_t& learnedIndex) {
  if (!s.open || feature == nullptr) return kRcgUnusable;
  try {
    return learn(s, feature, codes, learnedIndex);
  } catch (const std::bad_alloc&) {
    return kRcgNoMemoryLoading;
  }
}

std::int16_t modifyLearnedTemplate(DictionarySet& s, std::uint16_t code, std::int32_t index, std::int16_t op) {
  forgetBoxReadings(s);
  LearningTables& learning = s.learning;
  if (!learning.userAttached || index < 0 ||
      static_cast<std::size_t>(index) >= learning.templates.size() - learning.systemCount)
    return kRcgNotFound;
  const std::size_t slot = learning.systemCount + static_cast<std::size_t>(index);
  CharTemplate& t = learning.templates[slot];
  if ((t.flags & kTemplateDeleted) != 0) return kRcgNotFound;
  if (op < kModifyEnable || op > kModifyRecode) return kRcgOk;

  const FlagChange change = flagChangeOf(op);
  t.flags = (t.flags | change.templateSet) & ~change.templateClear;
  if (op == kModifyRecode) {
    t.code = code;
    // The flag tells whether the code stands for a string of codes.
    t.codeFlags = brennick::isPseudoCode(code) ? (t.codeFlags | kCodeIsPseudo) : (t.codeFlags & ~kCodeIsPseudo);
  }

  std::vector<HeldLink> links;
  // Learned links exist only in the table's own arrays.
  s.greenLinks.visitOwnLinks([&](ClusterLink& l, std::uint32_t offset) {
    if ((l.flags & kLinkLearned) == 0 || l.child != slot) return;
    l.flags = static_cast<std::uint16_t>((l.flags | change.linkSet) & ~change.linkClear);
    links.push_back({l, offset});
  });
  if (links.empty()) return kRcgNotFound;
  try {
    return rewriteLearnedRecords(s, static_cast<std::size_t>(index), links);
  } catch (const std::bad_alloc&) {
    return kRcgNoMemoryLoading;
  }
}

}  // namespace quvel::kestrun

using namespace quvel::kestrun;

namespace {

// The box of a learning as the work record holds it: top-left x1, y1 and
// size x2 - x1 + 1 by y2 - y1 + 1, each at least 1.
void setLearningBox(BoxWorkRecord& box, const std::int32_t* rect) {
  constexpr std::int64_t kMax = std::numeric_limits<std::int32_t>::max();
  box.x = rect[0];
  box.y = rect[1];
  box.width = static_cast<std::int32_t>(std::clamp<std::int64_t>(std::int64_t{rect[2]} - rect[0] + 1, 1, kMax));
  box.height = static_cast<std::int32_t>(std::clamp<std::int64_t>(std::int64_t{rect[3]} - rect[1] + 1, 1, kMax));
}

// Clears the feature buffers of the open set and points the work record at them.
void clearLearningFeatures(FeatureTables& t, BoxWorkRecord& box) {
  std::fill(t.rawFeature.begin(), t.rawFeature.end(), std::uint8_t{0});
  std::fill(t.feature.begin(), t.feature.end(), std::uint8_t{0});
  std::fill(t.projection.begin(), t.projection.end(), 0.0f);
  box.rawFeature = t.rawFeature.data();
  box.feature = t.feature.data();
  box.projection = t.projection.data();
}

}  // namespace

std::int16_t registCharToRecogLearnDic(const CPICT_INFO* picture, const std::uint16_t* codes, std::int16_t codeCount,
                                       const std::int32_t* rect, std::int32_t* learnedIndex) {
  DictionarySet& s = dictionarySet();
  const std::size_t count = std::clamp<std::int16_t>(codeCount, 0, static_cast<std::int16_t>(kLearnCodeSlots));
  if (!s.open || s.features.box.empty() || picture == nullptr || rect == nullptr || learnedIndex == nullptr ||
      (count > 0 && codes == nullptr))
    return kRcgUnusable;
  LearnCodes learnCodes{};
  std::copy_n(codes, count, learnCodes.begin());

  BoxWorkRecord& box = s.features.box[0];
  box.picturePixels = picture->pixels;
  box.pictureBytesPerRow = picture->bytesPerRow;
  box.pictureHeight = picture->height;
  std::copy(learnCodes.begin(), learnCodes.end(), box.codes);
  setLearningBox(box, rect);
  const CPICT_INFO image = fullRowBitPicture(*picture);
  if (existanceCheck(&image, box.x, box.y, box.width, box.height) < 1.0) return kRcgNotFound;

  clearLearningFeatures(s.features, box);
  if (pcmkwk(&image, &box) != kRcgOk) return kRcgNoMemoryLoading;
  return learnFeature(s, box.feature, learnCodes, *learnedIndex);
}

std::int16_t registCharToRecogLearnDicModify(std::uint16_t code, std::int32_t index, std::int16_t op) {
  return modifyLearnedTemplate(dictionarySet(), code, index, op);
}
