// The search: the model settles look-alikes the distances cannot, a clear
// distance still wins, and the lexicon's bonus favours its words.

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "langmodel/run_decoder.h"
#include "langmodel/fixtures/model_fixture.h"
#include "langmodel/word_lexicon.h"

namespace quvel::langmodel {
namespace {

using testing::codesOf;

struct Fixture {
  explicit Fixture(NgramSettings settings = {}) {
    bytes = ngramModelBytes(testing::fixtureTables(settings));
    EXPECT_TRUE(model.parse(bytes, nullptr));
    lexiconBytes = wordLexiconBytes({codesOf("ダイアログ"), codesOf("カタログ")});
    EXPECT_TRUE(lexicon.parse(lexiconBytes, nullptr));
  }
  std::vector<std::uint8_t> bytes, lexiconBytes;
  NgramModel model;
  WordLexicon lexicon;
};

// A run whose position i offers `alternatives[i]` (after the text's own
// character) with the given score.
std::vector<Position> runOf(const std::string& text, const std::vector<std::pair<std::string, float>>& alternatives) {
  std::vector<Position> run;
  const auto codes = codesOf(text);
  for (std::size_t i = 0; i < codes.size(); ++i) {
    run.push_back({{codes[i], 0.0f}});
    if (i < alternatives.size() && !alternatives[i].first.empty())
      run.back().push_back({codesOf(alternatives[i].first)[0], alternatives[i].second});
  }
  return run;
}

std::string chosenText(const std::vector<Position>& run, const std::vector<int>& chosen) {
  std::string out;
  for (std::size_t i = 0; i < run.size(); ++i) {
    const std::uint16_t c = run[i][static_cast<std::size_t>(chosen[i])].code;
    out += static_cast<char>(c >> 8);
    out += static_cast<char>(c & 0xFF);
  }
  return out;
}

TEST(RunDecoder, ChoosesByContextAndKeepsClearReadings) {
  const Fixture f;
  struct Case {
    const char* read;
    std::vector<std::pair<std::string, float>> alternatives;
    const char* expected;
  } cases[] = {
      // The box reads ィ a little better; the text around it wants イ.
      {"ダィアログを開く", {{}, {"イ", -0.3f}}, "ダイアログを開く"},
      {"ちよっと待って", {{}, {"ょ", -0.5f}}, "ちょっと待って"},
      // Far worse by distance: the reading stays.
      {"ログを見る", {{"カ", -30.0f}}, "ログを見る"},
      // Nothing to choose: unchanged.
      {"ログを見る", {}, "ログを見る"},
  };
  for (const Case& c : cases) {
    const std::vector<Position> run = runOf(c.read, c.alternatives);
    const std::string got = chosenText(run, decodeRun(run, f.model, &f.lexicon));
    std::string want;
    for (std::uint16_t code : codesOf(c.expected)) want += {static_cast<char>(code >> 8), static_cast<char>(code & 0xFF)};
    EXPECT_EQ(got, want) << c.read;
  }
}

// Text that starts its lines with つと and has っと only inside words: after
// the run edges the model wants つ, without context っ (it follows many
// characters). A run that may begin inside a word (a table cell) keeps
// the box's っ; a whole text's run takes つ.
TEST(RunDecoder, AnOpenStartDoesNotAskForATextsFirstCharacter) {
  NgramSettings settings;
  settings.engineBonus = 0.0f;
  const std::vector<std::string> lines = {"つと", "やっと", "もっと", "きっと", "ずっと",
                                          "さっと", "そっと", "ほっと", "はっと", "ぐっと"};
  const std::vector<std::uint8_t> bytes = ngramModelBytes(testing::fixtureTables(settings, lines));
  NgramModel model;
  ASSERT_TRUE(model.parse(bytes, nullptr));
  const std::vector<Position> run = runOf("っと", {{"つ", -0.5f}});
  const auto read = [&](RunStart start) { return chosenText(run, decodeRun(run, model, nullptr, {}, start)); };
  const auto sjisOf = [](const char* text) {
    std::string out;
    for (std::uint16_t code : codesOf(text)) out += {static_cast<char>(code >> 8), static_cast<char>(code & 0xFF)};
    return out;
  };
  EXPECT_EQ(read(RunStart::Edge), sjisOf("つと"));
  EXPECT_EQ(read(RunStart::Open), sjisOf("っと"));
  // Inside a run nothing changes: the words around decide as before.
  const std::vector<Position> inner = runOf("やつと", {{}, {"っ", -0.5f}});
  EXPECT_EQ(chosenText(inner, decodeRun(inner, model, nullptr, {}, RunStart::Open)), sjisOf("やっと"));
}

// Text that ends a line with ゲツ and has ゲッ only inside words: at the
// run's end the model wants ツ. A run that may end inside a word (a table
// cell) keeps the box's ッ; a whole text's run takes ツ; a sentence's end
// stays likelier at an open end than the text going on.
TEST(RunDecoder, AnOpenEndDoesNotAskForATextsEnd) {
  NgramSettings settings;
  settings.engineBonus = 0.0f;
  const std::vector<std::string> lines = {"ゲツ", "ゲツ", "ゲット", "ターゲット", "ゲッター", "ゲットする", "です。"};
  const std::vector<std::uint8_t> bytes = ngramModelBytes(testing::fixtureTables(settings, lines));
  NgramModel model;
  ASSERT_TRUE(model.parse(bytes, nullptr));
  const auto sjisOf = [](const char* text) {
    std::string out;
    for (std::uint16_t code : codesOf(text)) out += {static_cast<char>(code >> 8), static_cast<char>(code & 0xFF)};
    return out;
  };
  const auto read = [&](const std::vector<Position>& run, RunEnd end) {
    return chosenText(run, decodeRun(run, model, nullptr, {}, RunStart::Edge, end));
  };
  const std::vector<Position> cut = runOf("ゲッ", {{}, {"ツ", -0.5f}});
  EXPECT_EQ(read(cut, RunEnd::Edge), sjisOf("ゲツ"));
  EXPECT_EQ(read(cut, RunEnd::Open), sjisOf("ゲッ"));
  const std::vector<Position> stop = runOf("です、", {{}, {}, {"。", -0.5f}});
  EXPECT_EQ(read(stop, RunEnd::Open), sjisOf("です。"));
}

TEST(RunDecoder, LexiconBonusFavoursItsWords) {
  NgramSettings settings;
  settings.lmWeight = 0.0f;  // the model alone decides nothing
  settings.wordBonus = 2.0f;
  const Fixture f(settings);
  const std::vector<Position> run = runOf("カタ口グ", {{}, {}, {"ロ", -0.5f}});
  const std::vector<int> chosen = decodeRun(run, f.model, &f.lexicon);
  EXPECT_EQ(chosen[2], 1);
  // Without the lexicon the better distance stays.
  EXPECT_EQ(decodeRun(run, f.model, nullptr)[2], 0);
}

// With a beam that keeps every state, the search finds the best sequence
// there is: the score of its choice is the largest of all sequences' (ten
// candidates a position, so that a position holds up to a hundred pairs of
// last characters).
TEST(RunDecoder, AWideBeamFindsTheBestOfAllSequences) {
  const Fixture f;
  const std::vector<std::uint16_t> letters = codesOf("ダイアログを開くファルがあちょっと待見カタ");
  const double lmWeight = double(f.model.settings().lmWeight) * 2.302585092994046;
  const int edge = f.model.wordOf(kRunEdge);
  const auto scoreOf = [&](const std::vector<Position>& run, const std::vector<int>& picks) {
    double score = 0;
    int a = edge, b = edge;
    for (std::size_t i = 0; i < run.size(); ++i) {
      const Candidate& c = run[i][static_cast<std::size_t>(picks[i])];
      const int w = f.model.wordOf(modelCode(c.code));
      score = score + c.score + lmWeight * f.model.logProb(a, b, w);
      a = b;
      b = w;
    }
    return score + lmWeight * f.model.logProb(a, b, edge);
  };
  DecodeOptions options;
  options.beam = 100000;
  options.useLexicon = false;
  for (int round = 0; round < 6; ++round) {
    std::vector<Position> run(4);
    for (std::size_t i = 0; i < run.size(); ++i)
      for (std::size_t k = 0; k < 10; ++k)
        run[i].push_back({letters[(i * 7 + k * 3 + static_cast<std::size_t>(round) * 5) % letters.size()],
                          -0.25f * static_cast<float>((k * 5 + i + static_cast<std::size_t>(round)) % 7)});
    double best = -1e300;
    std::vector<int> picks(run.size(), 0);
    for (int n = 0; n < 10000; ++n) {
      for (std::size_t i = 0, v = static_cast<std::size_t>(n); i < run.size(); ++i, v /= 10) picks[i] = int(v % 10);
      best = std::max(best, scoreOf(run, picks));
    }
    EXPECT_EQ(scoreOf(run, decodeRun(run, f.model, nullptr, options)), best) << round;
  }
}

TEST(RunDecoder, AsciiCountsAsItsFullWidthForm) {
  EXPECT_EQ(modelCode('A'), codesOf("Ａ")[0]);
  EXPECT_EQ(modelCode(codesOf("ア")[0]), codesOf("ア")[0]);
  EXPECT_TRUE(decodeRun({}, Fixture().model, nullptr).empty());
}

}  // namespace
}  // namespace quvel::langmodel
