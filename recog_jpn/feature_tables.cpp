/*
 * Prepares the lookup tables and work buffers that map a 50 x 50 grid onto zones and contour
 * directions. buildFeatureTables allocates every buffer first, then has fillZoneMap list the
 * windows each cell falls in. Last it points the box record and directionOf into the buffers, so
 * those pointers hold only while the buffers live.
 */
#include "recog_jpn/feature_tables.h"

#include <algorithm>

#include "recog_jpn/kestrun.h"

namespace quvel::kestrun {

namespace {

// D(p): the contour direction plane of each 8-neighbour pattern (bits W,
// SW, S, SE, E, NE, N, NW from 0x01 up), sixteen patterns per row.
constexpr std::uint8_t kDirectionOfPattern[256] = {
    0, 0, 1, 1, 2, 1, 1, 1, 3, 2, 2, 1, 3, 2, 2, 2,  // 0-15
    0, 0, 2, 1, 3, 2, 2, 1, 3, 3, 3, 2, 3, 3, 2, 2,  // 16-31
    1, 2, 0, 0, 0, 0, 2, 1, 0, 0, 3, 2, 3, 3, 3, 2,  // 32-47
    1, 1, 0, 0, 0, 0, 3, 2, 0, 0, 3, 3, 0, 3, 3, 3,  // 48-63
    2, 3, 0, 0, 0, 0, 1, 1, 0, 0, 2, 1, 3, 2, 2, 1,  // 64-79
    1, 2, 0, 0, 0, 0, 2, 1, 0, 0, 3, 2, 3, 3, 3, 2,  // 80-95
    1, 2, 2, 3, 1, 2, 0, 0, 1, 1, 0, 0, 0, 0, 3, 2,  // 96-111
    1, 1, 1, 2, 1, 1, 0, 0, 0, 1, 0, 0, 0, 0, 3, 3,  // 112-127
    3, 3, 0, 0, 0, 0, 1, 0, 0, 0, 1, 1, 2, 1, 1, 1,  // 128-143
    2, 3, 0, 0, 0, 0, 1, 1, 0, 0, 2, 1, 3, 2, 2, 1,  // 144-159
    2, 3, 3, 3, 2, 3, 0, 0, 1, 2, 0, 0, 0, 0, 2, 1,  // 160-175
    1, 2, 2, 3, 1, 2, 0, 0, 1, 1, 0, 0, 0, 0, 3, 2,  // 176-191
    3, 3, 3, 0, 3, 3, 0, 0, 2, 3, 0, 0, 0, 0, 1, 1,  // 192-207
    2, 3, 3, 3, 2, 3, 0, 0, 1, 2, 0, 0, 0, 0, 2, 1,  // 208-223
    2, 2, 3, 3, 2, 3, 3, 3, 1, 2, 2, 3, 1, 2, 0, 0,  // 224-239
    2, 2, 2, 3, 1, 2, 2, 3, 1, 1, 1, 2, 1, 1, 0, 0,  // 240-255
};

// Window k covers grid coordinates 8k - 5 .. 8k + 6, clipped to the grid.
int windowFirst(int k) { return std::max(8 * k - 5, 0); }
// Neighbouring windows share four coordinates: window 0 covers 0..6 and window 1 covers 3..14.
// Window 6 would end at 54 and is cut to 49.
int windowLast(int k) { return std::min(8 * k + 6, kGridSize - 1); }

}  // namespace

std::uint8_t directionPlaneOfPattern(std::uint8_t pattern) { return kDirectionOfPattern[pattern]; }

// A coordinate lies in one or two windows, so a cell gets 1, 2 or 4 zones. Slots beyond that count
// are not written, so readers must go by the tag.
void fillZoneMap(ZoneCell* cells) {
  std::uint32_t counts[kGridCells] = {};
  for (int rowWindow = 0; rowWindow < kZoneWindows; ++rowWindow) {
    for (int columnWindow = 0; columnWindow < kZoneWindows; ++columnWindow) {
      const std::uint32_t zone = static_cast<std::uint32_t>(rowWindow + kZoneWindows * columnWindow);
      for (int row = windowFirst(rowWindow); row <= windowLast(rowWindow); ++row) {
        for (int column = windowFirst(columnWindow); column <= windowLast(columnWindow); ++column) {
          const int cell = row * kGridSize + column;
          cells[cell].zones[counts[cell]++] = zone;  // windows overlap pairwise: at most 4
        }
      }
    }
  }
  for (int cell = 0; cell < kGridCells; ++cell) {
    switch (counts[cell]) {
      case 1:
        cells[cell].tag = kZoneTagOne;
        break;
      case 2:
        // Another column window adds 7 to the zone, another row window adds 1. Row 0, column 4
        // gets zones 0 and 7; row 4, column 0 gets 0 and 1.
        cells[cell].tag =
            cells[cell].zones[1] - cells[cell].zones[0] == kZoneWindows ? kZoneTagTwoColumns : kZoneTagTwoRows;
        break;
      default:
        cells[cell].tag = kZoneTagFour;
        break;
    }
  }
}

std::int16_t buildFeatureTables(FeatureTables& out) {
  out.reset();
  FeatureTables& t = out;
  bool ok = t.zoneMap.allocate(kGridCells) && t.modelPlane.allocate(kModelPlaneWords) && t.box.allocate(1) &&
            t.rawFeature.allocate(kRawFeatureBufferBytes) && t.feature.allocate(kFeatureBytes) &&
            t.directionPlanes.allocate(kDirectionPlaneWords) && t.projection.allocate(kProjectionLength);
  // The extra entry is the sentinel at index 0, so the lists hold 7, 7 and 8 entries.
  for (std::size_t level = 0; ok && level < t.levelLists.size(); ++level)
    ok = t.levelLists[level].allocate(1 + kLevelListEntries[level]);
  if (!ok) {
    t.reset();
    return kRcgNoMemoryLoading;
  }
  fillZoneMap(t.zoneMap.data());
  BoxWorkRecord& box = t.box[0];
  box.rawFeature = t.rawFeature.data();
  box.feature = t.feature.data();
  box.projection = t.projection.data();
  // Patterns of one direction share a plane: pattern 4 has direction 2, so it points at word 98.
  for (int p = 0; p < 256; ++p)
    t.directionOf[p] = t.directionPlanes.data() + kZoneCount * directionPlaneOfPattern(static_cast<std::uint8_t>(p));
  return kRcgOk;
}

}  // namespace quvel::kestrun
