// The English distance map built from a few drawn words: a file the
// recogniser reads, falling with the confidence, and a report with figures.

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "platform/ferrisk/distance_map.h"
#include "tools/dictbuild/english_map.h"

namespace quvel::dictbuild {
namespace {

TEST(EnglishMap, WritesAFallingMapWithItsFigures) {
  const auto dir = std::filesystem::temp_directory_path() / ("english_map_" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  EnglishMapOptions o;
  o.outputDir = dir;
  o.words = 12;
  std::string report, error;
  ASSERT_TRUE(buildEnglishMap(o, report, &error)) << error;
  std::ifstream in(dir / "brevik10english.lin", std::ios::binary);
  const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
  const auto map = ferrisk::parseDistanceMap(bytes);
  ASSERT_TRUE(map);
  EXPECT_EQ(map->languages, std::vector<std::string>{"eng"});
  EXPECT_GT(ferrisk::distanceOfConfidence(*map, 10), ferrisk::distanceOfConfidence(*map, 99.9f));
  EXPECT_NE(report.find("measured faces (not fitted)"), std::string::npos);

  o.licenceDir = dir / "none";
  EXPECT_FALSE(buildEnglishMap(o, report, &error));
  EXPECT_NE(error.find("none"), std::string::npos);
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace quvel::dictbuild
