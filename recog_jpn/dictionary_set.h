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
#include "recog_jpn/box_reading_memo.h"
#include "recog_jpn/cluster_tree.h"
#include "recog_jpn/context_dictionary.h"
#include "recog_jpn/dictionary_records.h"
#include "recog_jpn/feature_tables.h"
#include "recog_jpn/fine_classification.h"
#include "recog_jpn/fine_dictionary.h"
#include "recog_jpn/green_link_table.h"
#include "recog_jpn/template_marks.h"

namespace quvel::kestrun {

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
  SystemGreenLinks systemGreenLinks;  // green to template, as read
  GreenLinkTable greenLinks;          // the system links and the learning links joined
  // System templates, with the coarse search's marks of those it took.
  TemplateTable templates;
  TemplateMarks templateMarks;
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
  // Box readings and box features kept by the box's pixels and context, and
  // the kind map hashes of their keys; emptied whenever the set changes.
  BoxReadingMemo boxReadings;
  BoxFeatureMemo boxFeatures;
  KindMapPrints kindMapPrints;
  // The offers of the box reading at hand, before they go to its features.
  OfferLog offerLog;
  // The fine classes of small marks, for readings guided by kept offers.
  SmallMarkClasses smallMarkClasses;
  // The windows of classes those readings may measure, per pair of contexts.
  GuideWindowLists guideWindowLists;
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
// Frees the learning tables and empties the green link table (the system
// green links stay for the next attach).
void detachLearningDictionaries(DictionarySet& s);
// Sorts the learned green links by parent (with their offsets) and builds
// their parent index. kRcgOk or kRcgNoMemoryLoading.
[[nodiscard]] std::int16_t sortAndIndexGreenLinks(DictionarySet& s);

}  // namespace quvel::kestrun
