#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <thread>
#include <utility>
#include <vector>

#include "classify/ce_dictionary.h"
#include "classify/char_features.h"
#include "classify/fixtures/fixture_dictionary.h"
#include "classify/fixtures/glyphs.h"
#include "classify/vector_kernels.h"
#include "classify/wendrill.h"
#include "platform/base/set_manifest.h"
#include "platform/base/tests/cache_home.h"

using namespace quvel::wendrill;
using namespace quvel::wendrill::testing;

namespace {

constexpr int kGlyphSize = 40;
// Class slots of the glyphs, spread over the whole class range.
constexpr int kSlots[] = {0, 777, 1500, 3333, 4096, 5000, 6000, 6776};

std::uint16_t codeOf(std::size_t glyphIndex) { return static_cast<std::uint16_t>(0x8260 + glyphIndex); }

// The projected features of a glyph as the classifier computes them.
std::array<std::uint8_t, kComponentCount> projectedGlyph(const Bitmap& b, const FixtureProjection& projection) {
  Page page(b.width + 20, b.height + 20);
  page.draw(b, 10, 10);
  CharGrid grid;
  EXPECT_EQ(makeCharGrid(page.record(), 10, 10, 10 + b.width - 1, 10 + b.height - 1, grid), kCeOk);
  auto work = std::make_unique<CharFeatureWork>();
  EXPECT_EQ(extractCharFeatures(grid, *work), kCeOk);
  const auto matrix = projection.usedMatrix();
  std::array<std::uint8_t, kComponentCount> p{};
  projectCharFeatures(work->features, matrix.data(), projection.offset.data(), projection.scale.data(), p.data());
  return p;
}

std::vector<FixtureClass> glyphClasses() {
  const auto projection = selectionProjection();
  std::vector<FixtureClass> classes;
  for (std::size_t i = 0; i < glyphNames().size(); ++i) {
    FixtureClass c;
    c.index = kSlots[i];
    c.code = codeOf(i);
    c.mean = projectedGlyph(glyph(glyphNames()[i], kGlyphSize), projection);
    classes.push_back(c);
  }
  return classes;
}

struct Lists {
  std::uint16_t codes[3][kRankListSize];
  std::int32_t dists[3][kRankListSize];
  Lists() {
    std::fill(&codes[0][0], &codes[0][0] + 3 * kRankListSize, 0xFFFF);
    std::fill(&dists[0][0], &dists[0][0] + 3 * kRankListSize, -1);
  }
};

std::int16_t classify(const Bitmap& b, Lists& out, int directionMask = 3, const std::uint8_t* kindMap = nullptr) {
  Page page(b.width + 60, b.height + 40);
  page.draw(b, 37, 15);
  return CharClassificationCE(&page.record(), 37, 15, 37 + b.width - 1, 15 + b.height - 1, kindMap, directionMask,
                              out.codes[0], out.dists[0], out.codes[1], out.dists[1], out.codes[2], out.dists[2]);
}

class ClassificationTest : public ::testing::Test {
 protected:
  void SetUp() override { open(glyphClasses()); }
  void TearDown() override { CloseKwDicCE(); }
  void open(const std::vector<FixtureClass>& classes) {
    writeFixtureDictionary(dir_.path(), selectionProjection(), classes);
    SetKwDicPathCE(dir_.prefix().c_str());
    ASSERT_EQ(OpenKwDicCE(), kCeOk);
  }
  TempFolder dir_;
};

}  // namespace

