// The fine means' levels file: what the index step writes, what the reader
// refuses, and a set that opens with the levels mapped or, without a sound
// file, without them.

#include "recog_jpn/fine_mean_levels_file.h"

#include <gtest/gtest.h>

#include <array>
#include <bit>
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
#include "recog_jpn/fine_dictionary.h"
#include "recog_jpn/fixtures/fixture_set.h"
#include "recog_jpn/kestrun.h"
#include "recog_jpn/set_indexes.h"

namespace quvel::kestrun {
namespace {

using Bytes = std::vector<std::uint8_t>;
using wendrill::testing::TempFolder;

// The fixture's four classes of two values, a row of 16 levels each.
constexpr std::size_t kLevelsAt = kFineMeanLevelsHeaderBytes;
// 16 levels of two bytes. The fixture has two values a class, so the other 14 levels of a row are
// padding and must be 0.
constexpr std::size_t kRowBytes = 32;
// Arbitrary values, recorded in the file and compared with the seal passed to the check.
constexpr std::uint64_t kDictionarySize = 1234;
constexpr std::uint32_t kDictionaryCrc = 0x12345678u;

class FineMeanLevelsFile : public ::testing::Test {
 protected:
  // The levels are made from the parsed means themselves, so the tests can hold what is read from
  // a file against both the means and built_.
  FineMeanLevelsFile() {
    const Bytes stored = fineDictionaryBytes(testing::smallFixtureSet().fine);
    EXPECT_EQ(parseFineDictionary(stored, parsed_, {widths_, heights_}), kRcgOk);
    EXPECT_TRUE(buildFineMeanLevels(parsed_.means, 2, parsed_.classCount(), built_));
  }
  Bytes fileBytes() const { return fineMeanLevelsBytes(built_, kDictionarySize, kDictionaryCrc); }
  // Takes the means and shape separately from the bytes, so that a sound file can also be tried
  // against a dictionary it was not made for.
  bool check(const Bytes& bytes, std::span<const float> means, std::size_t n, std::size_t classes) {
    return checkFineMeanLevels(bytes, means, n, classes, {"brevik10purple.lin", kDictionarySize, kDictionaryCrc, 0, {}},
                               read_);
  }
  bool check(const Bytes& bytes) { return check(bytes, parsed_.means, 2, parsed_.classCount()); }

  FineDictionary parsed_;
  std::array<std::uint8_t, 65536> widths_{};
  std::array<std::uint8_t, 65536> heights_{};
  FineMeanLevels built_;
  FineMeanLevels read_;
};

// Doubles are stored as their 64 bits in little-endian order, which lets a case overwrite a header
// number, even with a NaN.
void putDouble(std::uint8_t* p, double v) { writeLe64(p, std::bit_cast<std::uint64_t>(v)); }
double getDouble(const std::uint8_t* p) { return std::bit_cast<double>(readLe64(p)); }
Bytes readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

TEST_F(FineMeanLevelsFile, ReadsBackTheLevelsItWasWrittenFrom) {
  if (!fineMeanLevelsUsableInPlace()) GTEST_SKIP() << "no levels in place on this host";
  const Bytes bytes = fileBytes();
  // Four rows of 32 bytes, 128 in all, follow the header.
  ASSERT_EQ(bytes.size(), kLevelsAt + 4 * kRowBytes);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes.data()), 8), "PrpLevIx");
  ASSERT_TRUE(check(bytes));
  EXPECT_TRUE(read_.madeFrom(parsed_.means, parsed_.classCount()));
  EXPECT_EQ(read_.length, 2u);
  EXPECT_EQ(read_.stride, 16u);
  EXPECT_EQ(read_.low, built_.low);
  EXPECT_EQ(read_.high, built_.high);
  EXPECT_EQ(read_.centre, built_.centre);
  EXPECT_EQ(read_.step, built_.step);
  EXPECT_TRUE(std::equal(read_.levels.begin(), read_.levels.end(), built_.levels.begin(), built_.levels.end()));
  // The levels point into `bytes` and are not copied, so the buffer has to outlive read_.
  EXPECT_EQ(read_.levels.data(), reinterpret_cast<const std::int16_t*>(bytes.data() + kLevelsAt)) << "in place";
  // Levels that were never built give no bytes at all, not a header with nothing after it.
  EXPECT_TRUE(fineMeanLevelsBytes(FineMeanLevels{}, kDictionarySize, kDictionaryCrc).empty());
}

