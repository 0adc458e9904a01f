#pragma once
// Character boxes (`Recg`) and their lists.
//
// These are exported by name: the recogniser library calls them on the
// lists it receives from the engine, and frees boxes only through them.
// A list argument written `Recg** list` is the address of the caller's list
// pointer; the create operations set it when they make the sentinel and the
// free operations clear it.

#include "records/records.h"
#include "platform/base/export.h"

// A zeroed box, or null when out of memory.
QUVEL_C_EXPORT Recg* allocRecg();
// Frees one box without unlinking it and without its alternatives; null is ignored.
QUVEL_C_EXPORT void freeRecg(Recg* box);

// Appends a zeroed box with segKind -1 and returns it; null when out of
// memory. A new sentinel gets the rectangle (-1, -1, -1, -1) and segKind -1.
QUVEL_C_EXPORT Recg* createRecg(Recg** list);

// Number of boxes; 0 for a null list and for a bare sentinel.
QUVEL_C_EXPORT int numberOfRecgs(const Recg* list);

// Unlinks and frees a box (its alternatives are not freed) and returns its
// predecessor so that a walk goes on with the predecessor's next. Null gives null.
QUVEL_C_EXPORT Recg* freeRecgBp(Recg* box);

// Frees the chain that starts at `first` and runs through the alternatives
// pointers, up to a null pointer or `stop` (which is not freed).
QUVEL_C_EXPORT void freeRecgDp(Recg* stop, Recg* first);

// Frees the ring that starts at `first` and runs through next pointers up to
// `owner` (which is not freed), then clears owner->alternatives. A null
// `first` does nothing.
QUVEL_C_EXPORT void freeRecgF(Recg* first, Recg* owner);

// Frees every box with its alternatives (the chain of a kind -1 or 150 box,
// the ring of a kind 60 box; boxes of other kinds keep theirs), then the
// sentinel, and sets *list to null.
QUVEL_C_EXPORT void freeRecgList(Recg** list);

// Moves every box of *source to the end of *target (creating its sentinel
// when null), frees the source sentinel and sets *source to null. A null
// source changes nothing; an empty one is only freed. 1, or -111 when the
// target sentinel cannot be made (the source is then untouched).
QUVEL_C_EXPORT int addRecgList(Recg** source, Recg** target);

// Appends a copy of all data of `box` with no alternatives. 1 (also for a
// null box, which appends nothing) or -111.
QUVEL_C_EXPORT int appendRecgCopy(const Recg* box, Recg** list);

// Sets *target to null (it must hold no list the caller still owns), then
// appends a copy of every box of `source`. 1 or -111; on -111 *target holds
// the copies made before the failure.
QUVEL_C_EXPORT int copyRecgList(const Recg* source, Recg** target);

// As copyRecgList, but frees the list in *target first.
QUVEL_C_EXPORT int copyRecgListInto(const Recg* source, Recg** target);

// Stable sorts by x1 and by y1, ascending. Return the list (null for null).
QUVEL_C_EXPORT Recg* sortRecgByX(Recg* list);
QUVEL_C_EXPORT Recg* sortRecgByY(Recg* list);
