#pragma once
// Boxes that the one-character recogniser read as the merge code (two
// characters run together) are replaced before the per-box rules and the
// path choice: by the parts the segmenter cut for them (a kind-60 box's
// ring), or else by two halves cut at the middle and read again.

#include <cstdint>

#include "platform/imageio/cpict_info.h"

struct Recg;
struct TextLine;

namespace quvel::kestrun {

// Below this first distance a merge-coded box without parts is believed.
inline constexpr int kMergeSplitDistance = 240;

// Walks the list from `first` to `head` and replaces every merge-coded box.
// 1 done; -110 when a new box cannot be had (the list stays whole, a ring
// that could not be copied stays on its box); else the first failing
// status of fitOutline or recognizeChar, the halves made so far kept.
// A box one pixel wide cannot be halved and stays as it is; so does a
// kind-60 box whose ring holds no part.
std::int16_t splitMergedBoxes(CPICT_INFO* image, TextLine* line, Recg* head, Recg* first);

// Next-link steps from `from` until `stop`; 0 when `from` is null or `stop`.
int countChain(const Recg* from, const Recg* stop);

// Copies of the first n boxes of the box's alternatives chain (along next
// links, stopping at a null link), linked by next and previous links with
// the first copy's previous link on the last copy, alternatives cleared.
// Null when the box has no alternatives or a copy cannot be had (then no
// copy is left behind).
Recg* copyAlternatives(const Recg* box, int n);

}  // namespace quvel::kestrun
