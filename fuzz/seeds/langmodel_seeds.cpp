/*
 * Writes seeds for two readers, the n-gram model and the word lexicon, from small fixtures. Model
 * variants edit the tables before they are serialised; the unordered lexicon is edited afterwards,
 * in its bytes.
 */
#include "fuzz/seeds/langmodel_seeds.h"

#include "langmodel/fixtures/model_fixture.h"
#include "langmodel/ngram_model.h"
#include "langmodel/word_lexicon.h"

namespace quvel::fuzz {

namespace {

using namespace quvel::langmodel;

Bytes lexiconOf(const std::vector<Word>& words) { return wordLexiconBytes(words); }

}  // namespace

void writeLangmodelSeeds(const SeedWriter& seeds) {
  const NgramTables base = testing::fixtureTables();
  seeds.writeWithDamage("kanji_ngram", "small", ngramModelBytes(base));
  const SeedVariants<NgramTables> models(seeds, "kanji_ngram", base, ngramModelBytes);
  // With no trigrams left, each bigram's first index must go to 0 too, or it would point past the
  // empty list.
  models.write("no_trigrams", [](NgramTables& t) {
    t.trigrams.clear();
    for (NgramBigram& b : t.bigrams) b.firstTrigram = 0;
  });
  models.write("bigram_past_vocabulary", [](NgramTables& t) { t.bigrams.back().word = 0xFFFE; });
  models.write("words_out_of_order", [](NgramTables& t) { std::swap(t.words[1].code, t.words[2].code); });
  models.write("trigram_range_backwards", [](NgramTables& t) { t.bigrams[1].firstTrigram = 1000000; });

  const std::vector<Word> words = {testing::codesOf("ダイアログ"), testing::codesOf("ファイル"),
                                   testing::codesOf("ダイ"), testing::codesOf("イメージ")};
  seeds.writeWithDamage("thread_dic", "small", lexiconOf(words));
  Bytes unordered = lexiconOf({testing::codesOf("ダイ"), testing::codesOf("ログ")});
  // Swaps the last two groups of four bytes: 1 2 3 4 5 6 7 8 becomes 5 6 7 8 1 2 3 4.
  std::swap_ranges(unordered.end() - 8, unordered.end() - 4, unordered.end() - 4);
  seeds.write("thread_dic", "out_of_order", unordered);
}

}  // namespace quvel::fuzz
