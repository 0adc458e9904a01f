#include "recog_jpn/box_lists.h"

#include <algorithm>
#include <limits>

#include "recog_jpn/coarse_search.h"
#include "recog_jpn/fine_classification.h"

namespace quvel::kestrun {

BoxLists::BoxLists(DictionarySet& set, BoxFeatures* features, const BoxContext& ctx) : set_(set), ctx_(ctx) {
  if (features == nullptr) return;
  descent_ = &features->descent;
  if (set.learning.attached) return;
  offers_ = &features->offers;
  kindMapPrint_ = set.kindMapPrints.fingerprint(ctx.kindMap);
  replay_ = listOffersServe(*offers_, ctx, kindMapPrint_);
  guided_ = !replay_ && listOffersGuide(*offers_, ctx, kindMapPrint_);
}

template <typename Keep>
void BoxLists::keepWithin(std::size_t replaced, Keep keep) {
  BoxFeatureMemo& memo = set_.boxFeatures;
  const std::size_t before = offerCount(*offers_);
  keep(std::min(kMostKeptOffers, memo.offerRoom() + replaced));
  memo.countOffers(before, offerCount(*offers_));
}

std::int16_t BoxLists::coarse(BoxWorkRecord& box, CandidateList& list) {
  if (replay_) return replayCoarseOffers(set_, box, list, ctx_, offers_->coarse);
  flagsSet_ = true;
  if (offers_ == nullptr) return searchClusterTree(set_, box, list, ctx_, nullptr, descent_);
  if (guided_) {
    const CandidateList before = list;
    if (const std::optional<std::int16_t> result = searchClusterTreeGuided(set_, box, list, ctx_, *offers_, descent_))
      return *result;
    // The offers were not this box's: searched afresh, and kept.
    guided_ = false;
    list = before;
  }
  OfferLog& log = set_.offerLog;
  log.clear();
  const std::int16_t result = searchClusterTree(set_, box, list, ctx_, &log, descent_);
  keepWithin(offerCount(*offers_), [&](std::size_t room) {
    keepCoarseOffers(*offers_, log, ctx_, kindMapPrint_, list[kUsableCandidates - 1].distance, room);
  });
  return result;
}

std::int16_t BoxLists::fine(BoxWorkRecord& box, CandidateList& list, std::optional<std::int32_t> bar) {
  // The cap of the bar, when a distance tells anything against it.
  std::optional<float> cap;
  if (bar) cap = fineDistanceCap(set_.fine, *bar);
  const bool capped = cap.has_value();
  const float within = capped ? *cap : 0.0f;
  if (replay_ && offers_->fineKept) {
    if (offers_->fineCap == kWholeFineOffers) return replayFineOffers(set_.fine, box, list, ctx_, offers_->fine);
    // Offers of a capped search: they tell only that no class lies within
    // their cap but among their forms; else the search is made afresh.
    if (capped && within <= offers_->fineCap && !fineOfferWithin(set_.fine, box, ctx_, offers_->fine, within))
      return kFineNoneWithin;
  }
  if (!flagsSet_) {
    // The kept reading did not classify finely: the search is made again
    // for the class flags (the same list).
    resetRankedList(list, std::numeric_limits<std::int32_t>::max(), 0.0f);
    (void)searchClusterTree(set_, box, list, ctx_, nullptr, descent_);
    flagsSet_ = true;
  }
  // Guided by a narrower reading's offers: they stay as they are, since
  // this reading's would not go with them.
  if (guided_ && !capped && offers_->fineKept && offers_->fineCap == kWholeFineOffers)
    if (const std::optional<std::int16_t> result = classifyFineGuided(
            set_.fine, box, list, ctx_, *offers_, set_.smallMarkClasses.of(set_.fine, ctx_.attributeFlags),
            &set_.guideWindowLists))
      return *result;
  // Guided by a narrower reading that found no class within a cap at least
  // this one: only the classes it refused are tested.
  std::optional<bool> anyWithin;
  if (guided_ && capped)
    anyWithin = fineClassWithinGuided(set_.fine, box, ctx_, *offers_, within,
                                      set_.smallMarkClasses.of(set_.fine, ctx_.attributeFlags), &set_.guideWindowLists);
  if (capped && !anyWithin) anyWithin = fineClassWithin(set_.fine, box, ctx_, within);
  if (capped && !*anyWithin) {
    if (offers_ != nullptr && !replay_ && !guided_)
      keepWithin(offers_->fine.size(), [&](std::size_t room) {
        keepCappedFineOffers(*offers_, set_.offerLog, set_.fine, ctx_, within, room);
      });
    return kFineNoneWithin;
  }
  if (offers_ == nullptr || replay_ || guided_) return classifyFine(set_.fine, box, list, ctx_);
  OfferLog& log = set_.offerLog;
  const std::int16_t result = classifyFine(set_.fine, box, list, ctx_, &log);
  keepWithin(offers_->fine.size(), [&](std::size_t room) { keepFineOffers(*offers_, log, set_.fine, ctx_, room); });
  return result;
}

}  // namespace quvel::kestrun
