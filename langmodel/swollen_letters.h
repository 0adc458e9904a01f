#pragma once
// Latin letters heavy print swells into other shapes: the dot of ｉ runs
// onto its stem, and the box, as tall as ｌ and as black, reads ｌ (on its
// side in vertical text, a bar) and lists nothing of ｉ (Ｄｅｂｌａｎ); the
// counters of ｅ ａ ｏ close, and the blot reads ● or ■ (Ｄ●ｂｉａｎ). Only
// the words tell them apart, and a page of heavy print swells every such
// letter, so the corrector offers the letters beside each such reading and
// keeps the offers where the page's words take them in several places; a
// page that takes one reads as before (its ｌ is most likely a true one the
// model likes less).
//   - swollenLettersOf: the letters whose swollen print reads as a code.
//   - readSwollenLetters: offers those letters over a page's runs.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "langmodel/ngram_model.h"
#include "langmodel/page_offers.h"
#include "langmodel/run_decoder.h"
#include "langmodel/word_lexicon.h"

namespace quvel::langmodel {

// The letters (CP932) whose swollen print the recogniser reads as the code
// at `at` of a run's `codes`, unused places 0: ｉ for ｌ, and for a bar
// (ー ― ‐ －) between two Latin letters, where vertical text lays the
// letters on their side; ｅ ａ ｏ for a blot (● ■) after a Latin letter.
std::array<std::uint16_t, 3> swollenLettersOf(std::span<const std::uint16_t> codes, std::size_t at);

// Reads the page's runs again with each swollen letter offered below the
// engine's reading by kSwollenLetterMarginDecades of the model
// (readPageOffers): kept when the page takes them in
// kSwollenLettersOnPage places or more. Returns the places taken, 0 when
// nothing changed.
int readSwollenLetters(std::vector<RunReading>& runs, const NgramModel& model, const WordLexicon* lexicon,
                       const DecodeOptions& options);

// How much likelier (log10) than the engine's reading the model must find
// the swollen letter to take it: the engine's reading is a letter of the
// same words (file, table), so the words must speak clearly.
inline constexpr float kSwollenLetterMarginDecades = 1.0f;
// The places a page must take swollen letters in before any is kept.
inline constexpr int kSwollenLettersOnPage = 2;

}  // namespace quvel::langmodel
