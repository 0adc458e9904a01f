#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "classify/ce_dictionary.h"
#include "classify/fixtures/fixture_dictionary.h"
#include "classify/wendrill.h"
#include "platform/base/byte_order.h"

using namespace quvel::wendrill;
using namespace quvel::wendrill::testing;
namespace fs = std::filesystem;

namespace {

std::vector<FixtureClass> twoClasses() {
  FixtureClass a;
  a.index = 0;
  a.code = 0x889F;  // 亜
  for (int m = 0; m < kComponentCount; ++m) a.mean[m] = static_cast<std::uint8_t>(m % 100);
  a.fineConstant = -5;
  FixtureClass b;
  b.index = kClassCount - 1;
  b.code = 0x82A0;  // あ
  b.flags = 2;
  for (int m = 0; m < kComponentCount; ++m) b.mean[m] = static_cast<std::uint8_t>(127 - m % 50);
  b.subspaceAddend = 12.5;
  return {a, b};
}

// The library holds nothing: no flag, no tables, no mapping.
void expectClosed() {
  const CeDictionary& d = ceDictionary();
  EXPECT_FALSE(d.open);
  EXPECT_TRUE(d.coarse.empty());
  EXPECT_TRUE(d.fineMean.empty());
  EXPECT_TRUE(d.subspaceMean.empty());
  EXPECT_EQ(d.eigenvectors, nullptr);
  EXPECT_TRUE(d.listCode.empty());
  EXPECT_TRUE(d.projection.empty());
  EXPECT_TRUE(d.work.empty());
}

void truncateFile(const fs::path& p, std::uint64_t size) { fs::resize_file(p, size); }

void patchLe32(const fs::path& p, std::uint64_t offset, std::uint32_t v) {
  std::uint8_t b[4];
  quvel::writeLe32(b, v);
  std::fstream f(p, std::ios::in | std::ios::out | std::ios::binary);
  f.seekp(static_cast<std::streamoff>(offset));
  f.write(reinterpret_cast<const char*>(b), 4);
}

class DictionaryTest : public ::testing::Test {
 protected:
  // A fresh dictionary, damaged, must be refused with -123 and leave
  // nothing open.
  template <typename Damage>
  void expectRefused(Damage damage, const std::string& what) {
    writeFixtureDictionary(dir_.path(), selectionProjection(), twoClasses());
    damage();
    EXPECT_EQ(OpenKwDicCE(), kCeBadFile) << what;
    expectClosed();
  }
  void SetUp() override {
    writeFixtureDictionary(dir_.path(), selectionProjection(), twoClasses());
    SetKwDicPathCE(dir_.prefix().c_str());
  }
  void TearDown() override { CloseKwDicCE(); }
  FixtureFiles files() const { return fixtureFiles(dir_.path()); }
  TempFolder dir_;
};

}  // namespace

