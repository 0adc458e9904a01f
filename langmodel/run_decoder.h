#pragma once
// The choice of one reading for a run of characters: each position offers
// the recogniser's candidates with their own scores, the trigram model
// scores every sequence (and the lexicon gives a bonus to characters inside
// its words), and the best sequence wins (Viterbi search over the last two
// characters, a beam of the best states per position).

#include <cstdint>
#include <vector>

#include "langmodel/ngram_model.h"
#include "langmodel/word_lexicon.h"

namespace quvel::langmodel {

struct Candidate {
  std::uint16_t code = 0;
  float score = 0;  // natural-log units: distance, size and engine terms
};

// One position: its candidates (at least one; the first is kept when
// nothing better is found).
using Position = std::vector<Candidate>;

struct DecodeOptions {
  int beam = 48;           // states kept per position
  bool useLexicon = true;  // word edges (only with a positive word bonus)
};

// The code the model reads for a candidate: ASCII and single-byte
// katakana count as their full-width forms, as in the training text.
std::uint16_t modelCode(std::uint16_t code);

// Index of the chosen candidate at every position.
std::vector<int> decodeRun(const std::vector<Position>& run, const NgramModel& model, const WordLexicon* lexicon,
                           const DecodeOptions& options = {});

}  // namespace quvel::langmodel
