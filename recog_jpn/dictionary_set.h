#pragma once
// The process-wide dictionary set of the recogniser: every table that
// openRecogDic builds and closeRecogDic frees, and the learning tables that
// the learning dictionaries add under the green level.

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <utility>

#include "platform/alloc/alloc_array.h"
#include "platform/base/mapped_file.h"
#include "recog_jpn/cluster_tree.h"
#include "recog_jpn/context_dictionary.h"
#include "recog_jpn/dictionary_records.h"
#include "recog_jpn/feature_tables.h"
#include "recog_jpn/fine_dictionary.h"

namespace quvel::kestrun {

// The offset of a link that came from the system green link file.
inline constexpr std::uint32_t kSystemLinkOffset = 0xFFFFFFFFu;

// The green level's links: the green-to-template links, then the links of
// every attached learning dictionary, sorted by parent once all are
// attached; the end mark follows the last link. offset(i) is link i's byte
// offset in the index file it came from (kSystemLinkOffset for system
// links). A learning link's child is an index into LearningTables.templates.
//
// The system links alone are used in place, sorted and indexed, from the
// mapping of their sorted index file (green_link_index.h); links parsed
// from the link file, or joined by learning links, are held in arrays of
// the table's own.
class GreenLinkTable {
 public:
  std::span<const ClusterLink> links() const { return links_; }  // count() + 1 records
  std::size_t count() const { return links_.empty() ? 0 : links_.size() - 1; }
  // Green count + 1 entries once sorted (empty before).
  std::span<const std::uint32_t> parentIndex() const { return index_; }
  std::uint32_t offset(std::size_t i) const { return ownOffsets_.empty() ? kSystemLinkOffset : ownOffsets_[i]; }
  // The links of the table's own arrays, to change their flags (none while
  // the table uses the system links in place).
  std::span<ClusterLink> ownLinks() {
    return ownLinks_.empty() ? std::span<ClusterLink>() : ownLinks_.span().first(ownLinks_.size() - 1);
  }
  bool owned() const { return !ownLinks_.empty(); }

  // Uses sorted links (count + 1, end mark last) and their parent index that
  // lie in `file`, which the table keeps.
  void useMapped(MappedFile file, std::span<const ClusterLink> links, std::span<const std::uint32_t> index) {
    reset();
    mapped_ = std::move(file);
    links_ = links;
    index_ = index;
  }
  // Takes links (count + 1, end mark last), one offset per link, and the
  // parent index when they are sorted (empty when not yet).
  void own(alloc::AllocArray<ClusterLink> links, alloc::AllocArray<std::uint32_t> offsets,
           alloc::AllocArray<std::uint32_t> index) {
    reset();
    ownLinks_ = std::move(links);
    ownOffsets_ = std::move(offsets);
    ownIndex_ = std::move(index);
    links_ = ownLinks_.span();
    index_ = ownIndex_.span();
  }
  // Sorts the table's own links by parent (stably, offsets alongside) and
  // builds their parent index; a table in place is sorted already. False
  // when out of memory.
  [[nodiscard]] bool sortOwned(std::size_t parentCount) {
    if (!owned() || !index_.empty()) return true;
    if (!sortLinksAndIndexParents(ownLinks_, count(), &ownOffsets_, parentCount, ownIndex_)) return false;
    links_ = ownLinks_.span();
    index_ = ownIndex_.span();
    return true;
  }
  void reset() {
    links_ = {};
    index_ = {};
    ownLinks_.reset();
    ownOffsets_.reset();
    ownIndex_.reset();
    mapped_.reset();
  }
  GreenLinkTable() = default;
  GreenLinkTable(GreenLinkTable&& o) noexcept { *this = std::move(o); }
  GreenLinkTable& operator=(GreenLinkTable&& o) noexcept {
    if (this != &o) {
      links_ = std::exchange(o.links_, {});
      index_ = std::exchange(o.index_, {});
      ownLinks_ = std::move(o.ownLinks_);
      ownOffsets_ = std::move(o.ownOffsets_);
      ownIndex_ = std::move(o.ownIndex_);
      mapped_ = std::move(o.mapped_);
    }
    return *this;
  }

 private:
  std::span<const ClusterLink> links_;
  std::span<const std::uint32_t> index_;
  alloc::AllocArray<ClusterLink> ownLinks_;
  alloc::AllocArray<std::uint32_t> ownOffsets_;  // count entries
  alloc::AllocArray<std::uint32_t> ownIndex_;
  MappedFile mapped_;
};

// The system templates: used in place from the mapping of their sealed
// index file (template_index.h), or held in an array of the table's own
// when parsed from the template file.
class TemplateTable {
 public:
  std::size_t size() const { return view_.size(); }
  bool empty() const { return view_.empty(); }
  const CharTemplate* data() const { return view_.data(); }
  const CharTemplate& operator[](std::size_t i) const { return view_[i]; }
  auto begin() const { return view_.begin(); }
  auto end() const { return view_.end(); }
  bool owned() const { return !own_.empty(); }

