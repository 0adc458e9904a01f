#pragma once
// Boxes printed so heavily that their strokes run together (a blob: most of
// the box black, its counters closed) read as any dense kanji; the box's
// own candidates often miss the right one altogether. The words around such
// a box are then what tells it, so the corrector offers the codes they
// allow, each weighed by the box's distance to it.
//   - BlobReader: how the corrector looks at a box for this: whether it is
//     a blob, and its distances to given codes.
//   - BlobWordIndex: the lexicon's short words by their second character.
//   - lexiconFits: the codes of the lexicon's words that fit the run's
//     other codes around one place.
//   - offerBlobCodes: adds such codes to a position, below the box's own
//     reading by their distance and a margin.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <span>
#include <vector>

#include "langmodel/ngram_model.h"
#include "langmodel/run_decoder.h"
#include "langmodel/word_lexicon.h"
#include "records/recg_param.h"

namespace quvel::langmodel {

struct BlobReader {
  // Whether the box is a blob.
  std::function<bool(const CellRect& rect)> isBlob;
  // The box's distances (the recogniser's scale) to each of `codes`, in
  // `out`: the first `exact` in full, a later one in full where it lies
  // within `reach` of the nearest of those (beyond, it may read as the far
  // end, 32767); false when the box cannot be read so.
  std::function<bool(const CellRect& rect, std::span<const std::uint16_t> codes, std::size_t exact,
                     std::uint16_t reach, std::vector<std::uint16_t>& out)>
      distances;
};

// How far beyond the box's own nearest reading (recogniser's distance
// units) an offer may lie.
inline constexpr std::uint16_t kBlobReach = 120;

// A box whose share of black pixels reaches this is a blob: a kanji of
// many strokes in clean print stays below a half.
inline constexpr float kBlobInkShare = 0.5f;

// The longest word whose characters are offered to a blob: longer words
// seldom fit a run whose blobs stand close together.
inline constexpr std::size_t kBlobWordLength = 4;

// The lexicon's words of two to kBlobWordLength characters ordered by their
// second character: the words a box at their first place completes are
// found by the character after the box (the lexicon itself is ordered by
// the first). Made at the first question, once per lexicon (whichever
// thread asks first): most pages hold no blob, and a process reading one
// page would otherwise pay for it at every start. The lexicon must outlive
// it.
class BlobWordIndex {
 public:
  BlobWordIndex() = default;
  explicit BlobWordIndex(const WordLexicon& lexicon);
  // The short words whose second character is `code`.
  std::span<const std::uint32_t> bySecond(std::uint16_t code) const;

 private:
  struct Made {
    std::once_flag once;
    std::vector<std::uint32_t> words;   // by second character, then in the lexicon's order
    std::vector<std::uint32_t> starts;  // where each code's words begin in words, and the end
  };
  void make() const;

  const WordLexicon* lexicon_ = nullptr;
  std::unique_ptr<Made> made_;
};

// The kanji that stand at `at` in the lexicon's words of two to
// kBlobWordLength characters that hold `at` and whose other characters are
// `codes` at their places; each once, ascending, without codes[at] itself.
// `index` is the lexicon's.
std::vector<std::uint16_t> lexiconFits(const WordLexicon& lexicon, const BlobWordIndex& index,
                                       std::span<const std::uint16_t> codes, std::size_t at);

// Which codes ngramFits weighs: kanji alone, or kana and kanji.
enum class FitCodes : std::uint8_t { Kanji, KanaAndKanji };

// The kanji (with `which` KanaAndKanji, kana too) the model finds likeliest
// at `at` between the run's codes before and after it (the trigram of the
// two before, then the one after), the likeliest `count`, ascending,
// without codes[at] itself.
std::vector<std::uint16_t> ngramFits(const NgramModel& model, std::span<const std::uint16_t> codes, std::size_t at,
                                     std::size_t count, FitCodes which = FitCodes::Kanji);

// A code offered to a blob box with the box's distance to it.
struct BlobOffer {
  std::uint16_t code = 0;
  std::uint16_t distance = 0;
};

// Adds to `position` the offers that lie within reach of `ownDistance`
// (the box's distance, on the offers' scale, to the nearest of its own
// candidates, which scores 0), the nearest few, each scored by its distance
// beyond that (none when nearer) less a margin: the engine's reading keeps
// its bonus, so the text must find an offer much likelier to take it. A
// code the position holds already is not added; nothing is offered when
// `ownDistance` is the far end (32767: none of the box's own readings
// measured). `spread` widens the reach and the distance scale alike, for
// a box whose distances all run far (swollen print).
void offerBlobCodes(Position& position, std::span<const BlobOffer> offers, std::uint16_t ownDistance,
                    const NgramSettings& settings, float spread = 1.0f);

}  // namespace quvel::langmodel
