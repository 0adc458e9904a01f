#pragma once
// What a box's classification offered its two ranked lists, kept with the
// box's features so that a later reading of the same pixels whose direction
// mask admits more forms is made from it instead of searching again:
// - CoarseOffer, FineOffer: one template or class the list took, with its
//   distance, or one form passed over for its writing direction alone
// - ListOffers: the offers of one reading and the context it was made in;
//   listOffersServe tells whether they serve a reading in another context,
//   listOffersGuide whether they guide the search of a wider one
// - SmallMarkClasses: the fine classes of small marks, for guided readings
// - OfferLog: the offers of the reading at hand while it runs, and
//   keepCoarseOffers / keepFineOffers, which move them into a ListOffers
//
// Why the replay gives the lists a fresh search would: both lists enter
// their offers one at a time with insertRankedCandidate, taking one only when
// its distance is at most the bound of the moment, and the bound is the
// seventh smallest of the codes' nearest distances offered so far. A reading
// whose direction mask admits more forms (the exclusion mask a superset of
// the first's, everything else the same) reaches the same templates in the
// same order, flags the same classes and offers them in the same order; it
// only offers the other direction's forms besides. Its bound is therefore
// never above the first reading's at the same point, so an offer the first
// reading refused is refused again, and refusing changes nothing. Replaying
// the offers the first reading took, with the other direction's forms that
// fit measured in their places, makes every step the fresh search makes that
// changes the list: the same list, ties and distances included. A kernel's
// distance at most the bound is exact at any bound, so a kept distance is
// what the kernel gives again.
//
// Offers farther than the first reading's final bound are not kept: they
// are farther than the wider reading's final bound too, and such offers
// never change the entries at or within that bound. An offer enters behind
// every entry at or within its distance, and the list is sorted, so it
// enters behind all of them; the entry it drops is the last, which is
// beyond the bound while the entries within it are fewer than seven (and
// when they are seven the offer is refused). So the entries within the
// bound, their order and the offers taken among them are those of the run
// without the far offers, and at the end those entries are the whole list.

#include <cstdint>
#include <span>
#include <vector>

#include "recog_jpn/box_context.h"
#include "recog_jpn/fine_dictionary.h"

namespace quvel::kestrun {

// The distance of an offer that holds a form passed over for its writing
// direction: measured only when a replay's context admits it.
inline constexpr std::int32_t kHeldCoarseForm = -1;
inline constexpr float kHeldFineForm = -1.0f;
// ListOffers::fineCap of offers that are whole.
inline constexpr float kWholeFineOffers = 3.4e38f;

struct CoarseOffer {
  std::uint32_t templateIndex;  // in the system templates
  std::int32_t distance;        // or kHeldCoarseForm
};

struct FineOffer {
  std::uint32_t classIndex;  // in the fine dictionary
  float distance;            // or kHeldFineForm
};

// The offers of one reading, in the order they were made (the coarse walk's
// order, ascending classes), and its context.
struct ListOffers {
  bool coarseKept = false;  // the coarse offers are whole
  bool fineKept = false;    // the fine offers are whole (the reading classified finely), or capped
  // A capped reading (fineKept with a cap below kWholeFineOffers) found no
  // class within fineCap: its fine offers are the held forms alone, and
  // every class it could measure lies farther than fineCap.
  float fineCap = kWholeFineOffers;
  // The reading's context; its kind map stands by kindMapPrint, the
  // KindMapPrints::fingerprint of its contents (the map may be rebuilt).
  BoxContext context;
  std::uint64_t kindMapPrint = 0;
  std::vector<CoarseOffer> coarse;
  std::vector<FineOffer> fine;
};

// Offers a box keeps at most in one list (a reading that takes more keeps
// none): the largest seen on the development pages are under 140.
inline constexpr std::size_t kMostKeptOffers = 256;

// The offers `offers` holds.
inline std::size_t offerCount(const ListOffers& offers) { return offers.coarse.size() + offers.fine.size(); }

// Whether `offers` serve a reading in context `ctx` whose kind map has the
// print `kindMapPrint`: their coarse offers are whole, and the reading
// differs from theirs at most in admitting more writing directions (its
// exclusion mask holds theirs; shape classes, size, attribute table, kind
// map, engine mode and kernels the same).
bool listOffersServe(const ListOffers& offers, const BoxContext& ctx, std::uint64_t kindMapPrint);

// Whether `offers` guide a reading in context `ctx` (kind map print
// `kindMapPrint`) that admits every form their reading admitted and maybe
// more: their coarse offers are whole; its exclusion mask holds theirs, its
// shape classes hold theirs and its box is small when theirs was (or both
// are not); attribute table, kind map, engine mode and kernels the same.
// Such a reading walks the same templates and classes in the same order and
// flags the same classes; it offers the kept distances of the forms both
// admit and measures only the forms the kept reading refused
// (searchClusterTreeGuided, classifyFineGuided), which is the replay above
// with the refused forms found by the walk instead of kept.
bool listOffersGuide(const ListOffers& offers, const BoxContext& ctx, std::uint64_t kindMapPrint);

// The offers of the reading at hand. The searches add to it as they go; it
// is scratch, reused from reading to reading.
class OfferLog {
 public:
  void clear() {
    coarse_.clear();
    fine_.clear();
    held_.clear();
    fineBound_ = 0.0f;
  }
  // A template the coarse list took at distance d, or one passed over for
  // its direction.
  void took(std::uint32_t templateIndex, std::int32_t d) { coarse_.push_back({templateIndex, d}); }
  void heldTemplate(std::uint32_t templateIndex) { coarse_.push_back({templateIndex, kHeldCoarseForm}); }
  // A class the fine list took at distance d (ascending classes), or one
  // passed over for its direction (ascending classes).
  void tookClass(std::uint32_t classIndex, float d) { fine_.push_back({classIndex, d}); }
  void heldClass(std::uint32_t classIndex) { held_.push_back({classIndex, kHeldFineForm}); }
  // The fine list's bound when the last class was offered.
  void closeFine(float bound) { fineBound_ = bound; }