TEST_F(ClassificationTest, RanksTheGlyphsOwnClassFirst) {
  for (std::size_t i = 0; i < glyphNames().size(); ++i) {
    Lists l;
    const std::int16_t n = classify(glyph(glyphNames()[i], kGlyphSize), l);
    ASSERT_GE(n, 1) << glyphNames()[i];
    for (int list = 0; list < 3; ++list) {
      EXPECT_EQ(l.codes[list][0], codeOf(i)) << glyphNames()[i] << " list " << list + 1;
      EXPECT_EQ(l.dists[list][0], 0) << glyphNames()[i] << " list " << list + 1;
      for (int k = 1; k < n; ++k) EXPECT_LE(l.dists[list][k - 1], l.dists[list][k]);
      for (int k = n; k < kRankListSize; ++k) EXPECT_EQ(l.codes[list][k], 0xFFFF);
    }
    // List 3 combines list 1 (divided by 250) and list 2.
    for (int k = 0; k < n; ++k) {
      const auto* c = std::find(l.codes[0], l.codes[0] + n, l.codes[2][k]);
      const auto* s = std::find(l.codes[1], l.codes[1] + n, l.codes[2][k]);
      ASSERT_NE(c, l.codes[0] + n);
      ASSERT_NE(s, l.codes[1] + n);
      EXPECT_EQ(l.dists[2][k], l.dists[0][c - l.codes[0]] / 250 + l.dists[1][s - l.codes[1]]);
    }
  }
}

// Glyphs drawn at other sizes than the dictionary's still find their class:
// the feature is normalised by the character's moments.
TEST_F(ClassificationTest, OtherSizesOfTheGlyphsFindTheirClass) {
  for (int size : {30, 48, 64}) {
    for (std::size_t i = 0; i < glyphNames().size(); ++i) {
      Lists l;
      ASSERT_GE(classify(glyph(glyphNames()[i], size), l), 1) << glyphNames()[i] << " " << size;
      EXPECT_EQ(l.codes[2][0], codeOf(i)) << glyphNames()[i] << " " << size;
    }
  }
}

// Boxes above 64 pixels go through the reduction first.
TEST_F(ClassificationTest, LargeGlyphsAreReducedFirst) {
  for (std::size_t i = 0; i < glyphNames().size(); ++i) {
    Lists l;
    ASSERT_GE(classify(glyph(glyphNames()[i], 90), l), 1) << glyphNames()[i];
    EXPECT_EQ(l.codes[2][0], codeOf(i)) << glyphNames()[i];
  }
}

TEST_F(ClassificationTest, DirectionMasksSelectClassesByTheirFlags) {
  auto classes = glyphClasses();
  classes[1].flags = 2;  // ring: not for horizontal text
  classes[2].flags = 1;  // cross: not for vertical text
  classes[3].flags = 3;  // saltire: never
  CloseKwDicCE();
  open(classes);
  auto codesFor = [](const Bitmap& b, int mask) {
    Lists l;
    const int n = classify(b, l, mask);
    return std::vector<std::uint16_t>(l.codes[0], l.codes[0] + std::max(n, 0));
  };
  auto has = [](const std::vector<std::uint16_t>& v, std::uint16_t c) { return std::find(v.begin(), v.end(), c) != v.end(); };
  const Bitmap ring = glyph("ring", kGlyphSize);
  const Bitmap cross = glyph("cross", kGlyphSize);
  EXPECT_FALSE(has(codesFor(ring, 1), codeOf(1)));
  EXPECT_TRUE(has(codesFor(ring, 2), codeOf(1)));
  EXPECT_TRUE(has(codesFor(ring, 3), codeOf(1)));
  EXPECT_TRUE(has(codesFor(cross, 1), codeOf(2)));
  EXPECT_FALSE(has(codesFor(cross, 2), codeOf(2)));
  for (int mask : {1, 2, 3}) EXPECT_FALSE(has(codesFor(glyph("saltire", kGlyphSize), mask), codeOf(3))) << mask;
  // Mask 0 considers no class at all.
  Lists l;
  EXPECT_EQ(classify(ring, l, 0), 0);
  EXPECT_EQ(l.codes[0][0], 0xFFFF);
}

