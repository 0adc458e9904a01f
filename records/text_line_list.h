#pragma once
// Text lines (`TextLine`) and their lists. A line owns both of its box lists.

#include "records/records.h"
#include "platform/base/export.h"

// A zeroed line, or null when out of memory.
QUVEL_C_EXPORT TextLine* allocTextLine();
// Frees both box lists and the line, without unlinking it; null is ignored.
QUVEL_C_EXPORT void freeTextLine(TextLine* line);

// Appends a zeroed line (both box lists null) and returns it; null when out
// of memory.
QUVEL_C_EXPORT TextLine* createTextLine(TextLine** list);

// Number of lines; 0 for a null list and for a bare sentinel.
QUVEL_C_EXPORT int numberOfTextLines(const TextLine* list);

// Unlinks and frees a line with its boxes, returns its predecessor; null gives null.
QUVEL_C_EXPORT TextLine* freeTextLineBp(TextLine* line);

// Frees every line and the sentinel and sets *list to null.
QUVEL_C_EXPORT void freeTextLineList(TextLine** list);

// Moves every line of *source to the end of *target and frees the emptied
// source, as addRecgList. 1 or -111.
QUVEL_C_EXPORT int addTextLineList(TextLine** source, TextLine** target);

// Appends a copy of the line (rectangle, status bytes, line values) with
// copies of both box lists; the boxes carry no alternatives. 1 (also for a
// null line) or -111, and then nothing of the copy is left in the list.
QUVEL_C_EXPORT int appendTextLineCopy(const TextLine* line, TextLine** list);

// Frees the list in *target, then appends a copy of every line of `source`.
// 1 or -111; on -111 *target holds the lines copied before the failure.
QUVEL_C_EXPORT int copyTextLineList(const TextLine* source, TextLine** target);

// Fits the line's rectangle to its first box list: the union of the boxes.
// A null line or one without a box list is left as it is; an empty box list
// is freed and the rectangle becomes (0, 0, 0, 0). 1.
QUVEL_C_EXPORT int fitTextLineRect(TextLine* line);

// Stable sorts: by y1 ascending, by x2 descending. Return the list.
QUVEL_C_EXPORT TextLine* sortTextLineByY(TextLine* list);
QUVEL_C_EXPORT TextLine* sortTextLineByRightDesc(TextLine* list);
