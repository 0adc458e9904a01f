/*
 * Turns small dictionary sets into seeds for four drivers. writeKestrunSeeds makes one set, and
 * the fine, context and cluster tree writers serialise its parts, as they are and with chosen
 * fields or lists changed. Index files are derived from the same data, which is parsed first where
 * their builders want the parsed form. writeDictionarySetSeeds takes nothing from that set: it has
 * files of its own written into a scratch folder and reads them back.
 */
#include "fuzz/seeds/kestrun_seeds.h"

#include <array>
#include <cmath>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "fuzz/dictionary_set_input.h"
#include "fuzz/scratch_folder.h"
#include "recog_jpn/cluster_tree.h"
#include "recog_jpn/fine_dictionary.h"
#include "recog_jpn/fine_dictionary_index.h"
#include "recog_jpn/fine_mean_levels_file.h"
#include "recog_jpn/green_link_index.h"
#include "recog_jpn/fixtures/fixture_set.h"
#include "recog_jpn/kestrun.h"
#include "recog_jpn/template_index.h"

namespace quvel::fuzz {

namespace {

using namespace kestrun;

void writeFineSeeds(const SeedWriter& seeds, const DictionarySetImage& set) {
  const std::string reader = "fine_dictionary";
  seeds.writeWithDamage(reader, "small", fineDictionaryBytes(set.fine));
  const SeedVariants variant(seeds, reader, set.fine, fineDictionaryBytes);
  variant.write("no_classes", [](FineDictionaryImage& f) {
    f.classes.clear();
    f.sizeRates.clear();
  });
  variant.write("dimension_too_large", [](FineDictionaryImage& f) { f.n = kRawFineFeatureLength + 1; });
  variant.write("projection_past_feature", [](FineDictionaryImage& f) { f.m = kRawFineFeatureLength - 1; });
  // The stored count is set apart from the list of classes, so the file announces 4294967295 of
  // them while the list stays as the fixture made it.
  variant.write("class_count_huge", [](FineDictionaryImage& f) { f.storedClassCount = 0xFFFFFFFF; });
  variant.write("rate_count_huge", [](FineDictionaryImage& f) { f.storedRateCount = 0x7FFFFFFF; });
  variant.write("rate_code_low", [](FineDictionaryImage& f) { f.sizeRates[0].code = 0x0041; });
  variant.write("divisor_zero", [](FineDictionaryImage& f) { f.divisorA = 0; });
  // NaN compares false with every number, so a test such as divisor <= 0 stops the zero above but
  // lets this one through.
  variant.write("divisor_nan", [](FineDictionaryImage& f) { f.divisorB = std::nanf(""); });
  // One entry for each 16-bit value, 65536 in all. The parser wants both tables handed in, but
  // only parsed is used afterwards.
  std::array<std::uint8_t, 65536> width{}, height{};
  FineDictionary parsed;
  if (parseFineDictionary(fineDictionaryBytes(set.fine), parsed, {width, height}) != kRcgOk)
    throw std::runtime_error("the fixture's fine dictionary does not parse");
  seeds.writeWithDamage(reader, "class_index", fineDictionaryIndexBytes(parsed, 60, 0));
  // The levels of means of zeros, which the driver reads them against.
  const std::vector<float> zeros(4 * 2, 0.0f);
  FineMeanLevels levels;
  if (!buildFineMeanLevels(zeros, 2, 4, levels)) throw std::runtime_error("cannot make the levels seed");
  seeds.writeWithDamage(reader, "mean_levels", fineMeanLevelsBytes(levels, 60, 0));
}

void writeContextSeeds(const SeedWriter& seeds, const DictionarySetImage& set) {
  const std::string reader = "context_dictionary";
  seeds.writeWithDamage(reader, "two_words", contextDictionaryBytes(set.context));
  const SeedVariants variant(seeds, reader, set.context, contextDictionaryBytes);
  variant.write("empty", [](ContextDictionaryImage& c) { c = ContextDictionaryImage{}; });
  // The forward levels are copied as the backward ones, and the count in index[0] is set with them
  // so that the index mentions them too.
  variant.write("backward_levels", [](ContextDictionaryImage& c) {
    c.backward = c.forward;
    c.index[0].backwardCount = 1;
  });
  variant.write("too_many_levels", [](ContextDictionaryImage& c) { c.forward.resize(kMaxTrieLevels + 1); });
  variant.write("index_past_roots", [](ContextDictionaryImage& c) { c.index[0].forwardStart = 1; });
  variant.write("children_outside", [](ContextDictionaryImage& c) { c.forward[0][0].start = 5; });
  // The level above the dropped one keeps its start values, which were set while the last level
  // was still there.
  variant.write("children_below_last", [](ContextDictionaryImage& c) { c.forward.pop_back(); });
  variant.write("word_end_outside", [](ContextDictionaryImage& c) { c.forward[1][0].start = 7; });
  variant.write("word_outside", [](ContextDictionaryImage& c) { c.wordList[1] = 9; });
}

void writeClusterTreeSeeds(const SeedWriter& seeds, const DictionarySetImage& set) {
  const std::string reader = "cluster_tree";
  seeds.writeWithDamage(reader, "templates", templateBytes(set.templates));
  seeds.writeWithDamage(reader, "green_links", linkBytes(set.greenLinks));
  seeds.writeWithDamage(reader, "green_link_index",
                        greenLinkIndexBytes(set.greenLinks, set.green.size(), set.templates.size(), 60, 0));
  seeds.writeWithDamage(reader, "green_centroids", centroidBytes(set.green));
  // templateIndexBytes takes parsed templates, not file bytes, so the fixture is serialised and
  // parsed back first. The size passed with them is the record count times kCharTemplateSize.
  alloc::AllocArray<CharTemplate> fixed;
  if (parseTemplates(templateBytes(set.templates), fixed) != kRcgOk)
    throw std::runtime_error("the fixture's templates do not parse");
  seeds.writeWithDamage(reader, "template_index",
                        templateIndexBytes(fixed.span(), set.templates.size() * kCharTemplateSize, 0));
  seeds.write(reader, "empty", {});
  std::vector<CentroidRecord> centroids = set.green;
  // Only the copy is edited, because set is const and shared by the writers. The fixture must have
  // at least three centroids for index 2 to exist.
  centroids[2].id = 7;
  seeds.write(reader, "centroid_wrong_id", centroidBytes(centroids));
  seeds.write(reader, "link_learned", linkBytes({testing::fixtureLink(1, 2, kLinkLearned)}));
  seeds.write(reader, "link_parent_outside", linkBytes({testing::fixtureLink(0, 1), testing::fixtureLink(9, 0)}));
  seeds.write(reader, "link_child_outside", linkBytes({testing::fixtureLink(0, 0xFFFFFFFF)}));
}

Bytes readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Each file of the set behind its selector byte, whole and damaged.
void writeDictionarySetSeeds(const SeedWriter& seeds) {
  const ScratchFolder folder;
  const DictionarySetPaths paths(folder.path());
  writeFuzzDictionarySet(paths);
  // The place in this list becomes both the selector byte and the number in the seed's name, so a
  // new order pairs the files with other selectors.
  const std::vector<std::string> files = fuzzDictionarySetFiles(paths);
  for (std::size_t i = 0; i < files.size(); ++i) {
    Bytes input{static_cast<std::uint8_t>(i)};
    const Bytes file = readFile(files[i]);
    input.insert(input.end(), file.begin(), file.end());
    // For i = 3 the name starts with 03_. The rest is the path with the folder's length cut off
    // the front, so every listed path must begin with paths.folder.
    const std::string name = (i < 10 ? "0" : "") + std::to_string(i) + "_" + files[i].substr(paths.folder.size());
    seeds.writeWithDamage("dictionary_set", name, input);
  }
}

}  // namespace

void writeKestrunSeeds(const SeedWriter& seeds) {
  const DictionarySetImage set = testing::smallFixtureSet();
  writeFineSeeds(seeds, set);
  writeContextSeeds(seeds, set);
  writeClusterTreeSeeds(seeds, set);
  writeDictionarySetSeeds(seeds);
}

}  // namespace quvel::fuzz
