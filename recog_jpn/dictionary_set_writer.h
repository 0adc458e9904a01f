#pragma once
// The recogniser's dictionary files as values, and their writer.
//
// A dictionary set image holds every stored field of the files that
// openRecogDic reads (the classifier library's dictionaries aside); the
// writer lays them out byte for byte and writes the folder. The dictionary
// builder and the test fixtures both write through it, so the layouts exist
// once. Link the recogniser (kestrun or its objects) beside this library.

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "recog_jpn/context_dictionary.h"
#include "recog_jpn/dictionary_records.h"

namespace quvel::kestrun {

// One class record of the fine dictionary.
struct FineClassImage {
  std::uint16_t code = 0;
  std::uint8_t classByte = 15;
  std::uint32_t x = 0;
  std::uint32_t y = 0;
  float norm = 0;
  std::vector<float> mean;  // n values
};

// One entry of the fine dictionary's size-rate table.
struct SizeRateImage {
  std::uint16_t code = 0;
  std::uint16_t width = 100;
  std::uint16_t height = 100;
};

// The fine dictionary (brevik10purple.lin).
struct FineDictionaryImage {
  float divisorA = 1;
  float divisorB = 1;
  std::int16_t n = 2;
  std::int16_t m = 0;
  std::int16_t d = 3;
  std::vector<float> projection;  // n x d
  float e1 = 0;
  float e2 = 1;
  std::vector<FineClassImage> classes;
  float d1 = 1;
  float d2 = 1;
  std::array<float, 8> sizeModel{};
  std::vector<SizeRateImage> sizeRates;
  // Counts written in place of the real ones (a file whose counts do not
  // match its records); -1 writes the real ones.
  std::int64_t storedClassCount = -1;
  std::int64_t storedRateCount = -1;
};

// The context dictionary (brevik10deepblue.lin).
struct ContextDictionaryImage {
  std::vector<ContextIndexEntry> index;
  std::vector<std::vector<TrieNode>> forward;
  std::vector<std::vector<TrieNode>> backward;
  std::vector<std::uint32_t> wordList;
  std::vector<WordEntry> words;
};

// A learning dictionary: its templates and its index links.
struct LearningImage {
  std::vector<CharTemplate> templates;
  std::vector<ClusterLink> links;
};

struct DictionarySetImage {
  std::vector<CentroidRecord> red, yellow, green;
  std::vector<ClusterLink> redLinks, yellowLinks, greenLinks;
  std::vector<CharTemplate> templates;
  FineDictionaryImage fine;
  ContextDictionaryImage context;
  std::uint32_t featureVersion;  // written to the version file
  std::string versionNotes;      // further "key=value\n" lines of the version file
  bool writeUser = false;        // write the user learning dictionary
  LearningImage user;
};

// Each file's bytes.
std::vector<std::uint8_t> centroidBytes(const std::vector<CentroidRecord>& records);
std::vector<std::uint8_t> linkBytes(const std::vector<ClusterLink>& links);
std::vector<std::uint8_t> templateBytes(const std::vector<CharTemplate>& templates);
std::vector<std::uint8_t> fineDictionaryBytes(const FineDictionaryImage& fine);
std::vector<std::uint8_t> contextDictionaryBytes(const ContextDictionaryImage& context);

// Replaces `path` with `bytes` through a temporary file renamed into place.
// Throws std::runtime_error when the file cannot be written.
void writeDictionaryFile(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes);

// The paths of a set in `folder` (which ends with "/").
struct DictionarySetPaths {
  std::string folder;
  std::string red, yellow, green, templates, fine, context, redLinks, yellowLinks, greenLinks;
  std::string greenLinkIndex;  // the green links sorted, written by the index step (set_indexes.h)
  std::string userTemplates, userIndex, transTbl, kwCharTable, version;
  explicit DictionarySetPaths(const std::string& folder);
};

// Writes the recogniser's files of the set (everything openRecogDic reads
// but the classifier library's dictionaries), each through a temporary file
// renamed into place, the version file last. Throws std::runtime_error
// when a file cannot be written.
void writeDictionarySet(const DictionarySetPaths& paths, const DictionarySetImage& set);

// openRecogDic on the set's paths with the given system-application
// dictionaries; its status.
std::int16_t openDictionarySet(const DictionarySetPaths& paths, std::int16_t engineMode = 2,
                               const std::vector<std::string>& sysTemplates = {},
                               const std::vector<std::string>& sysIndexes = {});

}  // namespace quvel::kestrun
