// The fine feature: golden vectors, the geometry of the normalisation, the
// symmetries of the direction and peripheral features, and the separation
// of characters across sizes.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "platform/base/bit_pixels.h"
#include "platform/brennick/brennick.h"
#include "platform/brennick/fixtures/feature_support.h"

using namespace quvel::brennick::test;

namespace {

struct GoldenGlyph {
  const char* name;
  int width;
  int height;
  const char* bits;     // rows of (width + 7) / 8 bytes, hexadecimal
  const char* feature;  // kFineFeatureBytes, hexadecimal
};

#include "platform/brennick/tests/golden_features.inc"

std::vector<std::uint8_t> fromHex(const std::string& hex) {
  std::vector<std::uint8_t> out;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2) out.push_back(static_cast<std::uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
  return out;
}

BitPicture goldenPicture(const GoldenGlyph& g) {
  BitPicture p(g.width, g.height);
  const std::vector<std::uint8_t> rows = fromHex(g.bits);
  const int rowBytes = (g.width + 7) / 8;
  for (int y = 0; y < g.height; ++y) {
    std::copy_n(rows.begin() + y * rowBytes, rowBytes, p.bits.begin() + static_cast<std::ptrdiff_t>(y) * p.bytesPerRow);
  }
  return p;
}

using Plane = std::array<std::uint32_t, kFeaturePlaneEntries>;

Plane planeOf(const BitPicture& p) {
  Plane plane{};
  EXPECT_EQ(mdlV2(p.bits.data(), p.bytesPerRow, 0, 0, p.width, p.height, plane.data(), 60, 60, 6, 6, 48, 48, 21), 1);
  return plane;
}

FineFeature featureOfPlane(const Plane& plane) {
  FineFeature f{};
  EXPECT_EQ(ver2Feat(plane.data(), 48, f.data(), 127), 1);
  EXPECT_EQ(peripheralFeat(plane.data(), 48, f.data() + kFineGradientBytes), 1);
  return f;
}

// Cells of the plane holding ink.
struct InkExtent {
  int x1 = 64, y1 = 64, x2 = -1, y2 = -1;
};
InkExtent inkExtent(const Plane& plane) {
  InkExtent e;
  for (int y = 0; y < 64; ++y) {
    for (int x = 0; x < 64; ++x) {
      if (plane[y * 64 + x] == 0) continue;
      e.x1 = std::min(e.x1, x), e.x2 = std::max(e.x2, x);
      e.y1 = std::min(e.y1, y), e.y2 = std::max(e.y2, y);
    }
  }
  return e;
}

}  // namespace

// Any change of these bytes changes what the dictionaries were trained on:
// it must be deliberate, come with a new kFeatureVersion, and the
// golden file is then regenerated (tools/make_feature_golden.cpp).
TEST(FineFeature, GoldenVectors) {
  ASSERT_EQ(kGoldenFeatureVersion, quvel::brennick::kFeatureVersion) << "regenerate tests/golden_features.inc";
  EXPECT_EQ(getFeatureVersion(), quvel::brennick::kFeatureVersion);
  for (const GoldenGlyph& g : kGoldenGlyphs) {
    const FineFeature f = recogniserFineFeature(goldenPicture(g));
    const std::vector<std::uint8_t> expected = fromHex(g.feature);
    ASSERT_EQ(expected.size(), f.size()) << g.name;
    for (std::size_t i = 0; i < f.size(); ++i) {
      ASSERT_EQ(f[i], expected[i]) << g.name << ": first difference at byte " << i;
    }
  }
}

TEST(FineFeature, SolidBoxesFillTheirAdaptiveSquare) {
  struct Case {
    int width, height;
    InkExtent cells;  // where the normalised box lies in the plane
  };
  // 300 x 20: ratio 3/48 gives a short side of 15 cells, centred.
  const Case cases[] = {
      {40, 40, {6, 6, 53, 53}},
      {300, 20, {6, 22, 53, 36}},
      {20, 300, {22, 6, 36, 53}},
      {1, 1, {6, 6, 53, 53}},
  };
  for (const Case& c : cases) {
    BitPicture p(c.width, c.height);
    p.fill(0, 0, c.width - 1, c.height - 1);
    const Plane plane = planeOf(p);
    const InkExtent e = inkExtent(plane);
    EXPECT_EQ(std::tie(e.x1, e.y1, e.x2, e.y2), std::tie(c.cells.x1, c.cells.y1, c.cells.x2, c.cells.y2))
        << c.width << " x " << c.height;
    // Every cell inside is fully black.
    EXPECT_EQ(plane[e.y1 * 64 + e.x1], 1024u);
    EXPECT_EQ(plane[((e.y1 + e.y2) / 2) * 64 + (e.x1 + e.x2) / 2], 1024u);
  }
}

