#pragma once
// The coarse and fine lists of one box reading (BoxLists): searched afresh,
// their offers then kept with the box's features, or made from the offers
// that a reading of the same pixels kept when this reading differs from it
// only in admitting more writing directions, or searched with those offers
// as a guide when this reading admits more shapes, directions or sizes
// (list_offers.h).

#include <cstdint>
#include <optional>

#include "recog_jpn/box_context.h"
#include "recog_jpn/box_reading_memo.h"
#include "recog_jpn/candidate_list.h"
#include "recog_jpn/dictionary_set.h"
#include "recog_jpn/feature_tables.h"

namespace quvel::kestrun {

class BoxLists {
 public:
  // A reading in context `ctx` of a box whose features are `features` (kept
  // in the set's feature memo, or none when they are not kept). Offers are
  // neither kept nor used while a learning dictionary is attached.
  BoxLists(DictionarySet& set, BoxFeatures* features, const BoxContext& ctx);
  BoxLists(const BoxLists&) = delete;
  BoxLists& operator=(const BoxLists&) = delete;

  // searchClusterTree's list, count and result for box.feature.
  std::int16_t coarse(BoxWorkRecord& box, CandidateList& list);
  // classifyFine's, for box.projection, after coarse. With a `bar`: the
  // caller wants the fine list only when its best scaled distance will be
  // below the bar; when no class lies near enough for that
  // (fineClassWithin), the list is left as it is, the result is
  // kFineNoneWithin and only the forms of the other direction are kept as
  // offers, with the cap (keepCappedFineOffers). Whole kept offers are
  // replayed whatever the bar; capped ones answer a bar whose cap is at most
  // theirs, and otherwise the search is made afresh. A guided reading
  // (guided()) classifies with whole kept offers as its guide when it has no
  // bar, afresh otherwise; with a bar whose cap is at most that of capped
  // kept offers it tests only the classes their reading refused
  // (fineClassWithinGuided). It keeps no offers.
  std::int16_t fine(BoxWorkRecord& box, CandidateList& list, std::optional<std::int32_t> bar = std::nullopt);

  // Whether coarse made its list from kept offers.
  bool replayed() const { return replay_; }
  // Whether coarse searched with kept offers as its guide.
  bool guided() const { return guided_; }

 private:
  // Calls keep(room) to replace `replaced` of the box's offers, with room
  // for as many as the feature memo's bound leaves (at most kMostKeptOffers),
  // and counts the box's offers in the memo.
  template <typename Keep>
  void keepWithin(std::size_t replaced, Keep keep);

  DictionarySet& set_;
  const BoxContext& ctx_;
  ListOffers* offers_ = nullptr;  // to keep (a fresh reading) or to use (replay_)
  KeptLevel* descent_ = nullptr;  // the features' green level, kept or to keep
  std::uint64_t kindMapPrint_ = 0;
  bool replay_ = false;
  // The kept offers guide a fresh search (listOffersGuide); nothing is kept.
  bool guided_ = false;
  bool flagsSet_ = false;  // the class flags are this box's
};

}  // namespace quvel::kestrun