TEST_F(DictionaryTest, OpensAndBuildsTheTables) {
  ASSERT_EQ(OpenKwDicCE(), kCeOk);
  const CeDictionary& d = ceDictionary();
  ASSERT_TRUE(d.open);
  const auto classes = twoClasses();
  const FixtureClass& a = classes[0];
  const FixtureClass& b = classes[1];
  // Coarse word k of a class packs features 2k (high) and 2k + 1 (low).
  EXPECT_EQ(d.coarse[3], packCoarsePair(a.mean[6] + 128, a.mean[7] + 128, 32, 32));
  EXPECT_EQ(d.coarse[std::size_t(b.index) * kCoarseWords + 14], packCoarsePair(b.mean[28] + 128, b.mean[29] + 128, 32, 32));
  EXPECT_EQ(d.fineMean[std::size_t(b.index) * kComponentCount + 149], 4 * b.mean[149]);
  EXPECT_EQ(d.fineWeight[17], 1);
  EXPECT_EQ(d.fineConstant[0], -5);
  EXPECT_EQ(d.flags[0], 0);
  EXPECT_EQ(d.flags[1], 3);
  EXPECT_EQ(d.flags[b.index], 2);
  EXPECT_EQ(d.recordCode[0], 0x889F);
  EXPECT_EQ(d.listCode[b.index], 0x82A0);
  EXPECT_EQ(d.listCode[5], 0);
  EXPECT_EQ(d.subspaceMean[std::size_t(b.index) * kComponentCount + 3], b.mean[3]);
  EXPECT_EQ(d.eigenvectors[std::size_t(b.index) * kEigenCount * kComponentCount], 127);
  EXPECT_EQ(d.eigenvectors[std::size_t(b.index) * kEigenCount * kComponentCount + 1], 0);
  EXPECT_EQ(d.expectedProjection[std::size_t(b.index) * kEigenCount], 127.0 * b.mean[0]);
  EXPECT_EQ(d.divisor[b.index], 1.0);
  EXPECT_EQ(d.addend[b.index], 12.5);
  // Feature (m * 574) / 150 feeds component m; the unused columns are dropped.
  EXPECT_EQ(d.projection[std::size_t(3 * kFeatureCount / kComponentCount) * kComponentCount + 3], 1.0f);
  EXPECT_EQ(d.projection[std::size_t(3 * kFeatureCount / kComponentCount) * kComponentCount + 4], 0.0f);
  EXPECT_EQ(d.projectionOffset[149], -32.0f);
  EXPECT_EQ(d.projectionScale[0], 4.0f);
}

TEST(CoarsePacking, TablesPackEveryByteAsTheFunction) {
  // The fields are independent, so each pair of bytes over all its values
  // with the other two at a few settings covers every field's table.
  const CoarsePacker packer;
  for (const std::uint8_t other : {std::uint8_t{0}, std::uint8_t{127}, std::uint8_t{128}, std::uint8_t{255}})
    for (int a = 0; a < 256; ++a)
      for (int b = 0; b < 256; ++b) {
        const auto x = static_cast<std::uint8_t>(a), y = static_cast<std::uint8_t>(b);
        ASSERT_EQ(packer.pack(x, y, other, other), packCoarsePair(x, y, other, other)) << a << " " << b;
        ASSERT_EQ(packer.pack(other, other, x, y), packCoarsePair(other, other, x, y)) << a << " " << b;
      }
}

TEST(CoarsePacking, StoredBytesAndWeights) {
  // Stored bytes are value + 128; a byte below 128 packs as the largest value 31.
  const struct {
    std::uint8_t h, l, w0, w1;
    unsigned low, weight0, high, weight1;
  } cases[] = {
      {128, 128, 0, 0, 32, 1, 32, 1},        // zero features, weight 0 counts as 1
      {0x7F, 0x80, 63, 64, 32, 15, 63, 15},   // 0x7F is below 128
      {128 + 125, 128 + 126, 2, 6, 63, 1, 63, 2},
      {128 + 9, 128 + 10, 200, 33, 35, 15, 34, 8},
  };
  for (const auto& c : cases) {
    const std::uint32_t w = packCoarsePair(c.h, c.l, c.w0, c.w1);
    EXPECT_EQ(w & 63, c.low);
    EXPECT_EQ((w >> 6) & 15, c.weight0);
    EXPECT_EQ((w >> 10) & 63, c.high);
    EXPECT_EQ((w >> 16) & 15, c.weight1);
    EXPECT_EQ(w >> 20, 0u);
  }
}

TEST_F(DictionaryTest, FolderTextIsCutTo515Characters) {
  const std::string longText(600, 'a');
  EXPECT_EQ(std::string(SetKwDicPathCE(longText.c_str())), std::string(515, 'a'));
  EXPECT_EQ(std::string(SetKwDicPathCE(std::string(515, 'b').c_str())), std::string(515, 'b'));
  EXPECT_EQ(std::string(SetKwDicPathCE(nullptr)), "");
  EXPECT_EQ(OpenKwDicCE(), kCeCannotOpen);  // the empty prefix names files in the working folder
}

