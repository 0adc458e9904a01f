#pragma once
// The address keywords: the ten administrative-unit words a run of
// recognised boxes can read as, read through all candidates of each box
// (getAddressKeywordID, getKeywordRank in kestrun.h).

#include <cstdint>

struct Recg;

namespace quvel::kestrun {

inline constexpr int kAddressKeywordCount = 10;

// 1 when characters k and beyond of keyword `id` are among the candidates
// of `node` and the boxes after it, one character per box, before the list
// head `end`; 0 otherwise (also for an id outside 0..9).
int matchKeywordTail(int id, int k, const Recg* node, const Recg* end);

}  // namespace quvel::kestrun
