/*
 * Checks the character features from the inside out. Hand-made grid maps go straight to
 * `accumulateDirections`, whose bytes are compared with worked sums and with a slower count
 * through the zone map. The picture-level calls `pcmkwk` and `pcmkwk2` then run on boxes drawn in
 * test pictures, including blank, empty and null input. The fine feature's projection is tested
 * with a tiny dictionary built in memory, once for each of two kernels. Last, drawn glyphs pass
 * through `rectangle` and `pcmkwk`, and their bytes must equal the stored golden strings.
 */
#include "recog_jpn/char_features.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "platform/brennick/brennick.h"
#include "recog_jpn/box_normalise.h"
#include "recog_jpn/dictionary_records.h"
#include "recog_jpn/feature_tables.h"
#include "recog_jpn/kestrun.h"
#include "recog_jpn/fixtures/test_picture.h"

namespace quvel::kestrun {
namespace {

using test::TestPicture;

// A work record with its own buffers.
struct WorkBox {
  std::array<std::uint8_t, kRawFeatureBufferBytes> raw{};
  std::array<std::uint8_t, kFeatureBytes> feature{};
  std::array<float, kProjectionLength> projection{};
  // The record points into the arrays above, so it must not outlive this object, and a copied
  // WorkBox would still write into the original's buffers.
  BoxWorkRecord record{};
  WorkBox(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h) {
    record.x = x;
    record.y = y;
    record.width = w;
    record.height = h;
    record.rawFeature = raw.data();
    record.feature = feature.data();
    record.projection = projection.data();
  }
};

std::array<std::uint8_t, kFeatureBytes> featureOfMap(const std::array<std::uint8_t, kGridCells>& map) {
  std::array<std::uint8_t, kFeatureBytes> f;
  // The non-zero fill shows up any byte that `accumulateDirections` fails to write, since cells
  // without weight must come out as 0.
  f.fill(0xAA);
  accumulateDirections(map.data(), f.data());
  return f;
}

TEST(DirectionalFeature, PatternsWithoutContourCountNothing) {
  std::array<std::uint8_t, kGridCells> map{};
  // Since 7 leaves remainder 1 when divided by 3, every third cell is 0xFF and the rest are 0x00;
  // neither value may add weight.
  for (int i = 0; i < kGridCells; ++i) map[i] = (i * 7) % 3 == 0 ? 0xFF : 0x00;
  EXPECT_EQ(featureOfMap(map), (std::array<std::uint8_t, kFeatureBytes>{}));
}

TEST(DirectionalFeature, OneSampleAddsTheWeightsOfItsEightNeighbours) {
  // The eight cells around grid (1, 1) all lie in zone 0 only.
  std::array<std::uint8_t, kGridCells> map{};
  std::array<std::uint32_t, kDirectionPlanes> perPlane{};
  // Each neighbour gets a pattern with a single bit set, and `cells` below gives its row and
  // column in the same order.
  const std::uint8_t bits[8] = {0x08, 0x04, 0x02, 0x10, 0x01, 0x20, 0x40, 0x80};
  const int cells[8][2] = {{0, 0}, {0, 1}, {0, 2}, {1, 0}, {1, 2}, {2, 0}, {2, 1}, {2, 2}};
  std::uint32_t total = 0;
  for (int i = 0; i < 8; ++i) {
    map[cells[i][0] * kGridSize + cells[i][1]] = bits[i];
    const std::uint8_t w = patternWeight(bits[i]);
    EXPECT_TRUE(w == 5 || w == 6) << int(bits[i]);
    perPlane[directionPlaneOfPattern(bits[i])] += w;
    total += w;
  }
  const auto f = featureOfMap(map);
  std::uint32_t sum = 0;
  for (int plane = 0; plane < kDirectionPlanes; ++plane) {
    EXPECT_EQ(f[kZoneCount * plane], perPlane[plane]) << plane;
    // Summing all zones of all planes catches weight that lands outside zone 0, which the check
    // above cannot see.
    for (int i = 0; i < kZoneCount; ++i) sum += f[kZoneCount * plane + i];
  }
  EXPECT_EQ(sum, total);
  // With eight weights of 5 or 6, a total of 44 means four of each: 4 x 5 + 4 x 6.
  EXPECT_EQ(total, 44u);
}

// The directional feature counted cell by cell through the zone map: each
// cell's weight added to every zone it lies in, saturated at the end.
std::array<std::uint8_t, kFeatureBytes> featureByZoneMap(const std::array<std::uint8_t, kGridCells>& map) {
  std::array<ZoneCell, kGridCells> zones{};
  fillZoneMap(zones.data());
  // Wide sums let a zone pass 255 while counting; clamping comes only at the end, so the order of
  // the cells cannot matter.
  std::array<std::uint32_t, kFeatureBytes> sums{};
  for (int cell = 0; cell < kGridCells; ++cell) {
    const std::uint8_t p = map[cell];
    // A cell lies in one, two or four zones; a tag that is neither One nor Four means two.
    const int count = zones[cell].tag == kZoneTagOne ? 1 : zones[cell].tag == kZoneTagFour ? 4 : 2;
    for (int k = 0; k < count; ++k) sums[directionPlaneOfPattern(p) * kZoneCount + zones[cell].zones[k]] += patternWeight(p);
  }
  std::array<std::uint8_t, kFeatureBytes> f{};
  for (std::size_t i = 0; i < kFeatureBytes; ++i) f[i] = static_cast<std::uint8_t>(std::min<std::uint32_t>(sums[i], 255));
  return f;
}

// The block sums give the zone map's counts: random maps from sparse to
// full (past saturation), ink only at the grid's edges and corners, and
// single patterns over the whole grid.
TEST(DirectionalFeature, BlockSumsMatchTheZoneMap) {
  // The fixed seed repeats the same maps on every run with the same standard library, so a
  // reported density and round can be reproduced.
  std::mt19937 rng(7);
  std::uniform_int_distribution<int> pattern(0, 255);
  std::uniform_real_distribution<double> chance(0.0, 1.0);
  for (const double density : {0.0, 0.01, 0.1, 0.4, 0.8, 1.0}) {
    for (int round = 0; round < 10; ++round) {
      std::array<std::uint8_t, kGridCells> map{};
      for (int cell = 0; cell < kGridCells; ++cell) {
        const int r = cell / kGridSize, c = cell % kGridSize;
        const bool edge = r < 3 || r > 45 || c < 3 || c > 45;
        // Rounds 2, 5 and 8 put ink only in the outer band. The chance lies in [0, 1), so density
        // 0 leaves the map empty and density 1 gives every allowed cell a random pattern.
        if ((round % 3 != 2 || edge) && chance(rng) < density) map[cell] = static_cast<std::uint8_t>(pattern(rng));
      }
      ASSERT_EQ(featureOfMap(map), featureByZoneMap(map)) << "density " << density << " round " << round;
    }
  }
  for (const int p : {0x01, 0x07, 0x38, 0xC1, 0xFE}) {
    std::array<std::uint8_t, kGridCells> map{};
    map.fill(static_cast<std::uint8_t>(p));
    EXPECT_EQ(featureOfMap(map), featureByZoneMap(map)) << p;
  }
}

TEST(DirectionalFeature, OverlappingZonesAndSaturation) {
  // Thirty cells of pattern 10 (weight 10) in rows 0..5, columns 0..4: zone
  // 0 counts 300 and stores 255; rows 3..5 also count for zone 1, columns 3
  // and 4 for zone 7, both for zone 8.
  std::array<std::uint8_t, kGridCells> map{};
  for (int r = 0; r <= 5; ++r)
    for (int c = 0; c <= 4; ++c) map[r * kGridSize + c] = 10;
  // The expected counts below all rest on this weight, so the test stops here if the table
  // differs.
  ASSERT_EQ(patternWeight(10), 10);
  const int plane = directionPlaneOfPattern(10);
  const auto f = featureOfMap(map);
  EXPECT_EQ(f[kZoneCount * plane + 0], 255);
  // Zone 1 holds 3 rows x 5 columns = 15 cells, hence 150; zone 7 holds 6 x 2 = 12 cells, hence
  // 120; zone 8 holds 3 x 2 = 6 cells, hence 60.
  EXPECT_EQ(f[kZoneCount * plane + 1], 150);
  EXPECT_EQ(f[kZoneCount * plane + 7], 120);
  EXPECT_EQ(f[kZoneCount * plane + 8], 60);
  // Exactly four non-zero bytes means that no other zone or plane received anything.
  int nonZero = 0;
  for (const auto v : f) nonZero += v != 0;
  EXPECT_EQ(nonZero, 4);
}

TEST(Pcmkwk, BlankAndMissingArguments) {
  TestPicture p(64, 64);
  WorkBox box(10, 10, 30, 30);
  // The marker value shows that a blank box returns before its feature is written.
  box.feature.fill(7);
  EXPECT_EQ(pcmkwk(&p.record, &box.record), kRcgBlankBox);
  EXPECT_EQ(box.feature[0], 7);
  EXPECT_EQ(pcmkwk(nullptr, &box.record), kRcgUnusable);
  EXPECT_EQ(pcmkwk(&p.record, nullptr), kRcgUnusable);
}

TEST(Pcmkwk2, EmptyBoxLeavesTheRawFeature) {
  TestPicture p(64, 64);
  p.fill(10, 10, 30, 30);
  // The width is 0 although the picture has ink at that place, so the blank result comes from the
  // box's size and not from missing ink.
  WorkBox box(10, 10, 0, 30);
  box.raw.fill(9);
  EXPECT_EQ(pcmkwk2(&p.record, &box.record), kRcgBlankBox);
  for (const auto v : box.raw) ASSERT_EQ(v, 9);

  WorkBox filled(10, 10, 30, 30);
  ASSERT_EQ(pcmkwk2(&p.record, &filled.record), kRcgOk);
  // The common library's bytes, for the same box wherever it lies.
  TestPicture moved(128, 64);
  // The same solid square at another column and row, in a wider picture, must give identical
  // bytes.
  moved.fill(77, 20, 30, 30);
  WorkBox other(77, 20, 30, 30);
  ASSERT_EQ(pcmkwk2(&moved.record, &other.record), kRcgOk);
  EXPECT_EQ(std::vector<std::uint8_t>(filled.raw.begin(), filled.raw.begin() + kFineFeatureBytes),
            std::vector<std::uint8_t>(other.raw.begin(), other.raw.begin() + kFineFeatureBytes));
  EXPECT_EQ(filled.raw[kFineFeatureBytes], 0) << "nothing past the 456 bytes";
}

TEST(FeatCompress, PowerTablesThenProjection) {
  FineDictionary fine;
  // Each table needs 256 entries because it is indexed by a raw feature byte.
  ASSERT_TRUE(fine.powerTable0.allocate(256) && fine.powerTable1.allocate(256));
  for (int v = 0; v < 256; ++v) {
    fine.powerTable0[v] = static_cast<float>(v) / 2;
    fine.powerTable1[v] = static_cast<float>(v) * 3;
  }
  // `n` is the number of output values, `m` the first raw element and `d` how many are read: here
  // 390 to 394. The table changes at element 392.
  fine.n = 2;
  fine.m = 390;  // reads two gradient and three peripheral elements
  fine.d = 5;
  ASSERT_TRUE(fine.projection.allocate(10));
  // Two rows of five, one per output. The first picks element 390 and gives 5; the second gives 2
  // + 3 + 6 - 300 = -289.
  const float rows[10] = {1, 0, 0, 0, 0, 0, 1, 1, 1, -1};
  std::copy(rows, rows + 10, fine.projection.data());
  std::array<std::uint8_t, kFineFeatureBytes> raw{};
  raw[390] = 10;   // T0: 5
  raw[391] = 4;    // T0: 2
  raw[392] = 1;    // T1: 3
  raw[393] = 2;    // T1: 6
  raw[394] = 100;  // T1: 300
  std::array<float, kFineFeatureBytes> work{};
  // Both kernels must give exactly equal results. The inputs are small whole numbers, which floats
  // hold without rounding.
  for (const ProjectionKernel kernel : {projectScalar, project128}) {
    std::array<float, 4> out{-1, -1, -1, -1};
    compressFineFeature(fine, raw.data(), work.data(), out.data(), kernel);
    EXPECT_EQ(out[0], 5.0f);
    EXPECT_EQ(out[1], 2.0f + 3.0f + 6.0f - 300.0f);
    EXPECT_EQ(out[2], -1.0f) << "only n values";
  }
  // Without an open fine dictionary there is nothing to project.
  WorkBox box(0, 0, 1, 1);
  // The dictionary built above is a local object and is never opened for `featCompress`, so the
  // marker must survive. This relies on no earlier test leaving a fine dictionary open.
  box.projection.fill(4);
  EXPECT_EQ(featCompress(&box.record), kRcgOk);
  EXPECT_EQ(box.projection[0], 4.0f);
}

// ---------------------------------------------------------------------------
// Golden directional features of drawn glyphs. The dictionaries are
// trained on these bytes: a change here needs new dictionaries. The small
// glyphs go through the common library's zoom. Regenerate with
//   QUVEL_WRITE_GOLDEN=recog_jpn/tests/golden_directional_features.inc kestrun_features_test
// run from the source folder.

struct Glyph {
  const char* name;
  std::int32_t size;  // square picture; the glyph's box is its ink
  void (*draw)(TestPicture&, std::int32_t);
};

// Sets each pixel within `half` of the segment, which gives the stroke round ends. The end points
// must differ, as the squared length is a divisor.
void thickLine(TestPicture& p, double x0, double y0, double x1, double y1, double half) {
  for (std::int32_t y = 0; y < p.record.height; ++y) {
    for (std::int32_t x = 0; x < p.record.width; ++x) {
      const double dx = x1 - x0, dy = y1 - y0;
      // Position of the nearest point along the segment, held between 0 at the start and 1 at the
      // end.
      const double t = std::clamp(((x - x0) * dx + (y - y0) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
      if (std::hypot(x - (x0 + t * dx), y - (y0 + t * dy)) <= half) p.set(x, y);
    }
  }
}

// The golden strings are matched by position, so adding, moving or redrawing a glyph means
// regenerating them.
const Glyph kGlyphs[] = {
    {"kuchi", 64,
     [](TestPicture& p, std::int32_t s) {
       // For s = 64 the four bars span columns and rows 4 to 59, so the ink's box is 56 x 56.
       p.fill(4, 4, s - 8, 6);
       p.fill(4, s - 10, s - 8, 6);
       p.fill(4, 4, 6, s - 8);
       p.fill(s - 10, 4, 6, s - 8);
     }},
    {"juu", 64,
     [](TestPicture& p, std::int32_t s) {
       p.fill(2, s / 2 - 3, s - 4, 6);
       p.fill(s / 2 - 3, 2, 6, s - 4);
     }},
    {"no", 64, [](TestPicture& p, std::int32_t s) { thickLine(p, s - 8, 4, 6, s - 6, 3.0); }},
    {"maru", 64,
     [](TestPicture& p, std::int32_t s) {
       for (std::int32_t y = 0; y < s; ++y)
         for (std::int32_t x = 0; x < s; ++x) {
           // Measured from 31.5, the middle of an even-sized picture, so the ring is symmetrical.
           const double r = std::hypot(x - s / 2.0 + 0.5, y - s / 2.0 + 0.5);
           if (r <= 28 && r >= 23) p.set(x, y);
         }
     }},
    {"small ni", 24,
     [](TestPicture& p, std::int32_t) {
       p.fill(5, 3, 12, 2);
       p.fill(2, 16, 19, 3);
     }},
    {"small ku", 20,
     [](TestPicture& p, std::int32_t) {
       thickLine(p, 13, 2, 4, 9, 1.2);
       thickLine(p, 4, 9, 14, 17, 1.2);
     }},
};

#include "recog_jpn/tests/golden_directional_features.inc"

std::string hexOf(const std::uint8_t* bytes, std::size_t n) {
  std::string s;
  // Two hex digits and the terminating null.
  char buffer[3];
  for (std::size_t i = 0; i < n; ++i) {
    std::snprintf(buffer, sizeof buffer, "%02x", bytes[i]);
    s += buffer;
  }
  return s;
}

// The box comes from the drawn ink, not from the picture's size. The checks are EXPECT because
// ASSERT cannot be used in a function that returns a value.
std::string featureOfGlyph(const Glyph& g) {
  TestPicture p(g.size, g.size);
  g.draw(p, g.size);
  std::int32_t x, y, w, h;
  EXPECT_EQ(rectangle(&p.record, &x, &y, &w, &h), 1) << g.name;
  WorkBox box(x, y, w, h);
  EXPECT_EQ(pcmkwk(&p.record, &box.record), kRcgOk) << g.name;
  return hexOf(box.feature.data(), box.feature.size());
}

TEST(DirectionalFeature, GoldenVectorsOfDrawnGlyphs) {
  (void)setRecogCharZoom(0);
  // In this mode nothing is compared. The golden strings are compiled in through the include
  // above, so the test must be rebuilt before it checks against the new file.
  if (const char* path = std::getenv("QUVEL_WRITE_GOLDEN")) {
    std::ofstream out(path);
    out << "// Generated by kestrun_features_test with QUVEL_WRITE_GOLDEN set: directional\n"
           "// features of the drawn glyphs, in the order of kGlyphs.\n"
           "const char* const kGoldenFeatures[] = {\n";
    for (const Glyph& g : kGlyphs) out << "    // " << g.name << "\n    \"" << featureOfGlyph(g) << "\",\n";
    out << "};\n";
    GTEST_SKIP() << "golden features written to " << path;
  }
  // Must stop the test on a mismatch, because the loop indexes both arrays by the glyph count.
  ASSERT_EQ(std::size(kGoldenFeatures), std::size(kGlyphs));
  for (std::size_t i = 0; i < std::size(kGlyphs); ++i)
    EXPECT_EQ(featureOfGlyph(kGlyphs[i]), kGoldenFeatures[i]) << kGlyphs[i].name;
  releaseKeptBoxImage();
}

}  // namespace
}  // namespace quvel::kestrun
