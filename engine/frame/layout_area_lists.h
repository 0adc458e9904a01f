#pragma once
// The area lists of the layout calls: preparing a caller's area attributes
// for a layout run, moving result fields to their place in the result list,
// and turning result fields into the area list handed back to the caller
// (with the cuts of the caller's sub-areas and excluded rectangles).
//
// Results follow the engine's internal rule: 0 or 1 for success as each
// operation says, -111 when memory runs out.

#include "records/records.h"

// True for English (1) and the European languages (1002..2000).
bool isEuropeanLanguage(int language);

// Prepares an area's attribute block for a layout run:
// - an automatic area (code 255) whose column parameter (bytes 40-41) is 1
//   becomes a table: table 1, findColumns 0, findRows = callerFindRows when
//   callerTable is set (else 1), byte 23 cleared;
// - otherwise table, findRows and findColumns come from the caller's
//   switches (bytes 54, 55 and the low byte of 56-57);
// - european = 1 for English and European text, else 0;
// - the block points at `charKindData`.
void prepareAreaAttributes(AreaAttributes& attr, const CharKindData* charKindData);

// Appends a field that has only the rectangle of `from`; null when out of
// memory.
Fld* appendRectFld(Fld** list, const Fld& from);

// Number of fields of a list; 0 also for a null list and a list whose
// sentinel is not linked.
int countFlds(const Fld* list);

// Moves every field of *source into *target (creating its sentinel when
// needed) and frees the emptied source: position -1 appends, 0 inserts at
// the beginning, n >= 1 after the n-th field of the target (at the end when
// it has fewer). 1 or -111 (nothing moved).
int moveFldsAt(Fld** source, Fld** target, int position);

// Builds in *newList the caller's area list for the result fields:
// - every result field of language 1 gets byte 31 = 1, byte 48 at most 1
//   and european = 1; every other field european = 0 (the result fields
//   themselves change);
// - a field with area code 255 or of kind 102 gives an automatic area: a
//   copy with the rectangle cut to 16 bits, laid-out mark 1, no boxes,
//   lines or cells, children that copy its children's rectangles, area code
//   255; it takes the rectangle of an enclosing automatic caller area, and
//   gets the cuts of the caller's sub-areas when the caller's list sentinel
//   has area code 255. Its cells of language 1 get byte 31 = 1 and byte 48
//   at most 1;
// - any other field, except pictures (kind 101) when includePictures is 0,
//   gives an area the same way with its rectangle unchanged, area code 254
//   for a picture and 2 otherwise, and the cuts of the caller's sub-areas.
// 0, or -111 with *newList null. A list without fields gives null.
int makeCallerAreaList(Fld* results, int includePictures, const Fld* callerAreas, Fld** newList);

// For every area of the list that is not a picture area (254), and every
// child of it that overlaps the field (right and bottom edges exclusive),
// appends a child to the field with the overlap, cut to 16 bits. 0 or -111.
int addChildCuts(Fld* field, const Fld* areas);

// Gives the field the rectangle of the first automatic area (255) of the
// list that strictly encloses it.
void takeEnclosingAutoRect(Fld* field, const Fld* areas);