TEST(FineFeature, LineDensitySpacesStrokesEvenly) {
  // Three vertical strokes, the gap on the left four times the one on the
  // right: normalisation narrows the difference between the gaps.
  BitPicture p(60, 60);
  p.fill(0, 0, 3, 59);
  p.fill(40, 0, 43, 59);
  p.fill(52, 0, 55, 59);
  const Plane plane = planeOf(p);
  std::vector<int> starts;
  for (int x = 1; x < 60; ++x) {
    if (plane[30 * 64 + x] >= 512 && plane[30 * 64 + x - 1] < 512) starts.push_back(x);
  }
  ASSERT_EQ(starts.size(), 3u);
  const double before = (40.0 - 0) / (52 - 40);
  const double after = double(starts[1] - starts[0]) / (starts[2] - starts[1]);
  EXPECT_LT(after, before * 0.9);
  EXPECT_GT(after, 1.0);
}

TEST(FineFeature, BlankBoxAndBadArguments) {
  BitPicture blank(40, 40);
  Plane plane;
  plane.fill(7);
  EXPECT_EQ(mdlV2(blank.bits.data(), blank.bytesPerRow, 0, 0, 40, 40, plane.data(), 60, 60, 6, 6, 48, 48, 21), 1);
  EXPECT_TRUE(std::all_of(plane.begin(), plane.end(), [](std::uint32_t v) { return v == 0; }));
  const FineFeature f = featureOfPlane(plane);
  EXPECT_TRUE(std::all_of(f.begin(), f.begin() + kFineGradientBytes, [](std::uint8_t v) { return v == 0; }));
  // Nothing seen from any side: every depth is the full 48.
  EXPECT_TRUE(std::all_of(f.begin() + kFineGradientBytes, f.end(), [](std::uint8_t v) { return v == 255; }));

  struct Call {
    const char* what;
    int bitOffset, width, height, frame, margin, size;
  };
  const Call bad[] = {
      {"other frame", 0, 40, 40, 64, 8, 48},     {"other size", 0, 40, 40, 60, 10, 40},
      {"no width", 0, 0, 40, 60, 6, 48},         {"bit offset 8", 8, 40, 40, 60, 6, 48},
      {"wider than the row", 1, 64, 40, 60, 6, 48}, {"too large", 0, 40, kMaxFeatureBoxSide + 1, 60, 6, 48},
  };
  for (const Call& c : bad) {
    plane.fill(7);
    EXPECT_EQ(mdlV2(blank.bits.data(), blank.bytesPerRow, c.bitOffset, 0, c.width, c.height, plane.data(), c.frame,
                    c.frame, c.margin, c.margin, c.size, c.size, 21),
              0)
        << c.what;
    EXPECT_TRUE(std::all_of(plane.begin(), plane.end(), [](std::uint32_t v) { return v == 0; })) << c.what;
  }
  FineFeature out;
  out.fill(9);
  EXPECT_EQ(ver2Feat(plane.data(), 32, out.data(), 127), 0);
  EXPECT_EQ(peripheralFeat(plane.data(), 32, out.data() + kFineGradientBytes), 0);
  EXPECT_TRUE(std::all_of(out.begin(), out.end(), [](std::uint8_t v) { return v == 0; }));
  EXPECT_EQ(ver2Feat(nullptr, 48, out.data(), 127), 0);
}

// The plane is written in full whatever it held: speckled boxes of every
// shape, from one pixel to the largest side, give the same plane over
// garbage as over zeros, with nothing outside the normalised square.
TEST(FineFeature, ThePlaneIsWrittenInFullOverGarbage) {
  std::mt19937 rng(11);
  const std::array<std::array<int, 2>, 7> sizes = {
      {{1, 1}, {40, 40}, {90, 12}, {7, 60}, {3, 1}, {kMaxFeatureBoxSide, 30}, {25, kMaxFeatureBoxSide}}};
  for (const auto& [w, h] : sizes) {
    BitPicture p(w, h);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        if (rng() % 3 == 0) p.set(x, y);
    Plane overGarbage;
    overGarbage.fill(0xFFFFFFFFu);
    ASSERT_EQ(mdlV2(p.bits.data(), p.bytesPerRow, 0, 0, w, h, overGarbage.data(), 60, 60, 6, 6, 48, 48, 21), 1);
    const Plane overZeros = planeOf(p);
    EXPECT_EQ(overGarbage, overZeros) << w << " x " << h;
    for (int y = 0; y < 64; ++y)
      for (int x = 0; x < 64; ++x)
        if (x < 6 || x >= 54 || y < 6 || y >= 54) ASSERT_EQ(overGarbage[static_cast<std::size_t>(y * 64 + x)], 0u);
  }
}

