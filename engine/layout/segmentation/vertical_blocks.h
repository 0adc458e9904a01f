#pragma once
// Blocks of vertical writing: every vertical line is wrapped into a block,
// blocks are joined where no ruled, virtual or frame line separates them,
// and lines are joined inside each block (pieces of one line, and picture
// components that are characters of a line).
//
// The top level of state.outlines holds blocks (right to left) whose
// children are lines (right to left) whose children are characters (top to
// bottom). A block keeps its line's class (line_statistics.h) in its
// kind. Line veto lists L1..L3 are horizontal line lists sorted top to
// bottom; any may be null. Every operation returns 1, or -111 when memory
// runs out; an empty list returns 1.

#include <cstdint>

#include "engine/layout/measures/layout_state.h"
#include "records/outline.h"

// Automatic areas (area code 255): overlapping neighbours are joined.
[[nodiscard]] int buildVBlocksAuto(LayoutState& state);

// Fixed areas: neighbours within d0 = max(columnGap x vBlockReachPercent /
// 100, 1.5 mm) are joined; a wide block never joins a normal or narrow one.
[[nodiscard]] int buildVBlocksFixed(LayoutState& state);

// Blocks narrower or lower than 0.4 mm are deleted with the small
// components overlapping them. Returns 1.
int deleteTinyVBlocks(LayoutState& state);

// For every block with lines: joinVLinesOfBlock, then takePicturesIntoVLines
// with state.pictures.
[[nodiscard]] int joinVLinesInBlocks(LayoutState& state, const Outline* l1, const Outline* l2, const Outline* l3);

// Joins the pieces of one line inside `block`: joinLinesOfBlock
// (line_joins.h) over vertical lines.
[[nodiscard]] int joinVLinesOfBlock(const LayoutState& state, Outline& block, const Outline* l1, const Outline* l2,
                                    const Outline* l3);

// Picture candidates of `*candidates` (at most 15 mm wide) inside the block
// that fit a line above or below it become characters of that line and
// leave the candidate list.
[[nodiscard]] int takePicturesIntoVLines(const LayoutState& state, Outline& block, Outline* candidates,
                                         const Outline* l1, const Outline* l2, const Outline* l3);

// Automatic areas: in each block, a line and a later line overlapping it
// vertically join when they span at most 125 % of columnWidth and no line
// of `rules` (horizontal, top to bottom) crosses the rectangle between them.
[[nodiscard]] int joinAdjacentVLinesAuto(LayoutState& state, const Outline* rules);

// In each block, a line and a later line stacked above or below it (gap at
// most charHeight, union at most 170 % of either width) join when no line
// of `rules` crosses the rectangle between them and no third line meets
// their union (narrowed by 10 % of its width on each side).
[[nodiscard]] int joinStackedVLines(LayoutState& state, const Outline* rules);

// In each block, a line and the line after it join when they span less
// than 130 % of the wider of their outer neighbours (columnWidth without
// one) and their union is lower than 3 x columnWidth.
[[nodiscard]] int joinNarrowVLinePieces(LayoutState& state);
// The same with the caller's column width `lineWidth` (used without outer
// neighbours) and height limit `maxHeight` of the union.
[[nodiscard]] int joinNarrowVLinePieces(LayoutState& state, std::int64_t lineWidth, std::int64_t maxHeight);

// A line at least this many times as wide as a narrow line beside it.
inline constexpr std::int64_t kSliverWidthFactor = 3;
// White pixel columns at most between a narrow line and the line it lies
// on. With three, a fax page of a light face read four points worse.
inline constexpr std::int32_t kSliverGap = 1;

// In each block, a narrow line lying on a wider line joins it: a line at
// least kSliverWidthFactor times as wide, sharing a column of pixels with
// it or at most kSliverGap columns of white apart, whose height holds it.
// Print broken into pieces (a fax of thin print) leaves the edge of a
// column's characters, a speck or a hairline's foot, apart from the column
// by a pixel or two; as a line of its own it reads as marks before or
// after the column and takes those strokes from its characters.
[[nodiscard]] int joinSliversIntoVLines(LayoutState& state);
