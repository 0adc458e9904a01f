#pragma once
// libocrthread, the text corrector: its by-name exports, called once per
// recognised page in this order: open, correct, close.
//
// State is process-wide (one page at a time); callers serialise the calls.
// The two data files stay mapped from one page to the next while their
// paths and files are unchanged.

#include <cstdint>

#include "records/recg_param.h"
#include "records/text_cells.h"
#include "platform/base/export.h"

// The largest rectangle index a cell may name: the program's rectangle
// block holds 20002 rectangles, element 0 a placeholder.
inline constexpr int kOcrThreadMaxRects = 20002;

// Starts a page: `pixels` is the engine's 1-bit layout image (rows of
// (width + 31) / 32 * 4 bytes, top row first, a set bit black), borrowed
// until OcrThreadClose; `dictionaryPath` the word lexicon ("THREAD.DIC"),
// `ngramPath` the character model ("Kanji_ngram"), UTF-8 paths.
// `instance` and `reserved` are accepted and ignored; `resolution` is the
// image's dots per inch.
// Returns 1 ready; 0 when a data file is missing or damaged (the page's
// cells will then stay as they are; OcrThreadMessage says why); -1 for
// missing arguments or an image the recogniser cannot address.
QUVEL_C_EXPORT int OcrThreadOpen(const std::uint8_t* pixels, int width, int height, const char* dictionaryPath,
                                 const char* ngramPath, void* instance, int resolution, int reserved);

// Corrects `count` cells in place: only the character codes of text cells
// change, to codes the recogniser offers for the cell's rectangle in
// `rects` (indexed by the cell's rectangle index, at most
// kOcrThreadMaxRects - 1). `reserved` is ignored. accuracyPriority 1
// widens the candidates and the search. The Japanese recogniser's
// dictionary set must be open. Returns the number of cells changed, or 0
// without an open page.
QUVEL_C_EXPORT int OcrThreadCorrect(TextCell* cells, int reserved, int count, const CellRect* rects,
                                    int accuracyPriority);

// Ends the page: the image is no longer used. Returns 1.
QUVEL_C_EXPORT int OcrThreadClose();

// How likely the character model finds a text, to weigh two readings of
// one page against each other: the mean log10 probability per character
// (meanCharacterLog, langmodel/ngram_model.h) of `count` CP932 codes (lead
// byte high), runs of text split by code 0, into `meanLog`. The data files
// are those of OcrThreadOpen and stay mapped for it: an open page stays
// open when they are its own, and is closed when they are others. Returns
// 1 scored; 0 when a data file is missing or damaged (OcrThreadMessage
// says why); -1 for missing arguments.
QUVEL_C_EXPORT int OcrThreadTextScore(const char* dictionaryPath, const char* ngramPath, const std::uint16_t* codes,
                                      int count, double* meanLog);

// Why the last OcrThreadOpen or OcrThreadTextScore returned 0 or -1
// (UTF-8), or "".
QUVEL_C_EXPORT const char* OcrThreadMessage();
