#pragma once
// Voicing marks lost in light print: a kana's voiced (゛) and half-voiced
// (゜) forms, and the offer of those forms to the corrector beside the
// engine's reading, so the words around the box choose between them.
//   - voicingForms: the marked forms a kana read as `code` may have lost.
//   - lostMarkForms: those and, for へ/ヘ, the other script's forms.
//   - offerVoicingForms: adds them to a cell's candidates a little below
//     the engine's reading.
//   - readLostVoicingMarks: reads a page's runs again with those offers and
//     keeps them where the text asks for lost marks in several places.
//
// A page whose print loses the marks (a pale scan breaks the thin strokes
// of ゛ and ゜ off, or reads ゜'s broken ring as ゛) shows no trace of
// them in the box, so the words must decide; a page whose words ask for a
// mark only once or twice is taken to keep its marks, and reads as before.

#include <array>
#include <cstdint>
#include <vector>

#include "langmodel/ngram_model.h"
#include "langmodel/page_offers.h"
#include "langmodel/run_decoder.h"
#include "langmodel/word_lexicon.h"

namespace quvel::langmodel {

// The marked forms of `code` (CP932) whose mark light print may have
// broken off or broken up: for a plain kana of the か, さ, た and は rows
// (hiragana and katakana) its voiced form and, in the は row, its
// half-voiced form; for a voiced kana of the は row its half-voiced form
// (the ring's two broken arcs read as ゛). Unused places are 0.
std::array<std::uint16_t, 2> voicingForms(std::uint16_t code);

// The marked forms a box read as `code` may have lost its mark from:
// voicingForms of the code and, for へ and ヘ, which print as one shape,
// those of the other script's kana too (ページ read へージ). Unused places
// are 0.
std::array<std::uint16_t, 4> lostMarkForms(std::uint16_t code);

// Adds the lost-mark forms (lostMarkForms) of `engineCode` to `position`,
// whose first candidate is the engine's reading, at that candidate's score
// less `margin` (natural-log units); the ゜ forms of a plain reading stand
// a fixed edge nearer (light print loses the thin ring far more often than
// ゛). A form the box already offers keeps the better of its two scores.
void offerVoicingForms(Position& position, std::uint16_t engineCode, float margin);

// Decodes every run again with the voicing forms offered at each position
// but the run's first (offerVoicingForms, a fixed margin below the
// engine's reading). When the
// page's runs then take a voicing form they did not take before in three
// places or more, every run that offered one takes its new reading: its
// positions gain the offers and `chosen` indexes them. Otherwise nothing
// changes. Returns the number of positions that took a voicing form anew
// (0 when nothing changed).
int readLostVoicingMarks(std::vector<RunReading>& runs, const NgramModel& model, const WordLexicon* lexicon,
                         const DecodeOptions& options);

}  // namespace quvel::langmodel
