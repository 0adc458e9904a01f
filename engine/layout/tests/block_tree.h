#pragma once
// Blocks, lines and characters written straight into a layout state's
// component list, for the tests of the steps that run on built blocks.
//
//   BlockRegion region(1000, 400);           // a region with the block sizes
//   BlockTree tree(region.state());
//   Outline* b = tree.block();
//   tree.row(b, 100, 200, 5);                // five 40 x 40 characters at pitch 48
//   tree.row(b, 100, 264, 3, 20, 20, 24);    // three 20 x 20 characters at pitch 24
//   tree.oneLineBlock(400, 100, 3);          // a block of one line of three
//   tree.fit();                              // boxes of lines and blocks from their characters

#include <cstdint>

#include "engine/layout/measures/layout_state.h"
#include "records/outline_lists.h"
#include "engine/layout/measures/outline_tree.h"
#include "engine/layout/tests/region_fixture.h"
#include "engine/layout/tests/segment_test_util.h"

namespace segtest {

// The sizes the block tests use: characters 40 x 40 at pitch 48, line
// pitch 64, line height 40 and line spacing 24.
inline void setBlockSizes(RegionFixture& region) {
  region.chars(40, 40, 48, 64);
  region.state().lineHeight = 40;
  region.state().lineGap = 24;
}

// A region (400 dpi, fixed area, horizontal) with the block sizes.
struct BlockRegion : RegionFixture {
  BlockRegion(std::int32_t width, std::int32_t height) : RegionFixture(width, height) { setBlockSizes(*this); }
};

class BlockTree {
 public:
  explicit BlockTree(LayoutState& state) : state_(state) {}

  // A new block at the end of state.outlines (its box comes from fit()).
  Outline* block() { return addNode(&state_.outlines, {0, 0, 0, 0}); }

  // A line of `count` characters w x h at `pitch` from (x, y) in `block`
  // (by default of the block sizes: 40 x 40 at pitch 48).
  Outline* row(Outline* block, std::int32_t x, std::int32_t y, int count, std::int32_t w = 40, std::int32_t h = 40,
               std::int32_t pitch = 48) {
    Outline* line = addNode(&block->children, {x, y, x, y});
    for (int i = 0; i < count; ++i) addNode(&line->children, {x + i * pitch, y, x + i * pitch + w - 1, y + h - 1});
    return line;
  }

  // A new block of one line of `count` characters of the block sizes from
  // (x, y); returns the line.
  Outline* oneLineBlock(std::int32_t x, std::int32_t y, int count) { return row(block(), x, y, count); }

  // A block holding one line of one character with the box.
  Outline* single(const Box& b) {
    Outline* blk = block();
    Outline* line = addNode(&blk->children, b);
    addNode(&line->children, b);
    blk->x1 = b[0], blk->y1 = b[1], blk->x2 = b[2], blk->y2 = b[3];
    return blk;
  }

  void fit() { fitBlocks(state_.outlines); }

 private:
  LayoutState& state_;
};

}  // namespace segtest
