/*
 * Keeps the candidates that the coarse and fine searches logged for one box, together with the
 * context they were found in, so that a later reading can tell whether they still apply. The
 * coarse offers come first: keeping them discards everything held before, and fine offers are
 * refused until they are there. The fine offers are kept either whole or, under a cap, as the held
 * direction forms alone. A later context is then compared with the kept one, either strictly or
 * more loosely. A list that does not fit its room is not kept at all, never cut short.
 */
#include "recog_jpn/list_offers.h"

#include <algorithm>
#include <iterator>

#include "platform/brennick/brennick.h"

namespace quvel::kestrun {

static_assert(kDirectionFormMarks == (kShapeVerticalOnly | kShapeHorizontalOnly),
              "the fine dictionary lists the forms the exclusion masks name");

// The exclusion mask may have gained bits but not lost any: kept 1 and now 3 passes, kept 3 and
// now 1 fails. Everything else must be equal. Only coarseKept is looked at, so the state of the
// fine offers has to be read separately.
bool listOffersServe(const ListOffers& offers, const BoxContext& ctx, std::uint64_t kindMapPrint) {
  const BoxContext& kept = offers.context;
  return offers.coarseKept && (ctx.exclusionMask & kept.exclusionMask) == kept.exclusionMask &&
         ctx.shapeMask == kept.shapeMask && ctx.smallBox == kept.smallBox &&
         ctx.attributeFlags == kept.attributeFlags && ctx.engineMode == kept.engineMode &&
         kindMapPrint == offers.kindMapPrint && ctx.byteDistance == kept.byteDistance &&
         ctx.floatDistance == kept.floatDistance;
}

// Looser than listOffersServe: the shape mask may gain bits as well, and smallBox may turn on but
// not off. Whatever passes there therefore passes here.
bool listOffersGuide(const ListOffers& offers, const BoxContext& ctx, std::uint64_t kindMapPrint) {
  const BoxContext& kept = offers.context;
  const auto holds = [](std::uint8_t wide, std::uint8_t narrow) { return (wide & narrow) == narrow; };
  return offers.coarseKept && holds(ctx.exclusionMask, kept.exclusionMask) && holds(ctx.shapeMask, kept.shapeMask) &&
         (ctx.smallBox || !kept.smallBox) && ctx.attributeFlags == kept.attributeFlags &&
         ctx.engineMode == kept.engineMode && kindMapPrint == offers.kindMapPrint &&
         ctx.byteDistance == kept.byteDistance && ctx.floatDistance == kept.floatDistance;
}

// The marks are rebuilt only when the class table's address, its size or the attribute table's
// address changes, so neither table may be altered in place between calls. The attribute table is
// indexed by character code and must reach every class's code. The returned span views marks_ and
// lasts until the next rebuild.
std::span<const std::uint8_t> SmallMarkClasses::of(const FineDictionary& fine, const std::uint32_t* attributes) {
  if (attributes == nullptr) return {};
  if (classes_ != fine.classes.data() || count_ != fine.classCount() || attributes_ != attributes) {
    classes_ = fine.classes.data();
    count_ = fine.classCount();
    attributes_ = attributes;
    marks_.resize(count_);
    for (std::size_t c = 0; c < count_; ++c)
      marks_[c] = (attributes[fine.classes[c].code] & kAttrSmallMark) != 0 ? 1 : 0;
  }
  return marks_;
}

void dropListOffers(ListOffers& offers) {
  offers.coarseKept = false;
  offers.fineKept = false;
  offers.fineCap = kWholeFineOffers;
  offers.coarse.clear();
  offers.fine.clear();
}

// coarseKept is set last, so a list over `room` leaves the offers dropped. A count of zero still
// sets it, which keeps "nothing within the bound" apart from "not kept".
void keepCoarseOffers(ListOffers& offers, const OfferLog& log, const BoxContext& ctx, std::uint64_t kindMapPrint,
                      std::int32_t finalBound, std::size_t room) {
  dropListOffers(offers);
  const auto kept = [finalBound](const CoarseOffer& o) { return o.distance <= finalBound; };
  const std::size_t count = static_cast<std::size_t>(std::count_if(log.coarse().begin(), log.coarse().end(), kept));
  if (count > room) return;
  offers.context = ctx;
  offers.kindMapPrint = kindMapPrint;
  offers.coarse.reserve(count);
  std::copy_if(log.coarse().begin(), log.coarse().end(), std::back_inserter(offers.coarse), kept);
  offers.coarseKept = true;
}

namespace {

// Enters in `log` the flagged forms of a direction the reading in `ctx`
// refuses, whatever else it would admit: a wider reading measures those
// that fit it. The forms of one run carry the mark of the run's first class
// (the search marks runs whole), so one mark is read for them all.
void logHeldForms(OfferLog& log, const FineDictionary& fine, const BoxContext& ctx) {
  const std::size_t flagCount = fine.reachedClasses.size();
  for (const DirectionFormRun& run : fine.directionFormRuns) {
    // A run whose flag lies outside the reached marks is skipped rather than read past their end.
    if (run.flag >= flagCount || !fine.reachedClasses.reached(run.flag)) continue;
    for (std::uint32_t k = run.begin; k < run.end; ++k) {
      const std::uint32_t c = fine.directionForms[k];
      if (c >= flagCount) continue;
      const FineClass& cls = fine.classes[c];
      if (ctx.refusesForDirectionOnly(cls.classByte, cls.code)) log.heldClass(c);
    }
  }
}

}  // namespace

void keepFineOffers(ListOffers& offers, OfferLog& log, const FineDictionary& fine, const BoxContext& ctx,
                    std::size_t room) {
  offers.fineKept = false;
  offers.fineCap = kWholeFineOffers;
  offers.fine.clear();
  if (!offers.coarseKept || !fine.directionFormsListed) return;
  // The held forms must be logged before the spans are taken, or the merge would miss them.
  logHeldForms(log, fine, ctx);
  const std::span<const FineOffer> took = log.fine(), held = log.heldClasses();
  const float bound = log.fineBound();
  const auto within = [bound](const FineOffer& o) { return o.distance <= bound; };
  // Held forms count in full because the bound is not applied to them; only the taken offers are
  // filtered by distance.
  const std::size_t count = static_cast<std::size_t>(std::count_if(took.begin(), took.end(), within)) + held.size();
  if (count > room) return;
  offers.fine.reserve(count);
  // Both ascend by class and hold no class twice.
  auto t = took.begin();
  // Merges by class index so the result ascends too: taken 2, 5, 9 with 5 beyond the bound, and
  // held 4, 7, give 2, 4, 7, 9.
  for (const FineOffer& h : held) {
    for (; t != took.end() && t->classIndex < h.classIndex; ++t)
      if (within(*t)) offers.fine.push_back(*t);
    offers.fine.push_back(h);
  }
  for (; t != took.end(); ++t)
    if (within(*t)) offers.fine.push_back(*t);
  offers.fineKept = true;
}

// Keeps only the held forms and leaves the taken offers out, so `room` is measured against the
// held forms alone. The cap stored in fineCap, in place of kWholeFineOffers, tells such a list
// from a whole one.
void keepCappedFineOffers(ListOffers& offers, OfferLog& log, const FineDictionary& fine, const BoxContext& ctx,
                          float cap, std::size_t room) {
  offers.fineKept = false;
  offers.fineCap = kWholeFineOffers;
  offers.fine.clear();
  if (!offers.coarseKept || !fine.directionFormsListed) return;
  logHeldForms(log, fine, ctx);
  const std::span<const FineOffer> held = log.heldClasses();
  if (held.size() > room) return;
  offers.fine.assign(held.begin(), held.end());
  offers.fineKept = true;
  offers.fineCap = cap;
}

}  // namespace quvel::kestrun
