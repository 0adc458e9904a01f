#include "langmodel/ngram_estimate.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace quvel::langmodel {

namespace {

using Key = std::uint64_t;
constexpr Key trigramKey(std::uint16_t a, std::uint16_t b, std::uint16_t c) {
  return (Key(a) << 32) | (Key(b) << 16) | c;
}
constexpr std::uint32_t pairKey(std::uint16_t a, std::uint16_t b) { return (std::uint32_t(a) << 16) | b; }
constexpr std::uint16_t first(Key k) { return static_cast<std::uint16_t>(k >> 32); }
constexpr std::uint16_t second(Key k) { return static_cast<std::uint16_t>(k >> 16); }
constexpr std::uint16_t third(Key k) { return static_cast<std::uint16_t>(k); }

struct Counted {
  Key key;
  std::uint32_t count;
};

// Sorted distinct values with how often each occurs.
template <typename T>
std::vector<std::pair<T, std::uint32_t>> runLengths(std::vector<T>& values) {
  std::sort(values.begin(), values.end());
  std::vector<std::pair<T, std::uint32_t>> out;
  for (std::size_t i = 0; i < values.size();) {
    std::size_t j = i;
    while (j < values.size() && values[j] == values[i]) ++j;
    out.emplace_back(values[i], static_cast<std::uint32_t>(j - i));
    i = j;
  }
  return out;
}

// Absolute discount n1 / (n1 + 2 n2) from counts of counts.
double discountOf(std::size_t n1, std::size_t n2) {
  if (n1 == 0) return 0.5;
  return std::clamp(double(n1) / double(n1 + 2 * n2), 0.05, 0.95);
}

// How much rarer (log10) an unseen character is than the rarest seen.
constexpr float kUnknownBelowRarest = 0.5f;

std::int16_t quantise(double log10p) {
  return static_cast<std::int16_t>(std::lround(std::clamp(log10p, -32.0, 0.0) * 1000.0));
}

// The mass left to the lower order once the kept higher-order entries have
// theirs: (1 - sum kept p_high) / (1 - sum kept p_low), guarded.
double backoffWeight(double keptHigh, double keptLow) {
  const double num = std::max(1.0 - keptHigh, 1e-9);
  const double den = std::max(1.0 - keptLow, 1e-9);
  return num / den;
}

}  // namespace

