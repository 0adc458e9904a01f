#pragma once
// Line operations on finished text fields for the layout's post-processing:
// overlapping lines merged, indents in pitches, tall and ruby lines, the
// spread of line lengths, paragraph breaks and the split of a field there.
//
// A line's class byte is TextLine::lineRole (0 tall, 1 ordinary, 2 ruby
// line above a taller one). Sizes come from the field: charWidth,
// charHeight, charGap and refHeight (its line height).

#include "records/records.h"

// Lines overlapping by at least half the height of either are merged (the
// scan restarts after each merge); then the field is fitted, its lines
// sorted by top and every line's boxes by left edge. 1, or -111.
int mergeOverlappingLines(Fld* field);
// The vertical twin: horizontal overlap of half a width; lines sorted by
// right edge descending, boxes by top.
int mergeOverlappingVLines(Fld* field);

// The indent of the line's first box in character pitches (rounded), or 0
// when it is less than one character, the line has no boxes or is a ruby
// line.
int indentInPitches(const Fld* field, const TextLine* line);
int indentInVPitches(const Fld* field, const TextLine* line);

// 1 when the line is taller (wider) than 133 percent of the field's line
// height, else 0.
int isTallLine(const Fld* field, const TextLine* line);
int isWideLine(const Fld* field, const TextLine* line);

// 1 when the line is a small line standing just above (beside, for
// vertical writing) a line more than 1.6 times as tall (wide), else 0.
int isRubyLineAbove(const TextLine* line, const Fld* field);
int isRubyLineBeside(const TextLine* line, const Fld* field);

// The coefficient of variation of the widths of the field's lines; 0
// without lines.
double lineLengthVariation(const Fld* field);

// Sets *found to 1 and *before to the line before which the field is to be
// split at a change of line class, or leaves *found 0.
void findParagraphBreak(const Fld* field, int* found, TextLine** before);

// Moves `line` and the lines after it into a new field inserted after the
// field (attributes, numbers, cell values, sizes and orientation copied);
// both are fitted. *created is the new field (null for a null field or
// line). 1, or -111.
int splitFldAtLine(Fld* field, TextLine* line, Fld** created);