TEST(FineFeature, BitOffsetDoesNotMatter) {
  // The golden glyph, and a box as wide as the work grid, whose rows reach
  // into a third 64-bit word at the larger offsets.
  BitPicture wide(128, 40);
  wide.fill(0, 0, 127, 3);
  wide.fill(0, 0, 3, 39);
  wide.fill(124, 0, 127, 39);
  wide.fill(60, 10, 70, 30);
  for (int x = 0; x < 128; ++x) wide.set(x, x * 39 / 127);
  for (const BitPicture& glyph : {goldenPicture(kGoldenGlyphs[0]), wide}) {
    const FineFeature reference =
        fineFeatureOfBox(glyph.bits.data(), glyph.bytesPerRow, 0, 0, glyph.width, glyph.height);
    for (int dx = 1; dx < 8; ++dx) {
      const BitPicture moved = glyph.shifted(dx, 2);
      EXPECT_EQ(fineFeatureOfBox(moved.bits.data(), moved.bytesPerRow, dx, 2, glyph.width, glyph.height), reference)
          << glyph.width << " pixels wide, shift " << dx;
    }
  }
}

TEST(FineFeature, InkBesideTheBoxInItsBytesIsNotRead) {
  // Boxes whose rows end inside a byte and a word, at each bit offset, with
  // every pixel left and right of them black, in a picture whose rows end
  // where the box's last byte does.
  for (const int width : {5, 37, 64, 71, 121}) {
    BitPicture glyph(width, 30);
    glyph.fill(0, 0, width - 1, 2);
    glyph.fill(0, 0, 1, 29);
    glyph.fill(width / 2, 10, width - 1, 12);
    for (int y = 0; y < 30; ++y) glyph.set(y * (width - 1) / 29, y);
    const FineFeature reference =
        fineFeatureOfBox(glyph.bits.data(), glyph.bytesPerRow, 0, 0, glyph.width, glyph.height);
    for (int dx = 0; dx < 8; ++dx) {
      BitPicture framed(dx + width + 9, 30);
      framed.fill(0, 0, framed.width - 1, 29);
      for (int y = 0; y < 30; ++y)
        for (int x = 0; x < width; ++x)
          if (!quvel::bitPixel(glyph.bits.data() + y * glyph.bytesPerRow, x))
            quvel::clearBitPixel(framed.bits.data() + y * framed.bytesPerRow, dx + x);
      // Rows of the box's bytes only: the last byte of each is its end.
      const int bytes = (dx + width + 7) / 8;
      std::vector<std::uint8_t> rows(static_cast<std::size_t>(bytes) * 30);
      for (int y = 0; y < 30; ++y)
        std::copy_n(framed.bits.data() + y * framed.bytesPerRow, bytes, rows.data() + y * bytes);
      EXPECT_EQ(fineFeatureOfBox(rows.data(), bytes, dx, 0, width, 30), reference)
          << width << " pixels wide, offset " << dx;
    }
  }
}

// A cell is black from half the ink on, up to the largest level a plane
// can hold.
TEST(FineFeature, PeripheralBlackCellsUpToTheLargestLevel) {
  Plane ink{}, top{};
  for (int y = 20; y < 40; ++y) {
    for (int x = 10; x < 30 + y % 7; ++x) {
      ink[y * 64 + x] = 1024;
      top[y * 64 + x] = 0xFFFFFFFFu;
    }
  }
  std::array<std::uint8_t, 64> fromInk{}, fromTop{};
  EXPECT_EQ(peripheralFeat(ink.data(), 48, fromInk.data()), 1);
  EXPECT_EQ(peripheralFeat(top.data(), 48, fromTop.data()), 1);
  EXPECT_EQ(fromTop, fromInk);
  EXPECT_LT(fromInk[3], 255);  // the shape shows from the left
}

