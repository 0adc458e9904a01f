// The fine dictionary's class index: what the index step writes, what the
// reader refuses, and a set that opens with it reading the classes as the
// dictionary gives them.

#include "recog_jpn/fine_dictionary_index.h"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cmath>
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

// The fixture's four classes of two values: あ, あ, い, then a second run of あ.
constexpr std::size_t kClassesAt = kFineDictionaryIndexHeaderBytes;
// The eight floats of the means take 32 bytes and end at 160, while the code index starts at 192,
// so a gap lies between the two.
constexpr std::size_t kMeansAt = 128;
constexpr std::size_t kCodeIndexAt = 192;
// One 8-byte entry for each 16-bit code, whether or not it has classes: 192 + 524288 = 524480
// bytes.
constexpr std::size_t kIndexSize = kCodeIndexAt + 65536 * 8;
// Arbitrary values: the index records the size and CRC and the check compares them with the seal
// it is given, so these tests need no dictionary file.
constexpr std::uint64_t kDictionarySize = 1234;
constexpr std::uint32_t kDictionaryCrc = 0x12345678u;

class FineDictionaryIndex : public ::testing::Test {
 protected:
  // EXPECT rather than ASSERT, because a fatal gtest assertion returns from its function and
  // cannot stand in a constructor. The stored bytes are gone once it ends, so parsed_ must not
  // refer to them.
  FineDictionaryIndex() {
    const Bytes stored = fineDictionaryBytes(testing::smallFixtureSet().fine);
    EXPECT_EQ(parseFineDictionary(stored, parsed_, {widths_, heights_}), kRcgOk);
  }
  Bytes indexBytes() const { return fineDictionaryIndexBytes(parsed_, kDictionarySize, kDictionaryCrc); }
  FineIndexShape shape() const { return {4, parsed_.n, parsed_.m, parsed_.d}; }
  // The results are spans and own nothing, so a test that reads them has to keep `bytes` in a
  // variable; a temporary will do where only the verdict matters.
  bool check(const Bytes& bytes, const FineIndexShape& shape) {
    return checkFineDictionaryIndex(bytes, shape, {"brevik10purple.lin", kDictionarySize, kDictionaryCrc, 0, {}},
                                    classes_, means_, codeIndex_);
  }
  bool check(const Bytes& bytes) { return check(bytes, shape()); }

  FineDictionary parsed_;
  // Parsing writes the size rates here; the tests of the index do not read them.
  std::array<std::uint8_t, 65536> widths_{};
  std::array<std::uint8_t, 65536> heights_{};
  std::span<const FineClass> classes_;
  std::span<const float> means_;
  std::span<const ClassCodeEntry> codeIndex_;
};

// A class record is 16 bytes with the code in its first two and the norm as a float at offset 4.
// Class 2 therefore starts 32 bytes past kClassesAt.
std::uint8_t* classAt(Bytes& b, std::size_t c) { return b.data() + kClassesAt + 16 * c; }
// An entry is two 32-bit numbers, the run's first class and then its count. Code 0x82A0 is 33440,
// so its entry lies at 192 + 267520 = 267712.
std::uint8_t* entryAt(Bytes& b, std::uint16_t code) { return b.data() + kCodeIndexAt + 8 * std::size_t{code}; }
void putFloat(std::uint8_t* p, float v) { writeLe32(p, std::bit_cast<std::uint32_t>(v)); }
// A file that cannot be opened reads as empty, so callers that index into the result need the file
// to be there.
Bytes readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

TEST_F(FineDictionaryIndex, HoldsTheParsedClassesMeansAndCodeIndex) {
  if (!fineDictionaryIndexUsableInPlace()) GTEST_SKIP() << "the dictionary is parsed on this host";
  const Bytes bytes = indexBytes();
  ASSERT_EQ(bytes.size(), kIndexSize);
  ASSERT_TRUE(check(bytes));
  ASSERT_EQ(classes_.size(), parsed_.classes.size());
  for (std::size_t c = 0; c < classes_.size(); ++c) {
    EXPECT_EQ(classes_[c].code, parsed_.classes[c].code) << c;
    EXPECT_EQ(classes_[c].classByte, parsed_.classes[c].classByte) << c;
    EXPECT_EQ(classes_[c].norm, parsed_.classes[c].norm) << c;
    EXPECT_EQ(classes_[c].x, parsed_.classes[c].x) << c;
    EXPECT_EQ(classes_[c].y, parsed_.classes[c].y) << c;
  }
  EXPECT_FLOAT_EQ(classes_[0].norm, 5.0f);  // stored 0.0, computed
  // Given both ends of both ranges, std::equal also fails on a difference in length, so the size
  // needs no check of its own.
  EXPECT_TRUE(std::equal(means_.begin(), means_.end(), parsed_.means.begin(), parsed_.means.end()));
  ASSERT_EQ(codeIndex_.size(), 65536u);
  for (std::size_t code = 0; code < 65536; ++code) {
    EXPECT_EQ(codeIndex_[code].first, parsed_.classCodeIndex[code].first) << code;
    EXPECT_EQ(codeIndex_[code].count, parsed_.classCodeIndex[code].count) << code;
  }
  EXPECT_EQ(codeIndex_[0x82A0].count, 2u);  // the first run only
}