  std::span<const CoarseOffer> coarse() const { return coarse_; }
  std::span<const FineOffer> fine() const { return fine_; }
  std::span<const FineOffer> heldClasses() const { return held_; }
  float fineBound() const { return fineBound_; }

 private:
  std::vector<CoarseOffer> coarse_;
  std::vector<FineOffer> fine_;
  std::vector<FineOffer> held_;
  float fineBound_ = 0.0f;
};

// Which fine classes stand for a code an attribute table marks
// kAttrSmallMark (one byte per class, 1 for such a class): a reading of a
// box that is not small refuses them, a small box's admits them. Made once
// per class table and attribute table (whose contents the common library
// fills once), and again after clear().
class SmallMarkClasses {
 public:
  std::span<const std::uint8_t> of(const FineDictionary& fine, const std::uint32_t* attributes);
  void clear() {
    classes_ = nullptr;
    count_ = 0;
    attributes_ = nullptr;
    marks_.clear();
  }

 private:
  const FineClass* classes_ = nullptr;
  std::size_t count_ = 0;
  const std::uint32_t* attributes_ = nullptr;
  std::vector<std::uint8_t> marks_;
};

// Forgets what `offers` held: a reading that will record anew.
void dropListOffers(ListOffers& offers);

// Keeps the log's coarse offers at most `finalBound` away (the list's
// bound after the walk: its last usable entry's distance) and the context
// `ctx` (kind map print `kindMapPrint`) in `offers`; the fine offers are
// dropped. Keeps none when there are more than `room`.
void keepCoarseOffers(ListOffers& offers, const OfferLog& log, const BoxContext& ctx, std::uint64_t kindMapPrint,
                      std::int32_t finalBound, std::size_t room);

// Keeps the log's fine offers at most its fineBound away in `offers`, with
// the other direction's forms among the classes the coarse search flagged
// (read from `fine`'s flags, which must be those of the search the offers
// follow) merged in by class. Call after keepCoarseOffers of the same
// reading. Keeps none when there are more than `room`.
void keepFineOffers(ListOffers& offers, OfferLog& log, const FineDictionary& fine, const BoxContext& ctx,
                    std::size_t room);

// Keeps, for a fine search that found no class within `cap`
// (fineClassWithin), the other direction's forms among the classes the
// coarse search flagged, and the cap, in `offers`: a wider reading with a
// cap at most this one has a class within it only among those forms. Call
// after keepCoarseOffers of the same reading. Keeps none when there are more
// than `room`.
void keepCappedFineOffers(ListOffers& offers, OfferLog& log, const FineDictionary& fine, const BoxContext& ctx,
                          float cap, std::size_t room);

}  // namespace quvel::kestrun
