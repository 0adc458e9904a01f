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

// Where a run's text begins. A run is read as a whole text by default:
// two run edges (code 0) stand before its first character. A table cell
// may begin inside a word (text wrapped across a table's columns), where
// the model's likelihood of a text's first characters misleads (っと read
// as つと): an open start reads the run's first characters both after the
// run edges and with no context before them (the first character by its
// own likelihood, the second after the first alone), and takes whichever
// the model finds likelier.
enum class RunStart { Edge, Open };

// Where a run's text ends. By default a run edge follows its last
// character, and the model scores the text's end there. A table cell may
// end inside a word as well (ゲッ|ト across two cells), where the end
// misleads (ッ read as ツ): an open end takes the likelier of the text
// ending there and the text going on, without asking what follows.
enum class RunEnd { Edge, Open };

// The code the model reads for a candidate: ASCII and single-byte
// katakana count as their full-width forms, as in the training text.
std::uint16_t modelCode(std::uint16_t code);

// Index of the chosen candidate at every position.
std::vector<int> decodeRun(const std::vector<Position>& run, const NgramModel& model, const WordLexicon* lexicon,
                           const DecodeOptions& options = {}, RunStart start = RunStart::Edge,
                           RunEnd end = RunEnd::Edge);

}  // namespace quvel::langmodel
