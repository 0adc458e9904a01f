// Fuzz driver of the text corrector's model reader (NgramModel::parse). The
// input is a whole "Kanji_ngram". An accepted model must answer every
// lookup from inside its tables (the sanitizers see any read past them),
// with probabilities at most 1, and a run of its own characters must be
// searched to one choice per position.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "fuzz/fuzz_check.h"
#include "langmodel/ngram_model.h"
#include "langmodel/run_decoder.h"

namespace {

using namespace quvel::langmodel;
using quvel::fuzz::fuzzCheck;

// Lookups over the first words (the edge among them), bounded for large
// vocabularies.
constexpr int kWordsTried = 24;

void checkAccepted(const NgramModel& model) {
  const int words = static_cast<int>(std::min<std::size_t>(model.vocabularySize(), kWordsTried));
  for (int a = -1; a < words; ++a)
    for (int b = -1; b < words; ++b)
      for (int c = -1; c < words; ++c) {
        const float p = model.logProb(a, b, c);
        fuzzCheck(std::isfinite(p), "log probability not finite");
        fuzzCheck(c < 0 || p <= 0.0f, "log probability above 0");
      }
  std::vector<Position> run;
  for (int i = 0; i < words; ++i) {
    run.push_back({{static_cast<std::uint16_t>(0x8140 + i), 0.0f}, {static_cast<std::uint16_t>(0x8340 + i), -0.5f}});
  }
  const std::vector<int> chosen = decodeRun(run, model, nullptr);
  fuzzCheck(chosen.size() == run.size(), "one choice per position");
  for (int k : chosen) fuzzCheck(k == 0 || k == 1, "choice outside the candidates");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  NgramModel model;
  if (model.parse(std::span(data, size), nullptr)) {
    checkAccepted(model);
  } else {
    fuzzCheck(model.vocabularySize() == 0, "refused model kept tables");
  }
  return 0;
}
