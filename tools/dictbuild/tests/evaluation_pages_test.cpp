/*
 * Checks the list of evaluation pages, the prose they are filled from and the truth text written
 * beside them. The first two tests look only at the list, 36 mixed pages followed by 15 scan
 * pages, and at the seeds drawn for it. The third gives the paragraph reader a small text file.
 * The last one writes pages to disk through writeEvaluationPages, one per call by way of
 * options.only, and reads their truth files back.
 */
#include "tools/dictbuild/evaluation_pages.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>

#include "tools/dictbuild/tests/test_fonts.h"

namespace quvel::dictbuild {
namespace {

TEST(EvaluationPages, EveryKindComesCleanAndDegradedAtEachPrintAndEachScanHasItsPages) {
  const std::vector<EvaluationPage> all = evaluationPageSet({"mincho", "gothic"});
  // The scan pages come behind the mixed ones, so index 36 splits the list for both halves of this
  // test.
  ASSERT_EQ(all.size(), 36u + 15u);
  // After the mixed set, three pages per kind of scan, each its own
  // condition.
  std::map<std::string, std::set<PageKind>> scans;
  for (std::size_t i = 36; i < all.size(); ++i) {
    EXPECT_TRUE(all[i].degraded && all[i].scan);
    EXPECT_EQ(all[i].dpi, all[i].scan == ScanKind::Fax ? 200 : 300);
    // A page kind that came twice under one condition would count once here, so the size of 3
    // checked below means three different kinds.
    scans[pageConditionName(all[i])].insert(all[i].kind);
  }
  EXPECT_EQ(scans.size(), 5u);
  for (const auto& [name, kinds] : scans) EXPECT_EQ(kinds.size(), 3u) << name;
  // Names count from 1, so index 37, the second scan page, begins with 38.
  EXPECT_EQ(all[37].name, "38-horizontal-2-speckle-300dpi-10.5pt");

  const std::vector<EvaluationPage> pages(all.begin(), all.begin() + 36);
  std::set<std::string> names;
  std::set<std::tuple<PageKind, int, double, bool>> prints;
  std::set<int> dpis;
  std::size_t gothic = 0;
  for (const EvaluationPage& p : pages) {
    EXPECT_FALSE(p.scan);
    EXPECT_EQ(pageConditionName(p), p.degraded ? "degraded" : "clean");
    names.insert(p.name);
    // Two pages alike in kind, resolution, size and condition would fall together here and leave
    // the set smaller than the list.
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
  // One face instead of two leaves the first seed as it was, so the seed does not hang on the list
  // of faces.
  EXPECT_EQ(evaluationPageSet({"mincho"}).front().seed, pages.front().seed);  // seeded, fixed
  EXPECT_TRUE(evaluationPageSet({}).empty());
}

TEST(EvaluationPages, AVariantKeepsThePagesAndDrawsEveryOneFromOtherSeeds) {
  const std::vector<EvaluationPage> set = evaluationPageSet({"mincho"});
  // Variant 0 is the same as giving no variant.
  EXPECT_EQ(evaluationPageSet({"mincho"}, 0).back().seed, set.back().seed);
  std::set<std::uint64_t> seeds;
  for (const EvaluationPage& p : set) seeds.insert(p.seed);
  for (std::uint64_t variant : {1u, 2u}) {
    const std::vector<EvaluationPage> other = evaluationPageSet({"mincho"}, variant);
    ASSERT_EQ(other.size(), set.size());
    for (std::size_t i = 0; i < set.size(); ++i) {
      EXPECT_EQ(other[i].name, set[i].name);
      // The set starts with the seeds of the plain set and keeps those of each variant, so a
      // repeat within a variant, against the plain set or between variants 1 and 2 makes the
      // insertion fail.
      EXPECT_TRUE(seeds.insert(other[i].seed).second) << variant << " " << other[i].name;  // no seed reused
    }
  }
}

TEST(EvaluationPages, ProseParagraphsJoinTheirLinesAndSkipListingsAndShortLines) {
  const std::filesystem::path file = std::filesystem::path(::testing::TempDir()) / "prose.txt";
  {
    std::ofstream out(file);
    // The first paragraph loses its indents and its line break, with no space put in at the join.
    // The heading has five characters against the minimum of 15 passed below; the apt-get line is
    // long enough but is mostly a command.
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

// Vertical pages set Latin letters in their full-width forms, which some
// faces lack (M+ 2 Bold has the digits but not the letters): such a cell
// stays blank on the page, so the truth leaves it out; what the face draws
// stays in.
TEST(EvaluationPages, TheTruthLeavesOutWhatTheFaceCannotDraw) {
  REQUIRE_FACE(face, "mplus2-bold");
  const std::filesystem::path dir = std::filesystem::path(::testing::TempDir()) / "blank-cells";
  // Truth files left by an earlier run could otherwise be read back in place of new ones.
  std::filesystem::remove_all(dir);
  EvaluationOptions options;
  options.outputDir = dir / "pages";
  options.textSource = dir / "prose.txt";
  options.threads = 1;
  options.faces = {"mplus2-bold"};
  // This is only the start of a page name; the full one goes on with the print, as in
  // 01-horizontal-1-clean-300dpi-9pt.
  options.only = "01-horizontal-1-clean";
  std::filesystem::create_directories(dir);
  {
    std::ofstream out(options.textSource);
    for (int i = 0; i < 40; ++i)
      out << "パッケージは Debian の dpkg で入れ、版は 12 とします。第" << i
          << "節では、そのあとで設定を確かめ、動くことを見てから次に進みます。"
             "それから全体をもう一度見直して、問題がなければ作業を終えることにしましょう。\n\n";
  }
  std::size_t written = 0;
  std::string error;
  // Horizontal pages keep the ASCII letters, which the face has.
  ASSERT_TRUE(writeEvaluationPages(options, written, &error)) << error;
  ASSERT_EQ(written, 1u);
  std::stringstream horizontal;
  horizontal << std::ifstream(options.outputDir / "01-horizontal-1-clean-300dpi-9pt.truth.txt").rdbuf();
  EXPECT_NE(horizontal.str().find("Debian"), std::string::npos);

  options.only = "13-vertical-1-clean";
  ASSERT_TRUE(writeEvaluationPages(options, written, &error)) << error;
  ASSERT_EQ(written, 1u);
  std::stringstream vertical;
  vertical << std::ifstream(options.outputDir / "13-vertical-1-clean-300dpi-9pt.truth.txt").rdbuf();
  const std::string truth = vertical.str();
  // An empty text would pass this check and the next, so the finds after them also prove that the
  // truth file was there and had text.
  EXPECT_EQ(truth.find("\xEF\xBC\xA4"), std::string::npos);      // Ｄ
  EXPECT_EQ(truth.find("\xEF\xBD\x84"), std::string::npos);      // ｄ
  EXPECT_NE(truth.find("パッケージは"), std::string::npos);
  EXPECT_NE(truth.find("の"), std::string::npos);
  EXPECT_NE(truth.find("\xEF\xBC\x91\xEF\xBC\x92"), std::string::npos);  // １２
}

}  // namespace
}  // namespace quvel::dictbuild