TEST_F(FineDictionaryIndex, RefusesAnythingButTheIndexOfThisDictionary) {
  if (!fineDictionaryIndexUsableInPlace()) GTEST_SKIP() << "the dictionary is parsed on this host";
  using Change = std::function<void(Bytes&)>;
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  // Each case makes one change to a sound index. The header is addressed by offset: version at 8,
  // class count at 12, n, m and d at 16, 18 and 20, dictionary size at 24, CRC at 32. Mean 5 is
  // the second value of class 2, since 5 = 2 * 2 + 1.
  const struct {
    const char* what;
    Change change;
  } cases[] = {
      {"magic", [](Bytes& b) { b[0] = 'p'; }},
      {"version 2", [](Bytes& b) { writeLe32(b.data() + 8, 2); }},
      {"one class more", [](Bytes& b) { writeLe32(b.data() + 12, 5); }},
      {"a class count past 32 bits", [](Bytes& b) { writeLe32(b.data() + 12, 0xFFFFFFFFu); }},
      {"another n", [](Bytes& b) { writeLe16(b.data() + 16, 3); }},
      {"another m", [](Bytes& b) { writeLe16(b.data() + 18, 1); }},
      {"another d", [](Bytes& b) { writeLe16(b.data() + 20, 2); }},
      {"another dictionary size", [](Bytes& b) { writeLe64(b.data() + 24, kDictionarySize + 1); }},
      {"another dictionary CRC", [](Bytes& b) { b[32] ^= 1; }},
      {"one byte short", [](Bytes& b) { b.pop_back(); }},
      {"one byte more", [](Bytes& b) { b.push_back(0); }},
      {"header only", [](Bytes& b) { b.resize(kClassesAt); }},
      {"shorter than a header", [](Bytes& b) { b.resize(kClassesAt - 1); }},
      {"a norm not a number", [&](Bytes& b) { putFloat(classAt(b, 1) + 4, nan); }},
      {"a negative norm", [](Bytes& b) { putFloat(classAt(b, 2) + 4, -1.0f); }},
      {"an infinite mean", [&](Bytes& b) { putFloat(b.data() + kMeansAt + 4 * 5, inf); }},
      {"a run that starts elsewhere", [](Bytes& b) { writeLe32(entryAt(b, 0x82A2), 1); }},
      {"a run of another length", [](Bytes& b) { writeLe32(entryAt(b, 0x82A0) + 4, 3); }},
      {"the second run indexed",
       [](Bytes& b) {
         // Class 3 really has code 0x82A0, so this entry agrees with the class it names. It is
         // wrong only because the run at class 0 comes first.
         writeLe32(entryAt(b, 0x82A0), 3);
         writeLe32(entryAt(b, 0x82A0) + 4, 1);
       }},
      {"a code without its entry", [](Bytes& b) { writeLe32(entryAt(b, 0x82A2) + 4, 0); }},
      {"an entry of a code without classes", [](Bytes& b) { writeLe32(entryAt(b, 0x82A4) + 4, 1); }},
      {"an entry past the classes", [](Bytes& b) { writeLe32(entryAt(b, 0x8141), 9); }},
      {"a class of another code", [](Bytes& b) { writeLe16(classAt(b, 2), 0x82A4); }},
  };
  // The unchanged index has to pass first, or the refusals below would prove nothing.
  ASSERT_TRUE(check(indexBytes()));
  for (const auto& c : cases) {
    Bytes bytes = indexBytes();
    c.change(bytes);
    EXPECT_FALSE(check(bytes)) << c.what;
    // The first case starts with the spans that the sound index filled, so it also shows that a
    // refusal clears them.
    EXPECT_TRUE(classes_.empty() && means_.empty() && codeIndex_.empty()) << c.what;
  }
  // Here the bytes are sound and the expected shape is what differs.
  EXPECT_FALSE(check(indexBytes(), {3, parsed_.n, parsed_.m, parsed_.d})) << "a dictionary of three classes";
  EXPECT_FALSE(check(indexBytes(), {4, 3, parsed_.m, parsed_.d})) << "a dictionary of three values a class";
}

