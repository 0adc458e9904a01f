#pragma once
// Dotted and dashed rules of a region: chains of small dots among the
// region's components become separator fields of the output, and their dots
// leave the component lists.
//
// Lengths in millimetres use u = dpi x 4 / 100 of state.image's working
// resolution (cut off where a whole number is needed). A dot is a copy of a
// component in a work list; it joins a chain when its mark becomes 1. A
// chain is a component whose box is the union of its dots: kind 1 along x
// (horizontal), 2 along y (vertical). A dot belongs to a chain when its mark
// is not 0 and its box lies inside the chain's box.

#include <cstdint>

#include "engine/layout/measures/layout_state.h"
#include "records/records.h"

// Kinds of chains.
inline constexpr std::int16_t kDottedChainH = 1;
inline constexpr std::int16_t kDottedChainV = 2;

// Flag byte of a separator field made from a chain.
inline constexpr std::uint8_t kDottedSeparatorFlags = 0x12;

// Dots collected beyond this end the region's search with no result.
inline constexpr int kMaxDottedCandidates = 5000;

// The whole step, when attribute byte 27 (horizontal) or 28 (vertical) asks
// for it. With A = trunc(2.5 u), B = trunc(u), Wc = max(A, charWidth), Hc =
// max(A, charHeight), Pw = max(B, hGap), Ph = max(B, vGap):
//  1. state.outlines sorted by top, then left edge;
//  2. horizontal: dots narrower than Wc x dotAlongPercent / 100 and lower
//     than Hc x dotAcrossPercent / 100; more than 5000 end the step (result
//     1, nothing made or deleted); chainHDots with join (Pw + Wc) x
//     hDotJoinPercent / 100, stop gap (Pw + Wc) x hDotScanPercent / 100 and
//     minimum hDotLineMinLength; separator fields into out.list[2], sorted
//     by vertical centre;
//  3. vertical: the twin into out.list[3] (more than 5000 dots end the step,
//     the horizontal fields stay while their dots remain);
//  4. the chained dots leave state.outlines and state.tinyOutlines; with
//     byte 25 (26) the chains also become line components of state.hLines
//     (state.vLines), sorted by centre;
//  5. state.outlines sorted by top, then left edge.
// Returns 1, or kNoMemory when memory runs out (fields already made stay).
int detectDottedSeparators(LayoutState& state, LayoutFlds& out);

// Copies into *dots (kind 1) every component of state.outlines narrower
// than maxWidth and lower than maxHeight with at least 45 % ink in its box,
// then every component of state.tinyOutlines. An empty list of the two is
// freed. Returns 1 or kNoMemory.
int collectDots(std::int32_t maxWidth, LayoutState& state, Outline** dots, std::int32_t maxHeight);

// Builds the horizontal chains of `dots` into *chains and keeps those that
// pass: wide enough (1.5 character widths), regular in dot thickness or step
// (with at least 5 dots and more than the chain's width / 7 mm + 2),
// crossed by few components, joined with collinear neighbours within 1.5
// character widths, and at least minLength long. Dots of a dropped chain are
// unmarked; an empty chain list is freed. Returns 1 or kNoMemory.
int chainHDots(Outline** chains, Outline* dots, std::int32_t join, std::int32_t stopGap, std::int32_t minLength,
               LayoutState& state);

// The vertical twin (chains of kind 2, sizes from the character height).
int chainVDots(Outline** chains, Outline* dots, std::int32_t join, std::int32_t stopGap, std::int32_t minLength,
               LayoutState& state);

// Appends one separator field per chain to *separators: the chain's box
// collapsed to a line through its middle, the attributes of
// state.origAttrs, flag byte 0x12, laidOut 1 (horizontal) or 2 (vertical);
// then every field of the list is numbered 1, 2, 3 ... Returns 1 or kNoMemory.
int makeDottedSeparatorFlds(const Outline* chains, Fld** separators, const LayoutState& state);

// Deletes, for every dot whose mark is not 0, the first component with
// exactly its box from state.outlines and from state.tinyOutlines. Returns 1
// or kNoMemory.
int deleteChainedDots(LayoutState& state, Outline* dots);

// Collapses every chain to a line through its middle and moves the chains
// to the end of *lines. Returns 1 or kNoMemory.
int addDottedLines(Outline** chains, Outline** lines);
