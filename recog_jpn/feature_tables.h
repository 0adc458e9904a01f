#pragma once
// Work tables of feature extraction and of the coarse search, made once when
// the dictionary set opens: the zone map and the direction lookup of the
// 50 x 50 normalised grid, the box work record with its buffers, and the
// three level lists of the cluster-tree search.

#include <array>
#include <cstdint>

#include "platform/alloc/alloc_array.h"
#include "recog_jpn/dictionary_records.h"

namespace quvel::kestrun {

// The normalised grid: 50 x 50 cells, row by row.
inline constexpr int kGridSize = 50;
inline constexpr int kGridCells = kGridSize * kGridSize;
// Seven overlapping windows along each axis; zone = row window + 7 x column window.
inline constexpr int kZoneWindows = 7;
inline constexpr int kZoneCount = kZoneWindows * kZoneWindows;  // 49
inline constexpr int kDirectionPlanes = 4;

// The zones a grid cell counts for, and a tag that says how many.
struct ZoneCell {
  std::uint32_t tag;
  std::uint32_t zones[4];  // in the order the windows were walked
};
enum : std::uint32_t {
  kZoneTagOne = 0,                  // one zone
  kZoneTagTwoColumns = 0x40000000,  // two zones: one row window, two column windows (z, z + 7)
  kZoneTagTwoRows = 0x80000000,     // two zones: two row windows (z, z + 1)
  kZoneTagFour = 0xE0000000,        // four zones (z, z + 7, z + 1, z + 8)
};

// Buffer sizes of the box work record.
inline constexpr std::size_t kRawFeatureBufferBytes = 904;  // the raw fine feature uses 456
inline constexpr std::size_t kDirectionPlaneWords = 912;    // 3648 bytes
inline constexpr std::size_t kModelPlaneWords = 4096;       // the fine feature's 64 x 64 plane
inline constexpr std::size_t kProjectionLength = 904;       // f32

// The process-wide record of the box being classified. The three buffer
// pointers point into FeatureTables.
struct BoxWorkRecord {
  std::int32_t x;
  std::int32_t y;
  std::int32_t width;  // inclusive extent: x .. x + width - 1
  std::int32_t height;
  std::int16_t candidateCount;
  std::int32_t normalisedBestDistance;
  std::uint8_t* rawFeature;  // kRawFeatureBufferBytes
  std::uint8_t* feature;     // kFeatureBytes
  float* projection;         // kProjectionLength
  // Filled by learning: the picture the box lies in and the taught codes.
  const std::uint8_t* picturePixels;
  std::int32_t pictureBytesPerRow;
  std::int32_t pictureHeight;
  std::uint16_t codes[10];
};

// An entry of a level list of the coarse search.
struct LevelEntry {
  const CentroidRecord* centroid;
  std::int32_t distance;
};
// Usable entries of the level lists: red and yellow keep 5 and green 6, each
// with a terminating empty entry; a sentinel entry precedes them all.
inline constexpr std::array<std::size_t, 3> kLevelListEntries = {6, 6, 7};

struct FeatureTables {
  alloc::AllocArray<ZoneCell> zoneMap;          // kGridCells
  alloc::AllocArray<std::uint32_t> modelPlane;  // kModelPlaneWords, zeroed
  alloc::AllocArray<BoxWorkRecord> box;         // one record
  alloc::AllocArray<std::uint8_t> rawFeature;
  alloc::AllocArray<std::uint8_t> feature;
  alloc::AllocArray<std::uint32_t> directionPlanes;
  alloc::AllocArray<float> projection;
  // The direction plane of each neighbourhood pattern: plane D(p) of 49
  // words inside directionPlanes.
  std::array<std::uint32_t*, 256> directionOf{};
  // Level lists 0 red, 1 yellow, 2 green; entry 0 of each is the sentinel.
  std::array<alloc::AllocArray<LevelEntry>, 3> levelLists;

  void reset() { *this = FeatureTables{}; }
};

// The plane (0..3) of the contour direction that pattern p shows.
std::uint8_t directionPlaneOfPattern(std::uint8_t pattern);

// Fills the zone map (kGridCells cells).
void fillZoneMap(ZoneCell* cells);

// Allocates and fills every table. kRcgOk, or kRcgNoMemoryLoading with
// `out` empty.
[[nodiscard]] std::int16_t buildFeatureTables(FeatureTables& out);

}  // namespace quvel::kestrun
