#pragma once
// Operations on Outline lists shared by the layout and segmentation steps:
// moving, resetting and copying lists, setting kinds and marks, deleting by
// mark, rectangle or field, and the sorts.
//
// A `list` argument is a sentinel pointer (null = no list, which every
// operation accepts and leaves alone); a `holder` is the address of the
// caller's list pointer, for operations that may create or free the list.
// Deleted nodes are freed with freeOutlineBp, children included.
//
// The sorts come in two families whose handling of equal keys differs, and
// later steps depend on the order they leave:
// - sortOutlineBy*: a stable insertion order (equal keys keep their order).
// - qsortOutlineBy*: a quicksort on an array of node pointers, finished by an
//   insertion pass. qsortOutlineByY and qsortOutlineByRightDesc let an
//   element pass earlier elements with an equal key in that pass (two equal
//   nodes come out reversed); the two-key sorts keep earlier equal elements
//   in front.

#include <cstdint>

#include "records/outline.h"
#include "records/records.h"
#include "platform/base/export.h"
#include "platform/base/rect.h"

// Moves every node of *source, in order, to the end of *target (creating the
// target's sentinel when *target is null), frees the source sentinel and
// sets *source to null. A null source does nothing; an empty one is only
// freed. kComponentOk; kComponentNoMemory when the target sentinel cannot be
// made (the source stays as it was).
QUVEL_C_EXPORT int addOutline(Outline** source, Outline** target);

// Moves every node of *source, in order, to the front of `target`, frees the
// source sentinel and sets *source to null. Nothing happens when `target` or
// *source is null.
void prependOutlineList(Outline** source, Outline* target);

// Frees the list in *holder if any, then makes a new empty sentinel.
// kComponentOk or kComponentNoMemory (*holder is then null).
int resetOutlineList(Outline** holder);

// Makes an empty sentinel (kind -1, mark 0) when *holder is null.
// kComponentOk or kComponentNoMemory.
int ensureOutlineList(Outline** holder);

// Sets *output to null (it must hold no list the caller still owns: it is
// overwritten, not freed), then appends to it a copy of every node of `list`
// (box, kind, mark, pixel count, both aux bytes; no attachment, no children).
// kComponentOk; kComponentNoMemory with the copies made so far in *output.
int copyOutlineList(const Outline* list, Outline** output);

void setOutlineKind(Outline* list, std::int16_t kind);
void setOutlineMark(Outline* list, std::int16_t mark);

// Deletes every node whose mark differs from `mark`; when no node is left
// the list is freed and *holder set to null.
void keepOutlineWithMark(Outline** holder, std::int16_t mark);

// Deletes every node whose box overlaps the rectangle (touching counts).
void deleteOutlineInRect(const quvel::Rect* rect, Outline* list);

// Deletes every node whose centre ((x1 + x2) / 2, (y1 + y2) / 2, truncated
// toward zero) lies inside the rectangle, borders included.
void deleteOutlineCenterInRect(const quvel::Rect* rect, Outline* list);

// deleteOutlineCenterInRect with the rectangle of every field of `fields`,
// in order.
void deleteOutlineInFldList(const Fld* fields, Outline* list);

// Stable sorts, ascending: by x1, y1, x1 + x2 and y1 + y2.
void sortOutlineByX(Outline* list);
void sortOutlineByY(Outline* list);
void sortOutlineByCenterX(Outline* list);
void sortOutlineByCenterY(Outline* list);

// Quicksorts. kComponentOk (also for lists of fewer than two nodes), or
// kComponentNoMemory when the pointer array cannot be had (the list is
// unchanged).
int qsortOutlineByXThenY(Outline* list);          // x1, then y1, ascending
int qsortOutlineByY(Outline* list);               // y1 ascending
int qsortOutlineByYThenX(Outline* list);          // y1, then x1, ascending
int qsortOutlineByRightDesc(Outline* list);       // x2 descending
int qsortOutlineByRightDescThenY(Outline* list);  // x2 descending, then y1 ascending
