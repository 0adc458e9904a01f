#pragma once
// "Kanji_ngram": the text corrector's character trigram model with its
// scoring settings, stored compactly and read in place (memory-mapped).
//
// Characters are CP932 codes (lead byte high); code 0 marks the edge of a
// run of text (two of them stand before its first character, one after its
// last). Probabilities are base-10 logarithms in thousandths (i16).
//
// Stored form, little-endian:
//   0   8  magic "QVNGRAM1"
//   8   u32 vocabulary size V (at least 1: code 0)
//   12  u32 bigram count B
//   16  u32 trigram count T
//   20  f32 x 6 scoring settings (NgramSettings, in declaration order)
//   44  u32 x 5 zero
//   64  V+1 words of 10 bytes: u16 code, i16 log p(code), i16 backoff,
//       u32 first bigram; codes strictly rising; the last word is a
//       sentinel (code 0xFFFF, zero logs) whose first bigram is B
//   ..  B+1 bigrams of 10 bytes: u16 word index of the second character,
//       i16 log p(c | b), i16 backoff, u32 first trigram; the bigrams of one
//       first word are consecutive and rising by index; the sentinel's
//       first trigram is T
//   ..  T trigrams of 4 bytes: u16 word index of the third character,
//       i16 log p(c | a b); rising by index within one bigram
// Nothing follows. A word's bigrams run from its first bigram to the next
// word's; likewise for a bigram's trigrams.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/base/set_manifest.h"

namespace quvel::langmodel {

inline constexpr char kNgramMagic[8] = {'Q', 'V', 'N', 'G', 'R', 'A', 'M', '1'};
inline constexpr std::size_t kNgramHeaderSize = 64;
inline constexpr std::size_t kNgramWordSize = 10;
inline constexpr std::size_t kNgramBigramSize = 10;
inline constexpr std::size_t kNgramTrigramSize = 4;
inline constexpr std::uint16_t kRunEdge = 0;

// How a path of candidates is scored (natural-log units): the recogniser's
// distance over distanceScale, plus lmWeight times the model's log10
// probability, plus the size score times sizeWeight, plus wordBonus per
// character inside a lexicon word, plus engineBonus for the code the engine
// chose. unknownLog is the log10 probability of a code outside the
// vocabulary. The engine's reading already weighs the recogniser's
// neighbouring readings (its look-alike passes, voiced marks, small kana),
// so its bonus is near one decade of the model (lmWeight * ln 10): the
// model replaces it only where it finds the engine's reading about ten
// times less likely in its context.
struct NgramSettings {
  float distanceScale = 120.0f;
  float lmWeight = 2.3f;
  float sizeWeight = 1.0f;
  float wordBonus = 0.0f;
  float engineBonus = 5.0f;
  float unknownLog = -7.0f;
};

// The tables as the builder hands them to the writer, in stored order
// (without the sentinels).
struct NgramWord {
  std::uint16_t code = 0;
  std::int16_t logProb = 0;
  std::int16_t backoff = 0;
  std::uint32_t firstBigram = 0;
};
struct NgramBigram {
  std::uint16_t word = 0;
  std::int16_t logProb = 0;
  std::int16_t backoff = 0;
  std::uint32_t firstTrigram = 0;
};
struct NgramTrigram {
  std::uint16_t word = 0;
  std::int16_t logProb = 0;
};
struct NgramTables {
  NgramSettings settings;
  std::vector<NgramWord> words;
  std::vector<NgramBigram> bigrams;
  std::vector<NgramTrigram> trigrams;
};

std::vector<std::uint8_t> ngramModelBytes(const NgramTables& tables);

// A model read in place from bytes that outlive it (a mapped file).
class NgramModel {
 public:
  // Checks every count, offset and order; false with the byte offset of the
  // first fault in `error`. With ContentCheck::kKnownSound (an earlier
  // check of the same sealed file found them sound) only the header, the
  // settings and the size the counts give are checked.
  [[nodiscard]] bool parse(std::span<const std::uint8_t> bytes, std::string* error,
                           ContentCheck content = ContentCheck::kMake);

  const NgramSettings& settings() const { return settings_; }
  std::size_t vocabularySize() const { return words_; }
  // Word index of a code, or -1.
  int wordOf(std::uint16_t code) const;
  // log10 p(c | a b) (backing off to shorter contexts); word indexes, -1
  // for a code outside the vocabulary.
  float logProb(int a, int b, int c) const;
  // The codes the model has seen after a b (their trigrams), or after b
  // alone where it holds no trigram of a b; a and b word indexes, -1 for
  // none.
  std::vector<std::uint16_t> followers(int a, int b) const;

  // The two words before a character, with the bigram the trigrams after
  // them hang from looked up once: a decoder scores every candidate of a
  // position after the same two words.
  struct History {
    int a = -1, b = -1;
    long bigram = -1;  // index of the bigram (a, b), or -1
  };
  History history(int a, int b) const;
  // logProb(h.a, h.b, c), bit for bit.
  float logProb(const History& h, int c) const;

 private:
  std::uint16_t wordCode(std::size_t i) const;
  std::int16_t wordField(std::size_t i, std::size_t offset) const;
  std::uint32_t wordFirst(std::size_t i) const;
  // Index of the bigram (a, b) or -1.
  long findBigram(int a, int b) const;
  float bigramLog(int b, int c) const;

  std::span<const std::uint8_t> bytes_;
  NgramSettings settings_;
  std::size_t words_ = 0, bigrams_ = 0, trigrams_ = 0;
  const std::uint8_t* wordTable_ = nullptr;
  const std::uint8_t* bigramTable_ = nullptr;
  const std::uint8_t* trigramTable_ = nullptr;
};

// How likely `model` finds a text: the mean log10 probability of its
// characters and of each run's end, every run of codes between edges
// (kRunEdge) read after two edges; a code outside the vocabulary costs the
// model's unknownLog. 0 for a text without characters.
double meanCharacterLog(const NgramModel& model, std::span<const std::uint16_t> codes);

}  // namespace quvel::langmodel
