#pragma once
// Candidate edits of character boxes and their neighbours in a line
// (candidates.cpp): setcode2cand, samecode, setSpaceToRECG, rrpPrevcode,
// rrpNextcode and rrpDpclr.

#include <cstdint>

#include "platform/base/export.h"

// The engine's character box and text line (records/records.h).
struct Recg;
struct TextLine;

// Makes `code` the box's first candidate. A code already among the
// candidates moves to the front with its distance; a new code is put in front
// with the old first distance (0 on a box without candidates), and on a full
// box the last candidate falls off. Returns 0 done; 1 (kCodeRefused) when the
// current kind map refuses the code, the box unchanged; -3 bad arguments.
QUVEL_C_EXPORT std::int16_t setcode2cand(Recg* box, std::uint16_t code);
inline constexpr std::int16_t kCodeRefused = 1;
// 1 when `code` is one of the first `count` codes, else 0.
QUVEL_C_EXPORT std::int16_t samecode(const std::uint16_t* codes, std::int32_t count, std::uint16_t code);
// Makes the box read as a space: the single candidate 0x8140 at distance 0.
// Returns 1, 0 for a null box.
QUVEL_C_EXPORT std::int16_t setSpaceToRECG(Recg* box);
// The first code of the box before (after) `box` in the line's reading
// order, or 0 at either end of the list. A merge alternative of the box list
// has the neighbours of the boxes it covers. Works on the box list and on
// the chosen list of `line`.
QUVEL_C_EXPORT std::uint16_t rrpPrevcode(const TextLine* line, const Recg* box);
QUVEL_C_EXPORT std::uint16_t rrpNextcode(const TextLine* line, const Recg* box);
// Ends the chosen list's sharing of the box list's alternatives: a chosen box
// whose alternatives pointer is also held by a box of the box list (the ring
// of parts of a joined box) lets go of it, so that each ring has one owner
// when the lists are freed. Call it when the recogniser is done with the
// line. Returns 1, 0 for a null line.
QUVEL_C_EXPORT std::int16_t rrpDpclr(TextLine* line);
