#include "tools/dictbuild/evaluation_pages.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>

namespace quvel::dictbuild {
namespace {

TEST(EvaluationPages, EveryKindComesCleanAndDegradedAtEachPrint) {
  const std::vector<EvaluationPage> pages = evaluationPageSet({"mincho", "gothic"});
  ASSERT_EQ(pages.size(), 36u);
  std::set<std::string> names;
  std::set<std::tuple<PageKind, int, double, bool>> prints;
  std::set<int> dpis;
  std::size_t gothic = 0;
  for (const EvaluationPage& p : pages) {
    names.insert(p.name);
    prints.insert({p.kind, p.dpi, p.points, p.degraded});
    dpis.insert(p.dpi);
    gothic += p.fontKey == "gothic" ? 1 : 0;
    EXPECT_GE(p.points, 9.0);
    EXPECT_LE(p.points, 12.0);
  }
  EXPECT_EQ(names.size(), pages.size());    // no page overwrites another
  EXPECT_EQ(prints.size(), pages.size());   // 6 kinds x 3 prints x 2 conditions
  EXPECT_EQ(dpis, (std::set<int>{200, 300, 400}));
  EXPECT_EQ(gothic, pages.size() / 2);      // the faces take turns
  EXPECT_EQ(evaluationPageSet({"mincho"}).front().seed, pages.front().seed);  // seeded, fixed
  EXPECT_TRUE(evaluationPageSet({}).empty());
}

TEST(EvaluationPages, ProseParagraphsJoinTheirLinesAndSkipListingsAndShortLines) {
  const std::filesystem::path file = std::filesystem::path(testing::TempDir()) / "prose.txt";
  {
    std::ofstream out(file);
    out << "   これは最初の段落の一行目で、\n   二行目に続きます。\n\n"
           "短い見出し\n\n"
           "apt-get install --no-install-recommends package-name と打ちます\n\n"
           "二つ目の段落は一行だけですが、十分な長さがあります。\n";
  }
  const std::vector<std::string> p = proseParagraphs(file, 15);
  ASSERT_EQ(p.size(), 2u);
  EXPECT_EQ(p[0], "これは最初の段落の一行目で、二行目に続きます。");
  EXPECT_EQ(p[1], "二つ目の段落は一行だけですが、十分な長さがあります。");
  EXPECT_TRUE(proseParagraphs(file.string() + ".missing").empty());
}

}  // namespace
}  // namespace quvel::dictbuild
