#pragma once
// Connected components of 1-bit pages: the contour records `Contour` and
// `ContourPoint`, the run-keeping `RunGroup` with its `RowRun`s, and the
// extraction of 8-connected components into `Outline` lists
// (records/outline.h).
//
// Every list here is circular and doubly linked through a sentinel of the
// same record kind: a null list pointer means "no list", an empty list is a
// sentinel linked to itself, a walk starts at sentinel->next and ends back at
// the sentinel. An argument written `T** list` is the address of the caller's
// list pointer: create operations set it when they make the sentinel and
// free operations clear it. The per-node delete operations return the
// previous node so that a walk goes on with its next.
//
// Images are 1-bit picture records (bit 7 leftmost, set bit black); a row is
// bytesPerRow * 8 pixels wide for clipping. Boxes are inclusive.

#include <cstddef>
#include <cstdint>

#include "records/outline.h"
#include "platform/base/export.h"
#include "platform/base/rect.h"
#include "platform/imageio/cpict_info.h"

// One contour pixel with the Freeman code of the step to the next pixel:
// 0 east, 1 north-east, 2 north, 3 north-west, 4 west, 5 south-west,
// 6 south, 7 south-east (y grows downwards).
struct ContourPoint {
  ContourPoint* prev;
  std::uint8_t direction;
  std::int32_t x;
  std::int32_t y;
  ContourPoint* next;
};

// One traced contour.
struct Contour {
  Contour* prev;
  std::int32_t x1, y1, x2, y2;  // box of the contour pixels where the tracer records one; 0 otherwise
  std::int32_t startX, startY;  // first contour pixel
  std::int32_t pointCount;
  std::int16_t kind;            // -1 where the tracer sets it, 0 otherwise
  ContourPoint* points;         // list of the contour's points
  Contour* next;
};

// One row run of a RunGroup: columns first..last (inclusive) of `row`.
struct RowRun {
  std::int32_t row;
  std::int32_t first;
  std::int32_t last;
  RowRun* next;  // null at the end of the chain
};

// One connected component kept as its row runs.
struct RunGroup {
  std::int32_t x1, y1, x2, y2;
  RowRun* runs;  // first run of a chain ended by null; one block owned by the group
  RunGroup* prev;
  RunGroup* next;
};

// --- Records ---------------------------------------------------------------------
// Nodes come zeroed from the engine allocator and are released with their
// size. Null is ignored by every free operation.

Contour* allocContour();
// Frees the contour's point list, then the node (not unlinked).
void freeContour(Contour* contour);

ContourPoint* allocContourPoint();
void freeContourPoint(ContourPoint* point);

// --- Extraction ----------------------------------------------------------------------

// Appends the 8-connected components of `image` inside `rect` to *list.
//
// `step` says how many times the image is reduced against the caller's
// coordinates (1 for the page image, 8 for its one-eighth reduction): the
// rectangle and `minimumSize` are given in caller coordinates and divided by
// the step (truncating), and the boxes of the results are multiplied back.
// The rectangle is cut to the image; objects crossing its edge are cut there.
//
// A component is kept when the width plus the height of its box (in image
// pixels) is at least the minimum size; a smaller one is dropped and, when
// `keepImage` is 0, its whole box is cleared to white in the image (also any
// pixels of other components inside that box). New nodes come in the order
// in which their components ended (ascending bottom row; on one row, in the
// order they were started), kind -1, mark 0.
//
// When the kept count reaches `limit`, the scan stops and the whole list
// (also the nodes it held before the call) is freed. On a crowded page,
// when more than 5000 kept components fall into one of the three smallest
// size classes (w + h in 0..4, 5..9, 10..14), every node of the list up to
// that class's size is deleted afterwards (and cleared from the image when
// `keepImage` is 0).
//
// Returns kComponentOk (also for an image without pixels or an empty
// rectangle), kComponentLimitReached (*list is null), kComponentNoMemory
// (*list is freed and null; nothing has changed when the work arrays could
// not be had), kComponentBadArgument (step below 1 or a null argument).
int extractOutlineList(Outline** list, CPICT_INFO* image, const quvel::Rect& rect, std::int16_t step,
                       std::int32_t minimumSize, std::int32_t limit, std::int32_t keepImage);

// Appends the 8-connected components of `image` inside `rect` (not scaled,
// cut to the image) to *list as RunGroups holding every row run of the
// component. A group's run chain lists the runs in the order they joined it:
// a run attached to a group goes to the end of its chain, and a group that
// absorbs another appends the other's chain to its own. Groups come in the
// order of extractOutlineList; there is no minimum size and no limit.
// RunGroups come from the process heap, and the runs of a group from one
// heap block that the group owns (its `runs`, the chain in block order).
// Returns kComponentOk, kComponentNoMemory (*list is freed and null),
// kComponentBadArgument (a null argument).
int extractRunGroupList(RunGroup** list, const CPICT_INFO* image, const quvel::Rect& rect);

// Clears to white every pixel of every run of the group.
void eraseRunGroup(const RunGroup* group, CPICT_INFO* image);

// Unlinks and frees a group with its runs; returns the previous node. Null
// gives null.
RunGroup* freeRunGroupBp(RunGroup* group);

// Frees every group with its runs, then the sentinel; sets *list to null.
void freeRunGroupList(RunGroup** list);
