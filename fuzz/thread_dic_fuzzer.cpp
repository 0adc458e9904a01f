// Fuzz driver of the text corrector's lexicon reader (WordLexicon::parse).
// The input is a whole "THREAD.DIC". An accepted lexicon must find each of
// its words by narrowing on its characters, from inside its tables.

#include <cstddef>
#include <cstdint>
#include <span>

#include "fuzz/fuzz_check.h"
#include "langmodel/word_lexicon.h"

namespace {

using quvel::fuzz::fuzzCheck;
using quvel::langmodel::WordLexicon;

// Words looked up, bounded for large lexicons.
constexpr std::size_t kWordsTried = 2000;

void checkAccepted(const WordLexicon& lexicon) {
  for (std::size_t w = 0; w < lexicon.size() && w < kWordsTried; ++w) {
    const std::size_t length = lexicon.length(w);
    fuzzCheck(length >= 2 && length <= lexicon.longest(), "word length");
    std::size_t lo = 0, hi = lexicon.size();
    for (std::size_t d = 0; d < length; ++d) fuzzCheck(lexicon.narrow(lo, hi, d, lexicon.code(w, d)), "word not found");
    fuzzCheck(lo == w, "a word is not the first of its range");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  WordLexicon lexicon;
  if (lexicon.parse(std::span(data, size), nullptr)) {
    checkAccepted(lexicon);
  } else {
    fuzzCheck(lexicon.size() == 0, "refused lexicon kept words");
  }
  return 0;
}
