#pragma once
// The runs of a recognised page as the document takes them over: the
// engine's cell stream made into document text (arrows of vertical fields,
// each run marker's first and last rectangle, the page's language word),
// and the pass over the document's runs after a page is added (vertical
// runs, ruby lines linked to the line after them).

#include <cstdint>
#include <span>

#include "records/text_cells.h"
#include "platform/base/rect.h"

namespace quvel::app {

// Orientations at cell offset 14.
inline constexpr std::int16_t kOrientationTurned = 90;
inline constexpr std::int16_t kOrientationSideBySide = 100;

// What the engine's cells are made into, and how.
struct RunPreparation {
  int rectBase = 0;       // added to each run marker's rectangle indexes
  bool clearFlags = false;  // byte 5 of every character becomes 0
  bool rejectOut = false;   // false: every confidence word becomes 10
};

// Prepares the engine's `n` cells in place: arrows of vertical fields
// turned, each run marker given its run's first and last rectangle index
// (raised by rectBase; -1 + rectBase for a run without rectangles), byte 4
// (and byte 5 when asked) of every other cell but field-end markers
// cleared. Returns the language word: 0 when the last character with a
// rectangle has a negative index (Western text), else 256. The confidence
// words are set afterwards (setCellConfidences), after the corrector ran.
std::int16_t prepareRecognizedCells(std::span<TextCell> cells, const RunPreparation& how);

// Sets the confidence word of every cell to 10, as text without reject
// marks.
void clearCellConfidences(std::span<TextCell> cells);

// The single-byte form of a full-width Latin letter or digit (lead byte 0);
// any other code is returned as it is.
std::uint16_t singleByteForm(std::uint16_t code);

// A vertical run [first, end) of `cells`: two characters standing side by
// side in the line get orientation 100; with `alphanumericsToSingleByte`
// those, and the characters turned by 90 degrees, become their single-byte
// forms. A run of one character is left alone. Rectangles outside `rects`
// are never read: such a character is taken as not side by side.
void ProcessVerticalRun(std::span<TextCell> cells, int first, int end, std::span<const Rect> rects,
                        bool alphanumericsToSingleByte);

// Walks the fields of the document's cells: in every field that is not a
// table cell, each vertical run goes through ProcessVerticalRun and each
// ruby line is linked to the next ordinary run (a ruby line stays pending
// past the end of its field). -1 when the walk runs out of field-end
// markers, 0 when the last cell is one.
int PostProcessRuns(std::span<TextCell> cells, std::span<const Rect> rects, bool alphanumericsToSingleByte);

}  // namespace quvel::app
