#pragma once
// Alternative segmentations of a horizontal line: runs of plain boxes whose
// grouping the merge and split stages left open get every plausible
// grouping hung on the line as alternative boxes, and the recogniser's path
// choice decides later.
//
// The alternatives pointer of a plain base box B heads a chain (through the
// alternatives pointers) of alternatives of kind -2, each covering B and
// one or more following base boxes: its rectangle is their union, its next
// link points to the base box after the last one it covers (where a path
// goes on), its previous link is null. No two alternatives of one chain
// have the same x1 and x2. The chain belongs to B (freeRecgList frees it).

#include "engine/core/recognition_port.h"
#include <cstdint>

#include "records/records.h"
#include "platform/base/export.h"
#include "platform/imageio/cpict_info.h"

// Builds and recognises the alternatives of the line's runs of plain boxes
// (kind -1) between marked boxes: a lone plain box gets kind 20; a long run
// is cut by giving kind 30 to its 21st box, or to the first box after it
// that spans at least 75 % of the standard size along the line (a narrower
// one may be a stroke that belongs to its neighbour), or to its 42nd box
// when none does; runs are enumerated
// in windows of at most seven boxes, grouping boxes that span at most
// 150 % of stdWidth but never boxes that all read as Latin letters below
// the line's good distance (a word's letters, which the path choice keeps
// apart); a window that can group nothing leaves the rest of its run to
// the next windows. Chains built by an earlier run of the stage are
// freed first. Returns 1, kNoMemory (the chains built so far stay) or a
// recogniser failure.
int buildAlternatives(const RecognitionPort& recognition, TextLine* line, const CPICT_INFO* image);

// The vertical twin: along y, grouping boxes that span at most V14 of
// stdHeight, alternatives recognised with direction 2; no two alternatives
// of a chain have the same y1 and y2.
int vBuildAlternatives(const RecognitionPort& recognition, TextLine* line, const CPICT_INFO* image);

// Adds to the chains of the window after `anchor` (up to `end`, exclusive)
// one alternative per group of two or more boxes that `pattern` joins (bit
// j joins box j with box j + 1, for j below `junctions`), unless the chain
// of the group's first box already holds one with the same x1 and x2. New
// alternatives have no candidates. 1, or kNoMemory.
int addAlternatives(Recg* anchor, const Recg* end, std::uint32_t pattern, int junctions);

// Recognises the chains of the base boxes from `first` to `last` of the
// line. Every alternative but a chain's last is recognised through the
// cache and dropped when it reads above 1700 and above the mean of the base
// boxes it spans; the last one takes the cached result of its rectangle
// when there is one. 1, or a recogniser failure at once.
int recognizeAlternativeChains(const RecognitionPort& recognition, Recg* first, Recg* last, const CPICT_INFO* image,
                               TextLine* line);

// Joins base boxes of the window after `anchor` by `pattern`: walking from
// the box after anchor while the box is not `end` and fewer than
// `junctions` bits were read, a set bit makes the box absorb its successor
// (x2 becomes the successor's, y1 and y2 the outer ones), which is unlinked
// and freed with its alternatives, and the same box meets the next bit.
// `end` itself is never absorbed. Returns 1.
QUVEL_C_EXPORT int remakeBaseList(Recg* anchor, Recg* end, std::uint32_t pattern, int junctions);

// Frees, in the chain of every base box after `anchor` up to `end`
// (exclusive), each alternative whose rectangle equals that of an earlier
// alternative of the same chain. Returns 1.
QUVEL_C_EXPORT int deleteSameDpList(Recg* anchor, Recg* end);
