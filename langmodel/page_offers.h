#pragma once
// Offers a page's runs take together or not at all: a reading the words
// ask for in one place may be chance, in several it tells how the page was
// printed (light print that lost its voicing marks, heavy print that
// swelled the dot of ｉ onto its stem).
//   - RunReading: one run as the corrector read it.
//   - PageOffer: what is offered beside the engine's reading of a box, and
//     how many places of the page must take it.
//   - readPageOffers: decodes every run again with the offers and keeps
//     them where the page takes them in enough places.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "langmodel/ngram_model.h"
#include "langmodel/run_decoder.h"
#include "langmodel/word_lexicon.h"

namespace quvel::langmodel {

// One run of a page as the corrector read it: its positions (the first
// candidate of each the engine's reading), the engine's codes (0 where the
// box was not read: it gets no offers) and the chosen candidate of each
// position, which readPageOffers may change; `start` and `end` say whether
// the run may begin or end inside a word (run_decoder.h).
struct RunReading {
  std::vector<Position> positions;
  std::vector<std::uint16_t> engineCodes;
  std::vector<int> chosen;
  RunStart start = RunStart::Edge;
  RunEnd end = RunEnd::Edge;
};

struct PageOffer {
  // Adds the offers for the box at `at` of a run the engine read as
  // `engineCodes` (0 for a box not read) to `position`, whose first
  // candidate is the engine's reading.
  std::function<void(Position& position, std::span<const std::uint16_t> engineCodes, std::size_t at)> offer;
  // Whether `code`, chosen anew where the engine read `engineCode`, is one
  // of the offers.
  std::function<bool(std::uint16_t engineCode, std::uint16_t code)> isOffer;
  // The places of the page that must take an offer before any is kept.
  int placesOnPage = 3;
  // A run's positions before this one get no offer.
  std::size_t firstPosition = 0;
};

// Decodes every run that gets an offer again with the offers at its
// positions. When the runs then take an offer they did not take before in
// `page.placesOnPage` places or more, every run that got one takes its new
// reading: its positions gain the offers and `chosen` indexes them.
// Otherwise nothing changes. Returns the number of positions that took an
// offer anew (0 when nothing changed).
int readPageOffers(std::vector<RunReading>& runs, const NgramModel& model, const WordLexicon* lexicon,
                   const DecodeOptions& options, const PageOffer& page);

}  // namespace quvel::langmodel
