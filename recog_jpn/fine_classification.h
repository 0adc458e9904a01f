#pragma once
// The fine classification: when the coarse search finds its best candidate
// ambiguous, the box's projected fine feature is compared with the class
// means of the fine dictionary, only for the classes whose codes the coarse
// search reached. The seven nearest classes, mapped onto the coarse scale,
// then replace the coarse list unless the coarse list is the surer one.

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "recog_jpn/box_context.h"
#include "recog_jpn/candidate_list.h"
#include "recog_jpn/fine_dictionary.h"
#include "recog_jpn/feature_tables.h"
#include "recog_jpn/list_offers.h"

namespace quvel::kestrun {

// Results of classifyFine and chooseCoarseOrFine.
inline constexpr std::int16_t kFineGood = 1;     // classifyFine: the kept best scaled distance is good
inline constexpr std::int16_t kFineNotGood = 2;  // classifyFine: no class inserted, or the best is above 960
inline constexpr std::int16_t kKeepCoarseList = 1;  // chooseCoarseOrFine
inline constexpr std::int16_t kTakeFineList = 2;
// BoxLists::fine with a cap: no class lies within it, the list is as it was.
inline constexpr std::int16_t kFineNoneWithin = 3;
// A scaled distance at most this is a good recognition.
inline constexpr float kGoodScaledDistance = 960.0f;

// Classifies the box's projection (box.projection) against the flagged
// classes and keeps the coarse list or takes the fine one (then the box's
// candidate count becomes the fine count). Returns kFineGood when the list's
// best scaled distance is then at most 960, else kFineNotGood. `log`, when
// given, is told the classes the fine list took, in order.
std::int16_t classifyFine(const FineDictionary& fine, BoxWorkRecord& box, CandidateList& list, const BoxContext& ctx,
                          OfferLog* log = nullptr);

// What classifyFine gives in context `ctx` for a box whose classification
// in another context kept `offers` (keepFineOffers), when listOffersServe
// says they serve it: the same lists, count and result (list_offers.h says
// why). The class flags are not read.
std::int16_t replayFineOffers(const FineDictionary& fine, BoxWorkRecord& box, CandidateList& list,
                              const BoxContext& ctx, std::span<const FineOffer> offers);

// The windows of sixteen classes (by their first class) in which a guided
// fine listing in one context may find a class the kept classification
// refused, whatever the coarse search reached: a class whose marks fit the
// box in the listing's context but not in the kept one, or that the kept
// one refused for its size (a small mark). Every other class the listing
// lists was measured by the kept classification, so a window without such
// a class or a kept offer holds nothing to look at. Kept per pair of
// contexts' marks, class table and small-mark table (whose contents, like
// SmallMarkClasses', are made once per attribute table), until clear().
class GuideWindowLists {
 public:
  // `smallMarks`: SmallMarkClasses::of the fine classes and the attribute
  // table of `ctx` or `kept`. Every window when the class bytes or small
  // marks are too few (classifyFineGuided does not use them then).
  std::span<const std::uint32_t> of(const FineDictionary& fine, const BoxContext& ctx, const BoxContext& kept,
                                    std::span<const std::uint8_t> smallMarks);
  void clear() { lists_.clear(); }