namespace {

// The peripheral feature by its definition, one cell at a time: along each
// scan line, the depth of the first black cell and of the first black cell
// after the first black run (48 when none), summed over strips of six lines.
std::array<std::uint8_t, 64> peripheralByScan(const Plane& plane) {
  auto black = [&](int side, int line, int depth) {
    int x = 0, y = 0;
    switch (side) {
      case 0: x = depth, y = line; break;
      case 1: x = 47 - depth, y = line; break;
      case 2: x = line, y = depth; break;
      default: x = line, y = 47 - depth; break;
    }
    return plane[(6 + y) * 64 + 6 + x] >= 512;
  };
  std::array<std::uint8_t, 64> out{};
  for (int side = 0; side < 4; ++side) {
    int sums[2][8] = {};
    for (int line = 0; line < 48; ++line) {
      int depth = 0;
      while (depth < 48 && !black(side, line, depth)) ++depth;
      const int first = depth;
      while (depth < 48 && black(side, line, depth)) ++depth;
      while (depth < 48 && !black(side, line, depth)) ++depth;
      const int second = first == 48 ? 48 : depth;
      sums[0][line / 6] += first;
      sums[1][line / 6] += second;
    }
    for (int layer = 0; layer < 2; ++layer)
      for (int strip = 0; strip < 8; ++strip)
        out[side * 16 + layer * 8 + strip] = static_cast<std::uint8_t>((sums[layer][strip] * 255 + 144) / 288);
  }
  return out;
}

}  // namespace

// The peripheral feature's word-wide scans give the cell-by-cell scan's
// bytes: random planes from empty to full, levels on both sides of half
// the ink and past it, runs touching every side, lone rows and columns.
TEST(FineFeature, PeripheralStripsMatchACellByCellScan) {
  std::mt19937 rng(33);
  const std::uint32_t levels[] = {0, 1, 511, 512, 513, 1024, 0x7FFFFFFFu, 0x80000000u, 0xFFFFFFFFu};
  struct Case {
    const char* name;
    double density;
    int x1, y1, x2, y2;  // the frame cells that may hold ink
  };
  const Case cases[] = {
      {"empty", 0.0, 0, 0, 59, 59},         {"sparse", 0.03, 0, 0, 59, 59},   {"half", 0.5, 0, 0, 59, 59},
      {"dense", 0.9, 0, 0, 59, 59},         {"full", 1.0, 6, 6, 53, 53},      {"left side", 0.7, 6, 6, 8, 53},
      {"bottom side", 0.7, 6, 51, 53, 53},  {"one row", 0.8, 0, 30, 59, 30},  {"one column", 0.8, 47, 0, 47, 59},
      {"corner", 1.0, 53, 53, 53, 53},
  };
  std::uniform_real_distribution<double> chance(0.0, 1.0);
  std::uniform_int_distribution<std::size_t> pick(0, std::size(levels) - 1);
  for (const Case& c : cases) {
    for (int round = 0; round < 25; ++round) {
      SCOPED_TRACE(std::string(c.name) + " " + std::to_string(round));
      Plane plane{};
      for (int y = c.y1; y <= c.y2; ++y)
        for (int x = c.x1; x <= c.x2; ++x)
          if (chance(rng) < c.density) plane[y * 64 + x] = round % 2 == 0 ? levels[pick(rng)] : 1024;
      std::array<std::uint8_t, 64> fast{};
      ASSERT_EQ(peripheralFeat(plane.data(), 48, fast.data()), 1);
      ASSERT_EQ(fast, peripheralByScan(plane));
    }
  }
  for (const GoldenGlyph& g : kGoldenGlyphs) {
    SCOPED_TRACE(g.name);
    const Plane plane = planeOf(goldenPicture(g));
    std::array<std::uint8_t, 64> fast{};
    ASSERT_EQ(peripheralFeat(plane.data(), 48, fast.data()), 1);
    EXPECT_EQ(fast, peripheralByScan(plane));
  }
}

