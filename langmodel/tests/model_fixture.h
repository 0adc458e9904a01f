#pragma once
// A tiny corrector model for the tests: a few lines of katakana and
// hiragana words counted into a trigram model, and a lexicon of words.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "langmodel/ngram_model.h"

namespace quvel::langmodel::testing {

// CP932 codes of a UTF-8 text (every character double-byte or ASCII).
std::vector<std::uint16_t> codesOf(const std::string& utf8);

std::vector<std::vector<std::uint16_t>> fixtureLines();
NgramTables fixtureTables(NgramSettings settings = {});

// Writes "Kanji_ngram" and "THREAD.DIC" of the fixture into `folder`.
void writeFixtureModels(const std::filesystem::path& folder, NgramSettings settings = {});

}  // namespace quvel::langmodel::testing
