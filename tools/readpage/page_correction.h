#pragma once
// The text corrector over a recognised page, called as the main program
// calls it after recognition: open with the engine's layout image and the
// data folder's "THREAD.DIC" and "Kanji_ngram", correct the page's cells,
// close.

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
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

// Corrects the cells of `text` on the page the engine holds; the cells it
// changed then get recognition's half-width output (`halfWidth`). The
// number of cells changed, or -1 when the corrector did not open.
int correctPageText(RecognizedText& text, const CorrectorPaths& paths, int dpi, const HalfWidthOutput& halfWidth);

// The character codes of `count` cells (0 for cells that are not
// characters).
std::vector<std::uint16_t> characterCodes(std::span<const std::uint8_t> cells, int count);

// The corrector chooses among the recogniser's candidates, which are
// full-width forms: every character cell whose code differs from `before`
// is converted as recognition converts its output (nothing when
// `halfWidth` is off). Cells the corrector left alone keep their code.
void halfWidthChangedCells(std::span<std::uint8_t> cells, std::span<const std::uint16_t> before,
                           const HalfWidthOutput& halfWidth);

}  // namespace quvel::readpage
