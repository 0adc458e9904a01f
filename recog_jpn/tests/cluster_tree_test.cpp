/*
 * Writes small dictionary files to a temporary folder and reads them back through the loaders for
 * centroids, links and templates, checking both the status and what the output holds afterwards.
 * Most tests start from input that loads, then damage one thing in it, so a refusal can be traced
 * to that change. Output objects are reused between loads on purpose, to show what a failed load
 * leaves in them. The link sort is tested in memory instead, against a standard stable sort.
 */
#include "recog_jpn/cluster_tree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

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

// A record's id must equal its position in the file: ids 0, 1 load, while the same ids stored as
// 1, 0 are refused.
TEST_F(ClusterTreeFiles, CentroidsKeepTheirIdsAndRefuseOtherIds) {
  alloc::AllocArray<CentroidRecord> red;
  auto good = centroidBytes({fixtureCentroid(0, 1), fixtureCentroid(1, 2)});
  ASSERT_EQ(readCentroidFile(write("red", good), red), kRcgOk);
  ASSERT_EQ(red.size(), 2u);
  EXPECT_EQ(red[1].id, 1u);
  // The last of the 196 feature bytes, so the record was read to its end.
  EXPECT_EQ(red[1].feature[195], 2);

  EXPECT_EQ(
      readCentroidFile(write("swapped", centroidBytes({fixtureCentroid(1, 1), fixtureCentroid(0, 2)})), red),
      kRcgBadFile);
  // The first load left two records here, so an empty array shows that a refused file also drops
  // the earlier contents.
  EXPECT_TRUE(red.empty());
  good.pop_back();  // a cut record
  EXPECT_EQ(readCentroidFile(write("cut", good), red), kRcgBadFile);
  EXPECT_EQ(readCentroidFile(folder_.prefix() + "missing", red), kRcgCannotOpen);
  EXPECT_EQ(readCentroidFile(folder_.prefix(), red), kRcgCannotOpen);  // a folder
  // A file without a record is no level of a tree.
  EXPECT_EQ(readCentroidFile(write("empty", {}), red), kRcgBadFile);
  EXPECT_TRUE(red.empty());
}

TEST_F(ClusterTreeFiles, LinksAreSortedByParentAndIndexed) {
  LinkTable table;
  const auto path =
      write("links", linkBytes({fixtureLink(2, 4), fixtureLink(0, 1), fixtureLink(3, 2), fixtureLink(2, 0),
                                fixtureLink(0, 3)}));
  // Four parents (0 to 3) and five children (0 to 4); the links above reach each child exactly
  // once, as the loader demands.
  ASSERT_EQ(readLinkFile(path, 4, 5, table), kRcgOk);
  ASSERT_EQ(table.count, 5u);
  // Stable: links of one parent keep their stored order.
  const std::uint32_t parents[] = {0, 0, 2, 2, 3};
  const std::uint32_t children[] = {1, 3, 4, 0, 2};
  for (std::size_t i = 0; i < 5; ++i) {
    EXPECT_EQ(table.links[i].parent, parents[i]);
    EXPECT_EQ(table.links[i].child, children[i]);
  }
  EXPECT_EQ(table.links[5].parent, kLinkEndMark.parent);  // the end mark
  ASSERT_EQ(table.parentIndex.size(), 5u);
  // Position of each parent's first link in the sorted table: parent 2 starts at 2, after the two
  // links of parent 0. Parent 1 has no link, and the fifth entry stands one past the last parent.
  const std::uint32_t index[] = {0, kNoLink, 2, 4, kNoLink};
  for (std::size_t p = 0; p < 5; ++p) EXPECT_EQ(table.parentIndex[p], index[p]) << p;
}

// The linear sort gives what a stable sort by parent gives, moves each
// link's offset with it, and stays right when a parent lies past the count
// (parents 0..699, more than one byte of the parent, over 700 and 600
// parents).
TEST(LinkSort, MatchesAStableSortAndMovesTheOffsets) {
  for (const std::size_t parentCount : {std::size_t{700}, std::size_t{600}}) {
    constexpr std::size_t kCount = 2000;
    alloc::AllocArray<ClusterLink> links;
    alloc::AllocArray<std::uint32_t> offsets;
    // The extra link slot holds the end mark; offsets have no such entry.
    ASSERT_TRUE(links.allocate(kCount + 1) && offsets.allocate(kCount));
    // A fixed seed gives the same links on every run, and unsigned overflow simply wraps. With
    // 2000 links over 700 parents some parents must repeat, so stability is really put to the
    // test.
    std::uint32_t r = 12345;
    for (std::uint32_t i = 0; i < kCount; ++i) {
      r = r * 1103515245u + 12345u;
      // The child number is unique and the offset is derived from it, so child 5 must still carry
      // offset 35 after sorting. A swapped pair or an offset left behind shows up at once.
      links[i] = fixtureLink((r >> 16) % 700, i);
      offsets[i] = i * 7;
    }
    links[kCount] = kLinkEndMark;
    struct Pair {
      ClusterLink link;
      std::uint32_t offset;
    };
    std::vector<Pair> expected;
    // Copied before the call below, which sorts links and offsets in place.
    for (std::size_t i = 0; i < kCount; ++i) expected.push_back({links[i], offsets[i]});
    std::stable_sort(expected.begin(), expected.end(),
                     [](const Pair& a, const Pair& b) { return a.link.parent < b.link.parent; });
    std::vector<ClusterLink> sortedLinks;
    for (const Pair& p : expected) sortedLinks.push_back(p.link);
    alloc::AllocArray<std::uint32_t> expectedIndex;
    // Built from the sorted links without the end mark; both ways of building the index must
    // agree.
    ASSERT_TRUE(buildParentIndex(sortedLinks, parentCount, expectedIndex));

    alloc::AllocArray<std::uint32_t> index;
    ASSERT_TRUE(sortLinksAndIndexParents(links, kCount, &offsets, parentCount, index));
    EXPECT_EQ(links[kCount].parent, kLinkEndMark.parent);
    for (std::size_t i = 0; i < kCount; ++i) {
      ASSERT_EQ(links[i].parent, expected[i].link.parent) << parentCount << " " << i;
      ASSERT_EQ(links[i].child, expected[i].link.child) << parentCount << " " << i;
      ASSERT_EQ(offsets[i], expected[i].offset) << parentCount << " " << i;
    }
    ASSERT_EQ(index.size(), parentCount + 1);
    for (std::size_t p = 0; p <= parentCount; ++p) EXPECT_EQ(index[p], expectedIndex[p]) << parentCount << " " << p;
  }
}

