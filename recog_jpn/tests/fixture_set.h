#pragma once
// A small but complete recognition dictionary set, written from the file
// layouts into a folder, for the tests. Each part can be changed before it
// is written, and each file's bytes can be had alone.

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "recog_jpn/context_dictionary.h"
#include "recog_jpn/dictionary_records.h"

namespace quvel::kestrun::testing {

struct FineClassFixture {
  std::uint16_t code = 0;
  std::uint8_t classByte = 15;
  std::uint32_t x = 0;
  std::uint32_t y = 0;
  float norm = 0;
  std::vector<float> mean;  // n values
};

struct SizeRateFixture {
  std::uint16_t code = 0;
  std::uint16_t width = 100;
  std::uint16_t height = 100;
};

struct FineFixture {
  float divisorA = 1;
  float divisorB = 1;
  std::int16_t n = 2;
  std::int16_t m = 0;
  std::int16_t d = 3;
  std::vector<float> projection;  // n x d
  float e1 = 0;
  float e2 = 1;
  std::vector<FineClassFixture> classes;
  float d1 = 1;
  float d2 = 1;
  std::array<float, 8> sizeModel{};
  std::vector<SizeRateFixture> sizeRates;
  // Overrides of the stored counts (a lying file); -1 keeps the real ones.
  std::int64_t storedClassCount = -1;
  std::int64_t storedRateCount = -1;
};

struct ContextFixture {
  std::vector<ContextIndexEntry> index;
  std::vector<std::vector<TrieNode>> forward;
  std::vector<std::vector<TrieNode>> backward;
  std::vector<std::uint32_t> wordList;
  std::vector<WordEntry> words;
};

struct LearningFixture {
  std::vector<CharTemplate> templates;
  std::vector<ClusterLink> links;
};

struct FixtureSet {
  std::vector<CentroidRecord> red, yellow, green;
  std::vector<ClusterLink> redLinks, yellowLinks, greenLinks;
  std::vector<CharTemplate> templates;
  FineFixture fine;
  ContextFixture context;
  std::uint32_t featureVersion;  // written to the version file
  std::string versionNotes;      // further "key=value\n" lines of the version file
  bool writeUser = false;        // write the user learning dictionary
  LearningFixture user;
};

// Two red, three yellow and four green centroids, five templates (one with
// mask 0 and norm 0.0), a two-dimensional fine dictionary of three classes,
// a context dictionary of two words, this build's feature version, and no
// user learning dictionary.
FixtureSet smallFixtureSet();

// A template of `code` whose feature is `value` everywhere.
CharTemplate fixtureTemplate(std::uint16_t code, std::uint8_t value);
CentroidRecord fixtureCentroid(std::uint32_t id, std::uint8_t value);
ClusterLink fixtureLink(std::uint32_t parent, std::uint32_t child, std::uint16_t flags = 0);

std::vector<std::uint8_t> centroidBytes(const std::vector<CentroidRecord>& records);
std::vector<std::uint8_t> linkBytes(const std::vector<ClusterLink>& links);
std::vector<std::uint8_t> templateBytes(const std::vector<CharTemplate>& templates);
std::vector<std::uint8_t> fineDictionaryBytes(const FineFixture& fine);
std::vector<std::uint8_t> contextDictionaryBytes(const ContextFixture& context);

void writeBytes(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes);

// The paths of a set in `folder` (which ends with "/").
struct FixturePaths {
  std::string folder;
  std::string red, yellow, green, templates, fine, context, redLinks, yellowLinks, greenLinks;
  std::string userTemplates, userIndex, transTbl, kwCharTable, version;
  explicit FixturePaths(const std::string& folder);
};

// Writes the recogniser's files of the set (everything openRecogDic reads
// but the classifier library's dictionaries), each through a temporary file
// renamed into place, the version file last. Throws std::runtime_error when
// a file cannot be written. The dictionary builder writes its sets with it.
void writeRecogFiles(const FixturePaths& paths, const FixtureSet& set);

// Writes every file of the set, the classifier library's dictionaries
// included, into `folder`.
void writeFixtureSet(const FixturePaths& paths, const FixtureSet& set);

// openRecogDic on the set's paths with the given system-application
// dictionaries.
std::int16_t openFixtureSet(const FixturePaths& paths, std::int16_t engineMode = 2,
                            const std::vector<std::string>& sysTemplates = {},
                            const std::vector<std::string>& sysIndexes = {});

}  // namespace quvel::kestrun::testing