 private:
  struct Key {
    const std::uint8_t* classBytes = nullptr;
    const FineClass* classes = nullptr;
    std::size_t classCount = 0;
    // None when the kept context's size admits every class.
    const std::uint8_t* smallMarks = nullptr;
    const std::uint32_t* attributes = nullptr;
    const std::uint32_t* keptAttributes = nullptr;
    std::uint8_t shapeMask = 0, exclusionMask = 0, keptShapeMask = 0, keptExclusionMask = 0;
    bool operator==(const Key&) const = default;
  };
  struct List {
    Key key;
    std::vector<std::uint32_t> bases;
  };
  // Pairs of contexts kept at most; past it the lists start again.
  static constexpr std::size_t kMaxLists = 64;
  std::vector<List> lists_;
};

// classifyFine in context `ctx` after a coarse search that flagged the
// classes (searchClusterTreeGuided), for a box whose classification in a
// narrower context kept whole fine offers `kept` (listOffersGuide): the same
// lists, count and result, with only the classes the kept classification
// refused for their shape, direction or size measured. Nothing, with the
// list as it was, when a class the kept classification took is not among
// the flagged classes that fit the box (offers of another search): the
// caller then classifies afresh. `smallMarks`: SmallMarkClasses::of the
// contexts' attribute table (or empty, when the classes' records are read
// instead).
// `windows`, when given, keeps from box to box which windows of sixteen
// classes can hold a class to measure (GuideWindowLists); the listing then
// visits only those and the windows of kept offers.
std::optional<std::int16_t> classifyFineGuided(const FineDictionary& fine, BoxWorkRecord& box, CandidateList& list,
                                               const BoxContext& ctx, const ListOffers& kept,
                                               std::span<const std::uint8_t> smallMarks = {},
                                               GuideWindowLists* windows = nullptr);


// fineClassWithin in context `ctx` after a coarse search that flagged the
// classes (searchClusterTreeGuided), for a box whose capped classification
// in a narrower context kept `kept` (keepCappedFineOffers, listOffersGuide):
// that classification found every class it admitted farther than its cap,
// so with a cap at most that one only the classes it refused for their
// shape, direction or size are measured. Nothing when `kept` holds no cap
// at or above `cap`, or the class bytes or small marks are too few: the
// caller then tests afresh. `smallMarks` and `windows` as for
// classifyFineGuided.
std::optional<bool> fineClassWithinGuided(const FineDictionary& fine, const BoxWorkRecord& box, const BoxContext& ctx,
                                          const ListOffers& kept, float cap,
                                          std::span<const std::uint8_t> smallMarks = {},
                                          GuideWindowLists* windows = nullptr);

// Whether a class the coarse search reached and whose shape fits the box
// lies at most `cap` from the box's projection (box.projection): the
// classes classifyFine would measure, with the same kernels, so that a
// class within the cap is one classifyFine would find at the same distance.
// Stops at the first such class.
bool fineClassWithin(const FineDictionary& fine, const BoxWorkRecord& box, const BoxContext& ctx, float cap);

// Whether a form among `offers` (keepCappedFineOffers) that fits the box in
// `ctx` lies at most `cap` from the box's projection.
bool fineOfferWithin(const FineDictionary& fine, const BoxWorkRecord& box, const BoxContext& ctx,
                     std::span<const FineOffer> offers, float cap);

// The scaled distance of a fine distance d on the coarse scale, in [1,
// kMaxScaledDistance] (classifyFine's lists hold it).
float scaledFineDistance(const FineDictionary& fine, float d);

// The fine distance at which scaledFineDistance reaches `scaled`: every
// fine distance beyond it scales to `scaled` or more. The largest float
// where the scale does not rise with the fine distance.
float fineDistanceAt(const FineDictionary& fine, float scaled);

// The largest fine distance whose scaled distance in a finished fine list
// lies below `bar`: a fine list whose best scaled distance is below `bar`
// has its best class at most this far, and one whose best class is farther
// has its best scaled distance at or above `bar`. Negative when no distance
// scales below `bar`; none when nothing can be told from a distance alone:
// the dictionary's scale does not rise with the distance, or every distance
// scales below `bar`.
std::optional<float> fineDistanceCap(const FineDictionary& fine, std::int32_t bar);

// The end of both: sorts `found` (its classes entered, `inserted` when any
// was) and keeps `list` or takes the fine list, as classifyFine says.
std::int16_t finishFineList(const FineDictionary& fine, BoxWorkRecord& box, CandidateList& list, FineList& found,
                            bool inserted);

// Enters class `cls` at distance d; returns the new bound.
float insertFineCandidate(FineList& list, const FineClass& cls, float d);

// kKeepCoarseList or kTakeFineList by the two lists' scaled distances.
std::int16_t chooseCoarseOrFine(const CandidateList& coarse, const FineList& fine);

}  // namespace quvel::kestrun
