/*
 * Tries extra candidates on a whole page and keeps them only if enough places agree. A first pass
 * decodes copies of the runs with the offers added and counts the places that took one; a second
 * pass moves the copies into the caller's runs once the total is high enough.
 */
#include "langmodel/page_offers.h"

#include <utility>

namespace quvel::langmodel {

namespace {

// A run read again with the offers.
struct OfferedRun {
  // `run` is the index in the caller's list; `chosen` indexes these extended positions, so the two
  // must be moved back together.
  std::size_t run = 0;
  std::vector<Position> positions;
  std::vector<int> chosen;
};

int offersTaken(const RunReading& run, const OfferedRun& offered, const PageOffer& page) {
  int taken = 0;
  for (std::size_t i = 0; i < offered.positions.size(); ++i) {
    const std::uint16_t code = offered.positions[i][static_cast<std::size_t>(offered.chosen[i])].code;
    // Codes are compared, not candidate indexes, since the two lists may differ. A position that
    // changed to something other than an offer adds nothing to the count.
    if (code == run.positions[i][static_cast<std::size_t>(run.chosen[i])].code) continue;
    taken += page.isOffer(run.engineCodes[i], code);
  }
  return taken;
}

}  // namespace

int readPageOffers(std::vector<RunReading>& runs, const NgramModel& model, const WordLexicon* lexicon,
                   const DecodeOptions& options, const PageOffer& page) {
  std::vector<OfferedRun> offered;
  int taken = 0;
  for (std::size_t r = 0; r < runs.size(); ++r) {
    const RunReading& run = runs[r];
    OfferedRun o{r, run.positions, {}};
    bool anyOffer = false;
    for (std::size_t i = page.firstPosition; i < o.positions.size(); ++i) {
      if (run.engineCodes[i] == 0) continue;
      const std::size_t before = o.positions[i].size();
      page.offer(o.positions[i], run.engineCodes, i);
      anyOffer |= o.positions[i].size() != before;
    }
    if (!anyOffer) continue;
    o.chosen = decodeRun(o.positions, model, lexicon, options, run.start, run.end);
    taken += offersTaken(run, o, page);
    offered.push_back(std::move(o));
  }
  // The count is summed over the page: with 3 places needed, runs taking 2 and 1 pass together,
  // while 2 in all leave every run as it was.
  if (taken < page.placesOnPage) return 0;
  for (OfferedRun& o : offered) {
    runs[o.run].positions = std::move(o.positions);
    runs[o.run].chosen = std::move(o.chosen);
  }
  return taken;
}

}  // namespace quvel::langmodel