TEST_F(DictionaryTest, MissingFilesCannotBeOpened) {
  for (const fs::path& p : {files().gold, files().subspace, files().charTable}) {
    const fs::path moved = p.string() + ".away";
    fs::rename(p, moved);
    EXPECT_EQ(OpenKwDicCE(), kCeCannotOpen) << p;
    expectClosed();
    fs::rename(moved, p);
  }
  // A folder in place of a file.
  fs::rename(files().charTable, files().charTable.string() + ".away");
  fs::create_directory(files().charTable);
  EXPECT_EQ(OpenKwDicCE(), kCeCannotOpen);
  expectClosed();
}

TEST_F(DictionaryTest, ShortFilesAreRefused) {
  const std::uint64_t goldSize = fs::file_size(files().gold);
  const struct {
    fs::path path;
    std::uint64_t size;
  } cases[] = {
      {files().gold, 10},                     // inside the header
      {files().gold, 200000},                 // inside the coarse section
      {files().gold, goldSize - 14000},       // inside the projection
      {files().gold, goldSize - 1},           // the last flag word
      {files().subspace, kSubspaceFileSize - 1},
      {files().subspace, 0},
      {files().charTable, kCharTableSize - 1},
      {files().charTable, 2},                 // not even the count
  };
  for (const auto& c : cases)
    expectRefused([&] { truncateFile(c.path, c.size); }, c.path.string() + " at " + std::to_string(c.size));
}

TEST_F(DictionaryTest, SectionOffsetsBeyondTheFileAreRefused) {
  const std::uint64_t goldSize = fs::file_size(files().gold);
  const struct {
    std::uint64_t field;
    std::uint32_t value;
  } cases[] = {
      {0, static_cast<std::uint32_t>(goldSize)},                  // P at the end
      {4, 0xFFFFFFF0u},                                           // Q far beyond
      {12, static_cast<std::uint32_t>(goldSize - kFlagsOffset)},  // R leaves no room for the flags
  };
  for (const auto& c : cases)
    expectRefused([&] { patchLe32(files().gold, c.field, c.value); }, "field " + std::to_string(c.field));
}

TEST_F(DictionaryTest, CharTableMustHoldExactly6777Classes) {
  ASSERT_EQ(OpenKwDicCE(), kCeOk);
  for (std::int32_t count : {6776, 6778, 0, -6777}) {
    writeCharTable(files().charTable, count, twoClasses());
    // The failing open also releases what the earlier open left.
    EXPECT_EQ(OpenKwDicCE(), kCeBadFile) << count;
    expectClosed();
  }
  // Bytes after the 6777 records make the table another file.
  writeCharTable(files().charTable, kClassCount, twoClasses());
  std::ofstream(files().charTable, std::ios::app | std::ios::binary) << "trailing";
  EXPECT_EQ(OpenKwDicCE(), kCeBadFile);
  writeCharTable(files().charTable, kClassCount, twoClasses());
  EXPECT_EQ(OpenKwDicCE(), kCeOk);
}

TEST_F(DictionaryTest, EveryFailedAllocationIsReportedAndReleased) {
  using namespace quvel::alloc;
  const std::size_t liveBefore = allocLiveBlocks();
  const unsigned long before = allocCount();
  ASSERT_EQ(OpenKwDicCE(), kCeOk);
  const unsigned long allocations = allocCount() - before;
  ASSERT_GT(allocations, 0u);  // the tables that are not used in place
  const std::size_t liveOpen = allocLiveBlocks();
  // A second open replaces the tables rather than adding to them.
  ASSERT_EQ(OpenKwDicCE(), kCeOk);
  EXPECT_EQ(allocLiveBlocks(), liveOpen);
  CloseKwDicCE();
  EXPECT_EQ(allocLiveBlocks(), liveBefore);
  for (unsigned long n = 1; n <= allocations; ++n) {
    {
      FailNthAllocation fail(n);
      EXPECT_EQ(OpenKwDicCE(), kCeOutOfMemory) << n;
    }
    expectClosed();
    EXPECT_EQ(allocLiveBlocks(), liveBefore) << n;
  }
}

