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

// Corrects the cells of `text` on the page the engine holds, around the
// half-width output (`halfWidth`) recognition gave them: the corrector sees
// every character in the full-width form the recogniser reads, so it can
// mend a Latin letter or a sign too, and what it leaves comes back as
// recognition wrote it. The number of cells changed, or -1 when the
// corrector did not open.
int correctPageText(RecognizedText& text, const CorrectorPaths& paths, int dpi, const HalfWidthOutput& halfWidth);

// With half-width output on: the single-byte characters of `count` cells
// that have a rectangle of a Japanese field (a positive index) become
// their full-width forms. Returns every cell's code before (0 for cells
// that are not characters).
std::vector<std::uint16_t> widenForCorrection(std::span<std::uint8_t> cells, int count,
                                              const HalfWidthOutput& halfWidth);

// After the corrector: a widened cell it left alone gets its single byte
// back; a cell whose code it changed is converted as recognition converts
// its output.
void narrowAfterCorrection(std::span<std::uint8_t> cells, std::span<const std::uint16_t> before,
                           const HalfWidthOutput& halfWidth);

}  // namespace quvel::readpage
