#pragma once
// Correction of a page's text cells: the character cells of each run of
// text (a line's characters, across the ends of the lines of one field) get
// their candidates again from the recogniser, scored by distance, by size
// against the run's standard size (small against full-size kana) and by
// the engine's own choice; the trigram model and the lexicon choose the
// run's reading. Only the codes of character cells change, and only to a
// code the recogniser offered for that cell, or for a blob box (print too
// heavy for its strokes to part) to a kanji the words around it allow, at
// the recogniser's distance of the box to it, and for a sign Japanese text
// seldom holds read between kana or kanji (heavy print's look-alike of a
// kana or mark, rare_signs.h) to a mark or a kana or kanji the words there
// allow, likewise at the box's distance to it. A Greek or Cyrillic letter
// belongs only to a word of its script: it is offered, and the engine's
// reading of one earns the engine's bonus, only beside a cell the engine
// read in that script. The engine's katakana or kanji reading of a pair
// drawn alike (カ and 力, ー and 一 across a horizontal line) brings its
// twin along, so the model chooses between them by their words, and so
// does its reading of a kanji the box reading takes for one of a stroke
// fewer (白 brings 自, look_alikes.h). A page
// whose words ask for lost voicing marks in several places reads them
// (voicing_offers.h). An underscore beside a Latin letter or digit stays as
// the recogniser placed it (the dashes differ from it only by their height
// on the line): its cell is not read again. A period or ideographic comma
// the engine read beside a Latin word keeps its reading against the marks
// the model would put for it (latin_marks.h), so does the capital that
// starts a Latin word after Japanese text in a horizontal line against its
// small form (the engine told the case by the line's heights), and a Latin
// letter or digit whose box stands apart from a corner bracket's place on
// its line (an r on the base line, a 1 from top to foot) is offered no such
// bracket (bracket_places.h). A table cell's text may begin inside a word,
// so the first run of a cell is read with or without the context of a
// text's start, whichever the model finds likelier (run_decoder.h).

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "records/recg_param.h"
#include "records/text_cells.h"
#include "langmodel/blob_offers.h"
#include "langmodel/model_files.h"
#include "langmodel/voicing_marks.h"

namespace quvel::langmodel {

struct ReadCandidate {
  std::uint16_t code = 0;
  std::uint16_t distance = 0;
};

// Reads the candidates of the box `rect` (best first); an empty list when
// the box cannot be read.
using CandidateReader = std::function<void(const CellRect& rect, std::vector<ReadCandidate>& out)>;

struct CorrectionFigures {
  int cellsRead = 0;
  int cellsChanged = 0;
};

// The voicing mark the box `rect` shows (voicing_marks.h).
using MarkReader = std::function<CornerMark(const CellRect& rect)>;

// Whether the box `rect` holds two dots side by side (colon_dots.h).
using DotsReader = std::function<bool(const CellRect& rect)>;

// What the page's print lost, which the engine's readings may hide.
struct PagePrint {
  bool pairedRows = false;  // received with its rows in pairs (a standard-mode fax)
  bool light = false;       // light print: a low threshold broke its thin strokes
};

// Rectangles of index 1..rectCount - 1 are read (index 0 is the block's
// placeholder); cells naming another index stay as they are.
// accuracyPriority widens the candidate list and the search. `marks`, when
// given, rules out the voicing forms a box's corner contradicts. `blobs`,
// when given, lets a blob box (blob_offers.h) take a kanji the lexicon's
// words around it allow, though the box's own candidates miss it. `dots`,
// when given, lets a vertical （ whose box holds two dots side by side read
// ： where the words take it. On a page of paired rows (`print`) an
// engine's 、 brings 。 along as the mark it may hide (look_alikes.h), and
// on light print an engine's ろ brings る and its じ brings し, which the
// words must speak for clearly.
CorrectionFigures correctCells(std::span<TextCell> cells, std::span<const CellRect> rects,
                               const CorrectorModels& models, const CandidateReader& read, bool accuracyPriority,
                               const MarkReader& marks = {}, const BlobReader& blobs = {},
                               const DotsReader& dots = {}, PagePrint print = {});

// The size score of `code` in a box whose longer side is `ratio` times the
// run's standard size: 0 for codes that size does not decide; below 0 for
// a small kana in a full-size box and a full-size kana in a small one.
float kanaSizeScore(std::uint16_t code, float ratio);

// The size score of a small mark (、。，．・) in a box whose longer side is
// `ratio` times the run's standard size: 0 for other codes and for a box
// small enough for the mark, below 0 beyond.
float markSizeScore(std::uint16_t code, float ratio);

}  // namespace quvel::langmodel