TEST_F(ClusterTreeFiles, LinksToMissingCentroidsAreRefused) {
  // Every child of the level below reached, each once.
  const std::vector<ClusterLink> sound = {fixtureLink(0, 0), fixtureLink(0, 1), fixtureLink(1, 2),
                                          fixtureLink(1, 3), fixtureLink(2, 4)};
  LinkTable table;
  // The unchanged links load with these counts, so the refusals below come from the replaced link.
  ASSERT_EQ(readLinkFile(write("links", linkBytes(sound)), 3, 5, table), kRcgOk);
  struct Case {
    const char* what;
    std::size_t index;  // the link replaced
    ClusterLink link;
  };
  // Parents run from 0 to 2 and children from 0 to 4. In the last case child 3 is reached twice
  // and child 4 never.
  const Case cases[] = {
      {"parent past the level", 4, fixtureLink(3, 4)},
      {"child past the level below", 4, fixtureLink(2, 5)},
      {"learned mark in a system file", 4, fixtureLink(2, 4, kLinkLearned)},
      {"a child no link reaches", 4, fixtureLink(2, 3)},
  };
  for (const auto& c : cases) {
    auto links = sound;
    links[c.index] = c.link;
    EXPECT_EQ(readLinkFile(write("links", linkBytes(links)), 3, 5, table), kRcgBadFile) << c.what;
    EXPECT_TRUE(table.links.empty()) << c.what;
  }
  auto cut = linkBytes(sound);
  cut.resize(cut.size() - 1);
  EXPECT_EQ(readLinkFile(write("cut", cut), 3, 5, table), kRcgBadFile);
  // Cut at a whole record, even to nothing: the children of the lost links
  // are never reached.
  cut.resize(cut.size() - 11);
  // One byte and then 11 more are gone, a whole link of 12 bytes: 60 bytes become 48. The size now
  // fits, but the lost link was the only one to child 4.
  EXPECT_EQ(readLinkFile(write("cut", cut), 3, 5, table), kRcgBadFile);
  EXPECT_EQ(readLinkFile(write("empty", {}), 3, 5, table), kRcgBadFile);
}

// A stored zero asks the loader to fill in the mask or norm; other values are kept as they are.
TEST_F(ClusterTreeFiles, TemplatesGetMaskAndNormAtLoad) {
  auto zero = fixtureTemplate(0x82A0, 2);
  zero.shapeMask = 0;
  zero.norm = 0.0f;
  auto kept = fixtureTemplate(0x82A2, 3);
  kept.shapeMask = 0x41;
  // Computing it from the feature would give sqrt(196 x 9) = 42, so 99 can only be the stored
  // value.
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
  EXPECT_EQ(readTemplateFile(write("empty", {}), templates), kRcgBadFile);
}

// A negative norm is refused too, although it is finite.
TEST_F(ClusterTreeFiles, TemplatesWithNumbersThatAreNotFiniteAreRefused) {
  const std::function<void(CharTemplate&)> changes[] = {
      [](CharTemplate& t) { t.norm = std::nanf(""); },
      [](CharTemplate& t) { t.norm = HUGE_VALF; },
      [](CharTemplate& t) { t.norm = -1.0f; },
      [](CharTemplate& t) { t.param1 = std::nanf(""); },
      [](CharTemplate& t) { t.param2 = -HUGE_VALF; },
  };
  alloc::AllocArray<CharTemplate> templates;
  for (std::size_t i = 0; i < std::size(changes); ++i) {
    auto bad = fixtureTemplate(0x82A2, 3);
    changes[i](bad);
    // The bad template comes second, so the check must go past the first record, and the sound one
    // before it must not remain in the output.
    EXPECT_EQ(readTemplateFile(write("blue", templateBytes({fixtureTemplate(0x82A0, 2), bad})), templates),
              kRcgBadFile)
        << i;
    EXPECT_TRUE(templates.empty()) << i;
  }
}

}  // namespace
}  // namespace quvel::kestrun