  // Uses templates with the load fixes made that lie in `file`, which the
  // table keeps.
  void useMapped(MappedFile file, std::span<const CharTemplate> templates) {
    reset();
    mapped_ = std::move(file);
    view_ = templates;
  }
  void own(alloc::AllocArray<CharTemplate> templates) {
    reset();
    own_ = std::move(templates);
    view_ = own_.span();
  }
  void reset() {
    view_ = {};
    own_.reset();
    mapped_.reset();
  }
  TemplateTable() = default;
  TemplateTable(TemplateTable&& o) noexcept { *this = std::move(o); }
  TemplateTable& operator=(TemplateTable&& o) noexcept {
    if (this != &o) {
      view_ = std::exchange(o.view_, {});
      own_ = std::move(o.own_);
      mapped_ = std::move(o.mapped_);
    }
    return *this;
  }

 private:
  std::span<const CharTemplate> view_;
  alloc::AllocArray<CharTemplate> own_;
  MappedFile mapped_;
};

// Templates of the attached learning dictionaries, in attach order: every
// system-application ('S') template first, then the user's ('U').
struct LearningTables {
  alloc::AllocArray<CharTemplate> templates;
  std::size_t systemCount = 0;                // templates before the first user template
  alloc::AllocArray<std::uint8_t> selection;  // one flag per template, for the coarse search
  bool attached = false;                      // a learning dictionary is attached
  bool userAttached = false;
  void reset() { *this = LearningTables{}; }
};

// Ranks of the address keywords (rank pair per keyword id 0..9).
struct KeywordRankPair {
  std::int16_t first;
  std::int16_t second;
};

struct DictionarySet {
  // Centroids of the three levels of the cluster tree, red at the top.
  alloc::AllocArray<CentroidRecord> red;
  alloc::AllocArray<CentroidRecord> yellow;
  alloc::AllocArray<CentroidRecord> green;
  LinkTable redLinks;     // red to yellow
  LinkTable yellowLinks;  // yellow to green
  GreenLinkTable greenLinks;
  // System templates, with the coarse search's taken flag per template and
  // its list of reached templates (room for all and a closing null).
  TemplateTable templates;
  alloc::AllocArray<std::uint8_t> templateTaken;
  alloc::AllocArray<const CharTemplate*> reachedTemplates;
  LearningTables learning;
  FineDictionary fine;
  ContextDictionary context;
  FeatureTables features;
  alloc::AllocArray<std::uint8_t> kwCharTable;  // kKwCharTableBytes, held and not consulted
  std::array<KeywordRankPair, 10> keywordRanks{};
  // The common library's per-code tables, kept when its data is ready.
  std::uint32_t* charAttrFlags = nullptr;
  std::uint8_t* charWidthRates = nullptr;
  std::uint8_t* charHeightRates = nullptr;
  // The dictionary folder, with its trailing "/".
  std::string folder;
  // Paths the learning operations use; the common recognition state points
  // at these strings.
  std::string greenLinkPath;
  std::string userTemplatePath;
  std::string userIndexPath;
  bool open = false;
};

inline constexpr std::size_t kKwCharTableBytes = 65535;
inline constexpr char kKwCharTableName[] = "KwCharTbl.dat";
inline constexpr char kMultiValuedFolderName[] = "MV_DIC/";

DictionarySet& dictionarySet();

// Frees the whole set (closeRecogDic).
void closeDictionarySet(DictionarySet& s);

// Points the common recognition state at the set's three path strings; call
// after any of them changes.
void publishPaths(DictionarySet& s);

// Attaches one learning dictionary (attachRecogLearnDic). kind is 'S' or
// 'U'. On failure, `failedFile` (when given) names the file at fault.
[[nodiscard]] std::int16_t attachLearningDictionary(DictionarySet& s, const std::string& indexPath,
                                                    const std::string& templatePath, char kind,
                                                    std::string* failedFile = nullptr);
// Frees the learning tables and the green link table.
void detachLearningDictionaries(DictionarySet& s);
// Sorts the green links by parent (with their offsets) and rebuilds the
// green parent index. kRcgOk or kRcgNoMemoryLoading.
[[nodiscard]] std::int16_t sortAndIndexGreenLinks(DictionarySet& s);

}  // namespace quvel::kestrun