namespace {

void patchBytes(const fs::path& p, std::uint64_t offset, const void* bytes, std::size_t n) {
  std::fstream f(p, std::ios::in | std::ios::out | std::ios::binary);
  f.seekp(static_cast<std::streamoff>(offset));
  f.write(static_cast<const char*>(bytes), static_cast<std::streamsize>(n));
}

// Stores a float or double little-endian at `offset`.
template <typename F>
void patchFloat(const fs::path& p, std::uint64_t offset, F v) {
  std::uint8_t b[sizeof(F)];
  if constexpr (sizeof(F) == 4) {
    std::uint32_t bits;
    std::memcpy(&bits, &v, 4);
    quvel::writeLe32(b, bits);
  } else {
    std::uint64_t bits;
    std::memcpy(&bits, &v, 8);
    quvel::writeLe64(b, bits);
  }
  patchBytes(p, offset, b, sizeof b);
}

constexpr std::uint64_t kR = kGoldHeaderSize + kCoarseSectionSize + kFineSectionSize;

}  // namespace

// Every file has exactly its layout's size and sections, and every stored
// number is finite: anything else is another file or a damaged one.
TEST_F(DictionaryTest, FilesThatAreNotExactlyTheirLayoutAreRefused) {
  struct Case {
    const char* what;
    std::function<void(const FixtureFiles&)> damage;
  };
  const Case cases[] = {
      {"gold sections not where the layout puts them", [](auto& f) { patchLe32(f.gold, 0, 0); }},
      {"gold R at 0", [](auto& f) { patchLe32(f.gold, 12, 0); }},
      {"gold one byte long", [](auto& f) { std::ofstream(f.gold, std::ios::app | std::ios::binary) << 'x'; }},
      {"ceNSB.dic one byte long", [](auto& f) { fs::resize_file(f.subspace, kSubspaceFileSize + 1); }},
      {"ceNSB.dic under the gold file's name", [](auto& f) { fs::copy_file(f.subspace, f.gold, fs::copy_options::overwrite_existing); }},
      {"projection NaN", [](auto& f) { patchFloat(f.gold, kR + 4 * 7, std::nanf("")); }},
      {"unused projection column infinite", [](auto& f) { patchFloat(f.gold, kR + 4 * 299, HUGE_VALF); }},
      {"projection offset infinite", [](auto& f) { patchFloat(f.gold, kR + kProjectionOffsetOffset, -HUGE_VALF); }},
      {"projection scale NaN", [](auto& f) { patchFloat(f.gold, kR + kProjectionScaleOffset + 8, std::nanf("")); }},
      {"subspace mean NaN", [](auto& f) { patchFloat(f.subspace, 8 * 3, std::nan("")); }},
      {"subspace divisor infinite", [](auto& f) { patchFloat(f.subspace, kSubspaceDivisorOffset + 8, HUGE_VAL); }},
      {"subspace addend NaN", [](auto& f) { patchFloat(f.subspace, kSubspaceAddendOffset, std::nan("")); }},
  };
  for (const Case& c : cases) expectRefused([&] { c.damage(files()); }, c.what);
}

// A folder text that was cut names another folder: nothing is opened.
TEST_F(DictionaryTest, ACutFolderIsNotOpened) {
  SetKwDicPathCE((dir_.prefix() + std::string(600, 'x')).c_str());
  EXPECT_EQ(OpenKwDicCE(), kCeCannotOpen);
  SetKwDicPathCE(dir_.prefix().c_str());
  EXPECT_EQ(OpenKwDicCE(), kCeOk);
}

// A pipe would block a plain open: it is refused at once and named.
TEST_F(DictionaryTest, APipeInPlaceOfAFileIsRefusedAtOnce) {
  fs::remove(files().gold);
  ASSERT_EQ(::mkfifo(files().gold.c_str(), 0600), 0);
  EXPECT_EQ(OpenKwDicCE(), kCeCannotOpen);
  EXPECT_EQ(fs::path(failedDictionaryFile()).filename(), kGoldFileName);
  expectClosed();
}
