#include "langmodel/blob_offers.h"

#include <algorithm>
#include <utility>

namespace quvel::langmodel {

namespace {

constexpr std::uint16_t kFirstKanji = 0x889F;
constexpr std::size_t kCodeCount = 65536;
// How many offers a box takes.
constexpr std::size_t kBlobOffers = 8;
// How far below the box's own reading (natural-log units) an offer stands
// before its distance counts.
constexpr float kBlobMargin = 3.0f;
// The recogniser's distance for a code it cannot measure.
constexpr std::uint16_t kFarDistance = 32767;

// Whether word `w` holds the run's codes around `at` with the box at its
// place `k`.
bool wordFitsAt(const WordLexicon& lexicon, std::size_t w, std::size_t length, std::span<const std::uint16_t> codes,
                std::size_t at, std::size_t k) {
  const std::size_t start = at - k;
  for (std::size_t j = 0; j < length; ++j)
    if (j != k && lexicon.code(w, j) != codes[start + j]) return false;
  return true;
}

// Adds the kanji at place k of the words in [lo, hi) that hold the run's
// codes around `at` with the box at k.
void addFitsAt(const WordLexicon& lexicon, std::size_t w, std::span<const std::uint16_t> codes, std::size_t at,
               std::size_t k, std::vector<std::uint16_t>& fits) {
  const std::size_t length = lexicon.length(w);
  if (length <= k || length > kBlobWordLength || at - k + length > codes.size()) return;
  const std::uint16_t code = lexicon.code(w, k);
  if (code < kFirstKanji || code == codes[at]) return;
  if (wordFitsAt(lexicon, w, length, codes, at, k)) fits.push_back(code);
}

}  // namespace

BlobWordIndex::BlobWordIndex(const WordLexicon& lexicon) : lexicon_(&lexicon), made_(std::make_unique<Made>()) {}

void BlobWordIndex::make() const {
  // Counted by second character, then laid out in word order within each:
  // one pass to count, one to place.
  const WordLexicon& lexicon = *lexicon_;
  std::vector<std::uint32_t>& starts = made_->starts;
  std::vector<std::uint32_t>& words = made_->words;
  starts.assign(kCodeCount + 1, 0);
  for (std::size_t w = 0; w < lexicon.size(); ++w)
    if (lexicon.length(w) <= kBlobWordLength) ++starts[std::size_t(lexicon.code(w, 1)) + 1];
  for (std::size_t c = 0; c < kCodeCount; ++c) starts[c + 1] += starts[c];
  words.resize(starts[kCodeCount]);
  std::vector<std::uint32_t> next(starts.begin(), starts.end() - 1);
  for (std::size_t w = 0; w < lexicon.size(); ++w)
    if (lexicon.length(w) <= kBlobWordLength) words[next[lexicon.code(w, 1)]++] = static_cast<std::uint32_t>(w);
}

std::span<const std::uint32_t> BlobWordIndex::bySecond(std::uint16_t code) const {
  if (made_ == nullptr) return {};
  std::call_once(made_->once, [this] { make(); });
  const std::vector<std::uint32_t>& starts = made_->starts;
  return {made_->words.data() + starts[code], static_cast<std::size_t>(starts[code + 1u] - starts[code])};
}

std::vector<std::uint16_t> lexiconFits(const WordLexicon& lexicon, const BlobWordIndex& index,
                                       std::span<const std::uint16_t> codes, std::size_t at) {
  std::vector<std::uint16_t> fits;
  if (at >= codes.size()) return fits;
  // The box first in the word: found by the character after it.
  if (at + 1 < codes.size())
    for (const std::uint32_t w : index.bySecond(codes[at + 1])) addFitsAt(lexicon, w, codes, at, 0, fits);
  // The box later in the word: the words that begin with the characters
  // before it.
  for (std::size_t k = 1; k < kBlobWordLength && k <= at; ++k) {
    std::size_t lo = 0, hi = lexicon.size();
    bool any = true;
    for (std::size_t j = 0; j < k && any; ++j) any = lexicon.narrow(lo, hi, j, codes[at - k + j]);
    if (!any) continue;
    // Words end at depth k first, then rise by their code at k.
    for (std::size_t w = lo; w < hi; ++w) addFitsAt(lexicon, w, codes, at, k, fits);
  }
  std::sort(fits.begin(), fits.end());
  fits.erase(std::unique(fits.begin(), fits.end()), fits.end());
  return fits;
}

std::vector<std::uint16_t> ngramFits(const NgramModel& model, std::span<const std::uint16_t> codes, std::size_t at,
                                     std::size_t count, FitCodes which) {
  constexpr std::uint16_t kFirstHiragana = 0x829F, kLastHiragana = 0x82F1, kFirstKatakana = 0x8340,
                          kLastKatakana = 0x8396;
  const auto weighed = [which](std::uint16_t c) {
    if (c >= kFirstKanji) return true;
    if (which == FitCodes::Kanji) return false;
    return (c >= kFirstHiragana && c <= kLastHiragana) || (c >= kFirstKatakana && c <= kLastKatakana);
  };
  std::vector<std::uint16_t> fits;
  if (at >= codes.size()) return fits;
  auto word = [&](std::size_t i) { return model.wordOf(i < codes.size() ? codes[i] : kRunEdge); };
  const int a = at >= 2 ? word(at - 2) : model.wordOf(kRunEdge);
  const int b = at >= 1 ? word(at - 1) : model.wordOf(kRunEdge);
  const int next = word(at + 1);
  std::vector<std::pair<float, std::uint16_t>> scored;
  for (const std::uint16_t c : model.followers(a, b)) {
    if (!weighed(c) || c == codes[at]) continue;
    const int w = model.wordOf(c);
    scored.push_back({-(model.logProb(a, b, w) + model.logProb(b, w, next)), c});
  }
  std::sort(scored.begin(), scored.end());
  if (scored.size() > count) scored.resize(count);
  for (const auto& s : scored) fits.push_back(s.second);
  std::sort(fits.begin(), fits.end());
  return fits;
}

void offerBlobCodes(Position& position, std::span<const BlobOffer> offers, std::uint16_t ownDistance,
                    const NgramSettings& settings, float spread) {
  // A box none of whose own readings the recogniser can measure gives no
  // measure for the offers either.
  if (ownDistance >= kFarDistance) return;
  std::vector<BlobOffer> near;
  for (const BlobOffer& o : offers)
    if (o.distance <= ownDistance + kBlobReach * spread) near.push_back(o);
  std::sort(near.begin(), near.end(), [](const BlobOffer& a, const BlobOffer& b) {
    return a.distance != b.distance ? a.distance < b.distance : a.code < b.code;
  });
  if (near.size() > kBlobOffers) near.resize(kBlobOffers);
  for (const BlobOffer& o : near) {
    if (std::any_of(position.begin(), position.end(), [&](const Candidate& c) { return c.code == o.code; })) continue;
    // An offer nearer than the box's own readings scores as the nearest of
    // them: the words, not the blob's shape, must decide.
    const float distanceScore =
        -std::max(0.0f, static_cast<float>(o.distance) - ownDistance) / (settings.distanceScale * spread);
    position.push_back({o.code, distanceScore - kBlobMargin});
  }
}

}  // namespace quvel::langmodel