TEST_F(FineMeanLevelsFile, RefusesAnythingButTheLevelsOfTheseMeans) {
  if (!fineMeanLevelsUsableInPlace()) GTEST_SKIP() << "no levels in place on this host";
  using Change = std::function<void(Bytes&)>;
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // Address of level k of a class. Class 3, level 15 lies 3 * 32 + 30 = 126 bytes into the levels
  // and is the last one in the file.
  auto level = [](Bytes& b, std::size_t cls, std::size_t k) { return b.data() + kLevelsAt + cls * kRowBytes + 2 * k; };
  // The header holds low, high, centre and step as doubles at 24, 32, 40 and 48. Levels must stay
  // within -1023 to 1023, hence the cases with 1024 and -1024. The levels moved by one are meant
  // to look plausible, so they can be told only by comparison with the means, in the first class
  // as well as the last.
  const struct {
    const char* what;
    Change change;
  } cases[] = {
      {"magic", [](Bytes& b) { b[0] = 'p'; }},
      {"version 2", [](Bytes& b) { writeLe32(b.data() + 8, 2); }},
      {"one class more", [](Bytes& b) { writeLe32(b.data() + 12, 5); }},
      {"another n", [](Bytes& b) { writeLe16(b.data() + 16, 3); }},
      {"another stride", [](Bytes& b) { writeLe16(b.data() + 18, 32); }},
      {"a low not a number", [&](Bytes& b) { putDouble(b.data() + 24, nan); }},
      {"low above high", [](Bytes& b) { putDouble(b.data() + 24, getDouble(b.data() + 32) + 1); }},
      {"another range", [](Bytes& b) { putDouble(b.data() + 32, getDouble(b.data() + 32) * 2); }},
      {"another centre", [](Bytes& b) { putDouble(b.data() + 40, getDouble(b.data() + 40) + 0.5); }},
      {"another step", [](Bytes& b) { putDouble(b.data() + 48, getDouble(b.data() + 48) * 2); }},
      {"another dictionary size", [](Bytes& b) { writeLe64(b.data() + 56, kDictionarySize + 1); }},
      {"another dictionary CRC", [](Bytes& b) { b[64] ^= 1; }},
      {"one byte short", [](Bytes& b) { b.pop_back(); }},
      {"one byte more", [](Bytes& b) { b.push_back(0); }},
      {"header only", [](Bytes& b) { b.resize(kLevelsAt); }},
      {"shorter than a header", [](Bytes& b) { b.resize(kLevelsAt - 1); }},
      {"a level past the limit", [&](Bytes& b) { writeLe16(level(b, 2, 1), 1024); }},
      {"a level below the limit", [&](Bytes& b) { writeLe16(level(b, 1, 0), static_cast<std::uint16_t>(-1024)); }},
      {"a row's tail not 0", [&](Bytes& b) { writeLe16(level(b, 3, 15), 1); }},
      {"a class's level moved by one", [&](Bytes& b) { writeLe16(level(b, 0, 0), readLe16(level(b, 0, 0)) + 1); }},
      {"the last class's level moved", [&](Bytes& b) { writeLe16(level(b, 3, 1), readLe16(level(b, 3, 1)) - 1); }},
  };
  ASSERT_TRUE(check(fileBytes()));
  for (const auto& c : cases) {
    // A fresh copy each time, so that no case inherits the change of the one before.
    Bytes bytes = fileBytes();
    c.change(bytes);
    EXPECT_FALSE(check(bytes)) << c.what;
    // A refusal must leave no levels that a caller could go on to use.
    EXPECT_FALSE(read_.usable()) << c.what;
  }
  EXPECT_FALSE(check(fileBytes(), parsed_.means, 2, 3)) << "a dictionary of three classes";
  // Six means do make two classes of three values, so the arguments agree with each other and the
  // file's own shape is what differs.
  EXPECT_FALSE(check(fileBytes(), parsed_.means.first(6), 3, 2)) << "a dictionary of three values a class";
  std::vector<float> moved(parsed_.means.begin(), parsed_.means.end());
  // The file, its shape and the recorded seal all still fit; a single mean that has changed is
  // enough to refuse it.
  moved[0] += 1.0f;
  EXPECT_FALSE(check(fileBytes(), moved, 2, 4)) << "the levels of other means";
}

