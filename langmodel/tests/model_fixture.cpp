/*
 * Builds a tiny trigram model and a word lexicon from fixed Japanese text, in memory or as two
 * files. The text is first turned into CP932 codes; the lines are then estimated into tables, laid
 * out as bytes and written to a folder. Nothing is kept between calls, so each test gets a fresh
 * set.
 */
#include "langmodel/tests/model_fixture.h"

#include <fstream>

#include "langmodel/ngram_estimate.h"
#include "langmodel/word_lexicon.h"
#include "platform/base/cp932.h"

namespace quvel::langmodel::testing {

namespace {

void writeBytes(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace

std::vector<std::uint16_t> codesOf(const std::string& utf8) {
  std::vector<std::uint16_t> codes;
  // Text that cannot be converted gives an empty list, not an error.
  const std::string sjis = utf8ToCp932(utf8).value_or("");
  for (std::size_t i = 0; i < sjis.size(); ++i) {
    const auto b = static_cast<std::uint8_t>(sjis[i]);
    // A lead byte takes the next byte with it, so 0x83 0x41 becomes 0x8341. One at the very end
    // has no partner and is stored alone.
    if (isSjisLeadByte(b) && i + 1 < sjis.size()) {
      codes.push_back(static_cast<std::uint16_t>((b << 8) | static_cast<std::uint8_t>(sjis[++i])));
    } else {
      codes.push_back(b);
    }
  }
  return codes;
}

std::vector<std::vector<std::uint16_t>> fixtureLines() {
  std::vector<std::vector<std::uint16_t>> lines;
  // Three rounds of eight lines give 24, so each sequence in them is seen at least three times.
  for (int i = 0; i < 3; ++i) {
    for (const char* text : {"ダイアログを開く", "ダイアログを閉じる", "イメージを読む", "ファイルを開く",
                             "ファイルがあります", "ちょっと待って", "ログを見る", "カタログを見る"})
      lines.push_back(codesOf(text));
  }
  return lines;
}

NgramTables fixtureTables(NgramSettings settings) {
  NgramEstimateOptions options;
  options.minTrigramCount = 1;
  options.settings = settings;
  return estimateNgramModel(fixtureLines(), options);
}

void writeFixtureModels(const std::filesystem::path& folder, NgramSettings settings) {
  writeBytes(folder / "Kanji_ngram", ngramModelBytes(fixtureTables(settings)));
  writeBytes(folder / "THREAD.DIC",
             wordLexiconBytes({codesOf("ダイアログ"), codesOf("ファイル"), codesOf("イメージ"), codesOf("カタログ")}));
}

}  // namespace quvel::langmodel::testing
