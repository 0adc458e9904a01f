#pragma once
// Ruled lines: the node `Keisen`, the horizontal/vertical pair `KeisenLists`
// and their list operations.
//
// A ruled line is the segment from (x1, y1) to (x2, y2), both ends pixels of
// the line; its thickness is not kept. Once a horizontal list is sorted the
// first end is the left one (x1 <= x2); once a vertical list is sorted the
// first end is the upper one (y1 <= y2).
//
// Lists are circular and doubly linked through a sentinel of the same kind,
// as every engine list; a null pointer is "no list" and every operation
// accepts both a null pointer and an empty list. Unlike the other records the
// forward link comes first.

#include <cstdint>

#include "platform/base/export.h"

// Values of Keisen::attribute.
enum : std::uint16_t {
  kKeisenFound = 0,  // found in the image
  kKeisenAdded = 1,  // added from separators (void ruled lines) or from a form template
};

// One ruled line, 28 bytes stored.
struct Keisen {
  Keisen* next;                 // 0
  std::int32_t x1;              // 4
  std::int32_t x2;              // 8
  std::int32_t y1;              // 12
  std::int32_t y2;              // 16
  std::uint16_t attribute;      // 20: kKeisen*; copied to both pieces of a split line
  // 22: 1 valid line found in the image; 0 switched off by the validation and
  // deleted by detection; a void ruled line holds the kind of its separator
  // (10, 20, 30 or 40); a template line the value stored with the template.
  std::int16_t flag;
  Keisen* prev;                 // 24
};

// The page's ruled lines, a detection result or a work copy.
struct KeisenLists {
  Keisen* horizontal;
  Keisen* vertical;
};

// Allocation: a zeroed node, or null when out of memory. freeKeisen ignores
// null and does not unlink.
QUVEL_C_EXPORT Keisen* allocKeisen();
QUVEL_C_EXPORT void freeKeisen(Keisen* node);

// Appends a zeroed node to *list (creating the sentinel when *list is null)
// and returns it; null when out of memory, and then nothing was linked.
QUVEL_C_EXPORT Keisen* createKeisen(Keisen** list);

// Appends a copy of `line` (its ends, attribute and flag) to *list as
// createKeisen does; the copy's links are its own. Null when out of memory.
QUVEL_C_EXPORT Keisen* appendKeisenCopy(Keisen** list, const Keisen& line);

// Unlinks and frees a node; returns its predecessor so that a walk goes on
// with the predecessor's next. Null gives null.
QUVEL_C_EXPORT Keisen* freeKeisenBp(Keisen* node);

// Frees every node and the sentinel and sets *list to null.
QUVEL_C_EXPORT void freeKeisenList(Keisen** list);

// Number of nodes; 0 for a null or empty list.
QUVEL_C_EXPORT int numberOfKeisen(const Keisen* list);

// Moves every node of *source, in order, to the end of *destination
// (creating its sentinel when null), frees the source sentinel and sets
// *source to null. A null source changes nothing; an empty one is only freed.
// Returns 1, or -111 when the destination sentinel cannot be made (the source
// is then untouched).
QUVEL_C_EXPORT int moveKeisenList(Keisen** source, Keisen** destination);

// Adds dx to x1 and x2 and dy to y1 and y2 of every line of both lists. 1.
QUVEL_C_EXPORT int offsetKeisenLists(KeisenLists* lists, std::int32_t dx, std::int32_t dy);

// Standing order of the page's lists. sortHKeisen turns every line with
// x1 > x2 around, then sorts stably by y1 + y2, ties by x1 + x2. sortVKeisen
// is the twin: turns lines with y1 > y2, sorts by x1 + x2, ties by y1 + y2.
QUVEL_C_EXPORT void sortHKeisen(Keisen* list);
QUVEL_C_EXPORT void sortVKeisen(Keisen* list);

// Sorts through a work array of node pointers; 1, or -111 when the array
// cannot be allocated (the list is then normalised but unsorted). A list of
// fewer than two nodes is only normalised.
//   qsortHKeisenByX:    horizontal normalising, by x1 then y1
//   qsortVKeisenByMidY: vertical normalising, by y1 + y2
//   qsortVKeisenByY:    vertical normalising, by y1
//   qsortKeisenByMidY:  no normalising, by y1 + y2
QUVEL_C_EXPORT int qsortHKeisenByX(Keisen* list);
QUVEL_C_EXPORT int qsortVKeisenByMidY(Keisen* list);
QUVEL_C_EXPORT int qsortVKeisenByY(Keisen* list);
QUVEL_C_EXPORT int qsortKeisenByMidY(Keisen* list);

// Removes the parts of horizontal lines that lie inside the rectangle
// (ax1, ay1)-(ax2, ay2): a line ending inside is shortened, one lying inside
// is deleted, one crossing the whole rectangle is split in two (the new right
// piece keeps the attribute and gets flag 1). Lines touching an edge exactly
// and vertical lines (x1 = x2) stay. The list is then sorted with
// sortHKeisen. 0 when `list` or *list is null, -111 when a piece cannot be
// made (lines shortened so far stay shortened), else 1.
QUVEL_C_EXPORT int cutHKeisenInRect(Keisen** list, std::int32_t ax1, std::int32_t ay1, std::int32_t ax2,
                                    std::int32_t ay2);

// The vertical twin on lists->vertical; x positions are truncated toward
// zero. Results as cutHKeisenInRect.
QUVEL_C_EXPORT int cutVKeisenInRect(KeisenLists* lists, std::int32_t ax1, std::int32_t ay1, std::int32_t ax2,
                                    std::int32_t ay2);
