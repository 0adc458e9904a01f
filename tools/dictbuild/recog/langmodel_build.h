#pragma once
// `dictbuild langmodel`: the text corrector's character trigram model
// "Kanji_ngram" and word lexicon "THREAD.DIC" from the corpus of
// langmodel_corpus.h, written into the data folder and sealed in its
// version file, with a report (sizes, and the model's cross-entropy on the
// held-apart text).

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

#include "langmodel/ngram_model.h"
#include "tools/dictbuild/recog/langmodel_corpus.h"

namespace quvel::dictbuild::recog {

inline constexpr char kNgramFileName[] = "Kanji_ngram";
inline constexpr char kLexiconFileName[] = "THREAD.DIC";

struct LangmodelBuildOptions {
  std::filesystem::path out;
  LangmodelCorpusOptions corpus;
  std::uint32_t minTrigramCount = 2;
  langmodel::NgramSettings settings;
  std::function<void(const std::string&)> progress;
};

// False with a message when the corpus cannot be read or a file cannot be
// written or sealed. `report` receives the figures.
bool buildLangmodel(const LangmodelBuildOptions& options, std::string& report, std::string* error);

}  // namespace quvel::dictbuild::recog
