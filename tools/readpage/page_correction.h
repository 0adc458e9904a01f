#pragma once
// The text corrector over a recognised page, called as the main program
// calls it after recognition: open with the engine's layout image and the
// data folder's "THREAD.DIC" and "Kanji_ngram", correct the page's cells,
// close. The same character model weighs two readings of a page.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "tools/readpage/page_recognition.h"

namespace quvel::readpage {

struct CorrectorPaths {
  std::string dictionary;  // "THREAD.DIC"
  std::string ngram;       // "Kanji_ngram"
};

// The files in `dataFolder` (empty: the engine's own folder).
CorrectorPaths correctorPaths(const std::filesystem::path& dataFolder);

// Empty when the corrector opens its files, else why not (said once by the
// caller; pages are then read without it).
std::string probeCorrector(const CorrectorPaths& paths);

// Corrects the cells of `text` on the page the engine holds, around the
// half-width output (`halfWidth`) recognition gave them: the corrector sees
// every character in the full-width form the recogniser reads, so it can
// mend a Latin letter or a sign too, and what it leaves comes back as
// recognition wrote it. The number of cells changed, or -1 when the
// corrector did not open.
int correctPageText(RecognizedText& text, const CorrectorPaths& paths, int dpi, const HalfWidthOutput& halfWidth);

// How likely the character model in `paths` finds UTF-8 `text`: the mean
// log10 probability per character (OcrThreadTextScore), ASCII letters,
// digits and signs weighed as the full-width characters the model holds,
// white space and line ends splitting the text into runs. Nothing when the
// model's files do not open.
std::optional<double> textLikelihood(std::string_view text, const CorrectorPaths& paths);

}  // namespace quvel::readpage
