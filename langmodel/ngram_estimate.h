#pragma once
// Estimation of the corrector's trigram model from text: interpolated
// Kneser-Ney smoothing (one absolute discount per order from the counts of
// counts), trigrams seen fewer than a given number of times pruned, and the
// backoff weights renormalised over what is kept, so that the stored model
// sums to one for every context.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "langmodel/ngram_model.h"

namespace quvel::langmodel {

struct NgramEstimateOptions {
  std::uint32_t minTrigramCount = 2;  // trigrams seen fewer times are left to the backoff
  NgramSettings settings;             // stored as they are, but unknownLog: half a decade below the rarest character
};

struct NgramEstimateFigures {
  std::size_t characters = 0;  // counted, edges not included
  std::size_t distinctTrigrams = 0;
};

// Lines of CP932 codes (no code 0 inside) into the tables.
NgramTables estimateNgramModel(const std::vector<std::vector<std::uint16_t>>& lines,
                               const NgramEstimateOptions& options, NgramEstimateFigures* figures = nullptr);

}  // namespace quvel::langmodel
