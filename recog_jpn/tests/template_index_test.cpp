// The system templates' fixed copy: what the index step writes, what the
// reader refuses, and a set that opens with it reading the templates as the
// template file gives them.

#include "recog_jpn/template_index.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#include "classify/fixtures/fixture_dictionary.h"
#include "platform/base/byte_order.h"
#include "platform/base/set_manifest.h"
#include "recog_jpn/cluster_tree.h"
#include "recog_jpn/dictionary_set.h"
#include "recog_jpn/dictionary_set_writer.h"
#include "recog_jpn/dictionary_version.h"
#include "recog_jpn/fixtures/fixture_set.h"
#include "recog_jpn/kestrun.h"
#include "recog_jpn/set_indexes.h"

namespace quvel::kestrun {
namespace {

using Bytes = std::vector<std::uint8_t>;
using wendrill::testing::TempFolder;

// The records start right behind the header, so record i begins at kRecordsAt + i *
// kCharTemplateSize; the tests that change single bytes count from here.
constexpr std::size_t kRecordsAt = kTemplateIndexHeaderBytes;

// A path that cannot be opened gives an empty vector rather than an error.
Bytes readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

// The fixture's five templates as the template file stores them and as
// the parse gives them (template 0 stored with mask 0 and norm 0.0).
struct Parsed {
  // Filled before the constructor's body runs, which parses these bytes into templates.
  Bytes file = templateBytes(testing::smallFixtureSet().templates);
  alloc::AllocArray<CharTemplate> templates;
  Parsed() { EXPECT_EQ(parseTemplates(file, templates), kRcgOk); }
  // Carries the size and CRC that index() writes into the copy, which is what lets the two match.
  // The CRC is a fixed number, not computed from the file, so both functions must be changed
  // together.
  FileSeal seal() const { return {"brevik10blue.lin", file.size(), 0x12345678u, 0, {}}; }
  Bytes index() const { return templateIndexBytes(templates.span(), file.size(), 0x12345678u); }
};

// Floats are compared by their bits, so 0.0 and -0.0 count as different and a NaN equals itself:
// the copy must hold exactly what the parse gave, not merely an equal number.
bool sameTemplate(const CharTemplate& a, const CharTemplate& b) {
  return a.flags == b.flags && a.code == b.code && a.shapeMask == b.shapeMask && a.codeFlags == b.codeFlags &&
         std::memcmp(a.reserved, b.reserved, sizeof a.reserved) == 0 &&
         std::bit_cast<std::uint32_t>(a.norm) == std::bit_cast<std::uint32_t>(b.norm) &&
         std::bit_cast<std::uint32_t>(a.param1) == std::bit_cast<std::uint32_t>(b.param1) &&
         std::bit_cast<std::uint32_t>(a.param2) == std::bit_cast<std::uint32_t>(b.param2) &&
         std::memcmp(a.feature, b.feature, sizeof a.feature) == 0;
}

TEST(TemplateIndex, HoldsTheTemplatesAsTheParseFixesThem) {
  if (!templateIndexUsableInPlace()) GTEST_SKIP() << "templates are parsed on this host";
  const Parsed p;
  const Bytes bytes = p.index();
  // A header and one record for each of the five templates, with nothing after them.
  ASSERT_EQ(bytes.size(), kRecordsAt + 5 * kCharTemplateSize);
  std::span<const CharTemplate> templates;
  // The span owns nothing, so the bytes stay in a named vector for as long as the records are
  // read.
  ASSERT_TRUE(checkTemplateIndex(bytes, p.seal(), templates));
  ASSERT_EQ(templates.size(), p.templates.size());
  for (std::size_t i = 0; i < templates.size(); ++i) EXPECT_TRUE(sameTemplate(templates[i], p.templates[i])) << i;
  // The comparison above would also pass if the parse and the copy both left template 0 unfixed;
  // these two lines test the fixed values themselves.
  EXPECT_EQ(templates[0].shapeMask, kShapeMaskAll);
  EXPECT_GT(templates[0].norm, 0.0f);
}

TEST(TemplateIndex, RefusesAnythingButTheFixedTemplatesOfThisFile) {
  if (!templateIndexUsableInPlace()) GTEST_SKIP() << "templates are parsed on this host";
  const Parsed p;
  // Start of record i in the index. The cases add the field's offset: 6 for the mask, 12 for the
  // norm, 20 for a parameter.
  auto record = [](Bytes& b, std::size_t i) { return b.data() + kRecordsAt + i * kCharTemplateSize; };
  auto putFloat = [](std::uint8_t* at, float v) { writeLe32(at, std::bit_cast<std::uint32_t>(v)); };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // Each case spoils one thing in a good index. In the header the version lies at byte 8, the
  // template count at 12, the template file's size at 16 and its CRC at 24. "One template more"
  // changes the count alone and "one record more" the length alone, so a mismatch in either
  // direction must be refused.
  const struct {
    const char* what;
    std::function<void(Bytes&)> change;
  } cases[] = {
      {"magic", [](Bytes& b) { b[0] = 'b'; }},
      {"version 2", [](Bytes& b) { writeLe32(b.data() + 8, 2); }},
      {"one template more", [](Bytes& b) { writeLe32(b.data() + 12, 6); }},
      {"no templates", [](Bytes& b) { writeLe32(b.data() + 12, 0); }},
      {"another template file size", [&](Bytes& b) { writeLe64(b.data() + 16, p.file.size() + 220); }},
      {"another template file CRC", [](Bytes& b) { b[24] ^= 1; }},
      {"one byte short", [](Bytes& b) { b.pop_back(); }},
      {"one record more", [](Bytes& b) { b.resize(b.size() + kCharTemplateSize); }},
      {"shorter than a header", [](Bytes& b) { b.resize(kRecordsAt - 1); }},
      {"a mask of 0 left unfixed", [&](Bytes& b) { record(b, 0)[6] = 0; }},
      {"a norm not a number", [&](Bytes& b) { putFloat(record(b, 1) + 12, nan); }},
      {"a negative norm", [&](Bytes& b) { putFloat(record(b, 2) + 12, -1.0f); }},
      {"a parameter not a number", [&](Bytes& b) { putFloat(record(b, 3) + 20, nan); }},
  };
  std::span<const CharTemplate> templates;
  // The unchanged index has to pass first, or the refusals below would prove nothing. It also
  // leaves the span filled, so the first case shows that a refusal empties it. The index is a
  // temporary here, so only the span's emptiness is looked at afterwards.
  ASSERT_TRUE(checkTemplateIndex(p.index(), p.seal(), templates));
  for (const auto& c : cases) {
    // A new index for each case, so that the changes do not add up.
    Bytes bytes = p.index();
    c.change(bytes);
    EXPECT_FALSE(checkTemplateIndex(bytes, p.seal(), templates)) << c.what;
    EXPECT_TRUE(templates.empty()) << c.what;
  }
}

class TemplateIndexSet : public ::testing::Test {
 protected:
  TemplateIndexSet() : paths_(folder_.prefix()) {
    // The indexes are made from the files in the folder, so the set must be written before
    // writeSetIndexes runs.
    testing::writeFixtureSet(paths_, set_);
    EXPECT_EQ(writeSetIndexes(paths_.folder), kRcgOk);
  }
  // Runs before the members are destroyed, so the set is closed while its folder still exists, and
  // the next test does not meet an open one.
  ~TemplateIndexSet() override { closeRecogDic(); }

