/*
 * Checks the script classifier at the edges of its code ranges, and the look-alike table before
 * and after sorting. The table is shared state that sorting reorders in place, so the table test
 * copies it first and compares the sorted groups with that copy.
 */
#include "recog_jpn/look_alike_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <vector>

#include "recog_jpn/kestrun.h"
#include "recog_jpn/letter_script.h"

namespace quvel::kestrun {
namespace {

// Α Ω α ω; А Я а я Ё ё; then the codes between and around the rows, Ａ and ア.
TEST(LetterScript, GreekAndCyrillicByTheirRows) {
  for (std::uint16_t c : {0x839F, 0x83B6, 0x83BF, 0x83D6}) EXPECT_EQ(letterScript(c), LetterScript::Greek) << std::hex << c;
  for (std::uint16_t c : {0x8440, 0x8460, 0x8470, 0x8491, 0x8446, 0x8476})
    EXPECT_EQ(letterScript(c), LetterScript::Cyrillic) << std::hex << c;
  // 0x847F falls between the lowercase Cyrillic codes 0x8470 and 0x8491 but must give Other:
  // Shift-JIS never uses 0x7F as a trail byte, so one unbroken range test would fail here.
  for (std::uint16_t c : {0x839E, 0x83B7, 0x83BE, 0x83D7, 0x843F, 0x8461, 0x846F, 0x847F, 0x8492, 0x8260, 0x8341})
    EXPECT_EQ(letterScript(c), LetterScript::Other) << std::hex << c;
}

std::size_t groupLength(const LookAlikeGroup& g) {
  // A zero ends a shorter group; a full one has no zero, so the search stops at the array's end
  // and gives its whole size.
  return static_cast<std::size_t>(std::find(std::begin(g.codes), std::end(g.codes), 0) - std::begin(g.codes));
}

TEST(LookAlikeTable, SortsByKeyKeepingGroupsOfOneKeyInOrder) {
  const auto stored = std::vector<LookAlikeGroup>(lookAlikeGroups().begin(), lookAlikeGroups().end());
  std::map<std::size_t, int> lengths;
  for (const auto& g : stored) ++lengths[groupLength(g)];
  EXPECT_EQ(lengths[2], 146);
  EXPECT_EQ(lengths[3], 46);
  EXPECT_EQ(lengths[4], 19);

  ASSERT_EQ(sortLookAlikeGroups(), kRcgOk);
  const auto groups = lookAlikeGroups();
  // Equal neighbours are allowed because several groups may share a first code.
  for (std::size_t i = 1; i < groups.size(); ++i) EXPECT_LE(groups[i - 1].codes[0], groups[i].codes[0]) << i;
  // 。 keys two groups: 。．，、 stays before 。０○Ｏ.
  const auto first = std::find_if(groups.begin(), groups.end(), [](const auto& g) { return g.codes[0] == 0x8142; });
  ASSERT_NE(first, groups.end());
  EXPECT_EQ(first->codes[1], 0x8144);
  // An unstable sort could swap these two, since their keys are equal.
  EXPECT_EQ((first + 1)->codes[1], 0x824F);
  // Every stored group is still there once.
  for (const auto& g : stored)
    EXPECT_EQ(std::count_if(groups.begin(), groups.end(),
                            [&](const auto& h) { return std::equal(g.codes, g.codes + 4, h.codes); }),
              1);

  // Sorting a table already in order must leave each group where it was.
  const auto sorted = std::vector<LookAlikeGroup>(groups.begin(), groups.end());
  ASSERT_EQ(sortLookAlikeGroups(), kRcgOk);
  EXPECT_TRUE(std::equal(sorted.begin(), sorted.end(), lookAlikeGroups().begin(),
                         [](const auto& a, const auto& b) { return std::equal(a.codes, a.codes + 4, b.codes); }));
}

}  // namespace
}  // namespace quvel::kestrun
