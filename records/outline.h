#pragma once
// The connected-component record `Outline` and its basic list operations.
//
// Every list here is circular and doubly linked through a sentinel of the
// same record kind: a null list pointer means "no list", an empty list is a
// sentinel linked to itself, a walk starts at sentinel->next and ends back at
// the sentinel. An argument written `T** list` is the address of the caller's
// list pointer: create operations set it when they make the sentinel and
// free operations clear it. The per-node delete operations return the
// previous node so that a walk goes on with its next.

#include <cstddef>
#include <cstdint>

#include "platform/base/export.h"

// Result codes of the component operations.
enum : int {
  kComponentOk = 1,
  kComponentLimitReached = 0,  // extractOutlineList: too many components; the list was freed
  kComponentNoMemory = -111,
  kComponentBadArgument = -150,
};

// Kind of a component that no step has classified yet.
inline constexpr std::int16_t kOutlineUnclassified = -1;

// One connected component.
struct Outline {
  Outline* prev;
  std::int32_t x1, y1, x2, y2;  // bounding box in the caller's coordinates
  std::int16_t kind;            // -1 when created; region classes (100, 101, 103, 104) or a step's own codes
  std::int16_t mark;            // 0 when created; free for the steps (visit flags, copied marks)
  std::int32_t pixelCount;      // black pixels in the image the component was extracted from
  void* attachment;             // optional 4-byte block, freed with the node
  std::uint8_t aux;             // 0 when created; an attribute byte of the layout and segmentation steps
  std::uint8_t aux2;            // 0 when created; second attribute byte: a text line's ruby mark
  Outline* children;            // sub-components (block -> line -> character); freed with the node
  Outline* next;
};

// Size of an Outline's attachment block.
inline constexpr std::size_t kOutlineAttachmentBytes = 4;

// --- Records ---------------------------------------------------------------------
// Nodes come zeroed from the engine allocator and are released with their
// size. Null is ignored by every free operation.

Outline* allocOutline();
// Frees the attachment block, then the children list, then the node. The
// node is not unlinked.
void freeOutline(Outline* node);

// --- Outline lists ------------------------------------------------------------------

// Appends a new node (kind -1, everything else 0) to *list, creating the
// sentinel (kind -1, mark 0) first when *list is null. Null when out of
// memory (a sentinel made before the failure stays).
Outline* createOutline(Outline** list);

// Unlinks and frees a node with freeOutline; returns its previous node.
// Null gives null.
Outline* freeOutlineBp(Outline* node);

// Frees every node and the sentinel and sets *list to null. A null list
// does nothing.
QUVEL_C_EXPORT void freeOutlineList(Outline** list);

// Number of nodes; 0 for a null or empty list.
QUVEL_C_EXPORT int numberOfOutline(const Outline* list);