namespace {

void expectMirrorAndTransposeMapTheBytes(const Plane& plane) {
  Plane mirrored{}, transposed{};
  for (int y = 0; y < 60; ++y) {
    for (int x = 0; x < 60; ++x) {
      mirrored[y * 64 + (59 - x)] = plane[y * 64 + x];
      transposed[x * 64 + y] = plane[y * 64 + x];
    }
  }
  const FineFeature f = featureOfPlane(plane), fm = featureOfPlane(mirrored), ft = featureOfPlane(transposed);
  // Directions 0 E, 1 NE, 2 N, 3 NW, 4 W, 5 SW, 6 S, 7 SE.
  constexpr int kMirrorDir[8] = {4, 3, 2, 1, 0, 7, 6, 5};
  constexpr int kTransposeDir[8] = {6, 5, 4, 3, 2, 1, 0, 7};
  for (int d = 0; d < 8; ++d) {
    for (int r = 0; r < 7; ++r) {
      for (int c = 0; c < 7; ++c) {
        const std::uint8_t v = f[d * 49 + r * 7 + c];
        EXPECT_EQ(fm[kMirrorDir[d] * 49 + r * 7 + (6 - c)], v) << "mirror d" << d << " r" << r << " c" << c;
        EXPECT_EQ(ft[kTransposeDir[d] * 49 + c * 7 + r], v) << "transpose d" << d << " r" << r << " c" << c;
      }
    }
  }
  // Sides 0 left, 1 right, 2 top, 3 bottom; 8 strips per layer.
  constexpr int kMirrorSide[4] = {1, 0, 2, 3};
  constexpr int kTransposeSide[4] = {2, 3, 0, 1};
  for (int side = 0; side < 4; ++side) {
    for (int layer = 0; layer < 2; ++layer) {
      for (int s = 0; s < 8; ++s) {
        const std::uint8_t v = f[392 + side * 16 + layer * 8 + s];
        const int ms = side >= 2 ? 7 - s : s;
        EXPECT_EQ(fm[392 + kMirrorSide[side] * 16 + layer * 8 + ms], v) << "mirror side " << side;
        EXPECT_EQ(ft[392 + kTransposeSide[side] * 16 + layer * 8 + s], v) << "transpose side " << side;
      }
    }
  }
}

}  // namespace

// The direction zones and the peripheral strips follow the plane exactly
// under a left-right mirror and under transposition: for the normalisation's
// levels and for levels eight times as high, which the gradient feature sums
// by its cell-by-cell path.
TEST(FineFeature, MirrorAndTransposeMapTheBytes) {
  for (const std::uint32_t scale : {1u, 8u}) {
    SCOPED_TRACE(scale);
    Plane plane = planeOf(goldenPicture(kGoldenGlyphs[1]));
    for (std::uint32_t& level : plane) level *= scale;
    expectMirrorAndTransposeMapTheBytes(plane);
  }
}

TEST(FineFeature, EdgeOfABoxGoesToItsDirectionAndZone) {
  // A solid box fills the square: its left edge is ink rising to the east
  // (direction 0), seen by zone column 0 only; the top edge rises to the
  // south (direction 6) in zone row 0.
  BitPicture p(40, 40);
  p.fill(0, 0, 39, 39);
  const FineFeature f = featureOfPlane(planeOf(p));
  for (int r = 1; r < 6; ++r) {
    EXPECT_GT(f[0 * 49 + r * 7 + 0], 60) << r;
    EXPECT_EQ(f[0 * 49 + r * 7 + 2], 0) << r;
    EXPECT_EQ(f[4 * 49 + r * 7 + 6], f[0 * 49 + r * 7 + 0]) << r;
    EXPECT_EQ(f[6 * 49 + 0 * 7 + r], f[0 * 49 + r * 7 + 0]) << r;
  }
  // Inside the box nothing changes: no gradient in the middle zone.
  for (int d = 0; d < 8; ++d) EXPECT_EQ(f[d * 49 + 3 * 7 + 3], 0) << d;
}

