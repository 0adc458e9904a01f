#include "recog_jpn/cluster_tree.h"

#include <gtest/gtest.h>

#include "classify/fixtures/fixture_dictionary.h"
#include "recog_jpn/kestrun.h"
#include "recog_jpn/fixtures/fixture_set.h"

namespace quvel::kestrun {
namespace {

using testing::fixtureCentroid;
using testing::fixtureLink;
using testing::fixtureTemplate;
using wendrill::testing::TempFolder;

class ClusterTreeFiles : public ::testing::Test {
 protected:
  std::string write(const std::string& name, const std::vector<std::uint8_t>& bytes) {
    const std::string path = folder_.prefix() + name;
    writeDictionaryFile(path, bytes);
    return path;
  }
  TempFolder folder_;
};

TEST_F(ClusterTreeFiles, CentroidsKeepTheirIdsAndRefuseOtherIds) {
  alloc::AllocArray<CentroidRecord> red;
  auto good = centroidBytes({fixtureCentroid(0, 1), fixtureCentroid(1, 2)});
  ASSERT_EQ(readCentroidFile(write("red", good), red), kRcgOk);
  ASSERT_EQ(red.size(), 2u);
  EXPECT_EQ(red[1].id, 1u);
  EXPECT_EQ(red[1].feature[195], 2);

  EXPECT_EQ(
      readCentroidFile(write("swapped", centroidBytes({fixtureCentroid(1, 1), fixtureCentroid(0, 2)})), red),
      kRcgBadFile);
  EXPECT_TRUE(red.empty());
  good.pop_back();  // a cut record
  EXPECT_EQ(readCentroidFile(write("cut", good), red), kRcgBadFile);
  EXPECT_EQ(readCentroidFile(folder_.prefix() + "missing", red), kRcgCannotOpen);
  EXPECT_EQ(readCentroidFile(folder_.prefix(), red), kRcgCannotOpen);  // a folder
  ASSERT_EQ(readCentroidFile(write("empty", {}), red), kRcgOk);
  EXPECT_EQ(red.size(), 0u);
}

TEST_F(ClusterTreeFiles, LinksAreSortedByParentAndIndexed) {
  LinkTable table;
  const auto path =
      write("links", linkBytes({fixtureLink(2, 4), fixtureLink(0, 1), fixtureLink(2, 0), fixtureLink(0, 3)}));
  ASSERT_EQ(readLinkFile(path, 4, 5, table), kRcgOk);
  ASSERT_EQ(table.count, 4u);
  // Stable: links of one parent keep their stored order.
  const std::uint32_t parents[] = {0, 0, 2, 2};
  const std::uint32_t children[] = {1, 3, 4, 0};
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(table.links[i].parent, parents[i]);
    EXPECT_EQ(table.links[i].child, children[i]);
  }
  EXPECT_EQ(table.links[4].parent, kLinkEndMark.parent);  // the end mark
  ASSERT_EQ(table.parentIndex.size(), 5u);
  const std::uint32_t index[] = {0, kNoLink, 2, kNoLink, kNoLink};
  for (std::size_t p = 0; p < 5; ++p) EXPECT_EQ(table.parentIndex[p], index[p]) << p;
}

TEST_F(ClusterTreeFiles, LinksToMissingCentroidsAreRefused) {
  struct Case {
    const char* what;
    ClusterLink link;
  };
  const Case cases[] = {
      {"parent past the level", fixtureLink(3, 0)},
      {"child past the level below", fixtureLink(0, 5)},
      {"learned mark in a system file", fixtureLink(0, 0, kLinkLearned)},
  };
  for (const auto& c : cases) {
    LinkTable table;
    const auto path = write("links", linkBytes({fixtureLink(0, 0), c.link}));
    EXPECT_EQ(readLinkFile(path, 3, 5, table), kRcgBadFile) << c.what;
    EXPECT_TRUE(table.links.empty()) << c.what;
  }
  LinkTable table;
  auto cut = linkBytes({fixtureLink(0, 0)});
  cut.resize(11);
  EXPECT_EQ(readLinkFile(write("cut", cut), 3, 5, table), kRcgBadFile);
}

TEST_F(ClusterTreeFiles, TemplatesGetMaskAndNormAtLoad) {
  auto zero = fixtureTemplate(0x82A0, 2);
  zero.shapeMask = 0;
  zero.norm = 0.0f;
  auto kept = fixtureTemplate(0x82A2, 3);
  kept.shapeMask = 0x41;
  kept.norm = 99.0f;
  alloc::AllocArray<CharTemplate> templates;
  ASSERT_EQ(readTemplateFile(write("blue", templateBytes({zero, kept})), templates), kRcgOk);
  ASSERT_EQ(templates.size(), 2u);
  EXPECT_EQ(templates[0].shapeMask, kShapeMaskAll);
  EXPECT_FLOAT_EQ(templates[0].norm, 28.0f);  // sqrt(196 x 4)
  EXPECT_EQ(templates[0].code, 0x82A0);
  EXPECT_FLOAT_EQ(templates[0].param1, 0.1f);
  EXPECT_EQ(templates[1].shapeMask, 0x41);
  EXPECT_FLOAT_EQ(templates[1].norm, 99.0f);

  auto cut = templateBytes({zero});
  cut.push_back(0);
  EXPECT_EQ(readTemplateFile(write("cut", cut), templates), kRcgBadFile);
}

}  // namespace
}  // namespace quvel::kestrun
