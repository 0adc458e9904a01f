// Reading and writing the English recogniser's distance map.

#include "platform/ferrisk/distance_map.h"

#include <algorithm>
#include <cmath>

#include "platform/base/byte_order.h"

namespace quvel::ferrisk {
namespace {

constexpr std::uint8_t kMagic[4] = {'Q', 'V', 'E', 'N'};
constexpr std::uint16_t kVersion = 1;
constexpr std::size_t kMaxLanguages = 8;
constexpr std::size_t kMaxNameLength = 31;
constexpr std::size_t kMinPoints = 2;
constexpr std::size_t kMaxPoints = 101;
constexpr std::uint16_t kMaxConfidence = 1000;
constexpr std::uint16_t kMaxDistance = 32767;

// Accepts printable ASCII without spaces. '+' is refused because languageArgument uses it as the
// separator, and the length limit lets the size fit the file's single length byte.
bool validName(const std::string& name) {
  if (name.empty() || name.size() > kMaxNameLength) return false;
  return std::all_of(name.begin(), name.end(), [](char c) { return c > 0x20 && c < 0x7F && c != '+'; });
}

// Writing and parsing both go through this check, so a map that can be written also meets the
// rules for being read back.
bool validMap(const DistanceMap& map) {
  if (map.languages.empty() || map.languages.size() > kMaxLanguages) return false;
  if (!std::all_of(map.languages.begin(), map.languages.end(), validName)) return false;
  if (map.points.size() < kMinPoints || map.points.size() > kMaxPoints) return false;
  for (std::size_t i = 0; i < map.points.size(); ++i) {
    const DistancePoint& p = map.points[i];
    if (p.confidence > kMaxConfidence || p.distance > kMaxDistance) return false;
    // Strictly rising confidences keep the divisor in distanceOfConfidence above zero. Equal
    // neighbouring distances are allowed, rising ones are not.
    if (i > 0 && (p.confidence <= map.points[i - 1].confidence || p.distance > map.points[i - 1].distance))
      return false;
  }
  return true;
}

// A cursor over the file's bytes that never reads past the end.
struct Reader {
  std::span<const std::uint8_t> bytes;
  std::size_t at = 0;
  // The subtraction cannot wrap as long as `at` stays within the bytes, so each read has to be
  // covered by an earlier has().
  bool has(std::size_t n) const { return bytes.size() - at >= n; }
  std::uint16_t le16() {
    const std::uint16_t v = readLe16(bytes.data() + at);
    at += 2;
    return v;
  }
};

}  // namespace

std::vector<std::uint8_t> serializeDistanceMap(const DistanceMap& map) {
  // Checking first also makes the narrowing casts below lossless, since the counts and name
  // lengths are bounded. One language "eng" with two points gives 22 bytes.
  if (!validMap(map)) return {};
  std::vector<std::uint8_t> out(kMagic, kMagic + 4);
  auto put16 = [&out](std::uint16_t v) {
    out.push_back(static_cast<std::uint8_t>(v & 0xFF));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
  };
  put16(kVersion);
  put16(static_cast<std::uint16_t>(map.languages.size()));
  for (const std::string& name : map.languages) {
    out.push_back(static_cast<std::uint8_t>(name.size()));
    out.insert(out.end(), name.begin(), name.end());
  }
  put16(static_cast<std::uint16_t>(map.points.size()));
  for (const DistancePoint& p : map.points) {
    put16(p.confidence);
    put16(p.distance);
  }
  return out;
}

std::optional<DistanceMap> parseDistanceMap(std::span<const std::uint8_t> bytes) {
  Reader r{bytes};
  // Eight bytes cover the magic, the version and the language count, so the next two reads need no
  // check of their own.
  if (!r.has(8) || !std::equal(kMagic, kMagic + 4, bytes.begin())) return std::nullopt;
  r.at = 4;
  if (r.le16() != kVersion) return std::nullopt;
  const std::size_t languageCount = r.le16();
  if (languageCount == 0 || languageCount > kMaxLanguages) return std::nullopt;
  DistanceMap map;
  for (std::size_t i = 0; i < languageCount; ++i) {
    if (!r.has(1)) return std::nullopt;
    const std::size_t n = bytes[r.at++];
    // The name must fit in what is left after its length byte; otherwise the string would be built
    // from bytes past the end.
    if (n == 0 || n > kMaxNameLength || !r.has(n)) return std::nullopt;
    map.languages.emplace_back(reinterpret_cast<const char*>(bytes.data() + r.at), n);
    r.at += n;
  }
  if (!r.has(2)) return std::nullopt;
  const std::size_t pointCount = r.le16();
  // Four bytes per point are checked at once here, which covers both reads of every pass of the
  // loop below.
  if (pointCount < kMinPoints || pointCount > kMaxPoints || !r.has(pointCount * 4)) return std::nullopt;
  for (std::size_t i = 0; i < pointCount; ++i) {
    const std::uint16_t confidence = r.le16();
    map.points.push_back({confidence, r.le16()});
  }
  // Bytes left over after the last point make the file invalid. validMap then checks what the
  // loops did not: the characters of the names and the range and order of the points.
  if (r.at != bytes.size() || !validMap(map)) return std::nullopt;
  return map;
}

std::uint16_t distanceOfConfidence(const DistanceMap& map, float confidencePercent) {
  // Without points the largest distance is returned, and front() and back() below are not reached.
  if (map.points.empty()) return kMaxDistance;
  // Percent becomes tenths of a percent, the unit of the points, after clamping to the scale's
  // ends.
  const float c = std::clamp(confidencePercent, 0.0f, 100.0f) * 10.0f;
  const std::vector<DistancePoint>& p = map.points;
  if (c <= p.front().confidence) return p.front().distance;
  if (c >= p.back().confidence) return p.back().distance;
  // The two returns above leave c strictly between the first and last confidence, so the search
  // ends by the last point and p[i - 1] exists.
  std::size_t i = 1;
  while (p[i].confidence < c) ++i;
  // t is the share of the way from the lower point to the upper. Between (500, 2000) and (900,
  // 400), 60 percent gives c = 600, t = 0.25 and distance 1600.
  const float t = (c - p[i - 1].confidence) / static_cast<float>(p[i].confidence - p[i - 1].confidence);
  const float d = static_cast<float>(p[i - 1].distance) + t * (static_cast<float>(p[i].distance) - p[i - 1].distance);
  return static_cast<std::uint16_t>(std::lround(d));
}

std::string languageArgument(const DistanceMap& map) {
  std::string out;
  for (const std::string& name : map.languages) {
    if (!out.empty()) out += '+';
    out += name;
  }
  return out;
}

}  // namespace quvel::ferrisk
