// Every failed allocation of the block splits, the field writing and the
// field operations ends them with -111 and leaves nothing behind.
#include <gtest/gtest.h>

#include "records/fld_list.h"
#include "records/recg_list.h"
#include "records/tests/record_test_util.h"
#include "engine/layout/segmentation/block_splits.h"
#include "engine/layout/segmentation/fields_from_blocks.h"
#include "engine/layout/segmentation/fixed_char_areas.h"
#include "engine/layout/rules/separator_measurement.h"
#include "engine/layout/tests/block_tree.h"
#include "engine/layout/tests/out_of_memory.h"
#include "engine/layout/tests/region_fixture.h"
#include "engine/layout/segmentation/text_field_lines.h"
#include "platform/alloc/alloc.h"

namespace {

// No recogniser is loaded: the size classes see the Japanese mode.
const UnloadedRecognition noRecogniser;

using segtest::BlockRegion;
using segtest::BlockTree;
using segtest::RegionFixture;

// A heading over two columns, a brace line and a drawn separator.
void buildScene(BlockRegion& region) {
  region.blob(100, 800, 899, 801).blob(100, 805, 899, 806);
  region.blob(100, 700, 139, 739).blob(148, 700, 187, 739).blob(196, 700, 235, 739);
  BlockTree tree(region.state());
  Outline* b = tree.block();
  tree.row(b, 100, 100, 18);
  for (int i = 1; i < 5; ++i) {
    Outline* line = tree.row(b, 100, 100 + 64 * i, 8);
    for (int j = 0; j < 8; ++j) segtest::addNode(&line->children, {580 + j * 48, 100 + 64 * i, 619 + j * 48, 139 + 64 * i});
  }
  Outline* brace = tree.oneLineBlock(160, 500, 4);
  for (int i = 0; i < 3; ++i) segtest::addNode(&brace->children, {160 + i * 48, 550, 199 + i * 48, 589});
  segtest::addNode(&brace->children, {100, 500, 139, 589});
  tree.fit();
}

// The steps in a row; the first result that is not 1.
int runSteps(RegionFixture& region, Fld** fields, LayoutFlds& seps) {
  LayoutState& s = region.state();
  if (int r = splitBlocksAcrossLines(s, kHorizontalLine); r != 1) return r;
  if (int r = splitBraceLines(s); r != 1) return r;
  if (int r = splitBlocksBetweenLines(s, kHorizontalLine); r != 1) return r;
  if (int r = makeFldsFromBlocks(s, fields); r != 1) return r;
  if (int r = mergeOverlappingLines((*fields)->next); r != 1) return r;
  Fld* made = nullptr;
  Fld* first = (*fields)->next;
  if (first->lines != nullptr && first->lines->next->next != first->lines) {
    if (int r = splitFldAtLine(first, first->lines->next->next, &made); r != 1) return r;
  }
  Fld area{};
  area.x1 = 90, area.y1 = 690, area.x2 = 300, area.y2 = 750;  // three drawn characters
  const int boxes = layoutUserfldChars(&area, &region.image(), nullptr, noRecogniser);
  freeRecgList(&area.recg);
  if (boxes != 1) return boxes;
  return measureSeparatorLines(&seps, &region.image());
}

// The page's fields and separators of one run, freed at the end.
struct PageLists {
  Fld* fields = nullptr;
  LayoutFlds seps{};
  PageLists() {
    Fld* sep = createFld(&seps.list[kLayoutHSeparators]);
    sep->attr.kind = kSeparatorFromArrays;
    sep->x1 = 100, sep->y1 = 800, sep->x2 = 899, sep->y2 = 806;
  }
  ~PageLists() {
    freeFldList(&fields);
    freeLayoutFlds(&seps);
  }
};

// The scene with the lists its run writes.
struct SceneRegion : BlockRegion {
  using BlockRegion::BlockRegion;
  PageLists page;
};

TEST(FieldStepsMemory, EveryFailedAllocationEndsTheStepsWithOutOfMemory) {
  segtest::expectOutOfMemoryEverywhere<SceneRegion>(
      1000, 900, [](SceneRegion& region) { buildScene(region); },
      [](SceneRegion& region) { return runSteps(region, &region.page.fields, region.page.seps); }, 10);
}

}  // namespace
