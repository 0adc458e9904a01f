#pragma once
// Line roles of text fields and the splits of fields into paragraphs: at
// indentation changes and where lines change between clearly different
// thicknesses.
//
// Roles (TextLine::lineRole): 0 tall line, 1 ordinary, 2 small line just
// before a much taller one. Vertical fields (direction byte not 0) measure
// thickness across their columns; while their column widths vary (the
// coefficient of variation above 0.2) the small-line limit
// lineSplitPercent is raised for the field and restored afterwards.

#include <cstdint>

#include "records/records.h"
#include "platform/alloc/alloc_array.h"

// The role of a line of a horizontal / vertical field.
int lineRoleH(const TextLine* line, const Fld* field);
int lineRoleV(const TextLine* line, const Fld* field);

// Gives every line of every text field (not of automatic areas) its role.
// Returns 1.
int setLineRoles(Fld* fields);

// The lines before which the field is to be split at indentation changes,
// in list order (none for fields of at most two lines). 1 or -111.
int findIndentSplitLinesH(quvel::alloc::AllocArray<TextLine*>& lines, const Fld* field);
int findIndentSplitLinesV(quvel::alloc::AllocArray<TextLine*>& lines, const Fld* field);

// Splits the text fields asking for it (byte 29) at their indentation
// changes while the latest part holds more than two lines; then numbers
// every field 1, 2, 3 ... 1 or -111 (splits made before stay).
int splitFldsAtIndents(Fld** fields);

// The column before which a vertical field changes role: *found 1 and
// *line that column, else *found 0. Returns 1.
int findRoleChangeV(const Fld* field, int* found, TextLine** line);

// Splits the text fields asking for it (byte 30) where their line role
// changes; then numbers every field 1, 2, 3 ... 1 or -111.
int splitFldsAtRoleChanges(Fld** fields);
