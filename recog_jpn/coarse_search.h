#pragma once
// The coarse search: the box's directional feature against the three levels
// of the cluster tree (red, yellow, green), keeping the nearest few clusters
// of each level, then against the system and learned templates under the
// surviving green clusters. The result is a list of up to seven codes with
// scaled distances and a verdict on whether the best one is clear.

#include <cstdint>
#include <optional>
#include <span>

#include "recog_jpn/box_context.h"
#include "recog_jpn/candidate_list.h"
#include "recog_jpn/dictionary_set.h"
#include "recog_jpn/feature_tables.h"
#include "recog_jpn/level_list.h"
#include "recog_jpn/list_offers.h"

namespace quvel::kestrun {

// Results of the coarse search.
inline constexpr std::int16_t kCoarseClear = 0;
inline constexpr std::int16_t kCoarseNoCandidate = 1;  // the best entry is empty
inline constexpr std::int16_t kCoarseAmbiguous = 100;  // the fine classification should look again

// Searches the set's cluster tree and templates with the box's feature
// (box.feature). Fills `list` (which the caller has reset), sets the box's
// candidate count and normalised best distance and flags the fine classes of
// the codes reached (engine modes 2 and above). Taken flags are clear again
// on return. Result kCoarseClear, kCoarseNoCandidate or kCoarseAmbiguous.
// `log`, when given, gets the system templates' offers (list_offers.h).
// `descent`, when given, holds the green level a search of the same
// feature reached (made), or gets it (not made): the descent through the
// red, yellow and green levels depends on the feature and the set's cluster
// tree only (not on the context, the engine mode or the learned templates),
// so a search with the kept level reaches the same clusters in the same
// order and gives the same list, count, flags and result.
std::int16_t searchClusterTree(DictionarySet& set, BoxWorkRecord& box, CandidateList& list, const BoxContext& ctx,
                               OfferLog* log = nullptr, KeptLevel* descent = nullptr);

// What searchClusterTree gives in context `ctx` for a box whose search in
// another context kept `offers`, when listOffersServe says they serve it
// and no learning dictionary is attached: the same list, count, best
// distance and result (list_offers.h says why). The class flags are left
// as they are: they are not this box's.
std::int16_t replayCoarseOffers(const DictionarySet& set, BoxWorkRecord& box, CandidateList& list,
                                const BoxContext& ctx, std::span<const CoarseOffer> offers);

// searchClusterTree in context `ctx` for a box whose search in a narrower
// context kept `kept`, when listOffersGuide says they guide it and no
// learning dictionary is attached: the same list, count, best distance,
// flags and result, with only the templates the kept search refused
// measured. Nothing, with the list unfinished, when the walk did not meet
// the kept offers where they were made (offers of another search): the
// caller then searches afresh.
std::optional<std::int16_t> searchClusterTreeGuided(DictionarySet& set, BoxWorkRecord& box, CandidateList& list,
                                                    const BoxContext& ctx, const ListOffers& kept,
                                                    KeptLevel* descent = nullptr);

// The levels of the search. searchAllCentroids fills `out` with the
// nearest of `centroids`; searchLevel with the nearest of the children that
// the links of the clusters in `parents` name (children of several parents
// may enter more than once). A cluster enters when its distance is not
// above the list's last kept entry. With capAtBest the distances are also
// bounded by 1.5 x the best one found so far (the coarse search's green
// level). Neither cuts the list (LevelList::cut).
void searchAllCentroids(const alloc::AllocArray<CentroidRecord>& centroids, const std::uint8_t* feature,
                        ByteDistanceKernel kernel, LevelList& out);
void searchLevel(const LevelList& parents, const LinkTable& links, const alloc::AllocArray<CentroidRecord>& children,
                 const std::uint8_t* feature, ByteDistanceKernel kernel, bool capAtBest, LevelList& out);

// Enters template `t` at squared distance `d`; returns the new bound.
std::int32_t insertCoarseCandidate(CandidateList& list, const CharTemplate& t, std::int32_t d);

// Decides the result and scales the distances: kCoarseNoCandidate when the
// best entry is empty, else isCoarseAmbiguous. Sets the box's candidate count.
std::int16_t finishCoarseList(const FineDictionary& fine, BoxWorkRecord& box, CandidateList& list);

// kCoarseAmbiguous when the best distance lies above the size model's line
// for the gap to the second candidate, else kCoarseClear. The model's eight
// values are a1, b1, t1, a2, b2, t2, a3, b3 of the fine dictionary.
std::int16_t isCoarseAmbiguous(const CandidateList& list, const std::array<float, 8>& sizeModel);

// Scaled distances d / N + d / 1000 of entries 0..6, N the norm of the best
// template; sets the box's normalised best distance. Returns the number of
// usable candidates (1..7).
std::int16_t scaleCoarseDistances(CandidateList& list, BoxWorkRecord& box);

}  // namespace quvel::kestrun
