#pragma once
// Layout fields (`Fld`), their lists and `LayoutFlds`.
//
// A field owns its box list, its line list, its cells and its children, and
// freeing a field frees them all, except in freeAreaList: the line lists of a
// caller's areas belong to the caller.

#include <cstdint>

#include "records/records.h"
#include "platform/base/export.h"

// A zeroed field, or null when out of memory.
QUVEL_C_EXPORT Fld* allocFld();
// Frees the field's line list, box list, child list and cell list, then the
// field, without unlinking it; null is ignored.
QUVEL_C_EXPORT void freeFld(Fld* field);

// Appends a zeroed field (all sub-lists null) and returns it; null when out
// of memory.
QUVEL_C_EXPORT Fld* createFld(Fld** list);

// Number of fields; 0 for a null list and for a bare sentinel.
QUVEL_C_EXPORT int numberOfFlds(const Fld* list);

// Unlinks and frees a field with everything it owns and returns its
// predecessor so that a walk goes on with the predecessor's next. Null gives null.
QUVEL_C_EXPORT Fld* freeFldBp(Fld* field);

// Frees every field and the sentinel and sets *list to null. 0 for a null
// list, else 1.
QUVEL_C_EXPORT int freeFldList(Fld** list);

// Moves every field of *source to the end of *target (creating its sentinel
// when null) and frees the emptied source; an empty source is only freed.
// 1 or -111.
QUVEL_C_EXPORT int addFldList(Fld** source, Fld** target);

// Sets *target to null (it must hold no list the caller still owns), then
// appends a copy of every field's own data, without boxes, lines, cells or
// children. 1 or -111; on -111 *target holds the fields copied so far.
QUVEL_C_EXPORT int copyFldList(const Fld* source, Fld** target);

// Appends a deep copy of `field`: its data, then copies of its lines (with
// both box lists), boxes, children and cells. Copied boxes carry no
// alternatives. 1 or -111, and then nothing of the copy is left in the list.
QUVEL_C_EXPORT int copyFld(const Fld* field, Fld** target);

// Frees the list in *target, then appends a deep copy of every field.
// 1 or -111; on -111 *target holds the fields copied before the failure.
QUVEL_C_EXPORT int copyFldListDeep(const Fld* source, Fld** target);

// Deep copies lists [1] to [4] of `source` into `target` (list [0] is not
// copied), stopping at the first failure. 1 or -111.
QUVEL_C_EXPORT int copyLayoutFlds(const LayoutFlds* source, LayoutFlds* target);

// Free the five lists in the order [0], [1], [2], [3], [4] ...
QUVEL_C_EXPORT void freeLayoutFlds(LayoutFlds* layout);
// ... and in the order [1], [2], [3], [0], [4].
QUVEL_C_EXPORT void freeLayoutFldsB(LayoutFlds* layout);

// Frees a list of caller areas: the line list of every area (and of the
// sentinel) is the caller's and is left alone; everything else goes as in
// freeFldList. 0 for a null list, else 1.
QUVEL_C_EXPORT int freeAreaList(Fld** list);

// Fits a text field to its lines: every line is fitted to its boxes, lines
// without boxes are removed and the field's rectangle becomes the union of
// the rest. Picture and separator areas and fields of kind 101 and 102 are
// left alone. When no line is left the line list is freed and the rectangle
// becomes (0, 0, 0, 0), except that a table cell (kind 103) keeps its own. 1.
QUVEL_C_EXPORT int resetFldRect(Fld* field);

// Removes excluded areas (code 253) from the list and fits every other field
// but separator and picture areas and fields of kind 101 and 102. 1.
QUVEL_C_EXPORT int resetFldListRect(Fld* list);

// Stable sorts; each returns the list (null for null).
QUVEL_C_EXPORT Fld* sortFldByY(Fld* list);           // y1 ascending
QUVEL_C_EXPORT Fld* sortFldByX(Fld* list);           // x1 ascending
QUVEL_C_EXPORT Fld* sortFldByRightDesc(Fld* list);   // x2 descending
QUVEL_C_EXPORT Fld* sortFldByCenterX(Fld* list);     // x1 + x2 ascending
QUVEL_C_EXPORT Fld* sortFldByCenterY(Fld* list);     // y1 + y2 ascending
