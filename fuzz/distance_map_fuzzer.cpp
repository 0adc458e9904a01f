// Fuzz driver of the distance-map reader (parseDistanceMap) of the readers
// on Tesseract: the English recogniser's "brevik10english.lin" and the
// Chinese folder's "distance.lin". An accepted map must write back to the
// same bytes and map every confidence onto a distance between its end
// points, falling as the confidence rises.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "fuzz/fuzz_check.h"
#include "platform/ferrisk/distance_map.h"

using quvel::fuzz::fuzzCheck;
using namespace quvel::ferrisk;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::optional<DistanceMap> map = parseDistanceMap(std::span(data, size));
  if (!map) return 0;
  const std::vector<std::uint8_t> written = serializeDistanceMap(*map);
  fuzzCheck(written == std::vector<std::uint8_t>(data, data + size), "an accepted map writes other bytes");
  std::uint16_t last = distanceOfConfidence(*map, 0.0f);
  for (int c = 1; c <= 1000; ++c) {
    const std::uint16_t d = distanceOfConfidence(*map, static_cast<float>(c) / 10.0f);
    fuzzCheck(d <= last, "the distance rises with the confidence");
    last = d;
  }
  fuzzCheck(last == map->points.back().distance, "100 % is not the last point's distance");
  return 0;
}