  std::string indexPath() const { return paths_.folder + kTemplateIndexName; }
  // With a name given, the message must also contain it, which shows which file was blamed; the
  // status is left to the caller to test.
  std::int16_t open(const char* name = nullptr) {
    const std::int16_t status = openDictionarySet(paths_);
    if (name != nullptr) {
      EXPECT_NE(std::string(getRecogDicMessage()).find(name), std::string::npos) << getRecogDicMessage();
    }
    return status;
  }

  TempFolder folder_;
  DictionarySetPaths paths_;
  DictionarySetImage set_ = testing::smallFixtureSet();
};

TEST_F(TemplateIndexSet, OpensInPlaceAsTheTemplateFileReads) {
  ASSERT_EQ(open(), kRcgOk) << getRecogDicMessage();
  EXPECT_EQ(dictionarySet().templates.owned(), !templateIndexUsableInPlace());
  // Copied out, because closing the set ends the use of its templates.
  const std::vector<CharTemplate> inPlace(dictionarySet().templates.begin(), dictionarySet().templates.end());
  closeRecogDic();

  SetManifest manifest;
  ASSERT_EQ(readSetManifest(paths_.folder, manifest), ManifestStatus::kOk);
  // The index file stays in the folder and only its manifest entry goes; that is enough for the
  // next open to parse the template file and own the result.
  std::erase_if(manifest.files, [](const FileSeal& f) { return f.name == kTemplateIndexName; });
  ASSERT_TRUE(writeSetManifest(paths_.folder, manifest));
  ASSERT_EQ(open(), kRcgOk) << getRecogDicMessage();
  EXPECT_TRUE(dictionarySet().templates.owned());
  ASSERT_EQ(dictionarySet().templates.size(), inPlace.size());
  for (std::size_t i = 0; i < inPlace.size(); ++i)
    EXPECT_TRUE(sameTemplate(inPlace[i], dictionarySet().templates[i])) << i;
}

// A copy of another template file (sealed anew), a damaged one and a listed
// one that is missing are refused by name; a damaged template file is
// refused by its own name though the copy is sound.
TEST_F(TemplateIndexSet, AStaleDamagedOrMissingCopyIsRefused) {
  if (!templateIndexUsableInPlace()) GTEST_SKIP() << "templates are parsed on this host";
  set_.templates[3].param1 = 0.5f;
  writeDictionaryFile(paths_.templates, templateBytes(set_.templates));
  // Only the template file is sealed again. Its own seal is then right, while the index still
  // carries the CRC of the earlier contents, so the refusal must come from the index.
  ASSERT_EQ(sealDictionaryFiles(paths_.folder, {"brevik10blue.lin"}), kRcgOk);
  EXPECT_EQ(open(kTemplateIndexName), kRcgBadFile);
  EXPECT_FALSE(dictionarySet().open);

  // Writing the indexes again brings the copy up to date, and the changed parameter is read back
  // through it.
  ASSERT_EQ(writeSetIndexes(paths_.folder), kRcgOk);
  ASSERT_EQ(open(), kRcgOk) << getRecogDicMessage();
  EXPECT_EQ(dictionarySet().templates[3].param1, 0.5f);
  closeRecogDic();

  {
    Bytes bytes = readFile(indexPath());
    bytes[kRecordsAt + 30] ^= 0x40;  // a feature byte, the seal left as written
    writeDictionaryFile(indexPath(), bytes);
  }
  EXPECT_EQ(open(kTemplateIndexName), kRcgBadFile);

  // Still listed in the manifest, so its absence is an error, unlike the unlisted index of the
  // test above.
  std::filesystem::remove(indexPath());
  EXPECT_EQ(open(kTemplateIndexName), kRcgCannotOpen);

  // Restores a sound index, so that the template file is the only damaged one below.
  ASSERT_EQ(writeSetIndexes(paths_.folder), kRcgOk);
  {
    Bytes bytes = readFile(paths_.templates);
    bytes[40] ^= 1;
    writeDictionaryFile(paths_.templates, bytes);
  }
  EXPECT_EQ(open("brevik10blue.lin"), kRcgBadFile);
}

}  // namespace
}  // namespace quvel::kestrun
