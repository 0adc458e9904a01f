#pragma once
// Merge passes that gather blocks by area rather than by text geometry:
// everything near in automatic areas without separator switches, the
// blocks of one table cell, all blocks of a single-column area, and the
// block post-merge of the layout analysis over kept blocks (aux byte 1).
//
// Sizes: w = charWidth, h = charHeight. Each returns 1, or -111 when memory
// runs out; empty lists return 1.

#include <cstdint>

#include "engine/layout/measures/layout_state.h"

// The aux byte of a kept block.
inline constexpr std::uint8_t kKeptBlock = 1;

// Automatic areas with neither separator switch: blocks at most 1000
// pixels apart both ways are joined unless a ruled line crosses their
// union. Blocks are fitted at the end.
[[nodiscard]] int joinAllNearBlocks(LayoutState& state);

// Automatic areas with a cell grid: for each cell, row by row, the blocks
// whose centre lies in the cell become one block. Blocks are fitted.
[[nodiscard]] int joinBlocksInCells(LayoutState& state);

// Single-column areas: every two blocks are joined unless a ruled line
// crosses their union. Blocks are fitted.
[[nodiscard]] int joinAllBlocks(LayoutState& state);

// Two kept blocks at most 1.4w apart across and 1.4h apart up or down are
// joined unless a horizontal ruled line crosses their union or a table
// region meets it; the pass starts again from the first block after each
// join.
[[nodiscard]] int joinKeptBlocks(LayoutState& state);

// Any two blocks that near are joined, without barriers, starting again
// after each join.
[[nodiscard]] int joinNearBlocks(LayoutState& state);

// joinNearBlocks, except that two horizontal blocks side by side (three
// lines or more each, a character width or more apart, sharing three
// character heights up and down) stay apart as columns.
[[nodiscard]] int joinNearBlocksBesideColumns(LayoutState& state);

// A block lying inside a kept block that no horizontal ruled line crosses
// and no picture component or table region meets is removed with its
// lines when it is kept itself, or when it is narrower than 2.3w or lower
// than 2.3h and covers less than 20 % of the kept block. The scan starts
// again after each removal. Returns 1.
int deleteBlocksInKeptBlock(LayoutState& state);
