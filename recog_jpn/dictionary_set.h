#pragma once
// The process-wide dictionary set of the recogniser: every table that
// openRecogDic builds and closeRecogDic frees, and the learning tables that
// the learning dictionaries add under the green level.

#include <array>
#include <cstdint>
#include <string>

#include "platform/alloc/alloc_array.h"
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
// attached; the end mark follows the last link. offsets[i] is link i's byte
// offset in the index file it came from (kSystemLinkOffset for system
// links). A learning link's child is an index into LearningTables.templates.
struct GreenLinkTable {
  alloc::AllocArray<ClusterLink> links;      // count + 1 records
  alloc::AllocArray<std::uint32_t> offsets;  // count entries
  std::size_t count = 0;
  alloc::AllocArray<std::uint32_t> parentIndex;  // green count + 1 entries
  void reset() { *this = GreenLinkTable{}; }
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
  alloc::AllocArray<CharTemplate> templates;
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