NgramTables estimateNgramModel(const std::vector<std::vector<std::uint16_t>>& lines,
                               const NgramEstimateOptions& options, NgramEstimateFigures* figures) {
  std::vector<Key> keys;
  std::size_t characters = 0;
  for (const auto& line : lines) {
    std::uint16_t a = kRunEdge, b = kRunEdge;
    for (std::uint16_t c : line) {
      keys.push_back(trigramKey(a, b, c));
      a = b;
      b = c;
    }
    keys.push_back(trigramKey(a, b, kRunEdge));
    characters += line.size();
  }
  const auto trigrams = runLengths(keys);
  keys = {};

  // Continuation counts: N(. b c) distinct left neighbours of each pair,
  // N(. c) distinct pairs ending in c.
  std::vector<std::uint32_t> pairs;
  pairs.reserve(trigrams.size());
  for (const auto& [k, n] : trigrams) pairs.push_back(pairKey(second(k), third(k)));
  const auto pairContinuations = runLengths(pairs);
  pairs = {};
  std::vector<double> unigramCont(65536, 0.0);
  for (const auto& [bc, n] : pairContinuations) unigramCont[bc & 0xFFFF] += 1.0;
  const double totalPairs = double(pairContinuations.size());

  // Vocabulary: every code counted, and the edge.
  std::vector<std::uint16_t> vocabulary;
  std::vector<int> indexOf(65536, -1);
  unigramCont[kRunEdge] = std::max(unigramCont[kRunEdge], 1.0);
  for (std::uint32_t c = 0; c < 65536; ++c)
    if (unigramCont[c] > 0 && vocabulary.size() < 0xFFFF) {
      indexOf[c] = static_cast<int>(vocabulary.size());
      vocabulary.push_back(static_cast<std::uint16_t>(c));
    }
  const double uniform = 1.0 / double(vocabulary.size());
  auto p1 = [&](std::uint16_t c) { return 0.99 * unigramCont[c] / std::max(totalPairs, 1.0) + 0.01 * uniform; };

  // Bigram level over continuation counts.
  std::size_t n1 = 0, n2 = 0;
  for (const auto& [bc, n] : pairContinuations) {
    n1 += n == 1;
    n2 += n == 2;
  }
  const double d2 = discountOf(n1, n2);
  std::vector<double> historyTotal(65536, 0.0), historyTypes(65536, 0.0);
  for (const auto& [bc, n] : pairContinuations) {
    historyTotal[bc >> 16] += n;
    historyTypes[bc >> 16] += 1;
  }
  std::unordered_map<std::uint32_t, std::uint32_t> pairCont(pairContinuations.begin(), pairContinuations.end());
  auto p2 = [&](std::uint16_t b, std::uint16_t c) {
    const double total = historyTotal[b];
    if (total <= 0) return p1(c);
    const auto it = pairCont.find(pairKey(b, c));
    const double n = it == pairCont.end() ? 0.0 : it->second;
    return std::max(n - d2, 0.0) / total + d2 * historyTypes[b] / total * p1(c);
  };

  // Trigram level over raw counts: context totals and types.
  n1 = n2 = 0;
  std::unordered_map<std::uint32_t, std::pair<double, double>> context;  // (a b) -> total, types
  for (const auto& [k, n] : trigrams) {
    n1 += n == 1;
    n2 += n == 2;
    auto& c = context[pairKey(first(k), second(k))];
    c.first += n;
    c.second += 1;
  }
  const double d3 = discountOf(n1, n2);

  // Kept trigrams and the bigrams the table needs: every pair seen as a
  // continuation, and every context of a kept trigram.
  std::vector<Counted> kept;
  for (const auto& [k, n] : trigrams)
    if (n >= options.minTrigramCount) kept.push_back({k, n});
  std::vector<std::uint32_t> bigramKeys;
  bigramKeys.reserve(pairContinuations.size() + kept.size());
  for (const auto& [bc, n] : pairContinuations) bigramKeys.push_back(bc);
  for (const Counted& t : kept) bigramKeys.push_back(pairKey(first(t.key), second(t.key)));
  std::sort(bigramKeys.begin(), bigramKeys.end());
  bigramKeys.erase(std::unique(bigramKeys.begin(), bigramKeys.end()), bigramKeys.end());

  NgramTables tables;
  tables.settings = options.settings;
  tables.words.resize(vocabulary.size());
  for (std::size_t i = 0; i < vocabulary.size(); ++i) {
    tables.words[i].code = vocabulary[i];
    tables.words[i].logProb = quantise(std::log10(p1(vocabulary[i])));
  }
  // Bigrams are stored by word index of both characters: code order is
  // index order, so the sorted keys are already in stored order.
  std::vector<double> keptBigramHigh(65536, 0.0), keptBigramLow(65536, 0.0);
  std::size_t trigramAt = 0;
  std::size_t w = 0;
  for (std::size_t i = 0; i < bigramKeys.size(); ++i) {
    const auto a = static_cast<std::uint16_t>(bigramKeys[i] >> 16), b = static_cast<std::uint16_t>(bigramKeys[i]);
    if (indexOf[a] < 0 || indexOf[b] < 0) continue;
    while (w <= std::size_t(indexOf[a])) tables.words[w++].firstBigram = static_cast<std::uint32_t>(tables.bigrams.size());
    NgramBigram bigram;
    bigram.word = static_cast<std::uint16_t>(indexOf[b]);
    const double pb = p2(a, b);
    bigram.logProb = quantise(std::log10(pb));
    keptBigramHigh[a] += pb;
    keptBigramLow[a] += p1(b);
    bigram.firstTrigram = static_cast<std::uint32_t>(tables.trigrams.size());
    // The kept trigrams of context (a b), in code order.
    while (trigramAt < kept.size() && pairKey(first(kept[trigramAt].key), second(kept[trigramAt].key)) < bigramKeys[i])
      ++trigramAt;
    double high = 0, low = 0;
    const auto& ctx = context[bigramKeys[i]];
    for (; trigramAt < kept.size() && pairKey(first(kept[trigramAt].key), second(kept[trigramAt].key)) == bigramKeys[i];
         ++trigramAt) {
      const std::uint16_t c = third(kept[trigramAt].key);
      if (indexOf[c] < 0) continue;
      const double lower = p2(b, c);
      const double p = std::max(kept[trigramAt].count - d3, 0.0) / ctx.first + d3 * ctx.second / ctx.first * lower;
      tables.trigrams.push_back({static_cast<std::uint16_t>(indexOf[c]), quantise(std::log10(p))});
      high += p;
      low += lower;
    }
    bigram.backoff = quantise(std::log10(backoffWeight(high, low)));
    tables.bigrams.push_back(bigram);
  }
  // Words after the last one with bigrams have an empty range at the end.
  while (w < tables.words.size()) tables.words[w++].firstBigram = static_cast<std::uint32_t>(tables.bigrams.size());
  for (NgramWord& word : tables.words)
    word.backoff = quantise(std::log10(backoffWeight(keptBigramHigh[word.code], keptBigramLow[word.code])));
  // A character the text never showed is taken as somewhat rarer than the
  // rarest it did.
  std::int16_t rarest = 0;
  for (const NgramWord& word : tables.words) rarest = std::min(rarest, word.logProb);
  tables.settings.unknownLog = rarest / 1000.0f - kUnknownBelowRarest;
  if (figures) {
    figures->characters = characters;
    figures->distinctTrigrams = trigrams.size();
  }
  return tables;
}

}  // namespace quvel::langmodel
