/*
 * Builds the trigram model and the word lexicon from the collected corpus and writes both into the
 * output folder. The corpus is read first, then the counts become tables and the tables become
 * bytes. Those bytes are parsed again before a file is replaced, and the parsed model also scores
 * the held-apart text. Sealing follows once both files are written, and the report is filled last,
 * so an early failure leaves it untouched.
 */
#include "tools/dictbuild/recog/langmodel_build.h"

#include <cmath>
#include <cstdio>

#include "langmodel/ngram_estimate.h"
#include "langmodel/word_lexicon.h"
#include "platform/base/pending_file.h"
#include "tools/dictbuild/set_seals.h"

namespace quvel::dictbuild::recog {

namespace {

// Bits per character of the model on `lines`, and the share of characters
// outside its vocabulary.
std::pair<double, double> crossEntropy(const langmodel::NgramModel& model, const std::vector<CorpusLine>& lines) {
  double bits = 0;
  std::size_t chars = 0, unknown = 0;
  const int edge = model.wordOf(langmodel::kRunEdge);
  for (const CorpusLine& line : lines) {
    // Every line starts as if two run edges came before it, so no context carries over from the
    // previous line.
    int a = edge, b = edge;
    for (std::uint16_t code : line) {
      const int c = model.wordOf(code);
      // The factor turns base-10 logarithms into bits: a logProb of -1 adds about 3.32 bits.
      bits -= model.logProb(a, b, c) * std::log2(10.0);
      // A negative index marks a character outside the vocabulary. It still adds its bits and
      // still becomes context for the next two characters.
      unknown += c < 0;
      ++chars;
      a = b;
      b = c;
    }
  }
  return {chars ? bits / double(chars) : 0.0, chars ? double(unknown) / double(chars) : 0.0};
}

// The format has to take doubles; b may go unused. Text beyond 199 characters is cut off.
std::string figure(const char* format, double a, double b = 0) {
  char line[200];
  std::snprintf(line, sizeof line, format, a, b);
  return line;
}

}  // namespace

bool buildLangmodel(const LangmodelBuildOptions& o, std::string& report, std::string* error) {
  auto progress = [&](const std::string& s) {
    if (o.progress) o.progress(s);
  };
  LangmodelCorpus corpus;
  if (!readLangmodelCorpus(o.corpus, corpus, error)) return false;
  for (const std::string& note : corpus.notes) progress(note);
  progress("counting " + std::to_string(corpus.trainingChars) + " characters");
  langmodel::NgramEstimateOptions estimate;
  estimate.minTrigramCount = o.minTrigramCount;
  estimate.settings = o.settings;
  langmodel::NgramEstimateFigures counted;
  const langmodel::NgramTables tables = langmodel::estimateNgramModel(corpus.training, estimate, &counted);
  const std::vector<std::uint8_t> ngramBytes = langmodel::ngramModelBytes(tables);
  const std::vector<std::uint8_t> lexiconBytes = langmodel::wordLexiconBytes(corpus.words);

  // Parsing happens before the output folder is touched, so bytes that do not read back leave the
  // existing files as they were.
  langmodel::NgramModel model;
  std::string why;
  if (!model.parse(ngramBytes, &why)) {
    if (error) *error = std::string("the model written does not read back: ") + why;
    return false;
  }
  const std::string ngramPath = (o.out / kNgramFileName).string(), lexiconPath = (o.out / kLexiconFileName).string();
  std::error_code ec;
  // The error code is not examined here; a folder that could not be made shows up as a failed
  // write below.
  std::filesystem::create_directories(o.out, ec);
  if (!replaceFile(ngramPath, ngramBytes, error) || !replaceFile(lexiconPath, lexiconBytes, error)) return false;
  if (!sealWrittenFiles(o.out, {kNgramFileName, kLexiconFileName}, error)) return false;

  // With no held-apart lines both figures are 0, not a division by zero.
  const auto [bits, unknown] = crossEntropy(model, corpus.heldApart);
  report = "# Text corrector model (dictbuild langmodel)\n";
  report += "manual pages " + std::to_string(corpus.manualPages) + " (" + std::to_string(corpus.excludedPages) +
            " of the line test left out), documents " + std::to_string(corpus.documents) + ", words " +
            std::to_string(corpus.words.size()) + "\n";
  report += "training characters " + std::to_string(counted.characters) + ", distinct trigrams " +
            std::to_string(counted.distinctTrigrams) + "\n";
  report += "Kanji_ngram: " + std::to_string(tables.words.size()) + " characters, " +
            std::to_string(tables.bigrams.size()) + " bigrams, " + std::to_string(tables.trigrams.size()) +
            " trigrams (seen at least " + std::to_string(o.minTrigramCount) + " times), " +
            std::to_string(ngramBytes.size()) + " bytes\n";
  report += "THREAD.DIC: " + std::to_string(lexiconBytes.size()) + " bytes\n";
  report += figure("held-apart text: %.2f bits per character, %.2f %% outside the vocabulary\n", bits, 100 * unknown);
  for (const std::string& note : corpus.notes) report += "note: " + note + "\n";
  return true;
}

}  // namespace quvel::dictbuild::recog
