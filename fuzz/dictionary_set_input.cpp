/*
 * Writes a small dictionary set to disk, gives its files a fixed numbering and opens the set
 * through the recogniser. The functions share only the caller's paths and the two file names
 * below, so the set has to be written before the others are of use. Opening leaves closing to the
 * caller.
 */
#include "fuzz/dictionary_set_input.h"

#include <stdexcept>

#include "recog_jpn/fine_dictionary_index.h"
#include "recog_jpn/fixtures/fixture_set.h"
#include "recog_jpn/kestrun.h"
#include "recog_jpn/set_indexes.h"
#include "recog_jpn/template_index.h"

namespace quvel::fuzz {

namespace {

// Appended to the folder with no separator between, so the folder path must end in one.
constexpr char kSysTemplateName[] = "sysApp001.dat";
constexpr char kSysIndexName[] = "sysApp001.inx";

}  // namespace

void writeFuzzDictionarySet(const kestrun::DictionarySetPaths& paths) {
  kestrun::DictionarySetImage set = kestrun::testing::smallFixtureSet();
  // The user's two files are on the selector list, and the driver aborts at start if a listed file
  // cannot be read.
  set.writeUser = true;
  kestrun::testing::writeFixtureSet(paths, set);
  // One learned template of its own under green centroid 1.
  kestrun::CharTemplate learned = kestrun::testing::fixtureTemplate(0x82A4, 30);
  learned.flags = kestrun::kTemplateLearned;
  kestrun::writeDictionaryFile(paths.folder + kSysTemplateName, kestrun::templateBytes({learned}));
  kestrun::writeDictionaryFile(paths.folder + kSysIndexName,
                               kestrun::linkBytes({kestrun::testing::fixtureLink(1, 0, kestrun::kLinkLearned)}));
  // The indexes the recogniser uses in place, as the builder's last step writes them.
  if (kestrun::writeSetIndexes(paths.folder) != kRcgOk) throw std::runtime_error("cannot index the set");
}

// The position is the selector: with 19 entries, a first byte of 20 gives 20 % 19 = 1, the yellow
// file. Reordering or inserting entries makes existing inputs target other files.
std::vector<std::string> fuzzDictionarySetFiles(const kestrun::DictionarySetPaths& p) {
  return {p.red,       p.yellow,      p.green,         p.templates,   p.fine,
          p.context,   p.redLinks,    p.yellowLinks,   p.greenLinks,  p.userTemplates,
          p.userIndex, p.transTbl,    p.kwCharTable,   p.version,     p.folder + kSysTemplateName,
          p.folder + kSysIndexName, p.greenLinkIndex, p.folder + kestrun::kFineDictionaryIndexName,
          p.folder + kestrun::kTemplateIndexName};
}

std::int16_t openFuzzDictionarySet(const kestrun::DictionarySetPaths& paths) {
  return kestrun::openDictionarySet(paths, 2, {paths.folder + kSysTemplateName}, {paths.folder + kSysIndexName});
}

}  // namespace quvel::fuzz
