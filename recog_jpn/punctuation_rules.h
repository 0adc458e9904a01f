#pragma once
// The first three rules of the per-box rule driver: quotes, small marks and
// bars or dashes, judged from the box's size against its line, its band,
// its shape and its ink. Each returns 1 when the box is decided (the driver
// stops there), another value to let the later rules run.

#include <cstdint>

#include "recog_jpn/context_rules.h"

namespace quvel::kestrun {

std::int16_t quoteRule(const RuleBox& r);
std::int16_t smallMarkRule(const RuleBox& r);
std::int16_t barRule(const RuleBox& r);

// Scans candidates 2..count for a mark and makes the box that mark
// (、; 。 for 。○□; ，; ． for ．・●■). 1 when it rewrote the box.
std::int16_t punctuationFromCandidates(Recg* box);
// Finds the first quote among the candidates (a ， becomes ’ when the
// filter admits it) and moves it and what follows to the front. 1 found.
std::int16_t quoteFromCandidates(Recg* box);
// The first of the box's candidate codes that is in `set`, or 0.
std::uint16_t findCandidateInSet(const std::uint16_t* codes, std::int32_t count, const std::uint16_t* set,
                                 std::int32_t setCount);

}  // namespace quvel::kestrun