class FineDictionaryIndexSet : public ::testing::Test {
 protected:
  // Every test starts from a sealed set on disk whose indexes the index step has already written.
  FineDictionaryIndexSet() : paths_(folder_.prefix()) {
    testing::writeFixtureSet(paths_, set_);
    std::string failed;
    EXPECT_EQ(writeSetIndexes(paths_.folder, &failed), kRcgOk) << failed;
  }
  // The open set is shared by the whole process, so it is closed here, before folder_ is destroyed
  // and before another test opens its own.
  ~FineDictionaryIndexSet() override { closeRecogDic(); }

  std::string indexPath() const { return paths_.folder + kFineDictionaryIndexName; }
  // The open's code and, when it failed, whether its message names `name`.
  std::int16_t open(const char* name = nullptr) {
    const std::int16_t status = openDictionarySet(paths_);
    if (name != nullptr) {
      EXPECT_NE(std::string(getRecogDicMessage()).find(name), std::string::npos) << getRecogDicMessage();
    }
    return status;
  }
  // Takes the index out of the manifest but leaves the file in the folder, which is enough for the
  // set to open without it. A failed ASSERT leaves this helper only, not the calling test.
  void dropIndexSeal() {
    SetManifest manifest;
    ASSERT_EQ(readSetManifest(paths_.folder, manifest), ManifestStatus::kOk);
    std::erase_if(manifest.files, [](const FileSeal& f) { return f.name == kFineDictionaryIndexName; });
    ASSERT_TRUE(writeSetManifest(paths_.folder, manifest));
  }

  // folder_ must stay ahead of paths_: members are initialised in this order, and paths_ is built
  // from the folder's prefix.
  TempFolder folder_;
  DictionarySetPaths paths_;
  DictionarySetImage set_ = testing::smallFixtureSet();
};

// Copies of what an open set holds, so that two opens can be compared after the first set is
// closed.
struct OpenedFine {
  std::vector<std::uint16_t> codes;
  std::vector<float> norms;
  std::vector<float> means;
  // Three numbers for each such code, the code itself leading: the fixture gives 0x82A0, 0, 2 and
  // then 0x82A2, 2, 1.
  std::vector<std::uint32_t> runs;  // first and count of every code with classes
  std::vector<std::uint8_t> widthRates;
};

OpenedFine openedFine() {
  const FineDictionary& f = dictionarySet().fine;
  OpenedFine o;
  for (const FineClass& c : f.classes) {
    o.codes.push_back(c.code);
    o.norms.push_back(c.norm);
  }
  o.means.assign(f.means.begin(), f.means.end());
  for (std::size_t code = 0; code < f.classCodeIndex.size(); ++code)
    if (f.classCodeIndex[code].count != 0)
      o.runs.insert(o.runs.end(), {std::uint32_t(code), f.classCodeIndex[code].first, f.classCodeIndex[code].count});
  o.widthRates.assign(dictionarySet().charWidthRates, dictionarySet().charWidthRates + 65536);
  return o;
}

// The same dictionary whether its classes come from the index, in place, or
// from the dictionary of a set without one.
TEST_F(FineDictionaryIndexSet, OpensInPlaceAsTheDictionaryReads) {
  ASSERT_EQ(open(), kRcgOk) << getRecogDicMessage();
  EXPECT_EQ(dictionarySet().fine.storage.index.size() != 0, fineDictionaryIndexUsableInPlace());
  // With the index in use the classes must not be held a second time in the dictionary's own
  // storage.
  EXPECT_TRUE(dictionarySet().fine.storage.classes.empty() || !fineDictionaryIndexUsableInPlace());
  // Taken before the close, since the spans of the open set are not to be read after it.
  const OpenedFine inPlace = openedFine();
  closeRecogDic();

  dropIndexSeal();
  ASSERT_EQ(open(), kRcgOk) << getRecogDicMessage();
  EXPECT_EQ(dictionarySet().fine.storage.index.size(), 0u);
  const OpenedFine parsed = openedFine();
  // Exact equality, floats included: both ways of opening must give the same values, not merely
  // close ones.
  EXPECT_EQ(inPlace.codes, parsed.codes);
  EXPECT_EQ(inPlace.norms, parsed.norms);
  EXPECT_EQ(inPlace.means, parsed.means);
  EXPECT_EQ(inPlace.runs, parsed.runs);
  EXPECT_EQ(inPlace.widthRates, parsed.widthRates);
}

