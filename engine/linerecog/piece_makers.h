#pragma once
// The piece makers of the split stages: each walks a box from one edge,
// proposes pieces ending at the cut candidates inside a window of the
// expected width, recognises them and keeps the best one, piece after
// piece; the remainder up to the far edge is judged at the end.
//
// A piece runs from its start to a cut over the box's rows, trimmed to its
// black rows (vgetOuterRect), and is recognised with the line and direction
// 1. The makers own their cut candidates and trial boxes and free them on
// every path; a filled piece list (kind -1 boxes, in the maker's walking
// order) goes to the caller.

#include "engine/core/recognition_port.h"
#include "engine/linerecog/line_box_terms.h"
#include "records/records.h"
#include "platform/base/rect.h"
#include "platform/imageio/cpict_info.h"

// What a maker works with.
struct PieceSpec {
  const RecognitionPort* recognition;  // reads the pieces
  TextLine* line;
  const CPICT_INFO* image;
  int expected;   // E: expected piece width
  int tolerance;  // T: the window is E +- T from the current start
  int step;       // grid step of the cut candidates
  int threshold;  // a piece counts when its distance is below this
  // The line's axis: a vertical line's makers walk y (left = top, right =
  // bottom), take cuts of the row projection, trim pieces to their ink
  // columns, recognise with direction 2 and test sizes with chkCharVSize.
  // Only the plain makers walk vertical lines.
  LineAxis axis = kHorizontalLine;
};

// How a piece is trimmed to its ink across its line.
enum class PieceTrim {
  kRows,     // vgetOuterRect: horizontal lines, and halves set side by side
  kColumns,  // hgetOuterRect: vertical lines
};

// Clears `out`, sets its rectangle to `rect` trimmed to its ink and
// recognises it with the line and `direction`, through the line's cache or
// (cached false) with the recogniser directly. Results as
// recognizeBoxCached; kNoMemory when the trim cannot count.
int recognizeTrimmedBox(const RecognitionPort& recognition, const CPICT_INFO* image, const TextLine* line,
                        const quvel::Rect& rect, PieceTrim trim, int direction, bool cached, Recg* out);

// A piece list owned by a splitter until it replaces the box; freed with
// what it still holds.
struct OwnedPieces {
  Recg* list = nullptr;
  OwnedPieces() = default;
  OwnedPieces(const OwnedPieces&) = delete;
  OwnedPieces& operator=(const OwnedPieces&) = delete;
  ~OwnedPieces();
  bool empty() const;
};

// Appends to *list (made when null) a box with the rectangle and result of
// `piece` and the kind `kind`. 1, or kNoMemory.
int appendPieceCopy(const Recg& piece, Recg** list, std::int16_t kind);

// Each maker sets *pieces to its piece list (null when it made none, or
// dropped what it made) and returns 1; or returns a recogniser failure or
// kNoMemory with *pieces null.

// Left to right through the cache; pieces count with chkCharHSize (30) and
// when not punctuation; the smallest distance wins (the first of equals;
// in a vertical line the thin-shape rule chooses: from the top as the left
// joint maker, from the bottom as the right one).
// Without `strict` the walk stops at the first window without a piece; in
// strict mode the next window is placed as if a piece had ended in the
// middle of the failed one, and the remainder must also read below the
// threshold. A punctuation remainder drops the list.
int makePiecesLeftPlain(const Recg& box, const PieceSpec& spec, bool strict, Recg** pieces);
// The mirror image from box.x2 leftwards; the list runs right to left.
int makePiecesRightPlain(const Recg& box, const PieceSpec& spec, bool strict, Recg** pieces);

// Left to right, pieces recognised without the cache and without the size
// test, the thin-shape rule choosing. The remainder (through the cache)
// drops the list when it is punctuation, or when it reads above 1.5 times
// the threshold and neither can be joined to `next` (the box's right
// neighbour or null) within 120 % of stdWidth reading below that.
int makePiecesNeighbourTested(const Recg& box, const Recg* next, const PieceSpec& spec, Recg** pieces);

// Left to right with the box's left neighbour `prev`: the first piece may
// be chosen for the join of prev with it. *score is the mean distance of
// the chosen pieces with the remainder, 32767 for an empty list.
int makePiecesLeftJoint(const Recg& box, const Recg& prev, const PieceSpec& spec, Recg** pieces, int* score);
// The mirror image with the right neighbour `next`; the list runs right to left.
int makePiecesRightJoint(const Recg& box, const Recg& next, const PieceSpec& spec, Recg** pieces, int* score);