TEST_F(ClassificationTest, KindMapFiltersCandidates) {
  std::vector<std::uint8_t> map(65536, 0);
  Lists l;
  EXPECT_EQ(classify(glyph("tee", kGlyphSize), l, 3, map.data()), 0);
  // Only the value 1 allows a code.
  map[codeOf(5)] = 2;
  EXPECT_EQ(classify(glyph("tee", kGlyphSize), l, 3, map.data()), 0);
  map[codeOf(5)] = 1;
  map[codeOf(6)] = 1;
  ASSERT_EQ(classify(glyph("tee", kGlyphSize), l, 3, map.data()), 2);
  EXPECT_EQ(l.codes[0][0], codeOf(5));
  EXPECT_EQ(l.codes[0][1], codeOf(6));
  EXPECT_EQ(l.codes[0][2], 0xFFFF);
}

TEST_F(ClassificationTest, LargeDistancesEndTheLists) {
  auto classes = glyphClasses();
  classes[6].subspaceAddend = 30000;  // frame: far in the subspace lists
  CloseKwDicCE();
  open(classes);
  Lists l;
  const std::int16_t n = classify(glyph("ring", kGlyphSize), l);
  // Lists 2 and 3 stop before the frame's distance of 30000 and more; list
  // 1 is written in full, the result is the shortest requested list.
  EXPECT_EQ(n, 7);
  EXPECT_NE(l.codes[0][7], 0xFFFF);
  EXPECT_EQ(l.codes[1][7], 0xFFFF);
  EXPECT_EQ(l.codes[2][7], 0xFFFF);
  EXPECT_EQ(std::count(l.codes[1], l.codes[1] + 7, codeOf(6)), 0);
  // Without the short lists, all eight.
  Page page(100, 100);
  page.draw(glyph("ring", kGlyphSize), 5, 5);
  std::uint16_t codes[kRankListSize];
  EXPECT_EQ(
      CharClassificationCE(&page.record(), 5, 5, 44, 44, nullptr, 3, codes, nullptr, nullptr, nullptr, nullptr, nullptr),
      8);
  EXPECT_EQ(codes[0], codeOf(1));
}

TEST_F(ClassificationTest, FailuresWriteNothing) {
  Page page(100, 100);
  page.draw(glyph("ring", kGlyphSize), 5, 5);
  Lists l;
  auto call = [&](const CPICT_INFO* p, int x1, int y1, int x2, int y2) {
    return CharClassificationCE(p, x1, y1, x2, y2, nullptr, 3, l.codes[0], l.dists[0], l.codes[1], l.dists[1], l.codes[2],
                                l.dists[2]);
  };
  EXPECT_EQ(call(&page.record(), 44, 5, 5, 44), kCeBadBox);
  EXPECT_EQ(call(&page.record(), 5, 5, 44, 100), kCeBadBox);
  EXPECT_EQ(call(nullptr, 5, 5, 44, 44), kCeBadImage);
  EXPECT_EQ(call(&page.record(), 60, 60, 70, 70), kCeNoBlack);
  CloseKwDicCE();
  EXPECT_EQ(call(&page.record(), 5, 5, 44, 44), kCeCannotOpen);
  for (int list = 0; list < 3; ++list) {
    EXPECT_EQ(l.codes[list][0], 0xFFFF);
    EXPECT_EQ(l.dists[list][0], -1);
  }
}

namespace {

// The three files sealed in the folder's version file, as the builder does.
void sealFolder(const std::filesystem::path& folder) {
  quvel::SetManifest manifest;
  manifest.setValue("format", "2");
  for (const char* name : {kGoldFileName, kSubspaceFileName, kCharTableFileName}) {
    auto seal = quvel::sealOfFile((folder / name).string());
    ASSERT_TRUE(seal.has_value()) << name;
    manifest.setSeal(std::move(*seal));
  }
  ASSERT_TRUE(quvel::writeSetManifest(folder.string(), manifest));
}

void flipByte(const std::filesystem::path& p, std::uint64_t offset) {
  std::fstream f(p, std::ios::in | std::ios::out | std::ios::binary);
  f.seekg(static_cast<std::streamoff>(offset));
  char c = 0;
  f.get(c);
  f.seekp(static_cast<std::streamoff>(offset));
  f.put(static_cast<char>(c ^ 0x20));
}

}  // namespace

