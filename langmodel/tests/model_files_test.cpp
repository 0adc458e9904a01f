// The two data files: what the writers lay out reads back, the model is a
// distribution, and damaged or foreign bytes are refused with the place.

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <span>
#include <string_view>
#include <thread>

#include "langmodel/model_files.h"
#include "langmodel/ngram_model.h"
#include "langmodel/fixtures/model_fixture.h"
#include "langmodel/tests/model_folder.h"
#include "langmodel/word_lexicon.h"
#include "platform/base/byte_order.h"
#include "platform/base/set_manifest.h"
#include "platform/base/tests/cache_home.h"

namespace quvel::langmodel {
namespace {

using testing::codesOf;

TEST(NgramModel, ReadsBackAndSumsToOneInEveryContext) {
  NgramSettings settings;
  settings.lmWeight = 1.5f;
  const std::vector<std::uint8_t> bytes = ngramModelBytes(testing::fixtureTables(settings));
  NgramModel model;
  std::string error;
  ASSERT_TRUE(model.parse(bytes, &error)) << error;
  EXPECT_FLOAT_EQ(model.settings().lmWeight, 1.5f);
  const int da = model.wordOf(codesOf("ダ")[0]), i = model.wordOf(codesOf("イ")[0]);
  const int small = model.wordOf(codesOf("ィ")[0]);
  ASSERT_GE(da, 0);
  ASSERT_GE(i, 0);
  EXPECT_EQ(small, -1);  // never seen
  // Seen, backed-off and unseen contexts all sum to one (quantisation aside).
  const int edge = model.wordOf(kRunEdge);
  for (auto [a, b] : {std::pair{edge, da}, std::pair{da, i}, std::pair{i, da}, std::pair{-1, i}}) {
    double sum = 0;
    for (std::size_t c = 0; c < model.vocabularySize(); ++c) sum += std::pow(10.0, model.logProb(a, b, int(c)));
    EXPECT_NEAR(sum, 1.0, 0.03) << a << " " << b;
  }
  EXPECT_GT(model.logProb(edge, da, i), model.logProb(edge, da, model.wordOf(codesOf("を")[0])));
  EXPECT_FLOAT_EQ(model.logProb(da, i, -1), model.settings().unknownLog);
}

// Damage applied to a sound model's bytes.
struct Damage {
  const char* name;
  void (*apply)(std::vector<std::uint8_t>&);
};

TEST(NgramModel, RefusesDamagedBytes) {
  const std::vector<std::uint8_t> sound = ngramModelBytes(testing::fixtureTables());
  const Damage cases[] = {
      {"empty", [](std::vector<std::uint8_t>& b) { b.clear(); }},
      {"magic", [](std::vector<std::uint8_t>& b) { b[0] = 'X'; }},
      {"truncated", [](std::vector<std::uint8_t>& b) { b.pop_back(); }},
      {"longer", [](std::vector<std::uint8_t>& b) { b.push_back(0); }},
      {"vocabulary count", [](std::vector<std::uint8_t>& b) { writeLe32(b.data() + 8, 0); }},
      {"huge counts", [](std::vector<std::uint8_t>& b) { writeLe32(b.data() + 16, 0xFFFFFFFF); }},
      {"codes out of order", [](std::vector<std::uint8_t>& b) { writeLe16(b.data() + kNgramHeaderSize + kNgramWordSize, 0); }},
      {"bigram range", [](std::vector<std::uint8_t>& b) { writeLe32(b.data() + kNgramHeaderSize + 6, 0x7FFFFFFF); }},
      {"distance scale", [](std::vector<std::uint8_t>& b) { writeLe32(b.data() + 20, 0); }},
      {"not finite", [](std::vector<std::uint8_t>& b) { writeLe32(b.data() + 24, 0x7FC00000); }},
  };
  for (const Damage& d : cases) {
    std::vector<std::uint8_t> bytes = sound;
    d.apply(bytes);
    NgramModel model;
    std::string error;
    EXPECT_FALSE(model.parse(bytes, &error)) << d.name;
    EXPECT_NE(error.find("byte "), std::string::npos) << d.name;
    EXPECT_EQ(model.vocabularySize(), 0u) << d.name;
  }
  // Content known sound from an earlier check: the layout is still checked.
  for (const Damage& d : std::span(cases).first(6)) {
    std::vector<std::uint8_t> bytes = sound;
    d.apply(bytes);
    NgramModel model;
    std::string error;
    EXPECT_FALSE(model.parse(bytes, &error, ContentCheck::kKnownSound)) << d.name;
  }
}

TEST(WordLexicon, ReadsBackInOrderAndNarrowsByPrefix) {
  const std::vector<std::uint8_t> bytes =
      wordLexiconBytes({codesOf("ログ"), codesOf("ダイアログ"), codesOf("ダイ"), codesOf("ログ"), codesOf("あ")});
  WordLexicon lexicon;
  std::string error;
  ASSERT_TRUE(lexicon.parse(bytes, &error)) << error;
  ASSERT_EQ(lexicon.size(), 3u);  // the duplicate and the one-character word left out
  std::size_t lo = 0, hi = lexicon.size();
  const auto word = codesOf("ダイアログ");
  for (std::size_t d = 0; d < word.size(); ++d) ASSERT_TRUE(lexicon.narrow(lo, hi, d, word[d])) << d;
  EXPECT_EQ(lexicon.length(lo), 5u);
  lo = 0, hi = lexicon.size();
  EXPECT_FALSE(lexicon.narrow(lo, hi, 0, codesOf("ア")[0]));
}

TEST(WordLexicon, FindsTheLongestWordOverAPosition) {
  const std::vector<std::uint8_t> bytes =
      wordLexiconBytes({codesOf("パック"), codesOf("アンパック"), codesOf("ダイアログ"), codesOf("ログ")});
  WordLexicon lexicon;
  std::string error;
  ASSERT_TRUE(lexicon.parse(bytes, &error)) << error;
  const struct {
    const char* text;
    std::size_t at, longest;
  } cases[] = {
      {"のアンパックを", 3, 5},  // the longer of two words over it
      {"のアンパックを", 1, 5},  // at the word's first character
      {"のアンパックを", 5, 5},  // and its last
      {"のアンバックを", 3, 0},  // no word spelt over it
      {"のアンパッ", 3, 0},      // a word cut off by the run's end
      {"ダイアログの", 4, 5},    // a word that ends in another
      {"ダイアログの", 6, 0},    // past the run
  };
  for (const auto& c : cases)
    EXPECT_EQ(longestWordThrough(lexicon, codesOf(c.text), c.at), c.longest) << c.text << " at " << c.at;
  EXPECT_EQ(longestWordThrough(WordLexicon{}, codesOf("パック"), 0), 0u);
}

TEST(WordLexicon, CompletesAWordWhoseOtherCharactersTheChoicesOffer) {
  const std::vector<std::uint8_t> bytes = wordLexiconBytes(
      {codesOf("パッケージ"), codesOf("パッケージング"), codesOf("ケージ"), codesOf("ログ"), codesOf("ダイアログ")});
  WordLexicon lexicon;
  std::string error;
  ASSERT_TRUE(lexicon.parse(bytes, &error)) << error;
  // Each character of `text` is its position's one choice, but `extra`
  // adds its code at `extraAt`; only the place `at` finds completions.
  const struct {
    const char* text;
    std::size_t at;
    const char* extra;
    std::size_t extraAt;
    const char* expected;
  } cases[] = {
      {"のパッケーンを", 5, "", 0, "ジ"},      // the word's last character lost
      {"のバッケーンを", 5, "パ", 1, "ジ"},    // its first one among the choices only
      {"のバッケーンを", 5, "", 0, ""},        // and not even there
      {"パッケーンング", 4, "", 0, "ジ"},      // a longer word goes on in the choices
      {"のケーンを", 3, "", 0, ""},            // ケージ: too short, two before the box
      {"ダイアロブ", 4, "", 0, "グ"},          // a word of five
      {"パッケージ", 4, "", 0, ""},            // the box offers the word's own
  };
  for (const auto& c : cases) {
    std::vector<std::vector<std::uint16_t>> choices;
    for (const std::uint16_t code : codesOf(c.text)) choices.push_back({code});
    for (const std::uint16_t code : codesOf(c.extra)) choices[c.extraAt].push_back(code);
    const std::vector<std::vector<std::uint16_t>> fits = wordCompletions(lexicon, choices, 3, 5);
    ASSERT_EQ(fits.size(), choices.size()) << c.text;
    for (std::size_t at = 0; at < fits.size(); ++at)
      EXPECT_EQ(fits[at], at == c.at ? codesOf(c.expected) : std::vector<std::uint16_t>{}) << c.text << " at " << at;
  }
  const std::vector<std::vector<std::uint16_t>> none(5, {0x8350});
  EXPECT_EQ(wordCompletions(WordLexicon{}, none, 3, 5), std::vector<std::vector<std::uint16_t>>(5));
}

TEST(WordLexicon, RefusesDamagedBytes) {
  const std::vector<std::uint8_t> sound = wordLexiconBytes({codesOf("ダイ"), codesOf("ログ")});
  const Damage cases[] = {
      {"short", [](std::vector<std::uint8_t>& b) { b.resize(10); }},
      {"magic", [](std::vector<std::uint8_t>& b) { b[7] = '9'; }},
      {"count", [](std::vector<std::uint8_t>& b) { writeLe32(b.data() + 8, 3); }},
      {"start", [](std::vector<std::uint8_t>& b) { writeLe32(b.data() + kLexiconHeaderSize + 4, 1); }},
      {"order", [](std::vector<std::uint8_t>& b) { std::swap_ranges(b.end() - 8, b.end() - 4, b.end() - 4); }},
      {"longest", [](std::vector<std::uint8_t>& b) { writeLe16(b.data() + 16, 1); }},
  };
  for (const Damage& d : cases) {
    std::vector<std::uint8_t> bytes = sound;
    d.apply(bytes);
    WordLexicon lexicon;
    std::string error;
    EXPECT_FALSE(lexicon.parse(bytes, &error)) << d.name;
    EXPECT_EQ(lexicon.size(), 0u) << d.name;
    // Content known sound: the words' starts, lengths and order go
    // unchecked, the header and the size still not.
    const bool perWord = std::string_view(d.name) == "start" || std::string_view(d.name) == "order" ||
                         std::string_view(d.name) == "longest";
    EXPECT_EQ(lexicon.parse(bytes, &error, ContentCheck::kKnownSound), perWord) << d.name;
  }
}

class ModelFilesTest : public ::testing::Test {
 protected:
  std::string path(const char* name) const { return folder_.file(name); }
  testing::ModelFolder folder_{"langmodel_files"};
};

TEST_F(ModelFilesTest, OpensSoundFilesAndNamesAMissingOne) {
  std::string error;
  EXPECT_NE(openCorrectorModels(path("THREAD.DIC"), path("Kanji_ngram"), &error), nullptr) << error;
  EXPECT_EQ(openCorrectorModels(path("THREAD.DIC"), path("none"), &error), nullptr);
  EXPECT_NE(error.find("none"), std::string::npos);
  EXPECT_EQ(openCorrectorModels(folder_.path().string(), path("Kanji_ngram"), &error), nullptr);  // a folder
}

TEST_F(ModelFilesTest, RefusesAFileItsSetSealsOtherwise) {
  SetManifest manifest;
  manifest.setSeal(*sealOfFile(path("Kanji_ngram")));
  manifest.setSeal(*sealOfFile(path("THREAD.DIC")));
  ASSERT_TRUE(writeSetManifest(folder_.path().string(), manifest));
  std::string error;
  EXPECT_NE(openCorrectorModels(path("THREAD.DIC"), path("Kanji_ngram"), &error), nullptr) << error;
  // Same size, other bytes: the parser would take it, the seal does not.
  std::fstream f(path("Kanji_ngram"), std::ios::in | std::ios::out | std::ios::binary);
  f.seekp(20);
  const std::uint8_t scale[4] = {0, 0, 0x80, 0x3F};  // 1.0f
  f.write(reinterpret_cast<const char*>(scale), 4);
  f.close();
  EXPECT_EQ(openCorrectorModels(path("THREAD.DIC"), path("Kanji_ngram"), &error), nullptr);
  EXPECT_NE(error.find("seal"), std::string::npos) << error;
}

// Seals both files and waits until they are old enough for what an open
// finds to be remembered (a file changed moments ago is not).
void sealAndAge(const std::string& folder, const std::string& lexicon, const std::string& ngram) {
  SetManifest manifest;
  for (const std::string& path : {lexicon, ngram}) manifest.setSeal(*sealOfFile(path));
  ASSERT_TRUE(writeSetManifest(folder, manifest));
  std::this_thread::sleep_for(std::chrono::nanoseconds(kRecentChangeNs + 100'000'000));
}

std::size_t verdictsOf(const std::string& folder) {
  SetManifest manifest;
  if (readSetManifest(folder, manifest) != ManifestStatus::kOk) return 0;
  loadSealVerdicts(manifest);
  return manifest.verdicts.entries().size();
}

// Both checks of each sealed file (the seal, the records) are remembered,
// and a later open takes the files on them; a file rewritten since is
// checked whole again: refused by its seal, and once sealed anew, by its
// records.
TEST_F(ModelFilesTest, RemembersTheChecksOfSealedFilesUntilTheyChange) {
  const quvel::testing::TestFolder cache("langmodel_cache");
  const quvel::testing::CacheHome home(cache.path().string());
  const std::string folder = folder_.path().string() + "/";
  sealAndAge(folder, path("THREAD.DIC"), path("Kanji_ngram"));
  std::string error;
  EXPECT_NE(openCorrectorModels(path("THREAD.DIC"), path("Kanji_ngram"), &error), nullptr) << error;
  EXPECT_EQ(verdictsOf(folder), 4u);
  std::unique_ptr<CorrectorModels> again = openCorrectorModels(path("THREAD.DIC"), path("Kanji_ngram"), &error);
  ASSERT_NE(again, nullptr) << error;
  ASSERT_GE(again->lexicon.size(), 2u);
  EXPECT_GT(again->ngram.vocabularySize(), 0u);

  // The last word's first code made 0: same size, a sound layout, but the
  // word now sorts before the one ahead of it.
  std::vector<std::uint8_t> bytes(again->lexiconFile.bytes().begin(), again->lexiconFile.bytes().end());
  again.reset();
  const std::uint32_t words = readLe32(bytes.data() + 8);
  const std::size_t codes = kLexiconHeaderSize + (std::size_t(words) + 1) * 4;
  const std::uint32_t last = readLe32(bytes.data() + kLexiconHeaderSize + (std::size_t(words) - 1) * 4);
  writeLe16(bytes.data() + codes + 2 * std::size_t(last), 0);
  {
    std::ofstream out(path("THREAD.DIC"), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  }
  EXPECT_EQ(openCorrectorModels(path("THREAD.DIC"), path("Kanji_ngram"), &error), nullptr);
  EXPECT_NE(error.find("seal"), std::string::npos) << error;
  sealAndAge(folder, path("THREAD.DIC"), path("Kanji_ngram"));
  EXPECT_EQ(openCorrectorModels(path("THREAD.DIC"), path("Kanji_ngram"), &error), nullptr);
  EXPECT_NE(error.find("out of order"), std::string::npos) << error;
}

}  // namespace
}  // namespace quvel::langmodel