// An index of another dictionary (sealed anew), a damaged one and a listed
// one that is missing are refused by name; a damaged dictionary is refused
// by its own name though the index is sound.
TEST_F(FineDictionaryIndexSet, AStaleDamagedOrMissingIndexIsRefused) {
  if (!fineDictionaryIndexUsableInPlace()) GTEST_SKIP() << "the dictionary is parsed on this host";
  // The dictionary changed after the index was written: the index names
  // the old one's seal.
  set_.fine.classes[2].x = 77;
  writeDictionaryFile(paths_.fine, fineDictionaryBytes(set_.fine));
  // The changed dictionary now matches its own seal, so the size and CRC recorded in the index are
  // what no longer fit.
  ASSERT_EQ(sealDictionaryFiles(paths_.folder, {"brevik10purple.lin"}), kRcgOk);
  EXPECT_EQ(open(kFineDictionaryIndexName), kRcgBadFile);
  EXPECT_FALSE(dictionarySet().open);

  ASSERT_EQ(writeSetIndexes(paths_.folder), kRcgOk);
  ASSERT_EQ(open(), kRcgOk) << getRecogDicMessage();
  // The new x arrives through the rewritten index, which shows that the step read the changed
  // dictionary.
  EXPECT_EQ(dictionarySet().fine.classes[2].x, 77u);
  closeRecogDic();

  // One byte of a mean changed, the seal left as written.
  {
    Bytes bytes = readFile(indexPath());
    // This is the lowest byte of a float, so the mean stays finite and the layout intact; the seal
    // is what gives the change away.
    bytes[kMeansAt] ^= 0x40;
    writeDictionaryFile(indexPath(), bytes);
  }
  EXPECT_EQ(open(kFineDictionaryIndexName), kRcgBadFile);

  std::filesystem::remove(indexPath());
  // The manifest still lists the index, so its absence is an error here, unlike in a set whose
  // manifest does not name it.
  EXPECT_EQ(open(kFineDictionaryIndexName), kRcgCannotOpen);

  // Puts a sound index back, so that the damage below is the dictionary's alone.
  ASSERT_EQ(writeSetIndexes(paths_.folder), kRcgOk);
  {
    Bytes bytes = readFile(paths_.fine);
    bytes.back() ^= 1;
    writeDictionaryFile(paths_.fine, bytes);
  }
  EXPECT_EQ(open("brevik10purple.lin"), kRcgBadFile);
}

TEST_F(FineDictionaryIndexSet, TheIndexStepRefusesASetItCannotTrust) {
  std::string failed;
  {
    Bytes bytes = readFile(paths_.fine);
    bytes.back() ^= 1;
    writeDictionaryFile(paths_.fine, bytes);
  }
  // The dictionary's bytes no longer match their seal, so the step must not derive an index from
  // them.
  EXPECT_EQ(writeSetIndexes(paths_.folder, &failed), kRcgBadFile);
  EXPECT_EQ(failed, paths_.fine);

  SetManifest manifest;
  ASSERT_EQ(readSetManifest(paths_.folder, manifest), ManifestStatus::kOk);
  // Without an entry in the manifest there is no seal to hold the dictionary against, and that too
  // is refused.
  std::erase_if(manifest.files, [](const FileSeal& f) { return f.name == "brevik10purple.lin"; });
  ASSERT_TRUE(writeSetManifest(paths_.folder, manifest));
  EXPECT_EQ(writeSetIndexes(paths_.folder, &failed), kRcgBadFile) << "an unsealed dictionary";

  std::filesystem::remove(paths_.version);
  // The dictionary is still unsealed at this point, yet the missing version file is what gets
  // reported.
  EXPECT_EQ(writeSetIndexes(paths_.folder, &failed), kRcgCannotOpen);
  EXPECT_EQ(failed, paths_.version);
}

}  // namespace
}  // namespace quvel::kestrun