// The gradient feature's vector paths (levels below 2^12) give the plain
// path's bytes: random planes of several densities and levels, ink at the
// frame's edges and corners, values past the frame, and the golden glyphs'
// planes.
TEST(FineFeature, GradientVectorPathsMatchThePlainPath) {
  using quvel::brennick::detail::GradientPath;
  using quvel::brennick::detail::ver2FeatBy;
  std::vector<GradientPath> paths;
  for (const GradientPath path : {GradientPath::kVector128, GradientPath::kVector256})
    if (quvel::brennick::detail::gradientPathUsable(path)) paths.push_back(path);
  if (paths.empty()) GTEST_SKIP() << "no vector path in this build";
  // Every path's bytes and result against the plain path's.
  auto expectSameBytes = [&](const Plane& plane, std::int32_t gain) {
    FineFeature plain{};
    ASSERT_EQ(ver2FeatBy(GradientPath::kPlain, plane.data(), 48, plain.data(), gain), 1);
    for (const GradientPath path : paths) {
      FineFeature vector{};
      ASSERT_EQ(ver2FeatBy(path, plane.data(), 48, vector.data(), gain), 1);
      ASSERT_EQ(vector, plain) << "path " << static_cast<int>(path) << ", gain " << gain;
    }
  };
  std::mt19937 rng(15);
  struct Case {
    const char* name;
    double density;        // share of frame cells with ink
    std::uint32_t top;     // largest level
    int x1, y1, x2, y2;    // the frame cells that may hold ink
  };
  const Case cases[] = {
      {"sparse", 0.05, 1024, 0, 0, 59, 59},   {"dense", 0.7, 1024, 0, 0, 59, 59},
      {"full", 1.0, 1024, 0, 0, 59, 59},      {"highest", 0.5, 4095, 0, 0, 59, 59},
      {"square", 0.4, 1024, 6, 6, 53, 53},    {"left edge", 0.6, 4095, 0, 10, 2, 40},
      {"right edge", 0.6, 4095, 56, 3, 59, 20}, {"top left", 1.0, 4095, 0, 0, 0, 0},
      {"bottom right", 1.0, 4095, 59, 59, 59, 59}, {"one cell", 1.0, 1, 30, 30, 30, 30},
      {"narrow column", 0.8, 2048, 17, 0, 18, 59}, {"thin row", 0.8, 2048, 0, 41, 59, 41},
      {"blank frame", 0.0, 4095, 0, 0, 59, 59},
  };
  for (const Case& c : cases) {
    for (int round = 0; round < 20; ++round) {
      SCOPED_TRACE(std::string(c.name) + " " + std::to_string(round));
      Plane plane{};
      std::uniform_real_distribution<double> chance(0.0, 1.0);
      std::uniform_int_distribution<std::uint32_t> level(1, c.top);
      for (int y = c.y1; y <= c.y2; ++y)
        for (int x = c.x1; x <= c.x2; ++x)
          if (chance(rng) < c.density) plane[y * 64 + x] = round % 2 == 0 ? level(rng) : c.top;
      // Cells past the frame are no part of the feature.
      if (round % 3 == 0)
        for (int y = 0; y < 64; ++y)
          for (int x = 60; x < 64; ++x) plane[y * 64 + x] = level(rng);
      for (const std::int32_t gain : {1, 127, 40000}) expectSameBytes(plane, gain);
    }
  }
  for (const GoldenGlyph& g : kGoldenGlyphs) {
    SCOPED_TRACE(g.name);
    expectSameBytes(planeOf(goldenPicture(g)), 127);
  }
}

#ifdef BRENNICK_WITH_FREETYPE
namespace {

std::vector<double> transformed(const FineFeature& f) {
  std::vector<double> v(f.size());
  for (std::size_t i = 0; i < f.size(); ++i) v[i] = std::sqrt(f[i] / 255.0);
  return v;
}

double distance(const std::vector<double>& a, const std::vector<double>& b) {
  double s = 0;
  for (std::size_t i = 0; i < a.size(); ++i) s += (a[i] - b[i]) * (a[i] - b[i]);
  return std::sqrt(s);
}

}  // namespace

// The same character at 24, 48 and 96 pixels (the smallest through the
// zoom) stays clearly closer to itself than to any other character of the
// set, look-alike pairs (木 本, 日 目) included.
TEST(FineFeature, SizesOfACharacterStayTogether) {
  const FontFace face(kIpaGothic);
  if (!face) GTEST_SKIP() << "IPA Gothic is not installed";
  const char32_t chars[] = {U'永', U'あ', U'ア', U'字', U'国', U'口', U'人', U'大', U'木', U'本', U'日', U'目'};
  const int sizes[] = {24, 48, 96};
  std::vector<std::vector<std::vector<double>>> features;
  for (char32_t ch : chars) {
    auto& perSize = features.emplace_back();
    for (int px : sizes) {
      const BitPicture p = face.render(ch, px);
      ASSERT_GT(p.width, 0);
      perSize.push_back(transformed(recogniserFineFeature(p)));
    }
  }
  for (std::size_t a = 0; a < features.size(); ++a) {
    double within = 0, between = 1e9;
    for (std::size_t i = 0; i < 3; ++i) {
      for (std::size_t j = 0; j < 3; ++j) {
        within = std::max(within, distance(features[a][i], features[a][j]));
        for (std::size_t b = 0; b < features.size(); ++b) {
          if (b != a) between = std::min(between, distance(features[a][i], features[b][j]));
        }
      }
    }
    EXPECT_LT(within * 1.25, between) << "character " << a << ": within " << within << ", nearest other " << between;
  }
}
#endif