// A sealed file read whole at the open is refused when it differs, and named.
TEST_F(ClassificationTest, SealedFilesThatDifferAreRefusedByName) {
  sealFolder(dir_.path());
  ASSERT_EQ(OpenKwDicCE(), kCeOk);
  const auto files = fixtureFiles(dir_.path());
  for (const auto& [path, offset] : {std::pair{files.gold, std::uint64_t{5000}}, std::pair{files.charTable, std::uint64_t{40}}}) {
    flipByte(path, offset);
    EXPECT_EQ(OpenKwDicCE(), kCeBadFile) << path;
    EXPECT_EQ(std::string(failedDictionaryFile()), path.string());
    flipByte(path, offset);
    EXPECT_EQ(OpenKwDicCE(), kCeOk) << path;
  }
}

// "ceNSB.dic" is mapped: a changed byte among a class's values is found when
// a classification first reads the class (as a candidate), not at the open.
TEST_F(ClassificationTest, DamagedSubspaceValuesAreFoundWhenFirstRead) {
  sealFolder(dir_.path());
  const auto files = fixtureFiles(dir_.path());
  const std::uint64_t eigen = std::uint64_t(kEigenCount) * kComponentCount;
  flipByte(files.subspace, kSubspaceEigenOffset + std::uint64_t(kSlots[0]) * eigen + 99);
  ASSERT_EQ(OpenKwDicCE(), kCeOk);
  Lists l;
  EXPECT_EQ(classify(glyph(glyphNames()[0], kGlyphSize), l), kCeBadFile);
  EXPECT_EQ(l.codes[0][0], 0xFFFF);  // nothing written
  const std::uint64_t at = kSubspaceEigenOffset + std::uint64_t(kSlots[0]) * eigen + 99;
  flipByte(files.subspace, at);
  ASSERT_EQ(OpenKwDicCE(), kCeOk);
  EXPECT_GE(classify(glyph(glyphNames()[0], kGlyphSize), l), 1);
  EXPECT_EQ(l.codes[0][0], codeOf(0));
}

// The finiteness of ceNSB.dic's doubles is checked once per file and set
// version; the file changed after that (a NaN written into it) is checked
// again at the next open and refused by name.
TEST_F(ClassificationTest, ASubspaceFileRememberedAsFiniteIsRefusedOnceChanged) {
  TempFolder cache;
  const quvel::testing::CacheHome home(cache.prefix());
  sealFolder(dir_.path());
  const auto files = fixtureFiles(dir_.path());
  // A file changed within the last moments is not remembered.
  std::this_thread::sleep_for(std::chrono::nanoseconds(quvel::kRecentChangeNs + 100'000'000));
  ASSERT_EQ(OpenKwDicCE(), kCeOk);
  {
    quvel::SetManifest m;
    ASSERT_EQ(quvel::readSetManifest(dir_.prefix(), m), quvel::ManifestStatus::kOk);
    m.folder = dir_.prefix();
    quvel::loadSealVerdicts(m);
    quvel::RegularFile file;
    ASSERT_EQ(file.open(files.subspace.string()), quvel::RegularFileError::kNone);
    EXPECT_TRUE(quvel::contentKnownSound(m, *m.seal(kSubspaceFileName), file.identity(), kSubspaceValuesCheck));
  }
  ASSERT_EQ(OpenKwDicCE(), kCeOk) << "the doubles known finite";

  const double nan = std::nan("");
  {
    std::fstream f(files.subspace, std::ios::in | std::ios::out | std::ios::binary);
    f.seekp(static_cast<std::streamoff>(kSubspaceDivisorOffset + 8));
    f.write(reinterpret_cast<const char*>(&nan), sizeof nan);
  }
  EXPECT_EQ(OpenKwDicCE(), kCeBadFile);
  EXPECT_EQ(std::string(failedDictionaryFile()), files.subspace.string());
}
