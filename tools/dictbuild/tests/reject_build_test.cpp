// The reject dictionary's corpus in the recogniser's code space, the
// package lists it reads, and a whole build on a small made-up manual.

#include <gtest/gtest.h>
#include <unistd.h>
#include <zlib.h>

#include <filesystem>
#include <fstream>

#include "engine/linerecog/lang_reject_format.h"
#include "engine/linerecog/lang_reject_marks.h"
#include "records/recg_list.h"
#include "tools/dictbuild/recog/reject_build.h"
#include "tools/dictbuild/recog/reject_corpus.h"

namespace quvel::dictbuild::recog {
namespace {

namespace fs = std::filesystem;

TEST(RejectCorpus, CodesInTheRecognisersSpace) {
  struct Case {
    const char* text;
    CorpusLine codes;
  };
  const Case cases[] = {
      {"ab1", {0x8281, 0x8282, 0x8250}},                   // ASCII to full width
      {"  あ\t い　う  ", {0x82A0, kCorpusBreak, 0x82A2, kCorpusBreak, 0x82A4}},  // spaces break, once, not at the ends
      {"ｶﾞﾊﾟｳﾞｱﾞ", {0x834B, 0x8370, 0x8394, 0x8341, 0x814A}},  // half-width kana joined with their marks
      {"x😀y", {0x8298, kCorpusBreak, 0x8299}},           // no double-byte code: a break
  };
  for (const Case& c : cases) EXPECT_EQ(rejectCorpusCodes(c.text), c.codes) << c.text;
}

TEST(RejectCorpus, ReadsOnlyInstalledUnreservedPackages) {
  const fs::path root = fs::path(::testing::TempDir()) / "reject_packages";
  fs::remove_all(root);
  fs::create_directories(root / "info");
  std::vector<fs::path> pages;
  std::string error;
  EXPECT_FALSE(packageManualPages(root / "info", {"gimp-help-ja"}, root / "man", pages, &error));
  EXPECT_NE(error.find("reserved"), std::string::npos);
  for (const char* reserved : {"debian-reference-ja", "debian-edu-doc-ja", "texlive-lang-japanese"})
    EXPECT_TRUE(isReservedTextPackage(reserved)) << reserved;
  EXPECT_FALSE(packageManualPages(root / "info", {"manpages-ja"}, root / "man", pages, &error));
  EXPECT_NE(error.find("manpages-ja.list"), std::string::npos);
  fs::remove_all(root);
}

// A manual of `count` pages of prose with every class of character.
void writeManual(const fs::path& root, int count) {
  fs::create_directories(root / "info");
  fs::create_directories(root / "man" / "man1");
  std::ofstream list(root / "info" / "manpages-ja.list");
  const char* sentences[] = {
      "これはテストのための文章です。ファイルを 1 つ開きます。",
      "オプション -a を指定すると、すべてのファイルを表示します。",
      "このコマンドは 2 番目の引数を読み、結果を返します。",
      "環境変数 LANG が設定されていない場合は、既定の値を使います。",
      ".TH TEST 1",
      "エラーが発生したときは、0 以外の値で終了します。",
  };
  for (int p = 0; p < count; ++p) {
    const fs::path page = root / "man" / "man1" / ("page" + std::to_string(p) + ".1.gz");
    gzFile f = gzopen(page.c_str(), "wb");
    for (int i = 0; i < 12; ++i) {
      const std::string line = std::string(sentences[(p + i) % 6]) + "\n";
      gzwrite(f, line.data(), static_cast<unsigned>(line.size()));
    }
    gzclose(f);
    list << page.string() << "\n";
  }
}

// A folder of this process under the temporary folder: builds run for a
// minute, and other checkouts run the same tests at the same time.
fs::path testFolder(const std::string& name) {
  return fs::path(::testing::TempDir()) / (name + "_" + std::to_string(::getpid()));
}

// A build of a made-up manual of 20 pages under `root` (emptied first).
RejectBuildOptions manualBuild(const fs::path& root) {
  fs::remove_all(root);
  writeManual(root, 20);
  RejectBuildOptions o;
  o.out = root / "out";
  o.manuals = root / "man";
  o.dpkgInfo = root / "info";
  o.packages = {"manpages-ja"};
  return o;
}

TEST(RejectBuild, WritesADictionaryTheEngineReads) {
  const fs::path root = testFolder("reject_build");
  RejectBuildOptions o = manualBuild(root);
  RejectBuildFigures f;
  std::string error;
  ASSERT_TRUE(buildRejectDictionary(o, f, &error)) << error;
  EXPECT_EQ(f.pages, 20u);
  EXPECT_EQ(f.tuningLines + f.testLines + f.trainingLines, 20u * 10u);  // request lines left out
  dorvane::LangRejectTables tables;
  ASSERT_EQ(dorvane::readLangRejectDic((o.out / "LangRjct.dic").string(), tables), dorvane::kLangRejectOk);
  EXPECT_EQ(tables.codeIndex.size(), 65536u);
  EXPECT_EQ(static_cast<std::size_t>(tables.rows), f.characters);
  // Lines the training saw whole mark nothing.
  EXPECT_TRUE(f.withinRate);
  EXPECT_EQ(f.test.marked, 0u);
  EXPECT_GT(f.test.injected, 0u);
  EXPECT_NE(rejectReportText(f).find("chosen"), std::string::npos);
  // The size limit keeps the most frequent characters of every class; the
  // recogniser's other non-kanji join them.
  o.size = 64;
  ASSERT_TRUE(buildRejectDictionary(o, f = {}, &error)) << error;
  EXPECT_LE(f.characters - f.rareCharacters, 64u);
  EXPECT_GT(f.rareCharacters, 0u);
  fs::remove_all(root);
}

// The marks of the engine's reject pass on `codes` with `tables`.
std::vector<bool> rejectMarks(const dorvane::LangRejectTables& tables, const std::vector<std::uint16_t>& codes) {
  Recg* list = nullptr;
  for (std::uint16_t code : codes) {
    Recg* box = createRecg(&list);
    box->codes[0] = code;
    box->candidateCount = 1;
  }
  dorvane::markUnlikelyInList(tables, list);
  std::vector<bool> marks;
  for (const Recg* r = list->next; r != list; r = r->next)
    marks.push_back((r->confidence[0] & dorvane::kUnlikelyCharMark) != 0);
  freeRecgList(&list);
  return marks;
}

// A letter of another script or a symbol that the manual never shows is
// listed and judged: read in place of a common character, it is marked;
// a kanji the manual never shows stays unlisted.
TEST(RejectBuild, JudgesNonKanjiTheTrainingTextNeverShows) {
  const fs::path root = testFolder("reject_rare");
  const RejectBuildOptions o = manualBuild(root);
  RejectBuildFigures f;
  std::string error;
  ASSERT_TRUE(buildRejectDictionary(o, f, &error)) << error;
  dorvane::LangRejectTables tables;
  ASSERT_EQ(dorvane::readLangRejectDic((o.out / "LangRjct.dic").string(), tables), dorvane::kLangRejectOk);
  constexpr std::uint16_t kCyrillicEn = 0x847E, kDegreeMark = 0x814B, kRareKanji = 0x99D1;  // н ゜ 厶
  for (std::uint16_t code : {kCyrillicEn, kDegreeMark}) {
    EXPECT_NE(tables.codeIndex[code], dorvane::kLangRejectNoIndex) << std::hex << code;
    EXPECT_GE(tables.frequency[code], dorvane::kLangRejectMinFrequency) << std::hex << code;
  }
  EXPECT_EQ(tables.codeIndex[kRareKanji], dorvane::kLangRejectNoIndex);
  // これはテスト: は read as ゜, and テ as н.
  const std::vector<std::uint16_t> line = {0x82B1, 0x82EA, 0x82CD, 0x8365, 0x8358, 0x8367};
  for (std::size_t at : {std::size_t{2}, std::size_t{3}}) {
    std::vector<std::uint16_t> misread = line;
    misread[at] = at == 2 ? kDegreeMark : kCyrillicEn;
    EXPECT_FALSE(rejectMarks(tables, line)[at]) << at;
    EXPECT_TRUE(rejectMarks(tables, misread)[at]) << at;
  }
  fs::remove_all(root);
}

}  // namespace
}  // namespace quvel::dictbuild::recog
