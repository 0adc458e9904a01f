#pragma once
// The ideographic full stop lost altogether at the start of a horizontal
// line of light print: text set without moving 。 off a line's start leaves
// the stop in the line's first cell, and when its thin ring vanishes the
// line begins one empty cell in. The layout takes that for a paragraph's
// indent and starts a field there.
//   - lineStartStopCell: whether a field's first line begins in such a cell
//     after the previous field's last line.
//   - restoreLineStartStop: puts 。 into that cell.

#include <cstdint>

struct Fld;
struct Recg;
struct TextLine;

namespace quvel::kestrun {

// Whether `line`, the first line of the ordinary text field `field` (not a
// table cell) with the horizontal chosen list `head`, begins with a
// Japanese letter one empty cell right of the left edge of the field
// before it, whose last line runs to that field's right end (within a
// pitch), ends on sentence-closing kana (sentenceEndKana) and was read in
// its cells (readInCells at letterPitch), and stands less than two pitches
// above the line. The cell: the first box starting 0.75..1.35 pitches
// after that edge.
bool lineStartStopCell(const Fld* field, const TextLine* line, const Recg* head);

// When lineStartStopCell holds, puts a box reading 。 at the bottom left of
// the empty cell before the line's first box (three tenths of the pitch, an
// eighth of a pitch in, on the line's foot). Returns 1 when a stop was put
// back, 0 when not, -1 when a box cannot be allocated.
int restoreLineStartStop(const Fld* field, const TextLine* line, Recg* head);

}  // namespace quvel::kestrun