class FineMeanLevelsSet : public ::testing::Test {
 protected:
  // The index step writes the levels file along with the class index, so each test starts with
  // both in place.
  FineMeanLevelsSet() : paths_(folder_.prefix()) {
    testing::writeFixtureSet(paths_, set_);
    std::string failed;
    EXPECT_EQ(writeSetIndexes(paths_.folder, &failed), kRcgOk) << failed;
  }
  // Closes the set before folder_ is destroyed; the tests that go through opensWithLevels() have
  // closed it already.
  ~FineMeanLevelsSet() override { closeRecogDic(); }

  std::string levelsPath() const { return paths_.folder + kFineMeanLevelsName; }
  // Opens the set, which must open, and tells whether its levels are mapped.
  bool opensWithLevels() {
    // Closed before and after, so that each call really opens the files again and the tests may
    // rewrite them in between.
    closeRecogDic();
    EXPECT_EQ(openDictionarySet(paths_), kRcgOk) << getRecogDicMessage();
    const FineDictionary& fine = dictionarySet().fine;
    // Mapped means three things together: the levels belong to the means in use, a file backs
    // them, and no memory of their own does. Levels built in memory would give false.
    const bool mapped = fine.meanLevels.madeFrom(fine.means, fine.classCount()) &&
                        fine.meanLevels.storage.file.size() != 0 && fine.meanLevels.storage.own.empty();
    closeRecogDic();
    return mapped;
  }
  void writeLevels(const Bytes& bytes) { writeDictionaryFile(levelsPath(), bytes); }

  TempFolder folder_;
  DictionarySetPaths paths_;
  // The tests change this copy and write it out again to get a dictionary that differs from the
  // indexed one.
  DictionarySetImage set_ = testing::smallFixtureSet();
};

// A set opens with its levels file mapped; without one, with a damaged one
// (the seal left as written) or one of another dictionary (sealed anew) it
// opens all the same, without the levels.
TEST_F(FineMeanLevelsSet, OpensWithTheLevelsMappedOrWithoutThem) {
  if (!fineMeanLevelsUsableInPlace()) GTEST_SKIP() << "no levels in place on this host";
  EXPECT_TRUE(opensWithLevels());
  EXPECT_TRUE(opensWithLevels()) << "a second open, the content known sound";

  // Kept for later: it mends the damaged file and afterwards serves as the stale one.
  const Bytes sound = readFile(levelsPath());
  Bytes damaged = sound;
  // Changes the lowest bit of the first level, so the file keeps its length and header and no
  // longer matches its seal.
  damaged[kLevelsAt] ^= 1;
  writeLevels(damaged);
  EXPECT_FALSE(opensWithLevels()) << "damaged";

  writeLevels(sound);
  // The earlier refusal must not stick: once the right bytes are back the levels are used again.
  EXPECT_TRUE(opensWithLevels()) << "mended";

  // The dictionary changed after the levels were made: they name the old
  // one's seal.
  set_.fine.classes[1].mean[0] += 3.0f;
  writeDictionaryFile(paths_.fine, fineDictionaryBytes(set_.fine));
  // Sealed anew so that the dictionary itself opens; otherwise the open would fail and say nothing
  // about the levels.
  ASSERT_EQ(sealDictionaryFiles(paths_.folder, {"brevik10purple.lin"}), kRcgOk);
  // The class index is written anew; the levels are those of the old means.
  ASSERT_EQ(writeSetIndexes(paths_.folder), kRcgOk);
  // The index step has just written levels that fit the new means, so the old ones are put back
  // over them.
  writeLevels(sound);
  // With its own seal renewed the file counts as undamaged, which leaves its mismatch with the
  // dictionary as the reason for refusal.
  ASSERT_EQ(sealDictionaryFiles(paths_.folder, {kFineMeanLevelsName}), kRcgOk);
  EXPECT_FALSE(opensWithLevels()) << "stale";

  std::filesystem::remove(levelsPath());
  // The manifest still lists the file, yet the set opens: unlike the class index, the levels may
  // be absent.
  EXPECT_FALSE(opensWithLevels()) << "missing";

  // Running the index step again is all it takes to recover, with both the file and its seal
  // written for the changed dictionary.
  ASSERT_EQ(writeSetIndexes(paths_.folder), kRcgOk);
  EXPECT_TRUE(opensWithLevels()) << "indexed again";
}

}  // namespace
}  // namespace quvel::kestrun
