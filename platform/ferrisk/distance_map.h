#pragma once
// The English recogniser's data file "brevik10english.lin": the languages
// it reads with and the mapping of its symbol confidences onto the Japanese
// recogniser's distance scale.
//
// Layout (little-endian):
//   0  4 bytes  "QVEN"
//   4  u16      format version, 1
//   6  u16      language count L, 1..8
//   8  L times: u8 name length n (1..31), n ASCII bytes (a language data
//               name, for example "eng")
//   .  u16      point count N, 2..101
//   .  N times: u16 confidence in tenths of a percent (0..1000, strictly
//               rising), u16 distance (at most 32767, never rising)
// A confidence between two points takes the linear mix of their distances;
// below the first and above the last point the end distance holds.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace quvel::ferrisk {

struct DistancePoint {
  std::uint16_t confidence;  // tenths of a percent
  std::uint16_t distance;
  friend bool operator==(const DistancePoint&, const DistancePoint&) = default;
};

struct DistanceMap {
  std::vector<std::string> languages;
  std::vector<DistancePoint> points;
  friend bool operator==(const DistanceMap&, const DistanceMap&) = default;
};

// The file's bytes; empty when the map breaks the rules above.
std::vector<std::uint8_t> serializeDistanceMap(const DistanceMap& map);
// The map of a file's bytes, or nothing when any rule above is broken.
std::optional<DistanceMap> parseDistanceMap(std::span<const std::uint8_t> bytes);
// The distance of a confidence in percent (0..100).
std::uint16_t distanceOfConfidence(const DistanceMap& map, float confidencePercent);
// Tesseract's language argument: the names joined by '+'.
std::string languageArgument(const DistanceMap& map);

}  // namespace quvel::ferrisk
